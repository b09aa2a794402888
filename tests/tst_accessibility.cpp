// What an assistive technology reads of the window: the pictures' names and marks, the labels' and memos'
// texts, the pages' captions, and memos that cannot be edited that way either.

#include "Unit1.h"
#include "accessible.h"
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
#include "visiblestate.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using catalogue::HighlightKind;
using toolkit::Label;

namespace {

// Ends the whole test program through qFatal when the widget has no interface, so callers use the
// result without a null check.
QAccessibleInterface* accessible(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface == nullptr) {
        qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
    }
    return iface;
}

// Reads the full text through the text interface. A missing interface yields a marker string
// instead of a crash, so the caller's comparison fails with a readable message.
QString textOf(QAccessibleInterface* iface) {
    QAccessibleTextInterface* textIface = iface->textInterface();
    return textIface == nullptr ? QStringLiteral("<no text interface>")
                                : textIface->text(0, textIface->characterCount());
}

// A memo text whose lines break with CR LF, one with a lone line feed, so that offsets and document
// positions part after the first break.
const QString Sample = QStringLiteral("Первая строка.\r\nВторая строка.\r\n\r\nЧетвёртая.\nПятая");

// Short texts whose pieces are easy to count: sentences, words with punctuation between, a CR LF, a text
// that ends with a line break and an empty one.
const QString Short = QStringLiteral("Ab. Cd ef.\r\nGh");
// Eight characters: the full stop is at 5 and the CR LF at 6 and 7, so offset 8 is the place after
// the break.
const QString Ending = QStringLiteral("Конец.\r\n");

// A test's own view change hook while it lives, the program's again after, however the test ends.
class ViewHookInPlace final {
public:
    explicit ViewHookInPlace(toolkit::ViewChangeHook hook) { toolkit::setViewChangeHook(hook); }
    ~ViewHookInPlace() { start::VisibleState::followScrolling(); }
    ViewHookInPlace(const ViewHookInPlace&) = delete;
    ViewHookInPlace& operator=(const ViewHookInPlace&) = delete;
};

// Where the reversal page stands at start.
constexpr int ReversalStart = 48;

// How a screen reader asks for a piece of text: the one at an offset, or the one before or after it.
enum class Ask { At, Before, After };

// Turns an Ask value into one of three calls, so that a data row can carry the choice as an int.
// The interface fills in start and end. The return after the switch is reached only by a value
// outside the enumeration and leaves both untouched, which memoReadsPieceByPiece would notice by
// its starting values.
QString askFor(QAccessibleTextInterface* iface, Ask ask, int offset, QAccessible::TextBoundaryType type, int* start,
               int* end) {
    switch (ask) {
    case Ask::At:
        return iface->textAtOffset(offset, type, start, end);
    case Ask::Before:
        return iface->textBeforeOffset(offset, type, start, end);
    case Ask::After:
        return iface->textAfterOffset(offset, type, start, end);
    }
    return {};
}

// The types that the piece tests loop over. NoBoundary belongs here as well: it makes the whole
// text one piece.
constexpr std::array BoundaryTypes{QAccessible::CharBoundary,     QAccessible::WordBoundary,
                                   QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary,
                                   QAccessible::LineBoundary,     QAccessible::NoBoundary};

// How many connections listen for an object's end: QObject tells its subclasses only, and a pointer to the
// member taken through a subclass reaches any object.
class EndListeners final : public QObject {
public:
    static int of(const QObject* object) {
        constexpr auto receivers = &EndListeners::receivers;
        return (object->*receivers)(SIGNAL(destroyed(QObject*)));
    }
};

// How often a page's accessible objects are made anew in a row, as that many page switches make them.
constexpr int Renewals = 40;

} // namespace

class AccessibilityTest final : public support::FormTest {
    Q_OBJECT

    // What the legend says beside the colour a frame shows, or nothing for an unmarked frame.
    QString legendWordsFor(const QColor& shown) const {
        // Takes the caption of the first legend panel with this colour, so the words are right
        // only while the legend's colours differ from each other. A colour found on none of them
        // gives a null string, which compares equal to an empty description.
        for (int legend = TForm1::FirstLegendPanel; legend <= TForm1::LastLegendPanel; ++legend) {
            if (form->Panel[static_cast<std::size_t>(legend)]->color() == shown) {
                return form->Panel[static_cast<std::size_t>(legend)]->caption();
            }
        }
        return {};
    }

    QString legendWordsFor(HighlightKind kind) const { return legendWordsFor(support::markColor(kind)); }

    // What the window shows of a selection: the pane's texts and every frame's colour.
    QStringList shownState() const {
        // The order and length are fixed: five labels, three memos, then 69 colour names, 77
        // entries in all. Two states can thus be compared entry by entry, and the index of a
        // difference tells its place: tile 1 is at index 8, tile 69 at 76. The focus is not part
        // of the state.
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

    // Gives the object's name and not its pointer, so that a failed comparison is readable. No
    // focus gives an empty string.
    QString focusName() const {
        const QWidget* focused = form->focusWidget();
        return focused == nullptr ? QString() : focused->objectName();
    }

    // A failing QCOMPARE returns from this helper, not from the slot that called it: the test is
    // marked as failed, yet the caller's later statements still run.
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
            const QString name = textOf(catalogue::EntryOf(tile).tileName);
            // A tile is something to press.
            QVERIFY2(iface->role() == QAccessible::Button, qPrintable(name));
            QCOMPARE(iface->text(QAccessible::Name), name);
            // The tool-tip shows the name too; the description stays empty until the picture is marked.
            QCOMPARE(iface->text(QAccessible::Description), QString());
            // A picture offers the press that a click performs, first, as a screen reader's activation tries
            // it, and the focus a screen reader asks for to bring it into view.
            QVERIFY(iface->actionInterface() != nullptr);
            QCOMPARE(
                iface->actionInterface()->actionNames(),
                (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
            // What a screen reader says of them is Russian, like every word of the window.
            for (const QString& action : iface->actionInterface()->actionNames()) {
                for (const QString& said : {iface->actionInterface()->localizedActionName(action),
                                            iface->actionInterface()->localizedActionDescription(action)}) {
                    QVERIFY2(!said.isEmpty() && !said.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                             qPrintable(said));
                }
            }
        }
    }

    // Pressing a picture through its accessible action leaves the window as a left click on it does: the
    // same texts, the same frames, the same focus, and the page in front stays. On a page that is not in
    // front, where no click can reach, the pane and the marks change all the same.
    // On a page's scroll box, which holds the focus after a click, the arrows scroll by the page's wheel step
    // for a notch, Page Up and Page Down by the visible height, Home and End to the ends, all within the
    // bounds; nothing is selected by it. Keys with Ctrl and the keypad's keys, a screen reader's own, do not
    // scroll.
    void keysScrollTheFocusedPage_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const auto row = [](const char* name, int tile, Qt::Key key, Qt::KeyboardModifiers modifiers, int from,
                            int to) {
            QTest::newRow(name) << tile << static_cast<int>(key) << static_cast<int>(modifiers.toInt()) << from << to;
        };
        const Qt::KeyboardModifiers none;
        row("reversal: up a notch", 24, Qt::Key_Up, none, 48, 36);
        row("reversal: down a notch", 24, Qt::Key_Down, none, 48, 60);
        row("reversal: up past the top", 24, Qt::Key_Up, none, 5, 0);
        row("reversal: down at the bottom", 24, Qt::Key_Down, none, 1796, 1796);
        row("reversal: page down", 24, Qt::Key_PageDown, none, 48, 562);
        row("reversal: page down to the bottom", 24, Qt::Key_PageDown, none, 1500, 1796);
        row("reversal: page up past the top", 24, Qt::Key_PageUp, none, 100, 0);
        row("reversal: home", 24, Qt::Key_Home, none, 900, 0);
        row("reversal: end", 24, Qt::Key_End, none, 48, 1796);
        row("reversal: with Shift as without", 24, Qt::Key_Down, Qt::ShiftModifier, 48, 60);
        row("reversal: not with Ctrl", 24, Qt::Key_Down, Qt::ControlModifier, 48, 48);
        row("reversal: not the keypad's", 24, Qt::Key_Down, Qt::KeypadModifier, 48, 48);
        row("reversal: left and right do nothing", 24, Qt::Key_Right, none, 48, 48);
        row("continuation: up a notch", 5, Qt::Key_Up, none, 299, 293);
        row("continuation: down at the bottom", 5, Qt::Key_Down, none, 299, 299);
        row("continuation: page up", 5, Qt::Key_PageUp, none, 299, 0);
        row("continuation: end", 5, Qt::Key_End, none, 0, 299);
        row("help: nothing to scroll", 68, Qt::Key_End, none, 0, 0);
    }

