#include "accessible.h"

#include "label.h"
#include "memo.h"
#include "panel.h"
#include "picture.h"
#include "tabsheet.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {

// The program's words for a picture's press action.
Words pressWords;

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
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(pressWords.pressActionName)
                                                                 : QString();
    }

    QString localizedActionDescription(const QString& name) const override {
        return name == QAccessibleActionInterface::pressAction() ? QString::fromUtf8(pressWords.pressActionDescription)
                                                                 : QString();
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
    if (qobject_cast<Panel*>(object) != nullptr || qobject_cast<TabSheet*>(object) != nullptr) {
        return new AccessiblePane(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

void installAccessibleInterfaces(const Words& words) {
    pressWords = words;
    QAccessible::installFactory(createInterface);
}

} // namespace toolkit
