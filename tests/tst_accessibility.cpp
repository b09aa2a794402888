// What an assistive technology reads of the window: the pictures' names and marks, the labels' and memos'
// texts, the pages' captions, and memos that cannot be edited that way either.

#include "Unit1.h"
#include "catalogue.h"
#include "formhelpers.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "style.h"
#include "tabsheet.h"

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <array>
#include <memory>

using catalogue::HighlightKind;
using formtest::text;
using toolkit::Label;

namespace {

QAccessibleInterface* accessible(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface == nullptr) {
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    }
    return iface;
}

QString textOf(QAccessibleInterface* iface) {
    QAccessibleTextInterface* textIface = iface->textInterface();
    return textIface == nullptr ? QStringLiteral("<no text interface>")
                                : textIface->text(0, textIface->characterCount());
}

QColor colour(catalogue::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// A memo text whose lines break with CR LF, one with a lone line feed, so that offsets and document
// positions part after the first break.
const QString Sample = QStringLiteral("Первая строка.\r\nВторая строка.\r\n\r\nЧетвёртая.\nПятая");

} // namespace

class AccessibilityTest final : public formtest::FormTest {
    Q_OBJECT

    // What the legend says beside the colour a frame shows, or nothing for an unmarked frame.
    QString legendWordsFor(const QColor& shown) const {
        for (int legend = 70; legend <= 72; ++legend) {
            if (form->Panel[static_cast<std::size_t>(legend)]->color() == shown) {
                return form->Panel[static_cast<std::size_t>(legend)]->caption();
            }
        }
        return {};
    }

    QString legendWordsFor(HighlightKind kind) const { return legendWordsFor(colour(catalogue::HighlightColor(kind))); }

    static int pageOfTile(int tile) { return tile <= 17 ? 0 : (tile <= 67 ? 1 : 2); }

    // What the window shows of a selection: the pane's texts and every frame's colour.
    QStringList shownState() const {
        QStringList state;
        for (Label* label : {form->Label1, form->Label4, form->Label5, form->Label6, form->Label11}) {
            state << label->text();
        }
        for (toolkit::Memo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
            state << memo->text();
        }
        for (int tile = 1; tile <= 69; ++tile) {
            state << form->Panel[static_cast<std::size_t>(tile)]->color().name();
        }
        return state;
    }

    QString focusName() const {
        const QWidget* focused = form->focusWidget();
        return focused == nullptr ? QString() : focused->objectName();
    }

    void verifyLabels() const {
        for (Label* label : form->findChildren<Label*>()) {
            QAccessibleInterface* iface = accessible(label);
            QCOMPARE(iface->role(), QAccessible::StaticText);
            QCOMPARE(iface->text(QAccessible::Name), label->text());
        }
    }

private slots:
    void picturesAtStart() {
        for (int tile = 1; tile <= 69; ++tile) {
            QAccessibleInterface* iface = accessible(form->Image[static_cast<std::size_t>(tile)]);
            const QString name = text(catalogue::EntryOf(tile).tileName);
            QVERIFY2(iface->role() == QAccessible::Graphic, qPrintable(name));
            QCOMPARE(iface->text(QAccessible::Name), name);
            // The tool-tip shows the name too; the description stays empty until the picture is marked.
            QCOMPARE(iface->text(QAccessible::Description), QString());
            // A picture offers one action, the press that a click performs.
            QVERIFY(iface->actionInterface() != nullptr);
            QCOMPARE(iface->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
            // What a screen reader says of it is Russian, like every word of the window.
            for (const QString& said :
                 {iface->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction()),
                  iface->actionInterface()->localizedActionDescription(QAccessibleActionInterface::pressAction())}) {
                QVERIFY2(!said.isEmpty() && !said.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                         qPrintable(said));
            }
        }
    }

