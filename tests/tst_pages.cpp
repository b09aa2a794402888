// The tile pages: where every frame, picture and legend panel stands, the scroll ranges and positions,
// how a marked tile looks, the pictures' tool-tips and clicks.

#include "Unit1.h"
#include "catalogue.h"
#include "colors.h"
#include "conversions.h"
#include "formtest.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "pictures.h"
#include "scrollbox.h"
#include "tabsheet.h"
#include "tiletable.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImageReader>
#include <QLibraryInfo>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <set>

using toolkit::Panel;
using toolkit::Picture;
using toolkit::ScrollBox;

namespace {

// The stored picture as Qt's own reader reads it, apart from the program's decoder. The window is started
// as the program starts, which searches no plug-in folder; Qt's GIF reader is a plug-in, so its folder is
// named here for the reader alone.
QImage storedPicture(int tile) {
    // The path must be added before the read, because the reader looks for its format handler when
    // it first needs one. Repeated calls do no harm, as Qt leaves its list alone when it already
    // holds the path. A failed read gives a null image, so callers check for that before they use
    // the pixels.
    QCoreApplication::addLibraryPath(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    QImageReader reader(pictures::tilePicturePath(tile));
    return reader.read();
}

// The rectangle that the frames from first to last cover together, by the tests' table.
QRect framesCover(int first, int last) {
    // Starts as a null rectangle. Qt's union of a null rectangle with another one is the other
    // one, so the first frame is taken whole and the origin is not drawn into the cover.
    QRect cover;
    for (int frame = first; frame <= last; ++frame) {
        cover |= support::expectedFrame(frame);
    }
    return cover;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and "_data". Expected places come from the support table and expected texts and colours from the
// catalogue, so a wrong value there shows up as a failure here.
class PagesTest final : public support::FormTest {
    Q_OBJECT

    ScrollBox* boxOfTile(int tile) const { return form->pageBox(catalogue::PageOf(tile)); }

private slots:
    void tiles_data() { support::addTileRows(); }

    // Finds both widgets by object name, so that tile 5 must have "Panel5" and "Image5", and then
    // checks that the form's arrays hold the same objects.
    void tiles() {
        QFETCH(int, tile);
        auto* frame = form->findChild<Panel*>(QStringLiteral("Panel%1").arg(tile));
        auto* picture = form->findChild<Picture*>(QStringLiteral("Image%1").arg(tile));
        QVERIFY(frame != nullptr);
        QVERIFY(picture != nullptr);
        // The arrays are indexed by the tile number itself, with no shift by one.
        QCOMPARE(form->Panel[static_cast<std::size_t>(tile)], frame);
        QCOMPARE(form->Image[static_cast<std::size_t>(tile)], picture);
        // A frame's geometry is relative to the content of its box and a picture's is relative to
        // its frame. Scrolling moves the content, so the expected rectangles hold at any scroll
        // position.
        QCOMPARE(frame->parentWidget(), boxOfTile(tile)->content());
        QCOMPARE(frame->geometry(), support::expectedFrame(tile));
        QCOMPARE(frame->color(), colorOf(catalogue::DefaultTileColor));
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
        QCOMPARE(picture->parentWidget(), frame);
        QCOMPARE(picture->geometry(), support::expectedPicture(tile));
        QCOMPARE(picture->source(), pictures::tilePicturePath(tile));
        // The comparison above only proves the path's text, so the file is looked for separately.
        QVERIFY(QFile::exists(picture->source()));
        QCOMPARE(picture->toolTip(), textOf(catalogue::EntryOf(tile).tileName));
    }

    // The kind travels as an int and is cast back in legend(). QFETCH needs the type that the
    // column was declared with, so column, row and fetch have to change together.
    void legend_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pair") << 70 << int(catalogue::HighlightKind::Pair) << "Пара модели";
        QTest::newRow("transition") << 71 << int(catalogue::HighlightKind::Transition) << "Переход модели в ...";
        QTest::newRow("link") << 72 << int(catalogue::HighlightKind::Link) << "Имеет связь с моделью... ";
    }

    void legend() {
        QFETCH(int, number);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        auto* panel = form->findChild<Panel*>(QStringLiteral("Panel%1").arg(number));
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->parentWidget(), form->ScrollBox4->content());
        QCOMPARE(panel->geometry(), support::expectedFrame(number));
        QCOMPARE(panel->caption(), caption);
        QCOMPARE(panel->color(), colorOf(catalogue::HighlightColor(static_cast<catalogue::HighlightKind>(kind))));
        // Unlike a tile's frame, a legend panel holds no picture, so there is nothing in it to
        // click and no tile name to show.
        QVERIFY(panel->findChildren<Picture*>().isEmpty());
        QVERIFY(panel->toolTip().isEmpty());
    }

    // The figures hang together: 514 visible pixels leave 813 - 514 = 299 for the continuation
    // page and 2310 - 514 = 1796 for the reversal page. The first starts at its very end and the
    // second at 48, near its top.
    void scrollRangesAtStart() {
        QCOMPARE(form->ScrollBox2->vertRange(), 813);
        // Automatic ranges reach to the lowest and rightmost frame.
        const QRect continuation = framesCover(1, 17);
        // QRect::right() is the last column inside the rectangle, so one is added to get the
        // extent. The same holds for bottom().
        QCOMPARE(form->ScrollBox2->horzRange(), continuation.right() + 1);
        QCOMPARE(form->ScrollBox2->visibleSize().height(), 514);
        QCOMPARE(form->ScrollBox2->maxVertPosition(), 299);
        QCOMPARE(form->ScrollBox2->vertPosition(), 299);
        QCOMPARE(form->ScrollBox3->vertRange(), 2310);
        QCOMPARE(form->ScrollBox3->horzRange(), 0);
        QCOMPARE(form->ScrollBox3->maxVertPosition(), 1796);
        QCOMPARE(form->ScrollBox3->vertPosition(), 48);
        const QRect help = framesCover(68, support::LastFrame);
        QCOMPARE(form->ScrollBox4->vertRange(), help.bottom() + 1);
        QCOMPARE(form->ScrollBox4->horzRange(), help.right() + 1);
        QCOMPARE(form->ScrollBox4->vertPosition(), 0);
        // isHidden() asks about the bar itself. isVisible() would be false for any bar on a page
        // that is not in front and would prove nothing here.
        QVERIFY(form->ScrollBox4->vertScrollBar()->isHidden());
        // No page scrolls sideways, even beside its vertical scroll bar.
        for (ScrollBox* box : {form->ScrollBox2, form->ScrollBox3, form->ScrollBox4}) {
            QVERIFY(box->horzScrollBar()->isHidden());
            QVERIFY(box->visibleSize().width() >= continuation.right() + 1);
            QCOMPARE(box->palette().color(QPalette::Window), QColor(toolkit::clSilver));
            QCOMPARE(box->frameWidth(), 2);
            QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        }
        // The reversal range ends two pixels below the lowest tile.
        QCOMPARE(form->Panel[67]->geometry().bottom() + 1, 2308);
        QCOMPARE(form->Panel[66]->geometry().bottom() + 1, 2306);
    }

    // The visible height is the window's height less 32, and the largest position is the range
    // less that height, but not below zero. A window of 700 shows 668 pixels and leaves 145 and
    // 1642; at 845 the 813 pixels of the continuation page fit exactly, so its maximum is 0.
    void positionsFollowTheHeight_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("continuationMax");
        QTest::addColumn<int>("reversalMax");
        QTest::newRow("lowest") << 546 << 299 << 1796;
        QTest::newRow("taller") << 700 << 813 - 668 << 2310 - 668;
        QTest::newRow("continuation fits") << 845 << 0 << 2310 - 813;
        QTest::newRow("highest") << 878 << 0 << 2310 - 846;
    }

