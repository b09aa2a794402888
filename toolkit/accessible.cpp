#include "accessible.h"

#include "form.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace toolkit {

namespace {

// The program's words for the actions of pictures and page tabs.
Words actionWords;
ViewChangeHook viewChangeHook = nullptr;
// A control that lies in a scroll box shows only while some of it is in the box's view: outside it, a
// screen reader's review passes it by. Its place is then the part of it that shows, so that a click
// where it is said to be reaches it.
void markScrolledOut(const QWidget* control, QAccessible::State& state) {
    for (const ScrollBox* box = ScrollBox::around(control); box != nullptr; box = ScrollBox::around(box)) {
        if (!box->showsInView(control)) {
            state.offscreen = true;
        }
    }
}

QRect shownPart(const QWidget* control, QRect rect) {
    for (const ScrollBox* box = ScrollBox::around(control); box != nullptr; box = ScrollBox::around(box)) {
        const QRect shown = rect.intersected(box->globalViewRect());
        if (shown.isEmpty()) {
            return rect;
        }
        rect = shown;
    }
    return rect;
}

// The window is a frame under its caption, active while it is the active window.
class AccessibleForm final : public QAccessibleWidget {
public:
    explicit AccessibleForm(Form* form)
        : QAccessibleWidget(form, QAccessible::Window) {}
};

QString descriptionOf(const ScrollBox* box) {
    if (!box->accessibleDescription().isEmpty()) {
        return box->accessibleDescription();
    }
    return box->describe ? box->describe() : QString();
}

// What a scroll box raises to have its description heard again: a notification that never shows on the
// screen, the box's last accessible child, which says the box's description as its name.
class AccessibleBoxNotice final : public QAccessibleInterface {
public:
    explicit AccessibleBoxNotice(ScrollBox* box)
        : box_(box) {}

    bool isValid() const override { return !box_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(box_.data()); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? descriptionOf(box_.data()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        state.invisible = true;
        return state;
    }

private:
    QPointer<ScrollBox> box_;
};

// Holds an id of Qt's, and is nothing to a screen reader: Qt hands out the id it handed out last again once
// that id is free, so the keeper takes it after objects are made anew, and their former ids lie below it.
class AccessibleIdKeeper final : public QAccessibleInterface {
public:
    bool isValid() const override { return false; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = true;
        return state;
    }
};

QAccessible::Id keptId = 0;

// A scroll box is a pane under its given name (Qt's bridge has no role it would pass on as a scroll pane, and
// Orca leaves a scroll pane's name and description out of what it says as the focus comes to a control in it;
// the frame Qt makes of a bare box would be read as a window of its own); its description is what its owner
// has it say. After its own children comes its notice.
class AccessibleScrollBox final : public QAccessibleWidget {
public:
    explicit AccessibleScrollBox(ScrollBox* box)
        : QAccessibleWidget(box, QAccessible::Pane) {}

    ~AccessibleScrollBox() override {
        if (notice_ != 0) {
            QAccessible::deleteAccessibleInterface(notice_);
        }
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) {
            return descriptionOf(static_cast<const ScrollBox*>(widget()));
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // It takes the focus from a click on a tile, and a screen reader follows it only where it may.
        state.focusable = true;
        markScrolledOut(widget(), state);
        return state;
    }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }

    QAccessibleInterface* child(int index) const override {
        return index == noticeIndex() ? notice() : QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child == notice() ? noticeIndex() : QAccessibleWidget::indexOfChild(child);
    }

    int noticeIndex() const { return QAccessibleWidget::childCount(); }

private:
    QAccessibleInterface* notice() const {
        if (notice_ == 0) {
            auto* made = new AccessibleBoxNotice(static_cast<ScrollBox*>(widget()));
            notice_ = QAccessible::registerAccessibleInterface(made);
            return made;
        }
        return QAccessible::accessibleInterface(notice_);
    }

