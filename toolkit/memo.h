#pragma once

// A read-only text box of several lines. CR LF separates lines, words wrap at the box's width, and the
// text reads back exactly as it was set. Typing changes nothing. Its context menu offers what Qt's text box
// offers, in the words the program gives for Qt's (see qtwords.h).

#include "wheel.h"

#include <QPlainTextEdit>

namespace toolkit {

class Memo final : public QPlainTextEdit, public WheelTarget {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }

    // The vertical scroll bar always shown, or never.
    void setVerticalScrollBarAlwaysOn(bool on);

protected:
    void defaultMouseWheel(std::int32_t wheelDelta) override;

private:
    QWidget* wheelControl() override { return this; }

    QString text_;
    int pendingWheel_ = 0;
};

} // namespace toolkit