    void positionsFollowTheHeight() {
        QFETCH(int, height);
        QFETCH(int, continuationMax);
        QFETCH(int, reversalMax);
        // The continuation page has never been shown: its position is clamped all the same.
        form->ScrollBox3->setVertPosition(1796);
        form->resize(904, height);
        QCOMPARE(form->ScrollBox2->maxVertPosition(), continuationMax);
        QCOMPARE(form->ScrollBox2->vertPosition(), continuationMax);
        // The bar is hidden exactly when nothing is left to scroll, which includes the exact fit
        // at 845.
        QCOMPARE(form->ScrollBox2->vertScrollBar()->isHidden(), continuationMax == 0);
        QCOMPARE(form->ScrollBox3->maxVertPosition(), reversalMax);
        QCOMPARE(form->ScrollBox3->vertPosition(), reversalMax);
        // The help page's box keeps its size at each of these heights, unlike the other two, whose
        // visible part grows with the window.
        QCOMPARE(form->ScrollBox4->size(), QSize(433, 529));
        // Back at the lowest height a position stays where the clamping left it.
        form->resize(904, 546);
        // In the row for 700 the maximum is 299 again by now, but the position stays at 145.
        QCOMPARE(form->ScrollBox2->vertPosition(), continuationMax);
        form->PageControl1->setActivePage(form->TabSheet1);
        // Scrolling moves the content up, so a position of 145 puts it at y = -145. This shows
        // that a position clamped on an unseen page reaches the widgets too.
        QCOMPARE(form->ScrollBox2->content()->y(), -continuationMax);
    }