    mutable QAccessible::Id notice_ = 0;
};

// A label is read as its text.
class AccessibleLabel final : public QAccessibleWidget {
public:
    explicit AccessibleLabel(Label* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const Label*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// A picture that takes a click is a button under its given name; one without a click handler is an image.
// Its description is only the one given, never the tool-tip Qt would fall back to, so a picture without a
// mark has none.
class AccessiblePicture final : public QAccessibleWidget {
public:
    explicit AccessiblePicture(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Button) {}

    // Asked each time: Qt makes the interface as soon as the picture is named, before its handler is set.
    QAccessible::Role role() const override {
        return static_cast<const Picture*>(widget())->OnClick ? QAccessible::Button : QAccessible::Graphic;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        markScrolledOut(widget(), state);
        return state;
    }

    QRect rect() const override { return shownPart(widget(), QAccessibleWidget::rect()); }

    // The one thing a picture does is what a left click on it does, so that a screen reader or a switch
    // selects its model as the mouse does: the press action runs the picture's click handler. Asked for
    // the focus, which it never takes itself, it brings itself into view: its page in front, its scroll
    // box scrolled to it and holding the focus, as after a click but with nothing selected.
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    }

    QString localizedActionName(const QString& name) const override {
        if (name == QAccessibleActionInterface::setFocusAction()) {
            return QString::fromUtf8(actionWords.focusActionName);
        }
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(actionWords.pressActionName)
                                                                 : QString();
    }

    QString localizedActionDescription(const QString& name) const override {
        if (name == QAccessibleActionInterface::setFocusAction()) {
            return QString::fromUtf8(actionWords.focusActionDescription);
        }
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(actionWords.pressActionDescription)
                                                                 : QString();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override {
        auto* picture = static_cast<Picture*>(widget());
        if (name == QAccessibleActionInterface::pressAction()) {
            picture->click();
        } else if (name == QAccessibleActionInterface::setFocusAction() && bringIntoView(picture)) {
            ScrollBox::around(picture)->setFocus(Qt::OtherFocusReason);
        }
    }
};

// A panel: a pane under its caption.
class AccessiblePane final : public QAccessibleWidget {
public:
    explicit AccessiblePane(Panel* pane)
        : QAccessibleWidget(pane, QAccessible::Pane) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const Panel*>(widget())->caption();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        markScrolledOut(widget(), state);
        return state;
    }
};

// The tab of a page, in the page control's list of tabs: it holds its page, as a desktop reader expects a
// page tab to, and says which of the tabs it is by its place among them.
class AccessiblePageTab final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePageTab(PageControl* pages, int index)
        : pages_(pages)
        , index_(index) {}