    void keysScrollTheFocusedPage() {
        QFETCH(int, tile);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, from);
        QFETCH(int, to);
        support::clickTile(*form, tile);
        toolkit::ScrollBox* box = form->pageBox(catalogue::PageOf(tile));
        QCOMPARE(form->focusWidget(), box);
        box->setVertPosition(from);
        QCOMPARE(box->vertPosition(), from);
        const QStringList selected = shownState();
        QTest::keyClick(box, static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers::fromInt(static_cast<unsigned>(modifiers)));
        QCOMPARE(box->vertPosition(), to);
        QCOMPARE(shownState(), selected);
        QCOMPARE(form->focusWidget(), box);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages round from the tabs and from a page's scroll box, whose
    // focus then goes to the tabs; from a text box of the detail pane they do nothing.
    void ctrlTabTurnsThePages_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("after");
        QTest::newRow("tabs, forward") << QStringLiteral("PageControl1") << false << 1 << 2;
        QTest::newRow("tabs, forward round the end") << QStringLiteral("PageControl1") << false << 2 << 0;
        QTest::newRow("tabs, backwards") << QStringLiteral("PageControl1") << true << 1 << 0;
        QTest::newRow("tabs, backwards round the start") << QStringLiteral("PageControl1") << true << 0 << 2;
        QTest::newRow("reversal box, forward") << QStringLiteral("ScrollBox3") << false << 1 << 2;
        QTest::newRow("continuation box, backwards") << QStringLiteral("ScrollBox2") << true << 0 << 2;
        QTest::newRow("help box, forward") << QStringLiteral("ScrollBox4") << false << 2 << 0;
        QTest::newRow("memo: nothing") << QStringLiteral("Memo1") << false << 1 << 1;
    }

    void ctrlTabTurnsThePages() {
        QFETCH(QString, focus);
        QFETCH(bool, backwards);
        QFETCH(int, front);
        QFETCH(int, after);
        form->PageControl1->setActivePage(form->PageControl1->pages()[static_cast<std::size_t>(front)]);
        auto* focused = form->findChild<QWidget*>(focus);
        focused->setFocus();
        QCOMPARE(form->focusWidget(), focused);
        if (backwards) {
            QTest::keyClick(focused, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
        }
        QCOMPARE(form->PageControl1->activePageIndex(), after);
        QCOMPARE(form->focusWidget(), after == front ? focused : form->PageControl1);
    }

    // A screen reader that asks a tile for the focus has it brought into view: its page in front, its box
    // scrolled as little as it takes to show the whole picture, the focus in that box; nothing is selected.
    void focusRequestBringsATileIntoView_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("a continuation tile above the view, its page behind") << 1 << 299 << 4;
        QTest::newRow("the last reversal tile, far below") << 67 << 48 << 1793;
        QTest::newRow("a reversal tile cut at the top") << 19 << 48 << 4;
        QTest::newRow("a reversal tile in view") << 24 << 48 << 48;
        QTest::newRow("a help tile") << 69 << 0 << 0;
    }

    void focusRequestBringsATileIntoView() {
        QFETCH(int, tile);
        QFETCH(int, from);
        QFETCH(int, to);
        toolkit::ScrollBox* box = form->pageBox(catalogue::PageOf(tile));
        box->setVertPosition(from);
        const QStringList before = shownState();
        toolkit::Picture* picture = form->Image[static_cast<std::size_t>(tile)];
        QAccessibleInterface* iface = accessible(picture);
        iface->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(form->PageControl1->activePage(), form->pageSheet(catalogue::PageOf(tile)));
        QCOMPARE(box->vertPosition(), to);
        QVERIFY(box->globalViewRect().contains(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size())));
        QCOMPARE(form->focusWidget(), box);
        QVERIFY(!iface->state().offscreen);
        QCOMPARE(shownState(), before);
    }

    // A reader's request to show a tile brings it into view as the request for the focus does, but the focus
    // stays where it was. What is placed in no scroll box, and a box's own parts, have nothing to scroll to.
    void showRequestBringsATileIntoView_data() { focusRequestBringsATileIntoView_data(); }

    void showRequestBringsATileIntoView() {
        QFETCH(int, tile);
        QFETCH(int, from);
        QFETCH(int, to);
        toolkit::ScrollBox* box = form->pageBox(catalogue::PageOf(tile));
        box->setVertPosition(from);
        form->Memo2->setFocus(Qt::OtherFocusReason);
        const QStringList before = shownState();
        toolkit::Picture* picture = form->Image[static_cast<std::size_t>(tile)];
        QVERIFY(toolkit::bringIntoView(picture));
        QCOMPARE(form->PageControl1->activePage(), form->pageSheet(catalogue::PageOf(tile)));
        QCOMPARE(box->vertPosition(), to);
        QVERIFY(box->globalViewRect().contains(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size())));
        QCOMPARE(form->focusWidget(), form->Memo2);
        QCOMPARE(shownState(), before);
    }

    void showRequestLeavesWhatLiesInNoBox() {
        toolkit::ScrollBox* box = form->ScrollBox2;
        box->setVertPosition(100);
        for (QWidget* control :
             std::initializer_list<QWidget*>{box, box->content(), box->content()->parentWidget(), box->vertScrollBar(),
                                             form->TabSheet1, form->PageControl1, form.get()}) {
            QVERIFY2(!toolkit::bringIntoView(control), control->metaObject()->className());
            QCOMPARE(form->PageControl1->activePage(), form->TabSheet2);
            QCOMPARE(box->vertPosition(), 100);
        }
    }

    // Tiles read as showing only while some of them is in view, and a partly shown tile is where its shown
    // part is, so that a screen reader's review meets only what shows and its click lands on it. (That they
    // tell of it as they scroll in and out, Qt passes on only to a listening reader: the AT-SPI test hears it.)
    void tilesShowOnlyInView() {
        toolkit::ScrollBox* box = form->ScrollBox3;
        toolkit::Picture* first = form->Image[18];
        toolkit::Picture* last = form->Image[67];
        QVERIFY(!accessible(first)->state().offscreen);
        QVERIFY(!accessible(form->Panel[18])->state().offscreen);
        QVERIFY(accessible(last)->state().offscreen);
        QVERIFY(accessible(form->Panel[67])->state().offscreen);
        // Tile 18 shows with its top 45 px hidden.
        const QRect whole(first->mapToGlobal(QPoint(0, 0)), first->size());
        QCOMPARE(accessible(first)->rect(), whole.intersected(box->globalViewRect()));
        QCOMPARE(accessible(first)->rect().height(), whole.height() - (ReversalStart - 4));
        // A tile wholly out of view keeps its whole place.
        QCOMPARE(accessible(last)->rect(), QRect(last->mapToGlobal(QPoint(0, 0)), last->size()));
        box->setVertPosition(box->maxVertPosition());
        QVERIFY(accessible(first)->state().offscreen);
        QVERIFY(!accessible(last)->state().offscreen);
        QCOMPARE(accessible(last)->rect(), QRect(last->mapToGlobal(QPoint(0, 0)), last->size()));
    }

    // A scroll box on the screen tells the program's hook of each control that came into its view or left it,
    // once, as its state then says; a box on a page behind tells nothing, as nothing shows there.
    void scrollingTellsTheProgram() {
        static std::vector<std::pair<QWidget*, bool>> told;
        told.clear();
        const ViewHookInPlace hook([](QWidget* control, bool inView) { told.emplace_back(control, inView); });
        const auto toldOf = [](const QWidget* control) {
            QList<bool> changes;
            for (const auto& [widget, inView] : told) {
                if (widget == control) {
                    changes << inView;
                }
            }
            return changes;
        };
        // The controls told of whose state says otherwise.
        const auto unlikeTheirStates = [] {
            QStringList unlike;
            for (const auto& [widget, inView] : told) {
                if (accessible(widget)->state().offscreen == inView) {
                    unlike << widget->objectName();
                }
            }
            return unlike;
        };
        toolkit::ScrollBox* box = form->ScrollBox3;
        box->setVertPosition(box->maxVertPosition());
        for (QWidget* control : std::initializer_list<QWidget*>{form->Panel[67], form->Image[67]}) {
            QCOMPARE(toldOf(control), QList<bool>{true});
        }
        for (QWidget* control : std::initializer_list<QWidget*>{form->Panel[18], form->Image[18]}) {
            QCOMPARE(toldOf(control), QList<bool>{false});
        }
        QCOMPARE(unlikeTheirStates(), QStringList());
        told.clear();
        box->setVertPosition(0);
        QCOMPARE(toldOf(form->Image[67]), QList<bool>{false});
        QCOMPARE(toldOf(form->Image[18]), QList<bool>{true});
        QCOMPARE(unlikeTheirStates(), QStringList());
        told.clear();
        form->ScrollBox2->setVertPosition(form->ScrollBox2->maxVertPosition());
        QCOMPARE(told.size(), std::size_t{0});
    }

    // Pressing a picture through its accessible action leaves the window as a left click on it does: the
    // same texts, the same frames, the same focus, and the page in front stays. On a page that is not in
    // front, where no click can reach, the pane and the marks change all the same.
    void pressActionSelectsAsAClick_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("pageInFront");
        for (int tile = 1; tile <= 69; ++tile) {
            QTest::addRow("tile %d", tile) << tile << static_cast<int>(catalogue::PageOf(tile));
        }
        // The second number is a page: 0 continuation, 1 reversal, 2 help, as the row names give
        // them. Each of these rows puts a page in front that is not the tile's own, whereas the
        // loop above uses the tile's own page.
        QTest::newRow("tile 5 behind the reversal page") << 5 << 1;
        QTest::newRow("tile 40 behind the help page") << 40 << 2;
        QTest::newRow("tile 69 behind the continuation page") << 69 << 0;
    }

    void pressActionSelectsAsAClick() {
        QFETCH(int, tile);
        QFETCH(int, pageInFront);
        // The two selections must differ, so tile 24 itself is paired with 43 and the remaining
        // tiles with 24.
        const int other = tile == 24 ? 43 : 24;
        support::clickTile(*form, tile);
        const QStringList clicked = shownState();
        const QString clickedFocus = focusName();

        support::clickTile(*form, other);
        // Without this check the comparison after the press could pass even if the action did
        // nothing, because the window might still show the first selection.
        QVERIFY(shownState() != clicked);
        // Clicking the other tile has brought that tile's page to the front, so the row's page is
        // set only now. For tile 5 with page 1 the reversal page is in front when the action is
        // pressed, and it has to stay there.
        toolkit::TabSheet* front = form->pageSheet(static_cast<catalogue::ModelPage>(pageInFront));
        form->PageControl1->setActivePage(front);
        // Pending events are delivered here and again after the press, so that nothing still
        // queued from the page change or the press can alter the window after it has been read.
        QApplication::processEvents();
        QAccessibleActionInterface* action = accessible(form->Image[static_cast<std::size_t>(tile)])->actionInterface();
        QVERIFY(action != nullptr);
        action->doAction(QAccessibleActionInterface::pressAction());
        QApplication::processEvents();

        QCOMPARE(shownState(), clicked);
        QCOMPARE(form->PageControl1->activePage(), front);
        // The focus goes to the tile's scroll box, as after the click, even where its page is not in front.
        QCOMPARE(focusName(), clickedFocus);
        // Ties the reference to a known widget. If the click had focused nothing, both names would
        // be empty and comparing them with each other would still succeed.
        QCOMPARE(clickedFocus, form->pageBox(catalogue::PageOf(tile))->objectName());
        // Any other action name does nothing.
        support::clickTile(*form, other);
        const QStringList otherState = shownState();
        // The first name is a standard Qt action that a picture does not list, the second an
        // arbitrary string. Only texts and colours are compared afterwards, since shownState
        // leaves the focus out.
        action->doAction(QAccessibleActionInterface::setFocusAction());
        action->doAction(QStringLiteral("Click"));
        QCOMPARE(shownState(), otherState);
    }

    // Made anew, a page's accessible objects and those of every control on it take ids none of them had before,
    // time after time, as each switch brings the page in front again; and each control keeps as many listeners
    // on its end as after the first time, whatever Qt's cache of accessible objects connected for the former
    // ones, so that a day of page switches under a screen reader does not pile them up.
    void renewalGivesNewIdsAndPilesNothingUp_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("continuation") << static_cast<int>(catalogue::ModelPage::ContinuationPage);
        QTest::newRow("reversal") << static_cast<int>(catalogue::ModelPage::ReversalPage);
        QTest::newRow("help") << static_cast<int>(catalogue::ModelPage::HelpPage);
    }

    void renewalGivesNewIdsAndPilesNothingUp() {
        QFETCH(int, page);
        toolkit::TabSheet* sheet = form->pageSheet(static_cast<catalogue::ModelPage>(page));
        QList<QWidget*> controls = sheet->findChildren<QWidget*>();
        controls.prepend(sheet);
        // Asked for each control's object, as the bridge and Qt's own notices of a page showing or going
        // behind ask for them after a switch.
        const auto idsAfterRenewal = [&controls, sheet] {
            toolkit::renewAccessibleObjects(sheet);
            std::vector<QAccessible::Id> ids;
            for (QWidget* control : controls) {
                ids.push_back(QAccessible::uniqueId(accessible(control)));
            }
            return ids;
        };
        const auto listeners = [&controls] {
            std::vector<int> counts;
            for (const QWidget* control : controls) {
                counts.push_back(EndListeners::of(control));
            }
            return counts;
        };
        std::vector<QAccessible::Id> seen = idsAfterRenewal();
        const std::vector<int> first = listeners();
        // The one listener is Qt's cache's: a renewal ends every listener on a control's end, so that one of
        // anyone else's would be lost.
        QVERIFY(std::all_of(first.begin(), first.end(), [](int count) { return count == 1; }));
        for (int renewal = 1; renewal < Renewals; ++renewal) {
            const std::vector<QAccessible::Id> ids = idsAfterRenewal();
            for (const QAccessible::Id id : ids) {
                QVERIFY2(std::find(seen.begin(), seen.end(), id) == seen.end(),
                         qPrintable(QStringLiteral("renewal %1 gave id %2 again").arg(renewal).arg(id)));
            }
            seen.insert(seen.end(), ids.begin(), ids.end());
            QCOMPARE(listeners(), first);
        }
    }

    // Only the pictures press: no other control of the window's own offers that action. Labels, panels and
    // pages offer none at all; a memo only Qt's own way to take the focus.
    void nothingButPicturesActs() {
        QList<QWidget*> widgets = form->findChildren<QWidget*>();
        // Keeps only widgets whose class name begins with toolkit::, which drops the helper
        // widgets that Qt itself creates, such as the tab bar, and then drops the pictures, the
        // one kind allowed to press.
        widgets.removeIf([](const QWidget* widget) {
            return !QByteArray(widget->metaObject()->className()).startsWith("toolkit::") ||
                   qobject_cast<const toolkit::Picture*>(widget) != nullptr;
        });
        // Guards against a filter that removes too much and leaves the loop with little to check.
        // The sum is 75, which the 72 tile and legend panels and the three memos already reach, so
        // the labels and pages must take the count above it.
        QVERIFY(widgets.size() > 69 + 3 + 3);
        for (QWidget* widget : widgets) {
            // Queried directly and not through accessible(), because here a widget without an
            // interface is acceptable: it counts as offering no action.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QAccessibleActionInterface* action = iface == nullptr ? nullptr : iface->actionInterface();
            const QStringList names = action == nullptr ? QStringList() : action->actionNames();
            const QString what = widget->objectName() + QStringLiteral(": ") + names.join(QLatin1Char(' '));
            QVERIFY2(!names.contains(QAccessibleActionInterface::pressAction()), qPrintable(what));
            // Labels, panels, pages and memos are held to an exact list of actions. A widget of
            // another kind only has to pass the press check above.
            if (qobject_cast<Label*>(widget) != nullptr || qobject_cast<toolkit::Panel*>(widget) != nullptr ||
                qobject_cast<toolkit::TabSheet*>(widget) != nullptr) {
                QVERIFY2(names.isEmpty(), qPrintable(what));
            } else if (qobject_cast<toolkit::Memo*>(widget) != nullptr) {
                QVERIFY2(names == QStringList{QAccessibleActionInterface::setFocusAction()}, qPrintable(what));
            }
        }
    }

    void marksAfterSelection_data() { support::addTileRows(); }

    void marksAfterSelection() {
        QFETCH(int, tile);
        // Start from another selection, so that nothing of it may survive.
        support::clickTile(*form, tile == 24 ? 43 : 24);
        support::clickTile(*form, tile);
        const catalogue::ModelEntry& entry = catalogue::EntryOf(tile);
        const support::FrameColors marks = support::expectedColors(tile);
        for (int other = 1; other <= 69; ++other) {
            const auto index = static_cast<std::size_t>(other);
            const QString description = accessible(form->Image[index])->text(QAccessible::Description);
            QVERIFY2(description == legendWordsFor(marks[index]),
                     qPrintable(QStringLiteral("tile %1 reads %2").arg(other).arg(description)));
            // What is read is what the frame shows, in the legend's words.
            QCOMPARE(description, legendWordsFor(form->Panel[index]->color()));
        }
        verifyLabels();
        const std::array<std::pair<toolkit::Memo*, std::string_view>, 3> memos{
            {{form->Memo1, entry.recognition}, {form->Memo2, entry.strength}, {form->Memo3, entry.confirmation}}};
        for (const auto& [memo, expected] : memos) {
            QCOMPARE(textOf(accessible(memo)), textOf(expected));
        }
    }

    void legendWordsAreTheCaptions() {
        // The literals pin the wording itself, down to the blank at the end of the link caption.
        // marksAfterSelection would accept a changed caption, because it takes its expected words
        // from the same panels.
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
        // Tile 1 gives Label6 a text with a carriage return, as the next line asserts. The
        // accessible name must carry that character unchanged, since verifyLabels compares the two
        // strings exactly.
        form->SelectModel(1);
        QVERIFY(form->Label6->text().contains(QLatin1Char('\r')));
        verifyLabels();
        // Compared with a literal and not with the label's own text, so this also checks what the
        // label holds after RepaintImage.
        form->RepaintImage();
        QCOMPARE(accessible(form->Label11)->text(QAccessible::Name), QStringLiteral("Нет"));
    }

    // The page control is the list of the pages' tabs; each tab holds its page and is one of three, and the
    // tab of the page in front is the selected one, the focused one while the control holds the focus.
    void pagesAreTabsOfAList() {
        auto* tabs = form->PageControl1->findChild<QTabBar*>();
        QVERIFY(tabs != nullptr);
        const std::vector<toolkit::TabSheet*>& pages = form->PageControl1->pages();
        QAccessibleInterface* list = accessible(form->PageControl1);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 3);
        form->PageControl1->setFocus();
        for (toolkit::TabSheet* front : {form->TabSheet2, form->TabSheet3, form->TabSheet1}) {
            form->PageControl1->setActivePage(front);
            for (int index = 0; index < list->childCount(); ++index) {
                QAccessibleInterface* tab = list->child(index);
                toolkit::TabSheet* page = pages[static_cast<std::size_t>(index)];
                QCOMPARE(tab->role(), QAccessible::PageTab);
                QCOMPARE(tab->text(QAccessible::Name), tabs->tabText(index));
                QCOMPARE(list->indexOfChild(tab), index);
                QCOMPARE(tab->parent()->object(), form->PageControl1);
                QCOMPARE(tab->childCount(), 1);
                QCOMPARE(tab->child(0)->object(), page);
                QCOMPARE(accessible(page)->parent(), tab);
                QCOMPARE(accessible(page)->role(), QAccessible::Pane);
                QCOMPARE(accessible(page)->text(QAccessible::Name), tabs->tabText(index));
                QCOMPARE(tab->state().selected, page == front);
                QCOMPARE(tab->state().focused, page == front);
                const QRect place(form->PageControl1->mapToGlobal(form->PageControl1->tabRect(index).topLeft()),
                                  form->PageControl1->tabRect(index).size());
                QCOMPARE(tab->rect(), place);
                QCOMPARE(list->childAt(place.center().x(), place.center().y()), tab);
            }
            QCOMPARE(list->focusChild(),
                     list->child(static_cast<int>(std::find(pages.begin(), pages.end(), front) - pages.begin())));
        }
        form->Memo1->setFocus();
        QVERIFY(!list->child(0)->state().focused);
        QCOMPARE(list->focusChild(), nullptr);
        // Qt's own row of tabs, with its scroll buttons, is not in the tree beside them.
        QList<QAccessibleInterface*> pending{accessible(form.get())};
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeFirst();
            QVERIFY2(node->object() != tabs, "the tab row is in the tree");
            for (int index = 0; index < node->childCount(); ++index) {
                pending << node->child(index);
            }
        }
        // A tab's press brings its page in front, as a click on it does.
        list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form->PageControl1->activePage(), form->TabSheet1);
        QCOMPARE(form->focusWidget(), form->PageControl1);
    }

    // What a desktop screen reader reads of each control: its role, its name and (where it has one) its
    // description.
    void rolesAndNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const auto row = [](const char* control, QAccessible::Role role, const QString& name) {
            QTest::newRow(control) << QString::fromLatin1(control) << static_cast<int>(role) << name;
        };
        row("Form1", QAccessible::Window, QStringLiteral("Тарвена: справочник FOREX..."));
        row("ScrollBox1", QAccessible::Pane, QStringLiteral("Описание модели"));
        row("ScrollBox2", QAccessible::Pane, QStringLiteral("Модели продолжения"));
        row("ScrollBox3", QAccessible::Pane, QStringLiteral("Разворотные модели"));
        row("ScrollBox4", QAccessible::Pane, QStringLiteral("Help... "));
        row("PageControl1", QAccessible::PageTabList, QString());
        row("TabSheet2", QAccessible::Pane, QStringLiteral("Разворотные модели"));
        row("Memo1", QAccessible::EditableText, QStringLiteral("Распознование модели:"));
        row("Memo2", QAccessible::EditableText, QStringLiteral("Усиление/ослабление сигнала:"));
        row("Memo3", QAccessible::EditableText, QStringLiteral("Подтверждение модели:"));
        row("Image24", QAccessible::Button, textOf(catalogue::EntryOf(24).tileName));
        row("Panel70", QAccessible::Pane, QStringLiteral("Пара модели"));
    }

    void rolesAndNames() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QWidget* widget = control == form->objectName() ? form.get() : form->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QAccessibleInterface* iface = accessible(widget);
        QCOMPARE(static_cast<int>(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // The window is active while it is the active window, as a screen reader asks before it follows the
        // focus in it.
        if (widget == form.get()) {
            QCOMPARE(iface->state().active, form->isActiveWindow());
        }
        // A scroll box takes the focus from a click; a screen reader follows the focus only where it may.
        if (qobject_cast<toolkit::ScrollBox*>(widget) != nullptr) {
            QVERIFY(iface->state().focusable);
        }
    }

    // A page's scroll box, which holds the focus after a click, tells what the detail pane shows: the title
    // and the signal, read from the pane's labels each time, nothing before the first selection; so does its
    // notice.
    void pageBoxesDescribeTheSelection_data() { support::addTileRows(); }

    void pageBoxesDescribeTheSelection() {
        QFETCH(int, tile);
        const catalogue::ModelPage page = catalogue::PageOf(tile);
        QCOMPARE(accessible(form->pageBox(page))->text(QAccessible::Description), QString());
        support::clickTile(*form, tile);
        const QString said = textOf(catalogue::EntryOf(tile).title) + QStringLiteral(", Смысл: ") +
                             textOf(catalogue::EntryOf(tile).signal);
        for (const catalogue::ModelPage each : {catalogue::ModelPage::ContinuationPage,
                                                catalogue::ModelPage::ReversalPage, catalogue::ModelPage::HelpPage}) {
            QCOMPARE(accessible(form->pageBox(each))->text(QAccessible::Description), said);
        }
        QCOMPARE(form->focusWidget(), form->pageBox(page));
        QAccessibleInterface* box = accessible(form->pageBox(page));
        QVERIFY(box->state().focused);
        // Its last child is the notice it raises when a selection leaves the focus on it: a notification that
        // says the same, never on the screen, so that a review of the window passes it by.
        QAccessibleInterface* notice = box->child(box->childCount() - 1);
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->role(), QAccessible::Notification);
        QCOMPARE(notice->parent(), box);
        QCOMPARE(box->indexOfChild(notice), box->childCount() - 1);
        QCOMPARE(notice->text(QAccessible::Name), said);
        QVERIFY(notice->state().invisible);
        QVERIFY(notice->rect().isEmpty());
        form->Label1->setText(QStringLiteral("Другая"));
        QCOMPARE(box->text(QAccessible::Description),
                 QStringLiteral("Другая, Смысл: ") + textOf(catalogue::EntryOf(tile).signal));
        QCOMPARE(notice->text(QAccessible::Name), box->text(QAccessible::Description));
        // The detail pane itself has no description of its own.
        QCOMPARE(accessible(form->ScrollBox1)->text(QAccessible::Description), QString());
    }

    void memosOfferNoEditing() {
        for (toolkit::Memo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
            memo->setText(Sample);
            QAccessibleInterface* iface = accessible(memo);
            QCOMPARE(iface->role(), QAccessible::EditableText);
            // The role names the kind of control, and the state tells whether it can be changed: a
            // memo is a text field by role, yet read-only and not editable by state.
            QVERIFY(iface->state().readOnly);
            QVERIFY(!iface->state().editable);
            QVERIFY(iface->editableTextInterface() == nullptr);
            QVERIFY(iface->interface_cast(QAccessible::EditableTextInterface) == nullptr);
            // Nor does writing its value or name reach the text.
            iface->setText(QAccessible::Value, QStringLiteral("abc"));
            iface->setText(QAccessible::Name, QStringLiteral("abc"));
            QCOMPARE(memo->text(), Sample);
            // text() keeps each CR LF, while the document holds every break as one position.
            // Accessible offsets count text(), so the two drift apart by one with each CR LF: the
            // second line starts at offset 16 but at document position 15.
            QCOMPARE(memo->toPlainText(), QStringLiteral("Первая строка.\nВторая строка.\n\nЧетвёртая.\nПятая"));
            QCOMPARE(textOf(iface), Sample);
        }
    }

    void memoOffsetsCountItsOwnText_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // Offsets are looked up in Sample, so the rows follow a change of the text, as long as
        // each part is still found and does not give -1. At present the second line starts at 16,
        // the fourth at 34 and the fifth at 45, and the size is 50.
        const auto at = [](const QString& part) { return static_cast<int>(Sample.indexOf(part)); };
        QTest::newRow("first line") << 0 << at(QStringLiteral("\r\nВторая"));
        QTest::newRow("second line") << at(QStringLiteral("Вторая")) << at(QStringLiteral("Вторая")) + 6;
        // From 11 to 17: six characters of the text, but only five positions of the document,
        // where the CR LF in the middle counts once.
        QTest::newRow("across a break") << at(QStringLiteral("ка.\r\nВ")) << at(QStringLiteral("\r\nВ")) + 3;
        // From 34 to 45, with the lone line feed at 44 inside the range. Three CR LF pairs come
        // before it, so the same range in the document runs from 31 to 42.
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
        // Builds what QTextCursor::selectedText returns, which has a paragraph separator for each
        // break. CR LF must be replaced before the lone line feeds: the other way round, no pair
        // would be left to find and the carriage returns would remain.
        QString selected = Sample.mid(start, end - start);
        selected.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        selected.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
        QCOMPARE(memo->textCursor().selectedText(), selected);
        int readStart = -1;
        int readEnd = -1;
        iface->selection(0, &readStart, &readEnd);
        QCOMPARE(readStart, start);
        QCOMPARE(readEnd, end);
        // The selection runs from start to end, so the caret is left at its end.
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
        // characterRect answers in screen coordinates, so the viewport's rectangle is moved to its
        // place on the screen before the two are compared.
        QVERIFY(memo->viewport()->rect().translated(memo->viewport()->mapToGlobal(QPoint(0, 0))).contains(character));
        // A point in the left half of the character, where a hit lands before it.
        QCOMPARE(iface->offsetAtPoint(QPoint(character.left() + character.width() / 4, character.center().y())), start);
    }

    // What a screen reader gets when it reads a memo by characters, words, sentences, paragraphs or lines,
    // at the ends of the text and beyond them too. "-" stands for no piece at all: an empty text at -1, -1.
    void memoReadsPieceByPiece_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("ask");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("start");
        // A row gives only where the piece starts; the test works out the end as start plus the
        // length of the piece. The enumerators travel as ints and are cast back there.
        const auto row = [](const char* name, const QString& text, QAccessible::TextBoundaryType type, Ask ask,
                            int offset, const QString& piece, int start) {
            QTest::newRow(name) << text << static_cast<int>(type) << static_cast<int>(ask) << offset << piece << start;
        };
        const QString none = QStringLiteral("-");
        using A = QAccessible::TextBoundaryType;
        // Short has 14 characters: the first sentence and its blank are at 0 to 3, the second and
        // its CR LF at 4 to 11, and G and h at 12 and 13. Offset 14, the count, may still be asked
        // about; 15 may not.
        const int n = static_cast<int>(Short.size());
        row("char at 0", Short, A::CharBoundary, Ask::At, 0, QStringLiteral("A"), 0);
        // A CR LF is one character to the client, so both of its offsets, 10 and 11, give the same
        // piece starting at 10.
        row("char at CR", Short, A::CharBoundary, Ask::At, 10, QStringLiteral("\r\n"), 10);
        row("char at LF", Short, A::CharBoundary, Ask::At, 11, QStringLiteral("\r\n"), 10);
        row("char at the last", Short, A::CharBoundary, Ask::At, n - 1, QStringLiteral("h"), n - 1);
        // The place after the last character is an empty piece from 14 to 14. That is why the
        // character after offset 13 is empty but present, while after 14 there is none. The word,
        // sentence, paragraph and line rows give the last piece of Short at the count instead.
        row("char at the count", Short, A::CharBoundary, Ask::At, n, QString(), n);
        row("char past the end", Short, A::CharBoundary, Ask::At, n + 1, none, -1);
        row("char at -1", Short, A::CharBoundary, Ask::At, -1, none, -1);
        row("char before 0", Short, A::CharBoundary, Ask::Before, 0, none, -1);
        row("char before G", Short, A::CharBoundary, Ask::Before, 12, QStringLiteral("\r\n"), 10);
        row("char before the count", Short, A::CharBoundary, Ask::Before, n, QStringLiteral("h"), n - 1);
        row("char after CR", Short, A::CharBoundary, Ask::After, 10, QStringLiteral("G"), 12);
        row("char after the last", Short, A::CharBoundary, Ask::After, n - 1, QString(), n);
        row("char after the count", Short, A::CharBoundary, Ask::After, n, none, -1);
        row("char before -5", Short, A::CharBoundary, Ask::Before, -5, none, -1);
        // The largest int: adding one to it would overflow, so the offset has to be checked
        // against the count before any arithmetic.
        row("char after a huge offset", Short, A::CharBoundary, Ask::After, 2147483647, none, -1);

        // Words and the stretches between them are pieces alike: Ab at 0, the stop and blank at 2,
        // Cd at 4, a blank at 6, ef at 7, the stop and CR LF at 9, Gh at 12. The offset just
        // behind a word belongs to the next piece, except at the count, where there is no next
        // one.
        row("word at 0", Short, A::WordBoundary, Ask::At, 0, QStringLiteral("Ab"), 0);
        row("word at the word's end", Short, A::WordBoundary, Ask::At, 2, QStringLiteral(". "), 2);
        row("word in the blank", Short, A::WordBoundary, Ask::At, 3, QStringLiteral(". "), 2);
        row("word at the break", Short, A::WordBoundary, Ask::At, 11, QStringLiteral(".\r\n"), 9);
        row("word at the last", Short, A::WordBoundary, Ask::At, n - 1, QStringLiteral("Gh"), 12);
        row("word at the count", Short, A::WordBoundary, Ask::At, n, QStringLiteral("Gh"), 12);
        row("word past the end", Short, A::WordBoundary, Ask::At, n + 1, none, -1);
        row("word at -1", Short, A::WordBoundary, Ask::At, -1, none, -1);
        row("word before 0", Short, A::WordBoundary, Ask::Before, 0, none, -1);
        row("word before Cd", Short, A::WordBoundary, Ask::Before, 5, QStringLiteral(". "), 2);
        row("word before the count", Short, A::WordBoundary, Ask::Before, n, QStringLiteral(".\r\n"), 9);
        row("word after 0", Short, A::WordBoundary, Ask::After, 0, QStringLiteral(". "), 2);
        row("word after the blank", Short, A::WordBoundary, Ask::After, 6, QStringLiteral("ef"), 7);
        row("word after the last", Short, A::WordBoundary, Ask::After, n - 1, none, -1);
        row("word after the count", Short, A::WordBoundary, Ask::After, n, none, -1);

        // A sentence keeps the blank or break that follows it. With exclusive ends, the three
        // sentences are 0 to 4, 4 to 12 and 12 to 14, so offset 3 still belongs to the first and
        // 11 to the second.
        row("sentence at 0", Short, A::SentenceBoundary, Ask::At, 0, QStringLiteral("Ab. "), 0);
        row("sentence at its blank", Short, A::SentenceBoundary, Ask::At, 3, QStringLiteral("Ab. "), 0);
        row("sentence at LF", Short, A::SentenceBoundary, Ask::At, 11, QStringLiteral("Cd ef.\r\n"), 4);
        row("sentence at the last", Short, A::SentenceBoundary, Ask::At, n - 1, QStringLiteral("Gh"), 12);
        row("sentence at the count", Short, A::SentenceBoundary, Ask::At, n, QStringLiteral("Gh"), 12);
        row("sentence past the end", Short, A::SentenceBoundary, Ask::At, n + 1, none, -1);
        row("sentence at -1", Short, A::SentenceBoundary, Ask::At, -1, none, -1);
        row("sentence before 0", Short, A::SentenceBoundary, Ask::Before, 0, none, -1);
        row("sentence before the count", Short, A::SentenceBoundary, Ask::Before, n, QStringLiteral("Cd ef.\r\n"), 4);
        row("sentence after 0", Short, A::SentenceBoundary, Ask::After, 0, QStringLiteral("Cd ef.\r\n"), 4);
        row("sentence after the last", Short, A::SentenceBoundary, Ask::After, n - 1, none, -1);
        row("sentence after the count", Short, A::SentenceBoundary, Ask::After, n, none, -1);

        // A break belongs to the paragraph it ends, so the first paragraph runs from 0 to 12 and
        // holds both of its sentences.
        row("paragraph at 0", Short, A::ParagraphBoundary, Ask::At, 0, QStringLiteral("Ab. Cd ef.\r\n"), 0);
        row("paragraph at LF", Short, A::ParagraphBoundary, Ask::At, 11, QStringLiteral("Ab. Cd ef.\r\n"), 0);
        row("paragraph at the count", Short, A::ParagraphBoundary, Ask::At, n, QStringLiteral("Gh"), 12);
        row("paragraph past the end", Short, A::ParagraphBoundary, Ask::At, n + 1, none, -1);
        row("paragraph before 0", Short, A::ParagraphBoundary, Ask::Before, 0, none, -1);
        row("paragraph before the count", Short, A::ParagraphBoundary, Ask::Before, n, QStringLiteral("Ab. Cd ef.\r\n"),
            0);
        row("paragraph after 0", Short, A::ParagraphBoundary, Ask::After, 0, QStringLiteral("Gh"), 12);
        row("paragraph after the count", Short, A::ParagraphBoundary, Ask::After, n, none, -1);
        // Two CR LF pairs meet at 30. The first ends the second line, so the empty paragraph is
        // the pair at 32 and 33. The paragraph before it starts 16 characters earlier, at 16, and
        // the one after it at 34.
        const int empty = static_cast<int>(Sample.indexOf(QStringLiteral("\r\n\r\n"))) + 2;
        row("the empty paragraph", Sample, A::ParagraphBoundary, Ask::At, empty + 1, QStringLiteral("\r\n"), empty);
        row("paragraph before the empty one", Sample, A::ParagraphBoundary, Ask::Before, empty,
            QStringLiteral("Вторая строка.\r\n"), empty - 16);
        row("paragraph after the empty one", Sample, A::ParagraphBoundary, Ask::After, empty,
            QStringLiteral("Четвёртая.\n"), empty + 2);
        // Offset 44 is the lone line feed itself. It ends a paragraph as a CR LF does, but takes
        // one character, so the next paragraph starts at 45.
        row("paragraph ending in a line feed", Sample, A::ParagraphBoundary, Ask::At, empty + 12,
            QStringLiteral("Четвёртая.\n"), empty + 2);
        row("the empty sentence", Sample, A::SentenceBoundary, Ask::At, empty, QStringLiteral("\r\n"), empty);

        // These rows expect lines to equal paragraphs, which holds while both paragraphs of Short
        // fit the memo's width. Wrapped lines are the business of
        // memoWordsAndLinesAreTheShownOnes.
        row("line at 0", Short, A::LineBoundary, Ask::At, 0, QStringLiteral("Ab. Cd ef.\r\n"), 0);
        row("line at the count", Short, A::LineBoundary, Ask::At, n, QStringLiteral("Gh"), 12);
        row("line past the end", Short, A::LineBoundary, Ask::At, n + 1, none, -1);
        row("line before the last", Short, A::LineBoundary, Ask::Before, n - 1, QStringLiteral("Ab. Cd ef.\r\n"), 0);
        row("line after the last", Short, A::LineBoundary, Ask::After, n - 1, none, -1);

        // The whole text is one piece for offsets 0 to 14, so it has no neighbour on either side.
        row("whole text at 0", Short, A::NoBoundary, Ask::At, 0, Short, 0);
        row("whole text at the count", Short, A::NoBoundary, Ask::At, n, Short, 0);
        row("whole text past the end", Short, A::NoBoundary, Ask::At, n + 1, none, -1);
        row("nothing before the whole text", Short, A::NoBoundary, Ask::Before, 5, none, -1);
        row("nothing after the whole text", Short, A::NoBoundary, Ask::After, 5, none, -1);

        // After a final line break the caret stands on an empty line of its own.
        const int e = static_cast<int>(Ending.size());
        row("final break: char at the break", Ending, A::CharBoundary, Ask::At, e - 1, QStringLiteral("\r\n"), e - 2);
        // With e at 8, the word and sentence rows still give the last piece with its break,
        // starting at 5 and 0. The paragraph and line rows give the empty piece from 8 to 8
        // instead.
        row("final break: word at the count", Ending, A::WordBoundary, Ask::At, e, QStringLiteral(".\r\n"), e - 3);
        row("final break: sentence at the count", Ending, A::SentenceBoundary, Ask::At, e, Ending, 0);
        row("final break: paragraph at the count", Ending, A::ParagraphBoundary, Ask::At, e, QString(), e);
        row("final break: paragraph before the count", Ending, A::ParagraphBoundary, Ask::Before, e, Ending, 0);
        row("final break: paragraph after 0", Ending, A::ParagraphBoundary, Ask::After, 0, QString(), e);
        row("final break: line at the count", Ending, A::LineBoundary, Ask::At, e, QString(), e);
        row("final break: line before the count", Ending, A::LineBoundary, Ask::Before, e, Ending, 0);

        for (const QAccessible::TextBoundaryType type : BoundaryTypes) {
            // The type's number keeps the row names apart. An empty text has one empty piece at 0
            // for each type, with nothing before or after it, and offset 1 is already outside.
            const QByteArray name = QByteArray::number(static_cast<int>(type));
            row(("empty text at 0, type " + name).constData(), QString(), type, Ask::At, 0, QString(), 0);
            row(("empty text before 0, type " + name).constData(), QString(), type, Ask::Before, 0, none, -1);
            row(("empty text after 0, type " + name).constData(), QString(), type, Ask::After, 0, none, -1);
            row(("empty text at 1, type " + name).constData(), QString(), type, Ask::At, 1, none, -1);
        }
    }

    void memoReadsPieceByPiece() {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, ask);
        QFETCH(int, offset);
        QFETCH(QString, piece);
        QFETCH(int, start);
        form->Memo1->setText(text);
        QAccessibleTextInterface* iface = accessible(form->Memo1)->textInterface();
        // No valid answer contains -2, so an interface that leaves the two values unset fails the
        // comparisons below, also where -1 is expected.
        int readStart = -2;
        int readEnd = -2;
        const QString read = askFor(iface, static_cast<Ask>(ask), offset,
                                    static_cast<QAccessible::TextBoundaryType>(type), &readStart, &readEnd);
        // An empty piece and no piece both read as an empty string and differ only in their
        // offsets: the character at the count of Short is at 14 and 14, a missing piece at -1 and
        // -1. The dash lets a row tell them apart.
        if (piece == QStringLiteral("-")) {
            QCOMPARE(read, QString());
            QCOMPARE(readStart, -1);
            QCOMPARE(readEnd, -1);
        } else {
            QCOMPARE(read, piece);
            QCOMPARE(readStart, start);
            QCOMPARE(readEnd, start + static_cast<int>(piece.size()));
        }
    }

    // For every boundary type and every offset of the text and just beyond it, the pieces lie end to end
    // from 0 to the count, the piece at an offset holds it, and the pieces before and after it are its
    // neighbours; each memo's own selection stays as it was.
    void memoPiecesTileTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("lines with CR LF, an empty one and a lone LF") << Sample;
        QTest::newRow("short") << Short;
        QTest::newRow("ending with a break") << Ending;
        QTest::newRow("a catalogue text") << textOf(catalogue::EntryOf(24).recognition);
        QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n");
        QTest::newRow("one letter") << QStringLiteral("Я");
    }

    void memoPiecesTileTheText() {
        QFETCH(QString, text);
        for (toolkit::Memo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
            memo->setText(text);
            QAccessibleTextInterface* iface = accessible(memo)->textInterface();
            // A selection to be found again after all the reading. The row with one letter is
            // shorter than this range, so the ends are read back here and not taken to be 1 and 3.
            iface->setSelection(0, 1, 3);
            int selectionStart = -1;
            int selectionEnd = -1;
            iface->selection(0, &selectionStart, &selectionEnd);
            const int count = static_cast<int>(text.size());
            for (const QAccessible::TextBoundaryType type : BoundaryTypes) {
                const QString what = QStringLiteral("%1, type %2").arg(memo->objectName()).arg(type);
                // Walk the pieces from the first one on.
                QString joined;
                int start = -1;
                int end = -1;
                QString piece = iface->textAtOffset(0, type, &start, &end);
                QVERIFY2(start == 0, qPrintable(what));
                int steps = 0;
                while (start != -1) {
                    // The length joined so far is the offset at which the next piece has to start,
                    // so a gap or an overlap shows at the piece that causes it.
                    QVERIFY2(end >= start && start == static_cast<int>(joined.size()), qPrintable(what));
                    // An empty piece is allowed only at the count, such as the line after a final
                    // break.
                    QVERIFY2(end > start || end == count, qPrintable(what));
                    QCOMPARE(piece, text.mid(start, end - start));
                    joined += piece;
                    // An empty piece repeated at the count would pass both checks above and keep
                    // the loop running. There can be at most count non-empty pieces and one empty
                    // one, so a further step is a failure.
                    QVERIFY2(++steps <= count + 1, qPrintable(what + QStringLiteral(": the pieces go on")));
                    // The old start is passed by value, so it is copied before the call writes the
                    // new one into the same variable. A start of -1 ends the walk.
                    piece = iface->textAfterOffset(start, type, &start, &end);
                }
                QCOMPARE(joined, text);
                for (int offset = -2; offset <= count + 2; ++offset) {
                    const QString where = what + QStringLiteral(", offset %1").arg(offset);
                    int atStart = -2;
                    int atEnd = -2;
                    iface->textAtOffset(offset, type, &atStart, &atEnd);
                    if (offset < 0 || offset > count) {
                        QVERIFY2(atStart == -1 && atEnd == -1, qPrintable(where));
                        continue;
                    }
                    // The end is exclusive, so it lies beyond the offset, except at the count,
                    // where the last piece may end exactly at the offset.
                    QVERIFY2(atStart <= offset && (offset < atEnd || offset == count), qPrintable(where));
                    int beforeStart = -2;
                    int beforeEnd = -2;
                    iface->textBeforeOffset(offset, type, &beforeStart, &beforeEnd);
                    // Only the piece that starts at 0 has none before it; otherwise the earlier
                    // piece must end where this one starts. The check after the next call mirrors
                    // this: with no later piece, this one has to reach the count.
                    QVERIFY2(atStart == 0 ? beforeStart == -1 && beforeEnd == -1 : beforeEnd == atStart,
                             qPrintable(where));
                    int afterStart = -2;
                    int afterEnd = -2;
                    iface->textAfterOffset(offset, type, &afterStart, &afterEnd);
                    QVERIFY2(afterStart == -1 ? atEnd == count : afterStart == atEnd, qPrintable(where));
                }
            }
            // Reading must not disturb the user's selection, as it would if the pieces were found
            // by moving the memo's own cursor.
            int nowStart = -1;
            int nowEnd = -1;
            iface->selection(0, &nowStart, &nowEnd);
            QCOMPARE(nowStart, selectionStart);
            QCOMPARE(nowEnd, selectionEnd);
        }
    }

    // A word is what a plain text box of Qt's own reads as the word at any offset inside it, and a line is
    // what the memo draws on one line.
    void memoWordsAndLinesAreTheShownOnes() {
        const QString strength = textOf(catalogue::EntryOf(24).strength);
        toolkit::Memo* memo = form->Memo3;
        memo->setText(strength);
        QAccessibleTextInterface* iface = accessible(memo)->textInterface();

        QPlainTextEdit plain;
        plain.setPlainText(QString(strength).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QAccessibleTextInterface* plainIface = QAccessible::queryAccessibleInterface(&plain)->textInterface();
        QVERIFY(plainIface != nullptr);
        int plainOffset = 0;
        for (int offset = 0; offset < strength.size(); ++offset, ++plainOffset) {
            if (strength.mid(offset, 2) == QStringLiteral("\r\n")) {
                ++offset;
                continue;
            }
            if (!strength.at(offset).isLetterOrNumber()) {
                continue;
            }
            int start = -1;
            int end = -1;
            const QString word = iface->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
            int plainStart = -1;
            int plainEnd = -1;
            const QString plainWord =
                plainIface->textAtOffset(plainOffset, QAccessible::WordBoundary, &plainStart, &plainEnd);
            QVERIFY2(word == plainWord,
                     qPrintable(QStringLiteral("offset %1: %2, %3").arg(offset).arg(word, plainWord)));
            QCOMPARE(end - start, plainEnd - plainStart);
        }

        // Each line's characters stand side by side, each next line below the one before.
        int start = -1;
        int end = -1;
        iface->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        int lines = 0;
        int previousTop = std::numeric_limits<int>::min();
        while (start != -1 && start < end) {
            const int top = iface->characterRect(start).top();
            QVERIFY2(top > previousTop, qPrintable(QString::number(start)));
            for (int offset = start; offset < end; ++offset) {
                QVERIFY2(iface->characterRect(offset).top() == top, qPrintable(QString::number(offset)));
            }
            previousTop = top;
            ++lines;
            iface->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
        }
        int paragraphs = 0;
        iface->textAtOffset(0, QAccessible::ParagraphBoundary, &start, &end);
        while (start != -1) {
            ++paragraphs;
            iface->textAfterOffset(start, QAccessible::ParagraphBoundary, &start, &end);
        }
        // The fixture wraps: there are more lines than paragraphs.
        QVERIFY2(lines > paragraphs, qPrintable(QStringLiteral("%1 lines, %2 paragraphs").arg(lines).arg(paragraphs)));
    }

    // Offsets far outside the text, as any client may send, are held to the text: a range reads and selects
    // what of it lies in the text, and a character outside it has no place.
    void memoRangesKeepToTheText_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("heldStart");
        QTest::addColumn<int>("heldEnd");
        // The held values are start and end, each limited to 0 to 50 on its own and not swapped.
        // The reversed row, from the largest int to 2, therefore becomes 50 to 2, and the row
        // beyond the end becomes the empty range at 50.
        const int n = static_cast<int>(Sample.size());
        constexpr int most = std::numeric_limits<int>::max();
        constexpr int least = std::numeric_limits<int>::min();
        QTest::newRow("the whole range of offsets") << 0 << most << 0 << n;
        QTest::newRow("from below the start") << least << 3 << 0 << 3;
        QTest::newRow("beyond the end") << n + 1 << most << n << n;
        QTest::newRow("reversed") << most << 2 << n << 2;
    }

    void memoRangesKeepToTheText() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, heldStart);
        QFETCH(int, heldEnd);
        toolkit::Memo* memo = form->Memo2;
        memo->setText(Sample);
        QAccessibleTextInterface* iface = accessible(memo)->textInterface();
        // A reversed range has to read as empty. Its length, 2 - 50 = -48, is raised to 0 because
        // QString::mid takes a length of -1 as the rest of the text and not as nothing.
        QCOMPARE(iface->text(start, end), Sample.mid(heldStart, std::max(heldEnd - heldStart, 0)));
        iface->setSelection(0, start, end);
        int readStart = -1;
        int readEnd = -1;
        iface->selection(0, &readStart, &readEnd);
        if (heldStart == heldEnd) {
            QCOMPARE(iface->selectionCount(), 0);
        } else {
            // The order of the two ends is left open: the reversed row may report 50 and 2 or 2
            // and 50.
            QCOMPARE(std::minmax(readStart, readEnd), std::minmax(heldStart, heldEnd));
        }
        iface->setCursorPosition(end);
        // The caret was given the unlimited end, so the largest int has to land at 50.
        QCOMPARE(iface->cursorPosition(), heldEnd);
        // Nothing is compared after this call; it only has to cope with the same offsets and leave
        // the text as it was.
        iface->scrollToSubstring(start, end);
        // The size itself counts as outside here, although textAtOffset accepts it: no character
        // stands at 50, so there is no rectangle to give.
        for (const int outside :
             {-1, static_cast<int>(Sample.size()), std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
            QVERIFY2(iface->characterRect(outside).isNull(), qPrintable(QString::number(outside)));
        }
        QCOMPARE(memo->text(), Sample);
    }

    void memoLinesStepDown() {
        toolkit::Memo* memo = form->Memo2;
        memo->setText(Sample);
        QAccessibleTextInterface* iface = accessible(memo)->textInterface();
        // The starts of the four lines that have text: 0, 16, 34 and 45. The empty line at 32 is
        // left out.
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

// QTEST_MAIN creates the application object before initTestCase runs. The class is defined in a
// source file, so its generated meta-object code is included below, after the definition it needs.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
