// Selecting a model by a click on its picture: the marks on the frames, the detail pane and the focus.

#include "Unit1.h"
#include "catalogue.h"
#include "conversions.h"
#include "expected.h"
#include "formtest.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <memory>

using catalogue::HighlightKind;

namespace {

// The colour a tile's frame has without a mark. It is built before main() makes the application,
// which a QColor allows.
const QColor skyBlue = colorOf(catalogue::DefaultTileColor);

} // namespace

// The tests select by clicking, as a user does, and then compare the window with what the support
// functions expect for that tile. Most of them make a first selection on purpose, so that a mark
// or text left over from it is noticed.
class SelectionTest final : public support::FormTest {
    Q_OBJECT

    toolkit::TabSheet* sheetOf(int tile) const { return form->pageSheet(catalogue::PageOf(tile)); }
    toolkit::ScrollBox* boxOf(int tile) const { return form->pageBox(catalogue::PageOf(tile)); }
    void clickTile(int tile) { support::clickTile(*form, tile); }

    // Compares all that a selection sets: the frames' colours, the detail texts and, if asked, the
    // focus. A failed check returns from this helper only; the test is marked as failed but the
    // caller goes on.
    void verifyShows(int tile, bool focusInItsPage = true) {
        const support::FrameColors colors = support::expectedColors(tile);
        // Frames on pages that are not in front are checked as well, since a selection can mark
        // tiles there and must clear them again.
        for (int frame = catalogue::FirstTile; frame <= catalogue::LastTile; ++frame) {
            // QVERIFY2 is used so that the message names the frame and the tile; a plain
            // comparison would show only the two colours.
            QVERIFY2(form->Panel[static_cast<std::size_t>(frame)]->color() == colors[static_cast<std::size_t>(frame)],
                     qPrintable(QStringLiteral("frame %1 after selecting %2").arg(frame).arg(tile)));
        }
        const support::Detail detail = support::expectedDetail(tile);
        QCOMPARE(form->Label1->text(), detail.title);
        QCOMPARE(form->Label4->text(), detail.signal);
        QCOMPARE(form->Label5->text(), detail.pair);
        QCOMPARE(form->Label11->text(), detail.transition);
        QCOMPARE(form->Memo1->text(), detail.recognition);
        QCOMPARE(form->Memo2->text(), detail.strength);
        QCOMPARE(form->Memo3->text(), detail.confirmation);
        QCOMPARE(form->Label6->text(), detail.notes);
        if (focusInItsPage) {
            QCOMPARE(QApplication::focusWidget(), boxOf(tile));
        }
    }

private slots:
    void everyTile_data() { support::addTileRows(); }

    void everyTile() {
        QFETCH(int, tile);
        // Start from another selection, so that nothing of it may survive.
        clickTile(tile == 24 ? 43 : 24);
        // Read after the first click, so that the comparison below covers the second selection
        // alone.
        const int positions[] = {form->ScrollBox2->vertPosition(), form->ScrollBox3->vertPosition()};
        clickTile(tile);
        verifyShows(tile);
        // A selection scrolls no page and not the pane.
        QCOMPARE(form->ScrollBox2->vertPosition(), positions[0]);
        QCOMPARE(form->ScrollBox3->vertPosition(), positions[1]);
        QCOMPARE(form->ScrollBox1->vertPosition(), 0);
        QCOMPARE(form->PageControl1->activePage(), sheetOf(tile));
        // The pane offers its scroll bars exactly when the notes reach beyond what it shows.
        const QRect notes = form->Label6->geometry();
        const bool beyondBottom = notes.bottom() + 1 > form->ScrollBox1->contentsRect().height();
        QCOMPARE(form->ScrollBox1->vertRange(), notes.bottom() + 1);
        // The width never falls below 457, even when the notes are narrower.
        QCOMPARE(form->ScrollBox1->horzRange(), std::max(457, notes.right() + 1));
        QCOMPARE(form->ScrollBox1->vertScrollBar()->isVisible(), beyondBottom);
        // The vertical bar takes room from the width, so the horizontal range of at least 457 no
        // longer fits and the second bar must appear too.
        if (beyondBottom) {
            QVERIFY(form->ScrollBox1->horzScrollBar()->isVisible());
        }
    }

    // A second click on the same tile must set the notes anew. If it appended them, the label
    // would hold more lines than the entry's notes plus one.
    void sameTileTwice() {
        clickTile(35);
        clickTile(35);
        verifyShows(35);
        QCOMPARE(form->Label6->lines().size(), catalogue::EntryOf(35).notes.size() + 1);
    }

    // Tile 1 has notes and tile 2 has none, so the second click must empty the label and not leave
    // the old text standing.
    void notesThenNone() {
        clickTile(1);
        QVERIFY(!form->Label6->text().isEmpty());
        clickTile(2);
        QCOMPARE(form->Label6->text(), QString());
        verifyShows(2);
    }

