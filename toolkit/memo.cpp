#include "memo.h"

#include "border.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace toolkit {

namespace {
constexpr int Notch = 120;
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

} // namespace toolkit
