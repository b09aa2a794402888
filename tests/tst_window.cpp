// The window as it starts: the detail pane's layout, the pages, the focus and the size limits.

#include "Unit1.h"
#include "formtest.h"
#include "ink.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using toolkit::Label;
using toolkit::Memo;
using toolkit::ScrollBox;

// Checks the freshly opened form against fixed numbers and texts, then drives it with keys,
// clicks, context menus and resizes. Most checks are table driven: a slot ending in _data fills
// the rows, and Qt Test runs the slot of the same name once for each. Controls are reached through
// the form's fields or by object name, so those names are part of what is tested. Many tests take
// for granted the start state that windowAtStart pins down, with TabSheet2 in front and the focus
// in Memo1, and they do not restore it.
class WindowTest final : public support::FormTest {
    Q_OBJECT

    template <typename T> T* control(const char* name) const {
        // The search matches both the type and the object name, so a control of the right name but
        // another class counts as not found. QVERIFY cannot be used here, since on failure it
        // returns without a value; qFatal ends the whole run instead.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }

private slots:
    // The texts are compared exactly, trailing spaces included. Label4, Label5, Label11 and Label6
    // start empty, yet they keep their place and font for the text they get later.
    void labelsAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Label1") << "Label1" << QPoint(8, 8) << "Название модели" << 19 << true;
        QTest::newRow("Label2") << "Label2" << QPoint(8, 40) << "Смысл:" << 16 << true;
        QTest::newRow("Label4") << "Label4" << QPoint(72, 40) << "" << 16 << true;
        QTest::newRow("Label3") << "Label3" << QPoint(136, 40) << "Пара:" << 16 << true;
        QTest::newRow("Label5") << "Label5" << QPoint(192, 40) << "" << 16 << true;
        QTest::newRow("Label7") << "Label7" << QPoint(8, 64) << "Распознование модели:" << 16 << true;
        QTest::newRow("Label10") << "Label10" << QPoint(256, 72) << "Переход:" << 11 << false;
        QTest::newRow("Label11") << "Label11" << QPoint(304, 72) << "" << 11 << false;
        QTest::newRow("Label8") << "Label8" << QPoint(8, 200) << "Усиление/ослабление сигнала: " << 16 << true;
        QTest::newRow("Label9") << "Label9" << QPoint(8, 344) << "Подтверждение модели:" << 16 << true;
        QTest::newRow("Label6") << "Label6" << QPoint(3, 464) << "" << 11 << false;
    }

    void labelsAtStart() {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        auto* label = control<Label>(name.toLatin1().constData());
        // The positions in the table are relative to the content widget of the pane, so the parent
        // is checked before pos() means anything.
        QCOMPARE(label->parentWidget(), form->ScrollBox1->content());
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        // Every line is drawn above the label's bottom edge, its descenders included; an empty label draws
        // nothing but does not vanish.
        const QRect ink = support::inkWithRoom(*label);
        // Only the bottom edge is tested; the right edge and the label's size appear in the
        // message to help when a row fails.
        QVERIFY2(ink.isEmpty() || ink.bottom() <= support::deviceRect(*label).bottom(),
                 qPrintable(QStringLiteral("ink reaches %1, %2 in %3 x %4")
                                .arg(ink.right())
                                .arg(ink.bottom())
                                .arg(label->width())
                                .arg(label->height())));
        QCOMPARE(ink.isEmpty(), text.isEmpty());
        QVERIFY(!label->size().isEmpty());
        // font() reports the family that was asked for, QFontInfo the one Qt really found. Without
        // this check a machine lacking the font would pass the comparison above and draw with a
        // substitute of other widths.
        QVERIFY(QFontInfo(label->font()).family() == QStringLiteral("Liberation Sans"));
    }