    // Tile 43 leads to the model of frame 56, while 62 leads to none. The label must then say so
    // in words, and frame 56 must lose its mark.
    void transitionThenNone() {
        clickTile(43);
        QCOMPARE(form->Label11->text(), QStringLiteral("Три внешних дня вверх"));
        QCOMPARE(form->Panel[56]->color(), colorOf(catalogue::HighlightColor(HighlightKind::Transition)));
        clickTile(62);
        QCOMPARE(form->Label11->text(), QStringLiteral("Нет"));
        QCOMPARE(form->Panel[56]->color(), skyBlue);
        verifyShows(62);
    }

    // The empty last note leaves a '\r' at the end of the text, and the empty line after it still
    // counts as one of the three. Trimming the text would lose it.
    void emptyLastNoteLine() {
        clickTile(48);
        QVERIFY(form->Label6->text().endsWith(QLatin1Char('\r')));
        QCOMPARE(form->Label6->lines().size(), 3);
    }

    // Tile 24 is on the reversal page, but its links 16 and 11 are on the continuation page, which
    // is not in front when they are marked.
    void crossPageLinksShowAfterSwitching() {
        clickTile(24);
        QCOMPARE(form->PageControl1->activePage(), form->TabSheet2);
        const QColor link = colorOf(catalogue::HighlightColor(HighlightKind::Link));
        form->PageControl1->setActivePage(form->TabSheet1);
        for (const int tile : {16, 11}) {
            QCOMPARE(form->Panel[static_cast<std::size_t>(tile)]->color(), link);
            const QImage shown = form->Panel[static_cast<std::size_t>(tile)]->grab().toImage();
            // The point is just inside the bevel, where the picture's corner lets the frame's
            // colour through. It proves that the mark is really painted and not only stored.
            QCOMPARE(shown.pixelColor(3, 3).rgb(), link.rgb());
        }
        // They stay until the next selection, which clears them on the page not shown.
        form->PageControl1->setActivePage(form->TabSheet2);
        clickTile(30);
        QCOMPARE(form->Panel[16]->color(), skyBlue);
        QCOMPARE(form->Panel[11]->color(), skyBlue);
    }

    // Tiles 68 and 69 are a pair, and the selected one gets the pair colour as well as its
    // partner.
    void helpTilesMarkOnlyEachOther() {
        clickTile(69);
        verifyShows(69);
        const QColor pair = colorOf(catalogue::HighlightColor(HighlightKind::Pair));
        QCOMPARE(form->Panel[68]->color(), pair);
        QCOMPARE(form->Panel[69]->color(), pair);
        // The legend keeps its colours whatever is selected.
        QCOMPARE(form->Panel[70]->color(), pair);
        QCOMPARE(form->Panel[71]->color(), colorOf(catalogue::HighlightColor(HighlightKind::Transition)));
        QCOMPARE(form->Panel[72]->color(), colorOf(catalogue::HighlightColor(HighlightKind::Link)));
    }

    // The page boxes have the policy Qt::NoFocus, so neither a click nor the Tab key alone would
    // move the focus to them. The selection has to set it, here once on the continuation page and
    // once on the help page.
    void focusTakenFromAMemo() {
        form->Memo2->setFocus();
        QCOMPARE(QApplication::focusWidget(), form->Memo2);
        clickTile(5);
        QCOMPARE(QApplication::focusWidget(), form->ScrollBox2);
        form->Memo3->setFocus();
        clickTile(68);
        QCOMPARE(QApplication::focusWidget(), form->ScrollBox4);
    }

    // The points are in the target's own coordinates. On the frames they lie in the outermost
    // column or row, which the picture does not cover.
    void clicksBesideThePicturesChangeNothing_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("bevel of 30") << "Panel30" << QPoint(0, 60);
        QTest::newRow("bottom bevel of 44") << "Panel44" << QPoint(70, 129);
        QTest::newRow("legend panel") << "Panel70" << QPoint(90, 20);
        QTest::newRow("silver area") << "ScrollBox3" << QPoint(425, 100);
        QTest::newRow("detail pane") << "ScrollBox1" << QPoint(400, 500);
        QTest::newRow("title label") << "Label1" << QPoint(5, 5);
    }

    void clicksBesideThePicturesChangeNothing() {
        QFETCH(QString, target);
        QFETCH(QPoint, point);
        // Gives the window a selection that a stray click could change.
        clickTile(24);
        auto* widget = form->findChild<QWidget*>(target);
        QVERIFY(widget != nullptr);
        // The target's page must be in front for the click: the legend is on the help page, the
        // other page targets on the reversal page. The detail pane and its label do not depend on
        // the page.
        form->PageControl1->setActivePage(target == QStringLiteral("Panel70") ? form->TabSheet3 : form->TabSheet2);
        // Read after the page change, which may itself move the focus. That is also why
        // verifyShows() is told below to leave the focus out.
        QWidget* focus = QApplication::focusWidget();
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        verifyShows(24, false);
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Picture 30 would be selected by a left click, so marks or texts of tile 30 would show that
    // another button had been accepted.
    void otherButtonsSelectNothing() {
        clickTile(24);
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mouseClick(form->Image[30], button, {}, QPoint(60, 60));
        }
        verifyShows(24);
    }
};

QTEST_MAIN(SelectionTest)
#include "tst_selection.moc"
