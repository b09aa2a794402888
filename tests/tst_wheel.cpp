// The mouse wheel: it goes to the control with the keyboard focus, whatever lies under the pointer, and the
// two tile pages move by the rounded delta divided by 20 and by 10.

#include "Unit1.h"
#include "formtest.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "picture.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QApplication>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <memory>

using toolkit::ScrollBox;

// Sends made-up wheel events to widgets of the form and checks the scroll positions they leave. A
// test typically clicks a tile to hand its page the focus, sets a start position where it needs
// one, turns the wheel and reads the position back: a negative delta moves down, a positive one
// up. Events are handled before the send returns, so nothing here waits for the event loop. The
// numbers rely on a fresh form for each data row: several tests expect ScrollBox3 to start at 48,
// and none puts it back.
class WheelTest final : public support::FormTest {
    Q_OBJECT

    // One turn of the wheel as Qt delivers it: to the widget under the pointer.
    static void turn(QWidget* under, QPoint angle, Qt::KeyboardModifiers keys = {}, Qt::MouseButtons buttons = {}) {
        const QPointF local = QPointF(under->rect().center());
        // The pixel delta is null, so the angle alone tells how far the wheel turned. sendEvent
        // does not take ownership, which is why the event can live on the stack.
        QWheelEvent event(local, under->mapToGlobal(local), QPoint(), angle, buttons, keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &event);
    }
    static void turn(QWidget* under, int delta) { turn(under, QPoint(0, delta)); }

    void clickTile(int tile) { support::clickTile(*form, tile); }

    // The places the pointer may be: a tile picture, the silver area, the detail pane, a memo, the tabs.
    QList<QWidget*> pointerPlaces() const {
        return {form->Image[30],
                form->ScrollBox3->content(),
                form->ScrollBox1->content(),
                form->Memo2->viewport(),
                form->PageControl1->findChild<QTabBar*>(),
                form->Label1};
    }

private slots:
    // The rows pin down the rounding: halves go to the even neighbour. 50 / 20 = 2.5 gives 2, and
    // 30 / 20 = 1.5 gives 2 as well. Cutting off the fraction would fail at 30, rounding halves
    // away from zero would fail at 50, and the negative rows mirror this.
    void steps_data() {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("continuationStep");
        QTest::addColumn<int>("reversalStep");
        QTest::newRow("one notch away") << 120 << 6 << 12;
        QTest::newRow("one notch towards") << -120 << -6 << -12;
        QTest::newRow("two notches") << 240 << 12 << 24;
        QTest::newRow("50") << 50 << 2 << 5;
        QTest::newRow("30") << 30 << 2 << 3;
        QTest::newRow("25") << 25 << 1 << 2;
        QTest::newRow("15") << 15 << 1 << 2;
        QTest::newRow("10") << 10 << 0 << 1;
        QTest::newRow("5") << 5 << 0 << 0;
        QTest::newRow("-5") << -5 << 0 << 0;
        QTest::newRow("-10") << -10 << 0 << -1;
        QTest::newRow("-30") << -30 << -2 << -3;
        QTest::newRow("-50") << -50 << -2 << -5;
        QTest::newRow("1") << 1 << 0 << 0;
        QTest::newRow("-1") << -1 << 0 << 0;
    }

    void steps() {
        QFETCH(int, delta);
        QFETCH(int, continuationStep);
        QFETCH(int, reversalStep);
        clickTile(5);
        // Set after the click, so that any scrolling the click causes does not count. The largest
        // step in the table is 24, so neither 150 nor the 1000 below comes near an end where a
        // step would be cut short.
        form->ScrollBox2->setVertPosition(150);
        turn(form->Image[5], delta);
        QCOMPARE(form->ScrollBox2->vertPosition(), 150 - continuationStep);

        clickTile(30);
        form->ScrollBox3->setVertPosition(1000);
        turn(form->Image[30], delta);
        QCOMPARE(form->ScrollBox3->vertPosition(), 1000 - reversalStep);
        // The other page stays where it was.
        QCOMPARE(form->ScrollBox2->vertPosition(), 150 - continuationStep);
    }