    bool isValid() const override { return !pages_.isNull() && index_ < static_cast<int>(pages_->pages().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return isValid() ? parent()->window() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(pages_.data()); }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(page()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == page() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* shown = child(0);
        return shown != nullptr && shown->rect().contains(x, y) ? shown : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? page()->accessibleName() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect tab = pages_->tabRect(index_);
        return {pages_->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = pages_->activePageIndex() == index_;
        state.invisible = !pages_->isVisible();
        state.focusable = true;
        state.selectable = true;
        state.selected = current;
        state.focused = current && pages_->hasFocus();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A tab does what a click on it does: its page comes in front, and the focus to the tabs.
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    QString localizedActionName(const QString& name) const override {
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(actionWords.tabActionName)
                                                                 : QString();
    }
    QString localizedActionDescription(const QString& name) const override {
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(actionWords.tabActionDescription)
                                                                 : QString();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction() && isValid()) {
            pages_->setFocus(Qt::MouseFocusReason);
            pages_->setActivePage(page());
        }
    }

private:
    TabSheet* page() const { return pages_->pages()[static_cast<std::size_t>(index_)]; }

    QPointer<PageControl> pages_;
    int index_;
};

// The page control is the list of its pages' tabs; the row of tabs Qt draws them with stays out of the tree.
// The focus on the control stands on the tab of the page in front.
class AccessiblePageControl final : public QAccessibleWidget {
public:
    explicit AccessiblePageControl(PageControl* pages)
        : QAccessibleWidget(pages, QAccessible::PageTabList) {}

    ~AccessiblePageControl() override {
        for (const auto& [index, id] : tabs_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(pages()->pages().size()); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (const auto known = tabs_.find(index); known != tabs_.end()) {
            return QAccessible::accessibleInterface(known->second);
        }
        auto* tab = new AccessiblePageTab(pages(), index);
        tabs_[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < childCount(); ++index) {
            if (this->child(index) == child) {
                return index;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 0; index < childCount(); ++index) {
            if (QAccessibleInterface* tab = child(index); tab->rect().contains(x, y)) {
                return tab;
            }
        }
        const int front = pages()->activePageIndex();
        return front >= 0 && pages()->activePage()->rect().contains(pages()->activePage()->mapFromGlobal(QPoint(x, y)))
                   ? child(front)
                   : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const int front = pages()->activePageIndex();
        return pages()->hasFocus() && front >= 0 ? child(front) : nullptr;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // The focus is the tab's.
        state.focused = false;
        return state;
    }

    QStringList actionNames() const override { return {}; }

private:
    PageControl* pages() const { return static_cast<PageControl*>(widget()); }

    mutable std::map<int, QAccessible::Id> tabs_;
};

// A page is a pane under its tab's caption, held by its tab.
class AccessiblePage final : public QAccessibleWidget {
public:
    explicit AccessiblePage(TabSheet* page)
        : QAccessibleWidget(page, QAccessible::Pane) {}

    QAccessibleInterface* parent() const override {
        auto* pages = qobject_cast<PageControl*>(widget()->parentWidget());
        if (pages == nullptr) {
            return QAccessibleWidget::parent();
        }
        const auto& all = pages->pages();
        const auto place = std::find(all.begin(), all.end(), widget());
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pages);
        return place != all.end() ? list->child(static_cast<int>(place - all.begin())) : list;
    }
};

// A memo offers its text to read, select and locate, and no way to change it: there is no editable-text
// interface. Offsets count the characters of the memo's own text, CR LF and all, while its document holds
// one line break for each CR LF, so positions are translated both ways.
class AccessibleMemo final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleMemo(Memo* memo)
        : QAccessibleWidget(memo, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const QTextCursor cursor = memo()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            *startOffset = 0;
            *endOffset = 0;
            return;
        }
        *startOffset = offsetOf(cursor.selectionStart());
        *endOffset = offsetOf(cursor.selectionEnd());
    }

    int selectionCount() const override { return memo()->textCursor().hasSelection() ? 1 : 0; }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) {
            return;
        }
        QTextCursor cursor = memo()->textCursor();
        cursor.clearSelection();
        memo()->setTextCursor(cursor);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) {
            return;
        }
        QTextCursor cursor(memo()->document());
        cursor.setPosition(positionOf(startOffset));
        cursor.setPosition(positionOf(endOffset), QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
    }

    int cursorPosition() const override { return offsetOf(memo()->textCursor().position()); }

    void setCursorPosition(int position) override {
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(positionOf(position));
        memo()->setTextCursor(cursor);
    }

