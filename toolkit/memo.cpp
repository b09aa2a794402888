#include "memo.h"

#include "border.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace toolkit {

namespace {
constexpr int Notch = 120;
// Qt names the standard actions of a text box's menu by what they do. A read-only text box offers only
// these two; their words as Russian desktop programs word them, the accelerator on a letter of the Russian
// word. The key to the right of the tab stays Qt's.
struct MenuWords {
    const char* action;
    const char* words;
};
constexpr std::array<MenuWords, 2> RussianMenuWords{{
    {"edit-copy", "&Копировать"},
    {"select-all", "Выделить &все"},
}};

void wordInRussian(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const QByteArray name = action->objectName().toLatin1();
        const auto found = std::find_if(RussianMenuWords.begin(), RussianMenuWords.end(),
                                        [&name](const MenuWords& entry) { return name == entry.action; });
        if (found == RussianMenuWords.end()) {
            continue;
        }
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        action->setText(QString::fromUtf8(found->words) + (tab < 0 ? QString() : text.mid(tab)));
    }
}
} // namespace

Memo::Memo(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(SunkenBorderWidth);
    // Each paragraph keeps the glyphs it was shaped into for its line breaks, so that painting it does not
    // shape the text a second time. The document reports new text before it lays it out.
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= from + added;
             block = block.next()) {
            block.layout()->setCacheEnabled(true);
        }
    });
}

void Memo::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Straight into the document: the text box's own setPlainText afterwards gives the whole text the
    // cursor's character format, which throws the new layout away to be made again.
    document()->setPlainText(shown);
    document()->setModified(false);
    // As after any new text, the cursor at its start and the view at the top.
    setTextCursor(QTextCursor(document()));
}

void Memo::setVerticalScrollBarAlwaysOn(bool on) {
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void Memo::defaultMouseWheel(std::int32_t wheelDelta) {
    // A text box scrolls its own text by whole lines; fine wheels add up until they make one.
    const long long linesPerNotch = std::max(QApplication::wheelScrollLines(), 1);
    const long long total = static_cast<long long>(pendingWheel_) + wheelDelta;
    const long long lines = total * linesPerNotch / Notch;
    pendingWheel_ = static_cast<int>(total - lines * Notch / linesPerNotch);
    QScrollBar* bar = verticalScrollBar();
    const long long target = static_cast<long long>(bar->value()) - lines;
    bar->setValue(static_cast<int>(std::clamp<long long>(target, bar->minimum(), bar->maximum())));
}

void Memo::contextMenuEvent(QContextMenuEvent* event) {
    // As the text box's own handler does, but with the menu worded in Russian before it shows.
    QMenu* menu = createStandardContextMenu(event->pos());
    wordInRussian(*menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace toolkit
