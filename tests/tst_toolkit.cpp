// The toolkit's controls on their own.

#include "form.h"
#include "ink.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "picture.h"
#include "pictures.h"
#include "processfigures.h"
#include "scrollbox.h"
#include "startup.h"
#include "storedpicture.h"
#include "tabsheet.h"
#include "words.h"

#include <QPainter>
#include <QRegularExpression>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <array>

using toolkit::Label;
using toolkit::Memo;
using toolkit::PageControl;
using toolkit::Picture;
using toolkit::ScrollBox;
using toolkit::TabSheet;

namespace {

// Fully opaque, so that premultiplying leaves it unchanged and a transparent pixel painted over it
// must read back as exactly this value.
constexpr QRgb Beneath = 0xFFA6CAF0;

// The words the toolkit is started with: a few of Qt's own in capitals, so that each word on a menu shows
// whether it was given or is still Qt's.
constexpr std::array<toolkit::QtWord, 4> CapitalWords{{
    {"QWidgetTextControl", "&Copy", "&COPY"},
    {"QScrollBar", "Scroll here", "SCROLL HERE"},
    {"QScrollBar", "Top", "TOP"},
    {"QScrollBar", "Left edge", "LEFT EDGE"},
}};
constexpr toolkit::Words GivenWords{
    .pressActionName = "PRESS",
    .pressActionDescription = "SELECT IT",
    .focusActionName = "SHOW",
    .focusActionDescription = "SCROLL TO IT",
    .tabActionName = "OPEN",
    .tabActionDescription = "SHOW ITS PAGE",
    .qtWords = CapitalWords,
};

// What a picture paints over a plain colour, at a device pixel ratio: the part `logical` of it, rendered as the
// window's painting would draw it on a screen of that ratio.
QImage paintedAt(Picture& picture, qreal ratio, const QRect& logical) {
    // The image is sized in device pixels: 10 x 10 logical pixels at ratio 100 make 1000 x 1000.
    // Setting the ratio before the painter begins lets the painter work in logical coordinates.
    QImage target((QSizeF(logical.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    target.fill(Beneath);
    // The render call below passes DrawChildren without DrawWindowBackground, so the widget's own
    // background does not cover the fill colour that the tests look for.
    QPainter painter(&target);
    // The part rendered starts at the target's top-left corner.
    picture.render(&painter, QPoint(), QRegion(logical), QWidget::DrawChildren);
    return target;
}

} // namespace

class ToolkitTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::startApplication(GivenWords); }

    // The picture is 128 logical pixels wide, so the ratios ask for 128, 160, 256, 384, 576 and
    // 12800 device pixels. The rows lie on both sides of the cache limit, and at ratio 100 only a
    // part is rendered to keep the target image small.
    void pictureAtAnyRatio_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("part"); // only 10 x 10 logical pixels around a stroke rendered, or the whole
        QTest::newRow("ratio 1") << 20 << 1.0 << false;
        QTest::newRow("ratio 1.25, no white") << 28 << 1.25 << false;
        QTest::newRow("ratio 2") << 20 << 2.0 << false;
        QTest::newRow("ratio 3, the largest cached") << 20 << 3.0 << false;
        QTest::newRow("ratio 4.5, beyond the cache") << 20 << 4.5 << false;
        QTest::newRow("ratio 100, a part") << 20 << 100.0 << true;
        QTest::newRow("ratio 100, another part, no white") << 28 << 100.0 << true;
    }