    QString text(int startOffset, int endOffset) const override {
        const QString& all = memo()->text();
        const qsizetype end = endOffset < 0 ? all.size() : std::min<qsizetype>(endOffset, all.size());
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, end);
        return all.mid(start, end - start);
    }

    int characterCount() const override { return static_cast<int>(memo()->text().size()); }

    // A screen reader reads by characters, words, sentences, lines and paragraphs. Each boundary type cuts
    // the text into pieces that follow one another without a gap, so that every offset lies in exactly one
    // piece and stepping to the piece before or after always moves on. A piece keeps what ends it: a word's
    // trailing punctuation is a piece of its own, a sentence keeps its blanks and line break, a line or a
    // paragraph its CR LF. The caret after the last character stands in the last piece, except for
    // characters, where nothing is there, and after a final line break, where an empty line begins. An
    // offset outside the text, or a step past either end, finds no piece: an empty text at -1, -1.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return pieceText(offset, type, 0, startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return pieceText(offset, type, -1, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return pieceText(offset, type, 1, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const QString& all = memo()->text();
        if (offset < 0 || offset >= all.size()) {
            return {};
        }
        // CR LF is one line break, at the end of the line it ends.
        if (offset > 0 && all.at(offset) == QLatin1Char('\n') && all.at(offset - 1) == QLatin1Char('\r')) {
            --offset;
        }
        QRect rect = memo()->cursorRect(cursorAt(offset));
        rect.setWidth(memo()->fontMetrics().horizontalAdvance(all.at(offset)));
        return rect.translated(memo()->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = memo()->viewport()->mapFromGlobal(point);
        if (!memo()->viewport()->rect().contains(local)) {
            return -1;
        }
        return offsetOf(memo()->cursorForPosition(local).position());
    }

    // Scrolls the memo by whole lines, as its scroll bar counts, until the start of the text is in view; the
    // caret and the selection stay where they are.
    void scrollToSubstring(int startIndex, int) override {
        QScrollBar* bar = memo()->verticalScrollBar();
        const QRect view = memo()->viewport()->rect();
        const QTextCursor start = cursorAt(startIndex);
        for (int steps = bar->maximum() - bar->minimum(); steps >= 0; --steps) {
            const QRect caret = memo()->cursorRect(start);
            if (caret.top() < view.top() && bar->value() > bar->minimum()) {
                bar->setValue(bar->value() - 1);
            } else if (caret.bottom() > view.bottom() && bar->value() < bar->maximum()) {
                bar->setValue(bar->value() + 1);
            } else {
                break;
            }
        }
    }

    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    Memo* memo() const { return static_cast<Memo*>(widget()); }

    // The document position of an offset into the memo's text.
    int positionOf(int offset) const {
        const QString& all = memo()->text();
        const qsizetype end = std::clamp<qsizetype>(offset, 0, all.size());
        qsizetype position = end;
        for (qsizetype index = 1; index < end; ++index) {
            if (all.at(index - 1) == QLatin1Char('\r') && all.at(index) == QLatin1Char('\n')) {
                --position;
            }
        }
        return static_cast<int>(position);
    }

    // The offset into the memo's text of a document position.
    int offsetOf(int position) const {
        const QString& all = memo()->text();
        qsizetype offset = 0;
        for (int passed = 0; passed < position && offset < all.size(); ++passed) {
            const bool pair = all.at(offset) == QLatin1Char('\r') && offset + 1 < all.size() &&
                              all.at(offset + 1) == QLatin1Char('\n');
            offset += pair ? 2 : 1;
        }
        return static_cast<int>(offset);
    }

    // The piece that holds an offset, or the one a step before or after it.
    QString pieceText(int offset, QAccessible::TextBoundaryType type, int step, int* startOffset,
                      int* endOffset) const {
        *startOffset = -1;
        *endOffset = -1;
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            return {};
        }
        const std::vector<int> starts = pieceStarts(type);
        const auto holding = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
        const auto index = holding + step;
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(starts.size())) {
            return {};
        }
        const auto piece = static_cast<std::size_t>(index);
        *startOffset = starts[piece];
        *endOffset = piece + 1 < starts.size() ? starts[piece + 1] : count;
        return text(*startOffset, *endOffset);
    }

    // Where the pieces of a boundary type start, ascending from 0; the last piece ends at the character
    // count.
    std::vector<int> pieceStarts(QAccessible::TextBoundaryType type) const {
        const QString& all = memo()->text();
        std::vector<int> starts{0};
        // Unicode's cuts of the text into characters (what the caret steps over: CR LF is one), words or
        // sentences, each cut with its reasons.
        const auto eachCut = [&all](QTextBoundaryFinder::BoundaryType unit, auto take) {
            QTextBoundaryFinder finder(unit, all);
            for (qsizetype cut = finder.toNextBoundary(); cut > 0; cut = finder.toNextBoundary()) {
                take(static_cast<int>(cut), finder.boundaryReasons());
            }
        };
        const int count = static_cast<int>(all.size());
        switch (type) {
        case QAccessible::CharBoundary:
            // The last piece starts at the count: after the last character stands none.
            eachCut(QTextBoundaryFinder::Grapheme, [&starts](int cut, auto) { starts.push_back(cut); });
            break;
        case QAccessible::WordBoundary:
            // A piece is a word or what stands between two words.
            eachCut(QTextBoundaryFinder::Word, [&starts, count](int cut, QTextBoundaryFinder::BoundaryReasons why) {
                if (cut < count && (why & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))) {
                    starts.push_back(cut);
                }
            });
            break;
        case QAccessible::SentenceBoundary:
            eachCut(QTextBoundaryFinder::Sentence, [&starts, count](int cut, auto) {
                if (cut < count) {
                    starts.push_back(cut);
                }
            });
            break;
        case QAccessible::ParagraphBoundary:
        case QAccessible::LineBoundary:
            // As the memo shows its text: a paragraph for each block of its document, a line for each line
            // the block wraps into at the memo's width.
            for (QTextBlock block = memo()->document()->firstBlock(); block.isValid(); block = block.next()) {
                const int blockStart = offsetOf(block.position());
                if (blockStart > starts.back()) {
                    starts.push_back(blockStart);
                }
                if (type != QAccessible::LineBoundary) {
                    continue;
                }
                // The memo lays out only what it has shown; asking for a block's size lays the block out.
                memo()->document()->documentLayout()->blockBoundingRect(block);
                const QTextLayout* layout = block.layout();
                for (int line = 1; line < layout->lineCount(); ++line) {
                    starts.push_back(offsetOf(block.position() + layout->lineAt(line).textStart()));
                }
            }
            break;
        case QAccessible::NoBoundary:
            break;
        }
        return starts;
    }

    QTextCursor cursorAt(int offset) const {
        QTextCursor cursor(memo()->document());
        cursor.setPosition(std::min(positionOf(offset), memo()->document()->characterCount() - 1));
        return cursor;
    }
};

