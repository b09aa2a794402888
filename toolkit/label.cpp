#include "label.h"

#include "colors.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

// A line ends at CR LF, a lone CR or a lone LF. Split by hand: a regular expression would bring in its
// library's pages and its compiled pattern for this alone.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character != u'\r' && character != u'\n') {
            continue;
        }
        lines.append(text.mid(start, at - start));
        if (character == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n') {
            ++at;
        }
        start = at + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

} // namespace

Label::Label(QWidget* parent)
    : QWidget(parent)
    , lines_{QString()} {
    setFocusPolicy(Qt::NoFocus);
    fitToText();
}

void Label::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    lines_ = splitLines(text_);
    layouts_.clear();
    fitToText();
    update();
    // A screen reader keeps a label's name until told that it changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

const std::vector<std::unique_ptr<QTextLayout>>& Label::laidOutLines() const {
    if (layouts_.empty()) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        for (const QString& line : lines_) {
            auto& layout = layouts_.emplace_back(std::make_unique<QTextLayout>(line, font()));
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            layout->createLine();
            layout->endLayout();
        }
    }
    return layouts_;
}

QSize Label::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const auto& layout : laidOutLines()) {
        width = std::max(width, qRound(layout->lineAt(0).horizontalAdvance()));
    }
    // An empty label keeps the width of one blank, so it never vanishes.
    if (width == 0) {
        width = metrics.horizontalAdvance(QLatin1Char(' '));
    }
    // Above a device pixel ratio of 1 the glyphs are drawn unhinted, and descenders may reach past the rounded
    // descent: the last line then keeps room for the font's exact descent.
    const int lastDescent =
        devicePixelRatioF() > 1.0
            ? std::max(metrics.descent(), static_cast<int>(std::ceil(QFontMetricsF(font()).descent())))
            : metrics.descent();
    return {width, metrics.height() * static_cast<int>(lines_.size()) - metrics.descent() + lastDescent};
}

void Label::fitToText() {
    resize(sizeHint());
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(clWindowText());
    const QFontMetrics metrics = fontMetrics();
    int baseline = metrics.ascent();
    for (const auto& layout : laidOutLines()) {
        // Placed so that its baseline falls where the font's rounded ascent puts it.
        QTextLine line = layout->lineAt(0);
        line.setPosition(QPointF(0, baseline - line.ascent()));
        layout->draw(&painter, QPointF(0, 0));
        baseline += metrics.height();
    }
}

void Label::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        layouts_.clear();
        fitToText();
    }
}

} // namespace toolkit