    // Memo1 and Memo2 show their vertical bar even while empty, Memo3 does not. The table tells
    // the two kinds apart.
    void memosAtStart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("scrollBar");
        QTest::newRow("Memo1") << "Memo1" << QRect(5, 88, 452, 105) << true;
        QTest::newRow("Memo2") << "Memo2" << QRect(5, 224, 452, 113) << true;
        QTest::newRow("Memo3") << "Memo3" << QRect(4, 372, 453, 85) << false;
    }

    void memosAtStart() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(bool, scrollBar);
        auto* memo = control<Memo>(name.toLatin1().constData());
        QCOMPARE(memo->geometry(), geometry);
        QCOMPARE(memo->text(), QString());
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->font().pixelSize(), 13);
        QCOMPARE(memo->font().bold(), false);
        QCOMPARE(memo->verticalScrollBar()->isVisible(), scrollBar);
        QCOMPARE(memo->horizontalScrollBar()->isVisible(), false);
        // Wrapping at the widget's width is what makes a horizontal bar needless, so the two are
        // checked together.
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void windowAtStart() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Тарвена: справочник FOREX..."));
        QCOMPARE(form->size(), QSize(904, 546));
        QCOMPARE(form->font().pixelSize(), 11);
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

        // The two panes share the client width without gap or overlap: 441 + 463 = 904. The page
        // area is smaller than its control by 8 across and 28 down, which gives 433 x 518, and
        // heightLimits uses the same 28.
        QCOMPARE(form->ScrollBox1->geometry(), QRect(441, 0, 463, 546));
        QCOMPARE(form->PageControl1->geometry(), QRect(0, 0, 441, 546));
        QCOMPARE(form->PageControl1->pageRect().size(), QSize(433, 518));
        QCOMPARE(form->PageControl1->activePage(), form->TabSheet2);
        QVERIFY(form->TabSheet2->isVisible());
        QVERIFY(!form->TabSheet1->isVisible());
        QVERIFY(!form->TabSheet3->isVisible());
        // Every page is laid out from the start, shown or not.
        for (toolkit::TabSheet* sheet : {form->TabSheet1, form->TabSheet2, form->TabSheet3}) {
            QCOMPARE(sheet->size(), QSize(433, 518));
        }
        QCOMPARE(form->ScrollBox2->size(), QSize(433, 518));
        QCOMPARE(form->ScrollBox3->size(), QSize(433, 518));
        // ScrollBox4 is 529 high, 11 more than the page that holds it, and does not follow the
        // page's height as the other two boxes do.
        QCOMPARE(form->ScrollBox4->geometry(), QRect(0, 0, 433, 529));
        // The whole detail layout fits the pane before the first selection.
        QVERIFY(!form->ScrollBox1->vertScrollBar()->isVisible());
        QVERIFY(!form->ScrollBox1->horzScrollBar()->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
    }

    void tabCaptions() {
        auto* tabs = form->PageControl1->findChild<QTabBar*>();
        QVERIFY(tabs != nullptr);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Модели продолжения"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Разворотные модели"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Help... "));
    }

    // Starting from Memo1, the forward list goes once round the four stops and one step further,
    // so the wrap from PageControl1 back to Memo1 is covered. It ends in Memo2, where the backward
    // list begins. The page scroll boxes and the detail pane are not among the stops.
    void tabCycle() {
        const QList<QWidget*> forward{form->Memo2, form->Memo3, form->PageControl1, form->Memo1, form->Memo2};
        for (QWidget* expected : forward) {
            // The focus widget is looked up again for every key, because the key must go to the
            // control that the previous step reached.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        const QList<QWidget*> backward{form->Memo1, form->PageControl1, form->Memo3, form->Memo2};
        for (QWidget* expected : backward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    // A key that the focused page scroll box ignores must not go on to the page control, or an arrow key after
    // a click on a tile would turn the page away. Only the page control's own focus turns pages.
    void pageKeysOnlyFromTheTabs_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        for (const char* box : {"ScrollBox2", "ScrollBox3", "ScrollBox4"}) {
            for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
                // The row name is built as a QString: a printf-style one trips the compiler's format checks at -O3.
                const QString name = QStringLiteral("%1, key 0x%2").arg(QLatin1String(box)).arg(key, 0, 16);
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(box) << key << -1;
            }
        }
        QTest::newRow("tabs, Left") << "PageControl1" << int(Qt::Key_Left) << 0;
        QTest::newRow("tabs, Right") << "PageControl1" << int(Qt::Key_Right) << 2;
        QTest::newRow("tabs, Home") << "PageControl1" << int(Qt::Key_Home) << 0;
        QTest::newRow("tabs, End") << "PageControl1" << int(Qt::Key_End) << 2;
    }

    void pageKeysOnlyFromTheTabs() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, page);
        toolkit::TabSheet* const sheets[] = {form->TabSheet1, form->TabSheet2, form->TabSheet3};
        // The scroll box takes the focus as a click on one of its tiles gives it, with its page in front.
        const int start = focus == QStringLiteral("ScrollBox2") ? 0 : (focus == QStringLiteral("ScrollBox4") ? 2 : 1);
        // The page is brought to the front before the focus is set, since a widget on a hidden
        // page cannot take the focus right away.
        form->PageControl1->setActivePage(sheets[start]);
        form->findChild<QWidget*>(focus)->setFocus(Qt::OtherFocusReason);
        // The key goes to the native window and not to a chosen widget, so Qt finds the receiver
        // by the focus, and a key the receiver ignores can travel on to its parents as a real one
        // would.
        QTest::keyClick(form->windowHandle(), Qt::Key(key));
        QCOMPARE(form->PageControl1->activePage(), sheets[page < 0 ? start : page]);
        // Turning the page must not move the focus either: after a key on the tabs, the tabs still
        // hold it.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Memo1 in the focus column means that the click changed nothing, because the focus is there
    // at the start. Only the memo row expects it to move.
    void clicksTakeFocusOnlyWhereTheyShould_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("focus");
        QTest::newRow("pane background") << "ScrollBox1" << QPoint(400, 20) << "Memo1";
        QTest::newRow("label") << "Label1" << QPoint(5, 5) << "Memo1";
        QTest::newRow("memo") << "Memo3" << QPoint(50, 30) << "Memo3";
        QTest::newRow("silver area") << "ScrollBox3" << QPoint(420, 300) << "Memo1";
    }

    void clicksTakeFocusOnlyWhereTheyShould() {
        QFETCH(QString, target);
        QFETCH(QPoint, point);
        QFETCH(QString, focus);
        auto* widget = form->findChild<QWidget*>(target);
        QVERIFY(widget != nullptr);
        QWidget* receiver = widget;
        // A memo is a scroll area, whose mouse input arrives at its viewport and not at the frame,
        // so the click must be sent there. The point is then relative to the viewport.
        if (auto* memo = qobject_cast<Memo*>(widget)) {
            receiver = memo->viewport();
        }
        QTest::mouseClick(receiver, Qt::LeftButton, {}, point);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // Plain keys come first, then select all, cut and paste: with the whole text selected, an
    // editable memo would lose it to the cut.
    void memosIgnoreTyping() {
        const QString text = QStringLiteral("Первая строка.\r\nВторая строка — длиннее.");
        for (Memo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
            memo->setText(text);
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("abc"));
            QTest::keyClick(memo, Qt::Key_Backspace);
            QTest::keyClick(memo, Qt::Key_Delete);
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            // The memo keeps two views of its text: text() gives back the \r\n it was set with,
            // while the document inside separates lines by \n alone.
            QCOMPARE(memo->text(), text);
            QCOMPARE(memo->toPlainText(), QStringLiteral("Первая строка.\nВторая строка — длиннее."));
        }
    }

    // The menus Qt's own widgets open on the window's controls speak Russian like every other word of it: a
    // memo's menu and the scroll bars' menus, down and across (the detail pane's bar across, hidden at this
    // size, opens the same menu).
    void menusSpeakRussian_data() {
        QTest::addColumn<QString>("control");
        // 0 is free for this use, since Qt::Horizontal is 1 and Qt::Vertical is 2.
        QTest::addColumn<int>("orientation"); // of the scroll bar, or 0 for the memo's own menu
        QTest::addColumn<QStringList>("expected");
        const QStringList down{"Прокрутить сюда",  "В начало",         "В конец",        "На страницу вверх",
                               "На страницу вниз", "Прокрутить вверх", "Прокрутить вниз"};
        const QStringList across{"Прокрутить сюда",    "К левому краю",    "К правому краю",   "На страницу влево",
                                 "На страницу вправо", "Прокрутить влево", "Прокрутить вправо"};
        // A read-only memo offers only copying and selecting, so two entries are the complete
        // list. The ampersands mark the access keys and belong to the expected text.
        QTest::newRow("Memo1") << "Memo1" << 0 << QStringList{"&Копировать", "Выделить &все"};
        QTest::newRow("Memo1, its bar") << "Memo1" << int(Qt::Vertical) << down;
        QTest::newRow("ScrollBox3, down") << "ScrollBox3" << int(Qt::Vertical) << down;
        QTest::newRow("ScrollBox1, across") << "ScrollBox1" << int(Qt::Horizontal) << across;
    }

    // The fetched string named control hides the class's template of that name, so the widgets are
    // taken from the form's fields. Any name other than Memo1 and ScrollBox3 ends up at
    // ScrollBox1, which matters when a row is added to the table.
    void menusSpeakRussian() {
        QFETCH(QString, control);
        QFETCH(int, orientation);
        QFETCH(QStringList, expected);
        QWidget* receiver = nullptr;
        if (auto* memo = control == QLatin1String("Memo1") ? form->Memo1 : nullptr) {
            receiver = orientation == 0 ? memo->viewport() : static_cast<QWidget*>(memo->verticalScrollBar());
        } else {
            auto* box = control == QLatin1String("ScrollBox3") ? form->ScrollBox3 : form->ScrollBox1;
            receiver = orientation == Qt::Vertical ? box->vertScrollBar() : box->horzScrollBar();
        }
        // A scroll bar runs its menu in an event loop of its own, a memo opens it and returns: read it once it
        // is open, the key beside an entry left out, and close it.
        QStringList words;
        bool read = false;
        // The timer must be set before the event is sent. For a scroll bar, sendEvent does not
        // return until the menu closes, and the timer fires inside the menu's own loop; for the
        // memo it fires later, while QTRY_VERIFY runs the event loop.
        QTimer::singleShot(0, [&words, &read] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions()) {
                    if (!action->isSeparator()) {
                        // Qt puts a shortcut after a tab in the entry's text, so the part before
                        // the tab is the wording alone.
                        words << action->text().section(QLatin1Char('\t'), 0, 0);
                    }
                }
                menu->close();
            }
            // Set even when no menu was found, so the wait ends and the comparison then fails on
            // an empty list, which says more than a timeout.
            read = true;
        });
        const QPoint point(receiver->width() / 2, receiver->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, receiver->mapToGlobal(point));
        // The event goes straight to the receiver, which is why even the hidden bar across can be
        // asked for its menu.
        QApplication::sendEvent(receiver, &event);
        QTRY_VERIFY(read);
        QCOMPARE(words, expected);
    }

    // The width is fixed at 904 and the height may run from 546, the starting height, to 878. Each
    // limit is tried exactly and from beyond, and the last two rows ask for another width with an
    // allowed height, so only the width may be corrected.
    void heightLimits_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("too low") << QSize(904, 300) << QSize(904, 546);
        QTest::newRow("lowest") << QSize(904, 546) << QSize(904, 546);
        QTest::newRow("between") << QSize(904, 700) << QSize(904, 700);
        QTest::newRow("highest") << QSize(904, 878) << QSize(904, 878);
        QTest::newRow("too high") << QSize(904, 2000) << QSize(904, 878);
        QTest::newRow("wider") << QSize(1200, 600) << QSize(904, 600);
        QTest::newRow("narrower") << QSize(500, 600) << QSize(904, 600);
    }

    void heightLimits() {
        QFETCH(QSize, requested);
        QFETCH(QSize, kept);
        form->resize(requested);
        QCOMPARE(form->size(), kept);
        // The panes follow the client height; their widths stay.
        QCOMPARE(form->PageControl1->geometry(), QRect(0, 0, 441, kept.height()));
        QCOMPARE(form->ScrollBox1->geometry(), QRect(441, 0, 463, kept.height()));
        // The tabs and borders take 28 of the height at any size: the smallest window leaves 518
        // for the page, the tallest 878 - 28 = 850.
        QCOMPARE(form->ScrollBox2->height(), kept.height() - 28);
        QCOMPARE(form->ScrollBox3->height(), kept.height() - 28);
        // The help page's box keeps its 529 at every height, whether the page around it is lower
        // or higher.
        QCOMPARE(form->ScrollBox4->size(), QSize(433, 529));
    }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