    // The reversal page keeps within 0 and 1796: 5 - 12 = -7 becomes 0, and 1790 + 12 = 1802
    // becomes 1796. The two extreme deltas make steps of 214748365; INT_MIN has no positive
    // counterpart in an int, so negating it before the division would overflow.
    void bounds_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("kept");
        QTest::newRow("near the top") << 5 << 120 << 0;
        QTest::newRow("at the top") << 0 << 120 << 0;
        QTest::newRow("at the bottom") << 1796 << -120 << 1796;
        QTest::newRow("near the bottom") << 1790 << -120 << 1796;
        QTest::newRow("INT32_MAX") << 900 << INT_MAX << 0;
        QTest::newRow("INT32_MIN") << 900 << INT_MIN << 1796;
        QTest::newRow("zero") << 900 << 0 << 900;
    }

    void bounds() {
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, kept);
        clickTile(40);
        form->ScrollBox3->setVertPosition(start);
        turn(form->ScrollBox3->content(), delta);
        QCOMPARE(form->ScrollBox3->vertPosition(), kept);
        clickTile(12);
        form->ScrollBox2->setVertPosition(start);
        turn(form->ScrollBox2->content(), delta);
        // Only the range is checked here. The kept column is worked out for the other page, and
        // starts such as 1796 lie beyond this one's 299.
        QVERIFY(form->ScrollBox2->vertPosition() >= 0);
        QVERIFY(form->ScrollBox2->vertPosition() <= 299);
    }

    void followsTheFocusNotThePointer() {
        clickTile(30);
        int expected = form->ScrollBox3->vertPosition();
        for (QWidget* place : pointerPlaces()) {
            turn(place, -120);
            // The steps add up over the six places, so a place that swallowed its turn would show
            // at once: from 48 the page ends at 120.
            expected += 12;
            QCOMPARE(form->ScrollBox3->vertPosition(), expected);
        }
    }

    void noPageMovesWithoutItsFocus_data() {
        QTest::addColumn<int>("tile");
        QTest::newRow("focus in Memo1 at start") << 0;
        QTest::newRow("focus in the help page") << 68;
    }

    void noPageMovesWithoutItsFocus() {
        QFETCH(int, tile);
        // Tile 0 means no click at all, which leaves the focus in Memo1.
        if (tile != 0) {
            clickTile(tile);
        }
        for (QWidget* place : pointerPlaces()) {
            // The two turns differ in size so that they cannot cancel out: a ScrollBox3 that did
            // move would go from 48 to 60 and then to 36.
            turn(place, -120);
            turn(place, 240);
        }
        QCOMPARE(form->ScrollBox2->vertPosition(), 299);
        QCOMPARE(form->ScrollBox3->vertPosition(), 48);
        QCOMPARE(form->ScrollBox4->vertPosition(), 0);
    }

    void memoWithTheFocusScrollsItsText() {
        QString text;
        // Forty lines are more than the memo can show, so it has something to scroll.
        for (int line = 1; line <= 40; ++line) {
            text += QStringLiteral("Строка %1\r\n").arg(line);
        }
        form->Memo1->setText(text);
        form->Memo1->setFocus();
        QCOMPARE(form->Memo1->verticalScrollBar()->value(), 0);
        turn(form->Image[30], -120);
        const int scrolled = form->Memo1->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        turn(form->ScrollBox1->content(), 120);
        QCOMPARE(form->Memo1->verticalScrollBar()->value(), 0);
        QCOMPARE(form->ScrollBox3->vertPosition(), 48);
    }

    void modifiersMakeNoDifference_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("buttons");
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 0;
        QTest::newRow("Alt") << int(Qt::AltModifier) << 0;
        QTest::newRow("left button") << 0 << int(Qt::LeftButton);
        QTest::newRow("right button and Ctrl") << int(Qt::ControlModifier) << int(Qt::RightButton);
    }

    void modifiersMakeNoDifference() {
        QFETCH(int, keys);
        QFETCH(int, buttons);
        clickTile(30);
        // Each row expects 48 + 12 = 60, the same step as a plain turn.
        turn(form->Image[30], QPoint(0, -120), Qt::KeyboardModifiers(keys), Qt::MouseButtons(buttons));
        QCOMPARE(form->ScrollBox3->vertPosition(), 60);
    }

    void onlyTheVerticalWheel() {
        clickTile(30);
        // A horizontal wheel or tilt moves nothing...
        turn(form->Image[30], QPoint(-120, 0));
        QCOMPARE(form->ScrollBox3->vertPosition(), 48);
        // ...but a vertical wheel turned with Alt held arrives as horizontal, and still scrolls.
        turn(form->Image[30], QPoint(-120, 0), Qt::AltModifier);
        QCOMPARE(form->ScrollBox3->vertPosition(), 60);
    }

    void detailPaneNeverMoves() {
        QString notes;
        for (int line = 0; line < 60; ++line) {
            notes += QStringLiteral("\rДлинная строка заметок, которая уходит далеко вправо за край панели, номер %1")
                         .arg(line);
        }
        form->Label6->setText(notes);
        // Both bars must be showing first: a pane with nothing to scroll would stay at 0 whatever
        // the wheel did.
        QVERIFY(form->ScrollBox1->vertScrollBar()->isVisible());
        QVERIFY(form->ScrollBox1->horzScrollBar()->isVisible());
        form->ScrollBox1->setFocus();
        // The pane is tried twice, first holding the focus itself and then lying under the pointer
        // while a tile page holds it.
        turn(form->ScrollBox1->content(), -120);
        clickTile(30);
        turn(form->ScrollBox1->content(), -360);
        QCOMPARE(form->ScrollBox1->vertPosition(), 0);
        QCOMPARE(form->ScrollBox1->horzPosition(), 0);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(WheelTest)
#include "tst_wheel.moc"