    // Pressing a picture through its accessible action leaves the window as a left click on it does: the
    // same texts, the same frames, the same focus, and the page in front stays. On a page that is not in
    // front, where no click can reach, the pane and the marks change all the same.
    void pressActionSelectsAsAClick_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("pageInFront");
        for (int tile = 1; tile <= 69; ++tile) {
            QTest::addRow("tile %d", tile) << tile << pageOfTile(tile);
        }
        QTest::newRow("tile 5 behind the reversal page") << 5 << 1;
        QTest::newRow("tile 40 behind the help page") << 40 << 2;
        QTest::newRow("tile 69 behind the continuation page") << 69 << 0;
    }

    void pressActionSelectsAsAClick() {
        QFETCH(int, tile);
        QFETCH(int, pageInFront);
        const int other = tile == 24 ? 43 : 24;
        formtest::clickTile(*form, tile);
        const QStringList clicked = shownState();
        const QString clickedFocus = focusName();

        formtest::clickTile(*form, other);
        QVERIFY(shownState() != clicked);
        toolkit::TabSheet* front = form->PageControl1->pages().at(static_cast<std::size_t>(pageInFront));
        form->PageControl1->setActivePage(front);
        QApplication::processEvents();
        QAccessibleActionInterface* action = accessible(form->Image[static_cast<std::size_t>(tile)])->actionInterface();
        QVERIFY(action != nullptr);
        action->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();

        QCOMPARE(shownState(), clicked);
        QCOMPARE(form->PageControl1->activePage(), front);
        // The focus goes to the tile's scroll box, as after the click, even where its page is not in front.
        QCOMPARE(focusName(), clickedFocus);
        QCOMPARE(clickedFocus, formtest::boxOfTile(*form, tile)->objectName());
        // Any other action name does nothing.
        formtest::clickTile(*form, other);
        const QStringList otherState = shownState();
        action->doAction(QAccessibleActionInterface::setFocusAction());
        action->doAction(QStringLiteral("Click"));
        QCOMPARE(shownState(), otherState);
    }

    // Only the pictures press: no other control of the window's own offers that action. Labels, panels and
    // pages offer none at all; a memo only Qt's own way to take the focus.
    void nothingButPicturesActs() {
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        widgets.removeIf([](const QWidget* widget) {
            return !QByteArray(widget->metaObject()->className()).startsWith("toolkit::") ||
                   qobject_cast<const toolkit::Picture*>(widget) != nullptr;
        });
        QVERIFY(widgets.size() > 69 + 3 + 3);
        for (QWidget* widget : widgets) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QAccessibleActionInterface* action = iface == nullptr ? nullptr : iface->actionInterface();
            const QStringList names = action == nullptr ? QStringList() : action->actionNames();
            const QString what = widget->objectName() + QStringLiteral(": ") + names.join(QLatin1Char(' '));
            QVERIFY2(!names.contains(QAccessibleActionInterface::pressAction()), qPrintable(what));
            if (qobject_cast<Label*>(widget) != nullptr || qobject_cast<toolkit::Panel*>(widget) != nullptr ||
                qobject_cast<toolkit::TabSheet*>(widget) != nullptr) {
                QVERIFY2(names.isEmpty(), qPrintable(what));
            } else if (qobject_cast<toolkit::Memo*>(widget) != nullptr) {
                QVERIFY2(names == QStringList{QAccessibleActionInterface::setFocusAction()}, qPrintable(what));
            }
        }
    }

    void marksAfterSelection_data() {
        QTest::addColumn<int>("tile");
        for (int tile = 1; tile <= 69; ++tile) {
            QTest::addRow("tile %d", tile) << tile;
        }
    }

    void marksAfterSelection() {
        QFETCH(int, tile);
        // Start from another selection, so that nothing of it may survive.
        formtest::clickTile(*form, tile == 24 ? 43 : 24);
        formtest::clickTile(*form, tile);
        const catalogue::ModelEntry& entry = catalogue::EntryOf(tile);
        std::array<QString, 70> marks;
        for (const int pair : entry.pairTiles) {
            marks[static_cast<std::size_t>(pair)] = legendWordsFor(HighlightKind::Pair);
        }
        for (const int link : entry.linkTiles) {
            marks[static_cast<std::size_t>(link)] = legendWordsFor(HighlightKind::Link);
        }
        for (const int target : entry.transitionTiles) {
            marks[static_cast<std::size_t>(target)] = legendWordsFor(HighlightKind::Transition);
        }
        for (int other = 1; other <= 69; ++other) {
            const auto index = static_cast<std::size_t>(other);
            const QString description = accessible(form->Image[index])->text(QAccessible::Description);
            QVERIFY2(description == marks[index],
                     qPrintable(QStringLiteral("tile %1 reads %2").arg(other).arg(description)));
            // What is read is what the frame shows, in the legend's words.
            QCOMPARE(description, legendWordsFor(form->Panel[index]->color()));
        }
        verifyLabels();
        const std::array<std::pair<toolkit::Memo*, std::string_view>, 3> memos{
            {{form->Memo1, entry.recognition}, {form->Memo2, entry.strength}, {form->Memo3, entry.confirmation}}};
        for (const auto& [memo, expected] : memos) {
            QCOMPARE(textOf(accessible(memo)), text(expected));
        }
    }

    void legendWordsAreTheCaptions() {
        QCOMPARE(legendWordsFor(HighlightKind::Pair), QStringLiteral("Пара модели"));
        QCOMPARE(legendWordsFor(HighlightKind::Transition), QStringLiteral("Переход модели в ..."));
        QCOMPARE(legendWordsFor(HighlightKind::Link), QStringLiteral("Имеет связь с моделью... "));
        for (int legend = 70; legend <= 72; ++legend) {
            toolkit::Panel* panel = form->Panel[static_cast<std::size_t>(legend)];
            QCOMPARE(accessible(panel)->text(QAccessible::Name), panel->caption());
        }
    }

    void labelsReadTheirText() {
        verifyLabels();
        form->SelectModel(1);
        QVERIFY(form->Label6->text().contains(QLatin1Char('\r')));
        verifyLabels();
        form->RepaintImage();
        QCOMPARE(accessible(form->Label11)->text(QAccessible::Name), QStringLiteral("Нет"));
    }

    void pagesReadTheirCaptions() {
        auto* tabs = form->PageControl1->findChild<QTabBar*>();
        QVERIFY(tabs != nullptr);
        const std::vector<toolkit::TabSheet*>& pages = form->PageControl1->pages();
        QCOMPARE(static_cast<int>(pages.size()), tabs->count());
        for (std::size_t index = 0; index < pages.size(); ++index) {
            QAccessibleInterface* iface = accessible(pages[index]);
            QCOMPARE(iface->role(), QAccessible::Pane);
            QCOMPARE(iface->text(QAccessible::Name), tabs->tabText(static_cast<int>(index)));
        }
        // The page control itself, which holds the focus on the tabs, reads as the page in front.
        QCOMPARE(accessible(form->PageControl1)->text(QAccessible::Name), QStringLiteral("Разворотные модели"));
        form->PageControl1->setActivePage(form->TabSheet3);
        QCOMPARE(accessible(form->PageControl1)->text(QAccessible::Name), QStringLiteral("Help... "));
    }

    void memosOfferNoEditing() {
        for (toolkit::Memo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
            memo->setText(Sample);
            QAccessibleInterface* iface = accessible(memo);
            QCOMPARE(iface->role(), QAccessible::EditableText);
            QVERIFY(iface->state().readOnly);
            QVERIFY(!iface->state().editable);
            QVERIFY(iface->editableTextInterface() == nullptr);
            QVERIFY(iface->interface_cast(QAccessible::EditableTextInterface) == nullptr);
            // Nor does writing its value or name reach the text.
            iface->setText(QAccessible::Value, QStringLiteral("abc"));
            iface->setText(QAccessible::Name, QStringLiteral("abc"));
            QCOMPARE(memo->text(), Sample);
            QCOMPARE(memo->toPlainText(), QStringLiteral("Первая строка.\nВторая строка.\n\nЧетвёртая.\nПятая"));
            QCOMPARE(textOf(iface), Sample);
        }
    }

    void memoOffsetsCountItsOwnText_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const auto at = [](const QString& part) { return static_cast<int>(Sample.indexOf(part)); };
        QTest::newRow("first line") << 0 << at(QStringLiteral("\r\nВторая"));
        QTest::newRow("second line") << at(QStringLiteral("Вторая")) << at(QStringLiteral("Вторая")) + 6;
        QTest::newRow("across a break") << at(QStringLiteral("ка.\r\nВ")) << at(QStringLiteral("\r\nВ")) + 3;
        QTest::newRow("after the empty line") << at(QStringLiteral("Четвёртая")) << at(QStringLiteral("Пятая"));
        QTest::newRow("to the end") << at(QStringLiteral("Пятая")) << static_cast<int>(Sample.size());
    }

    void memoOffsetsCountItsOwnText() {
        QFETCH(int, start);
        QFETCH(int, end);
        toolkit::Memo* memo = form->Memo1;
        memo->setText(Sample);
        QAccessibleTextInterface* iface = accessible(memo)->textInterface();
        QVERIFY(iface != nullptr);

        // A selection made by a client is the memo's selection, of the same characters.
        iface->setSelection(0, start, end);
        QCOMPARE(iface->selectionCount(), 1);
        QString selected = Sample.mid(start, end - start);
        selected.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        selected.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
        QCOMPARE(memo->textCursor().selectedText(), selected);
        int readStart = -1;
        int readEnd = -1;
        iface->selection(0, &readStart, &readEnd);
        QCOMPARE(readStart, start);
        QCOMPARE(readEnd, end);
        QCOMPARE(iface->cursorPosition(), end);
        iface->removeSelection(0);
        QCOMPARE(iface->selectionCount(), 0);
        QCOMPARE(memo->textCursor().hasSelection(), false);
        QCOMPARE(memo->text(), Sample);

        // The caret goes where the client puts it, and a character is found where it is drawn.
        iface->setCursorPosition(start);
        QCOMPARE(iface->cursorPosition(), start);
        const QRect character = iface->characterRect(start);
        QVERIFY(!character.isEmpty());
        QVERIFY(memo->viewport()->rect().translated(memo->viewport()->mapToGlobal(QPoint(0, 0))).contains(character));
        // A point in the left half of the character, where a hit lands before it.
        QCOMPARE(iface->offsetAtPoint(QPoint(character.left() + character.width() / 4, character.center().y())), start);
    }

    void memoLinesStepDown() {
        toolkit::Memo* memo = form->Memo2;
        memo->setText(Sample);
        QAccessibleTextInterface* iface = accessible(memo)->textInterface();
        const QList<int> lineStarts{0, static_cast<int>(Sample.indexOf(QStringLiteral("Вторая"))),
                                    static_cast<int>(Sample.indexOf(QStringLiteral("Четвёртая"))),
                                    static_cast<int>(Sample.indexOf(QStringLiteral("Пятая")))};
        int previousTop = -1;
        for (const int offset : lineStarts) {
            const QRect character = iface->characterRect(offset);
            QVERIFY2(character.top() > previousTop, qPrintable(QString::number(offset)));
            previousTop = character.top();
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
