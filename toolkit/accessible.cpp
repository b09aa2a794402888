#include "accessible.h"

#include "label.h"
#include "memo.h"
#include "panel.h"
#include "picture.h"
#include "tabsheet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace toolkit {

namespace {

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

// A picture is an image under its given name. Its description is only the one given, never the tool-tip Qt
// would fall back to, so a picture without a mark has none.
class AccessiblePicture final : public QAccessibleWidget {
public:
    explicit AccessiblePicture(Picture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(kind);
    }

    // The one thing a picture does is what a left click on it does, so that a screen reader or a switch
    // selects its model as the mouse does: the press action runs the picture's click handler.
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }

    QString localizedActionName(const QString& name) const override {
        return name == QAccessibleActionInterface::pressAction() ? QStringLiteral("Нажать") : QString();
    }

    QString localizedActionDescription(const QString& name) const override {
        return name == QAccessibleActionInterface::pressAction() ? QStringLiteral("Выбрать модель") : QString();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void doAction(const QString& name) override {
        auto* picture = static_cast<Picture*>(widget());
        if (name == QAccessibleActionInterface::pressAction() && picture->OnClick) {
            picture->OnClick();
        }
    }
};

// A panel or a page: a pane under its caption.
class AccessiblePane final : public QAccessibleWidget {
public:
    explicit AccessiblePane(QWidget* pane)
        : QAccessibleWidget(pane, QAccessible::Pane) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* panel = qobject_cast<const Panel*>(widget())) {
                return panel->caption();
            }
        }
        return QAccessibleWidget::text(kind);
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

    QRect characterRect(int offset) const override {
        const QString& all = memo()->text();
        if (offset < 0 || offset >= all.size()) {
            return {};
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
    if (qobject_cast<Panel*>(object) != nullptr || qobject_cast<TabSheet*>(object) != nullptr) {
        return new AccessiblePane(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    QAccessible::installFactory(createInterface);
}

} // namespace toolkit