    // The picture stretched to its device size: its transparent pixels leave what lies beneath untouched,
    // its strokes and bodies show their colours where the stored picture has them, and whatever the ratio it
    // keeps little between paints and starts no thread.
    void pictureAtAnyRatio() {
        QFETCH(int, tile);
        QFETCH(qreal, ratio);
        QFETCH(bool, part);
        Picture picture;
        picture.resize(128, 128);
        picture.setSource(pictures::tilePicturePath(tile));
        const QImage stored = support::storedPicture(tile);
        QVERIFY(!stored.isNull());
        QRect logical = picture.rect();
        if (part) {
            // Around the first stored pixel that is black with all its neighbours.
            QPoint stroke;
            for (int y = 1; y + 1 < stored.height() && stroke.isNull(); ++y) {
                for (int x = 1; x + 1 < stored.width() && stroke.isNull(); ++x) {
                    bool black = true;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            black = black && stored.pixel(x + dx, y + dy) == 0xFF000000;
                        }
                    }
                    stroke = black ? QPoint(x * 128 / stored.width(), y * 128 / stored.height()) : QPoint();
                }
            }
            QVERIFY(!stroke.isNull());
            logical = QRect(stroke - QPoint(5, 5), QSize(10, 10)).intersected(picture.rect());
        }
        const int threadsBefore = harness::threadCountOf();
        const QImage shown = paintedAt(picture, ratio, logical);
        QCOMPARE(harness::threadCountOf(), threadsBefore);
        QVERIFY(picture.keptBytes() > 0);
        QVERIFY2(picture.keptBytes() <= 1024 * 1024, qPrintable(QString::number(picture.keptBytes())));

        const QSize device = (QSizeF(picture.size()) * ratio).toSize();
        const bool cached = device.width() <= Picture::MaxCachedSide;
        QCOMPARE(picture.cachedImage().isNull(), !cached);
        QImage once = stored.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        once.setDevicePixelRatio(ratio);
        if (cached) {
            QCOMPARE(picture.cachedImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), once);
        }

        // Each device pixel shown, against the colour the stored picture has all around the place it maps to.
        const QPoint origin = (QPointF(logical.topLeft()) * ratio).toPoint();
        int clear = 0;
        int black = 0;
        int white = 0;
        QString wrong;
        for (int y = 0; y < shown.height() && wrong.isEmpty(); ++y) {
            for (int x = 0; x < shown.width() && wrong.isEmpty(); ++x) {
                const double sourceX = (origin.x() + x + 0.5) * stored.width() / device.width();
                const double sourceY = (origin.y() + y + 0.5) * stored.height() / device.height();
                const int centreX = static_cast<int>(sourceX);
                const int centreY = static_cast<int>(sourceY);
                if (centreX < 1 || centreY < 1 || centreX + 1 >= stored.width() || centreY + 1 >= stored.height()) {
                    continue;
                }
                const QRgb color = stored.pixel(centreX, centreY);
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        uniform = uniform && stored.pixel(centreX + dx, centreY + dy) == color;
                    }
                }
                if (!uniform) {
                    continue;
                }
                const QRgb expected = qAlpha(color) == 0 ? Beneath : color;
                if (shown.pixel(x, y) != expected) {
                    wrong = QStringLiteral("device pixel %1, %2 is %3, not %4")
                                .arg(x)
                                .arg(y)
                                .arg(shown.pixel(x, y), 8, 16)
                                .arg(expected, 8, 16);
                }
                clear += qAlpha(color) == 0 ? 1 : 0;
                black += color == 0xFF000000 ? 1 : 0;
                white += color == 0xFFFFFFFF ? 1 : 0;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(clear > 0);
        QVERIFY(black > 0);
        const bool hasWhite = tile != 28;
        QCOMPARE(white > 0, hasWhite && !part);

        // Back at ratio 1 the picture is cached again, the same as if it had never been larger.
        paintedAt(picture, 1.0, picture.rect());
        QCOMPARE(picture.cachedImage().size(), QSize(128, 128));
        QCOMPARE(picture.cachedImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 stored.scaled(128, 128, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // Two different failures: a path with no resource behind it, and a resource that exists but
    // holds an icon instead of a GIF.
    void pictureThatCannotBeRead_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no such resource") << ":/pictures/none.gif"
                                          << "no picture resource :/pictures/none.gif";
        QTest::newRow("not a GIF")
            << pictures::iconPath(16)
            << QStringLiteral("the picture %1 cannot be read: not a GIF signature").arg(pictures::iconPath(16));
    }

    // Says so once, in a line naming the resource, and draws nothing.
    void pictureThatCannotBeRead() {
        QFETCH(QString, source);
        QFETCH(QString, warning);
        Picture picture;
        picture.resize(128, 128);
        picture.setSource(source);
        // Has to come before the painting, since that is when the warning is expected. It also
        // fails the test if the message never arrives. The text is escaped because the dots in a
        // path would otherwise match any character.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // What a picture that draws nothing leaves behind: the plain fill, in the same format and
        // at the same ratio as paintedAt produces.
        const auto empty = [](qreal ratio) {
            QImage image(QSize(128, 128) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Beneath);
            return image;
        };
        QCOMPARE(paintedAt(picture, 1.0, picture.rect()), empty(1.0));
        // From here on any warning with text fails the test, so the next painting proves that the
        // complaint is not repeated. It uses another ratio, which asks for a different device
        // size.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(paintedAt(picture, 2.0, picture.rect()), empty(2.0));
        QVERIFY(picture.cachedImage().isNull());
        QCOMPARE(picture.keptBytes(), 0);
    }

    void labelLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one line") << "Buy" << QStringList{"Buy"};
        QTest::newRow("lone CRs") << "\rA\rB" << QStringList{"", "A", "B"};
        QTest::newRow("CR LF") << "A\r\nB" << QStringList{"A", "B"};
        QTest::newRow("trailing CR") << "\rA\r" << QStringList{"", "A", ""};
        QTest::newRow("lone LF") << "A\nB" << QStringList{"A", "B"};
        QTest::newRow("LF then CR") << "A\n\rB" << QStringList{"A", "", "B"};
        QTest::newRow("CR LF at the end") << "A\r\n" << QStringList{"A", ""};
        QTest::newRow("descenders on the last line") << "Buy\rру" << QStringList{"Buy", "ру"};
    }

    void labelLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Label label;
        label.setText(QStringLiteral("something else"));
        label.setText(text);
        QCOMPARE(label.text(), text);
        QCOMPARE(label.lines(), lines);
        // Every line is drawn above the label's bottom edge, descenders included, and nothing where there is no text.
        const QRect ink = support::inkWithRoom(label);
        QVERIFY(ink.isEmpty() || ink.bottom() <= support::deviceRect(label).bottom());
        QCOMPARE(ink.isEmpty(), lines.join(QString()).isEmpty());
        QVERIFY(!label.size().isEmpty());
    }

    void labelFollowsItsFont() {
        Label label;
        label.setText(QStringLiteral("Название модели"));
        const QSize before = label.size();
        QFont large = label.font();
        large.setPixelSize(30);
        // No text is set after this, so the font change alone has to resize the label. It holds
        // one line, which makes the new height exactly one font height.
        label.setFont(large);
        QVERIFY(label.width() > before.width());
        QCOMPARE(label.height(), QFontMetrics(large).height());
    }

    void memoReadsBackExactly() {
        Memo memo;
        const QString text = QStringLiteral("(+) Первая.\r\n(-) Вторая.\r\n");
        memo.setText(text);
        QCOMPARE(memo.text(), text);
        // The document knows only paragraphs and joins them with a bare LF, so the CR LF ends that
        // text() returns have to be restored or kept by the memo itself.
        QCOMPARE(memo.toPlainText(), QStringLiteral("(+) Первая.\n(-) Вторая.\n"));
        // Two line ends make three blocks, the last of them empty.
        QCOMPARE(memo.document()->blockCount(), 3);
    }

    void memoWrapsWords() {
        Memo memo;
        memo.resize(120, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setText(QStringLiteral("Одна длинная строка из многих слов, которая не помещается в узкое поле."));
        // The text is a single paragraph and stays one: wrapping happens in the layout and adds no
        // block. More than one layout line therefore means that the words were wrapped at the
        // memo's width.
        QCOMPARE(memo.document()->blockCount(), 1);
        QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 1);
    }

    // The memo's context menu, opened by the mouse or from the keyboard, shows the words given for its entries
    // and Qt's own for the rest, and its entries still do what they say: copy the selection, select the whole
    // text.
    void memoMenuShowsTheGivenWords_data() {
        QTest::addColumn<bool>("fromKeyboard");
        QTest::newRow("right button") << false;
        QTest::newRow("menu key") << true;
    }

    void memoMenuShowsTheGivenWords() {
        QFETCH(bool, fromKeyboard);
        Memo memo;
        memo.resize(300, 120);
        memo.setText(QStringLiteral("First line.\r\nSecond line."));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);

        const QPoint point(20, 10);
        QWidget* receiver = fromKeyboard ? static_cast<QWidget*>(&memo) : memo.viewport();
        QContextMenuEvent event(fromKeyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, point,
                                receiver->mapToGlobal(point));
        QApplication::sendEvent(receiver, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);

        QStringList words;
        QMap<QString, QAction*> byWords;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            // The key beside an entry is the keyboard's own.
            const QString shown = action->text().section(QLatin1Char('\t'), 0, 0);
            words << shown;
            byWords.insert(shown, action);
        }
        QCOMPARE(words, (QStringList{QStringLiteral("&COPY"), QStringLiteral("Select All")}));

        QApplication::clipboard()->clear();
        byWords.value(QStringLiteral("&COPY"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("First"));
        byWords.value(QStringLiteral("Select All"))->trigger();
        QCOMPARE(memo.textCursor().selectedText(),
                 QStringLiteral("First line.") + QChar::ParagraphSeparator + QStringLiteral("Second line."));
        QCOMPARE(memo.text(), QStringLiteral("First line.\r\nSecond line."));
        menu->close();
    }

    // A right click on a scroll bar opens Qt's own menu of the bar, and it too shows the words given and Qt's
    // own for the rest: a memo's bar and a scroll box's, across and down.
    void scrollBarMenuShowsTheGivenWords_data() {
        QTest::addColumn<bool>("inMemo");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QStringList>("expected");
        const QStringList down{"SCROLL HERE", "TOP", "Bottom", "Page up", "Page down", "Scroll up", "Scroll down"};
        const QStringList across{"SCROLL HERE", "LEFT EDGE",   "Right edge",  "Page left",
                                 "Page right",  "Scroll left", "Scroll right"};
        QTest::newRow("memo, down") << true << int(Qt::Vertical) << down;
        QTest::newRow("scroll box, down") << false << int(Qt::Vertical) << down;
        QTest::newRow("scroll box, across") << false << int(Qt::Horizontal) << across;
    }

    void scrollBarMenuShowsTheGivenWords() {
        QFETCH(bool, inMemo);
        QFETCH(int, orientation);
        QFETCH(QStringList, expected);
        Memo memo;
        ScrollBox box;
        QScrollBar* bar = nullptr;
        if (inMemo) {
            memo.resize(200, 80);
            memo.setVerticalScrollBarAlwaysOn(true);
            memo.setText(QStringList(20, QStringLiteral("Line")).join(QStringLiteral("\r\n")));
            memo.show();
            QVERIFY(QTest::qWaitForWindowExposed(&memo));
            bar = memo.verticalScrollBar();
        } else {
            box.resize(200, 150);
            auto* child = new QWidget(box.content());
            child->setGeometry(0, 0, 600, 900);
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            box.realign();
            bar = orientation == Qt::Vertical ? box.vertScrollBar() : box.horzScrollBar();
        }
        QVERIFY(bar != nullptr && bar->isVisible());
        QCOMPARE(int(bar->orientation()), orientation);

        // The bar runs its menu in an event loop of its own: read it from there and close it.
        QStringList words;
        QTimer::singleShot(0, [&words] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions()) {
                    if (!action->isSeparator()) {
                        words << action->text();
                    }
                }
                menu->close();
            }
        });
        const QPoint point(bar->width() / 2, bar->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, bar->mapToGlobal(point));
        QApplication::sendEvent(bar, &event);
        QCOMPARE(words, expected);
    }

    // What a screen reader calls a picture's two actions and says they do: the words given.
    void pictureActionsInTheGivenWords() {
        Picture picture;
        QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(&picture)->actionInterface();
        QVERIFY(action != nullptr);
        const QString press = QAccessibleActionInterface::pressAction();
        const QString focus = QAccessibleActionInterface::setFocusAction();
        QCOMPARE(action->actionNames(), (QStringList{press, focus}));
        QCOMPARE(action->localizedActionName(press), QStringLiteral("PRESS"));
        QCOMPARE(action->localizedActionDescription(press), QStringLiteral("SELECT IT"));
        QCOMPARE(action->localizedActionName(focus), QStringLiteral("SHOW"));
        QCOMPARE(action->localizedActionDescription(focus), QStringLiteral("SCROLL TO IT"));
    }

    // What a screen reader calls a page tab's one action and says it does: the words given, on every tab;
    // the action is the one that brings the tab's page in front.
    void tabActionInTheGivenWords() {
        PageControl pages;
        pages.addPage(QStringLiteral("First"));
        TabSheet* second = pages.addPage(QStringLiteral("Second"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&pages);
        QCOMPARE(list->childCount(), 2);
        const QString press = QAccessibleActionInterface::pressAction();
        for (int index = 0; index < list->childCount(); ++index) {
            QAccessibleActionInterface* action = list->child(index)->actionInterface();
            QVERIFY(action != nullptr);
            QCOMPARE(action->actionNames(), QStringList{press});
            QCOMPARE(action->localizedActionName(press), QStringLiteral("OPEN"));
            QCOMPARE(action->localizedActionDescription(press), QStringLiteral("SHOW ITS PAGE"));
            QCOMPARE(action->localizedActionName(QAccessibleActionInterface::setFocusAction()), QString());
        }
        QVERIFY(pages.activePage() != second);
        list->child(1)->actionInterface()->doAction(press);
        QCOMPARE(pages.activePage(), second);
    }

    // A box of 104 x 104 pixels shows 100 x 100 inside its two-pixel border: over a fixed range of 1000 its
    // position runs from 0 to 900.
    void scrollBoxClampsItsPosition_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("kept");
        QTest::newRow("inside") << 120 << 120;
        QTest::newRow("below zero") << -5 << 0;
        QTest::newRow("past the end") << 5000 << 900;
        QTest::newRow("largest") << 900 << 900;
    }

    void scrollBoxClampsItsPosition() {
        QFETCH(int, requested);
        QFETCH(int, kept);
        ScrollBox box;
        box.resize(104, 104);
        box.setAutoScroll(false);
        box.setFixedVertRange(1000);
        box.realign();
        QCOMPARE(box.maxVertPosition(), 1000 - 100);
        box.setVertPosition(requested);
        QCOMPARE(box.vertPosition(), kept);
        QCOMPARE(box.content()->y(), -kept);
    }

    // The ranges reach the children's far edges; a bar shows only where they lie beyond the 100 x 100 inside.
    void scrollBoxRangeFollowsChildren() {
        ScrollBox box;
        box.resize(104, 104);
        auto* child = new QWidget(box.content());
        child->setGeometry(5, 10, 90, 80);
        box.realign();
        QCOMPARE(box.vertRange(), 90);
        QCOMPARE(box.horzRange(), 95);
        QVERIFY(box.vertScrollBar()->isHidden());
        QVERIFY(box.horzScrollBar()->isHidden());
        // A taller child needs the vertical bar, which narrows the view below the child's width.
        child->resize(90, 300);
        box.realign();
        QVERIFY(!box.vertScrollBar()->isHidden());
        QVERIFY(!box.horzScrollBar()->isHidden());
        QVERIFY(box.visibleSize().width() < 95);
    }

    // A box made taller keeps its position within the new bounds, and at the child's full height needs no bar.
    void scrollBoxShrinkingClampsPosition() {
        ScrollBox box;
        auto* child = new QWidget(box.content());
        child->setGeometry(0, 0, 50, 300);
        box.resize(104, 104);
        box.realign();
        QCOMPARE(box.maxVertPosition(), 300 - 100);
        box.setVertPosition(200);
        box.resize(104, 154);
        box.realign();
        QCOMPARE(box.vertPosition(), 300 - 150);
        box.resize(104, 304);
        box.realign();
        QCOMPARE(box.vertPosition(), 0);
        QVERIFY(box.vertScrollBar()->isHidden());
    }

    // The boxes overlap between 50 and 100, and a label lies on that overlap. The other controls
    // stand apart, so that every point asked about below tests one rule.
    void controlAtPosTakesWindowedChildrenFirst() {
        toolkit::Form form;
        form.resize(600, 300);
        auto* first = new ScrollBox(&form);
        first->setGeometry(0, 0, 100, 100);
        auto* second = new ScrollBox(&form);
        second->setGeometry(50, 50, 100, 100);
        auto* label = new Label(&form);
        label->setText(QStringLiteral("над всеми"));
        label->move(60, 60);
        auto* lonelyLabel = new Label(&form);
        lonelyLabel->setText(QStringLiteral("один"));
        lonelyLabel->move(400, 10);
        auto* disabled = new ScrollBox(&form);
        disabled->setGeometry(200, 0, 50, 50);
        disabled->setEnabled(false);
        auto* hidden = new ScrollBox(&form);
        hidden->setGeometry(300, 0, 50, 50);
        form.show();
        // The form shows its children along with itself, so this one is hidden again afterwards.
        hidden->hide();
        // Both boxes and the label contain this point. The box made later lies above the earlier
        // one and wins, and it also comes before the label, although the label was made after
        // both.
        QCOMPARE(form.controlAtPos(QPoint(60, 60)), second);
        QCOMPARE(form.controlAtPos(QPoint(10, 10)), first);
        // With no box at this point the label is found, so labels are not left out, only asked
        // after the boxes.
        QCOMPARE(form.controlAtPos(QPoint(402, 12)), lonelyLabel);
        // A disabled or hidden box is passed over, and a point with nothing else beneath it gives
        // null rather than the form itself.
        QCOMPARE(form.controlAtPos(QPoint(210, 10)), nullptr);
        QCOMPARE(form.controlAtPos(QPoint(310, 10)), nullptr);
        QCOMPARE(form.controlAtPos(QPoint(590, 290)), nullptr);
    }
};

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