    // Five tiles in three colours give fifteen rows, and one more row keeps the default colour,
    // which must show through in the same way.
    void markedTileShowsItsColorThrough_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QColor>("mark");
        QTest::addColumn<bool>("hasWhite");
        const catalogue::HighlightKind kinds[] = {catalogue::HighlightKind::Pair, catalogue::HighlightKind::Link,
                                                  catalogue::HighlightKind::Transition};
        // Tile 35, the hammer, has no white body.
        for (const int tile : {22, 24, 26, 35, 43}) {
            for (const auto kind : kinds) {
                QTest::addRow("tile %d kind %d", tile, int(kind))
                    << tile << colorOf(catalogue::HighlightColor(kind)) << (tile != 35);
            }
        }
        QTest::addRow("unmarked tile 18") << 18 << colorOf(catalogue::DefaultTileColor) << true;
    }

    void markedTileShowsItsColorThrough() {
        QFETCH(int, tile);
        QFETCH(QColor, mark);
        QFETCH(bool, hasWhite);
        Panel* frame = form->Panel[static_cast<std::size_t>(tile)];
        // The colour is set on the frame directly, so the test covers painting alone and does not
        // depend on selecting a tile.
        frame->setColor(mark);
        // The grab includes the picture inside the frame. The lookups below use logical
        // coordinates as pixel coordinates, which holds at a device pixel ratio of 1.
        const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // Classify each shown pixel by the stored picture around the place it comes from: where the whole
        // neighbourhood is transparent the frame's colour must show, where it is all white or all black so
        // must the pixel be.
        const QImage stored = storedPicture(tile).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!stored.isNull());
        const QRect place = form->Image[static_cast<std::size_t>(tile)]->geometry();
        int background = 0;
        int white = 0;
        int black = 0;
        for (int y = 0; y < place.height(); ++y) {
            for (int x = 0; x < place.width(); ++x) {
                // The range covers the stored pixels that a shown pixel comes from, plus two on
                // either side for the blending of the scaling, kept within the image. With a
                // stored width of 256 shown at 128, x = 10 would give 18 to 24.
                const int x0 = std::max(0, x * stored.width() / place.width() - 2);
                const int x1 = std::min(stored.width() - 1, (x + 1) * stored.width() / place.width() + 2);
                const int y0 = std::max(0, y * stored.height() / place.height() - 2);
                const int y1 = std::min(stored.height() - 1, (y + 1) * stored.height() / place.height() + 2);
                QSet<QRgb> kinds;
                for (int sy = y0; sy <= y1; ++sy) {
                    for (int sx = x0; sx <= x1; ++sx) {
                        const QRgb pixel = stored.pixel(sx, sy);
                        // Fully transparent pixels all become 0, whatever colour they carry, so
                        // they count as one kind. Opaque black is 0xff000000 and stays distinct
                        // from them.
                        kinds.insert(qAlpha(pixel) == 0 ? 0 : (pixel | 0xff000000));
                    }
                }
                // At an edge the scaling may blend several colours, so no single value can be
                // expected and the pixel is skipped.
                if (kinds.size() != 1) {
                    continue;
                }
                const QRgb kind = *kinds.begin();
                // The alpha bits are set so that the value compares equal to an opaque colour.
                const QRgb actual = shown.pixel(place.x() + x, place.y() + y) | 0xff000000;
                if (kind == 0) {
                    QCOMPARE(QColor(actual), mark);
                    ++background;
                } else if (kind == qRgb(255, 255, 255)) {
                    QCOMPARE(QColor(actual), QColor(Qt::white));
                    ++white;
                } else {
                    // Any other single colour in the stored picture ends up here too and is
                    // expected to be shown black.
                    QCOMPARE(QColor(actual), QColor(Qt::black));
                    ++black;
                }
            }
        }
        // The drawing has background around and between its candles, black bodies and white ones.
        QVERIFY(background > 5000);
        QVERIFY(black > 20);
        // This works both ways: a tile said to have no white body fails if more than 20 white
        // pixels are found.
        QCOMPARE(white > 20, hasWhite);
        // The bevel stays: light on the top-left edge, dark on the bottom-right one.
        QCOMPARE(shown.pixel(0, 64), frame->palette().color(QPalette::Light).rgb());
        QCOMPARE(shown.pixel(129, 64), frame->palette().color(QPalette::Dark).rgb());
    }

    // Tile 20 is on the reversal page. repaint() paints a visible widget before it returns, so the
    // picture is prepared by the time the cache is read. The second repaint must use the kept
    // image, which leaves the count at 1.
    void pictureIsScaledOnceAndKept() {
        Picture* picture = form->Image[20];
        picture->repaint();
        const QImage first = picture->cachedImage();
        QCOMPARE(first.size(), QSize(128, 128));
        QCOMPARE(picture->preparations(), 1);
        picture->repaint();
        QCOMPARE(picture->preparations(), 1);
        QCOMPARE(picture->cachedImage(), first);
        // Pictures on pages never shown are not read at all.
        QVERIFY(form->Image[1]->cachedImage().isNull());
        QCOMPARE(form->Image[1]->preparations(), 0);
        QVERIFY(form->Image[68]->cachedImage().isNull());
    }

    void toolTips_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture 20") << 20 << QPoint(60, 60) << true;
        QTest::newRow("picture 20 corner") << 20 << QPoint(2, 2) << true;
        QTest::newRow("bevel of 20") << 20 << QPoint(0, 60) << false;
        QTest::newRow("bevel of 67") << 67 << QPoint(129, 129) << false;
    }

    // Sends the help event by hand to the widget that lies under the point, which avoids waiting
    // for the hover delay and lets the text be read straight afterwards.
    void toolTips() {
        QFETCH(int, tile);
        QFETCH(QPoint, point);
        QFETCH(bool, shown);
        // The tool-tip belongs to the whole application, so one left by another row could be taken
        // for this row's.
        QToolTip::hideText();
        Panel* frame = form->Panel[static_cast<std::size_t>(tile)];
        // childAt() gives null on the bevel, where only the frame itself lies. The event goes to
        // the frame then, and its position must be in the receiver's own coordinates.
        QWidget* under = frame->childAt(point) != nullptr ? frame->childAt(point) : frame;
        const QPoint local = under->mapFrom(frame, point);
        QHelpEvent help(QEvent::ToolTip, local, under->mapToGlobal(local));
        // QApplication passes an ignored tool-tip event on to the parents, so the rows for the
        // bevel also need the widgets above the frame to show no tip.
        QApplication::sendEvent(under, &help);
        QCOMPARE(QToolTip::text(), shown ? textOf(catalogue::EntryOf(tile).tileName) : QString());
        QToolTip::hideText();
    }

    // Each press is at (50, 50) and only the release point varies. The picture is 128 wide, so a
    // release at x = 140 is off it and must not count, while the corner at (1, 1) counts like any
    // other place.
    void pictureClick_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left, over the picture") << int(Qt::LeftButton) << QPoint(100, 100) << 1;
        QTest::newRow("left, on a transparent corner") << int(Qt::LeftButton) << QPoint(1, 1) << 1;
        QTest::newRow("left, released off the picture") << int(Qt::LeftButton) << QPoint(140, 100) << 0;
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(100, 100) << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << QPoint(100, 100) << 0;
    }

    void pictureClick() {
        QFETCH(int, button);
        QFETCH(QPoint, release);
        QFETCH(int, clicks);
        Picture* picture = form->Image[30];
        int count = 0;
        // This takes the place of any handler set before, so the click is only counted. The lambda
        // refers to the local count and is valid only while this method runs.
        picture->OnClick = [&count] { ++count; };
        QTest::mousePress(picture, Qt::MouseButton(button), {}, QPoint(50, 50));
        QTest::mouseRelease(picture, Qt::MouseButton(button), {}, release);
        QCOMPARE(count, clicks);
    }
};

// Supplies main(), which makes the QApplication before the test object. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
