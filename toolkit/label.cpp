#include "label.h"

#include "colors.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace toolkit {

namespace {

QStringList splitLines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

Label::Label(QWidget* parent)
    : QWidget(parent)
    , lines_{QString()} {
    setFocusPolicy(Qt::NoFocus);
    adjustSize();
}

void Label::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    lines_ = splitLines(text_);
    adjustSize();
    update();
}

QSize Label::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const QString& line : lines_) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    // An empty label keeps the width of one blank, so it never vanishes.
    if (width == 0) {
        width = metrics.horizontalAdvance(QLatin1Char(' '));
    }
    return {width, metrics.height() * static_cast<int>(lines_.size())};
}

void Label::adjustSize() {
    resize(sizeHint());
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(clWindowText());
    const QFontMetrics metrics = fontMetrics();
    int baseline = metrics.ascent();
    for (const QString& line : lines_) {
        painter.drawText(0, baseline, line);
        baseline += metrics.height();
    }
}

void Label::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustSize();
    }
}

} // namespace toolkit