QAccessibleInterface* createInterface(const QString&, QObject* object) {
    if (auto* memo = qobject_cast<Memo*>(object)) {
        return new AccessibleMemo(memo);
    }
    if (auto* label = qobject_cast<Label*>(object)) {
        return new AccessibleLabel(label);
    }
    if (auto* picture = qobject_cast<Picture*>(object)) {
        return new AccessiblePicture(picture);
    }
    if (auto* panel = qobject_cast<Panel*>(object)) {
        return new AccessiblePane(panel);
    }
    if (auto* page = qobject_cast<TabSheet*>(object)) {
        return new AccessiblePage(page);
    }
    if (auto* pages = qobject_cast<PageControl*>(object)) {
        return new AccessiblePageControl(pages);
    }
    if (auto* box = qobject_cast<ScrollBox*>(object)) {
        return new AccessibleScrollBox(box);
    }
    if (auto* form = qobject_cast<Form*>(object)) {
        return new AccessibleForm(form);
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces(const Words& words) {
    actionWords = words;
    QAccessible::installFactory(createInterface);
}

bool bringIntoView(QWidget* control) {
    const ScrollBox* box = ScrollBox::around(control);
    if (box == nullptr || control == box->content() || !box->content()->isAncestorOf(control)) {
        return false;
    }
    for (QWidget* above = control->parentWidget(); above != nullptr; above = above->parentWidget()) {
        auto* page = qobject_cast<TabSheet*>(above);
        auto* pages = page != nullptr ? qobject_cast<PageControl*>(page->parentWidget()) : nullptr;
        if (pages != nullptr) {
            pages->setActivePage(page);
        }
    }
    for (ScrollBox* box = ScrollBox::around(control); box != nullptr; box = ScrollBox::around(box)) {
        box->scrollIntoView(control);
    }
    return true;
}

void setViewChangeHook(ViewChangeHook hook) {
    viewChangeHook = hook;
}

void tellViewChange(QWidget* control, bool inView) {
    // Qt passes the event on only to a listening reader; the program's hook decides for itself.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(control, inView ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
    if (viewChangeHook != nullptr) {
        viewChangeHook(control, inView);
    }
}

void retellFocus(QWidget* focus) {
    auto* box = qobject_cast<ScrollBox*>(focus);
    if (box == nullptr || !QAccessible::isActive() || descriptionOf(box).isEmpty()) {
        return;
    }
    auto* accessible = dynamic_cast<AccessibleScrollBox*>(QAccessible::queryAccessibleInterface(box));
    if (accessible == nullptr) {
        return;
    }
    // A screen reader announces a notification as it shows, wherever the focus stands.
    QAccessibleEvent event(box, QAccessible::ObjectShow);
    event.setChild(accessible->noticeIndex());
    QAccessible::updateAccessibility(&event);
}

void renewAccessibleObjects(QWidget* control) {
    QList<QWidget*> renewed = control->findChildren<QWidget*>();
    renewed.prepend(control);
    for (QWidget* widget : renewed) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
            // Qt's cache listens for the end of every object it is given an interface for, and keeps
            // listening once the interface is gone: each object made anew would add a listener for good, a
            // few kilobytes a page switch. Nothing else listens for these controls' end.
            QObject::disconnect(widget, &QObject::destroyed, nullptr, nullptr);
        }
    }
    const QAccessible::Id former = keptId;
    keptId = QAccessible::registerAccessibleInterface(new AccessibleIdKeeper);
    if (former != 0) {
        QAccessible::deleteAccessibleInterface(former);
    }
}

} // namespace toolkit
