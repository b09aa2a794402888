#include "panel.h"

#include "colors.h"

#include <QPainter>

namespace toolkit {

Panel::Panel(QWidget* parent)
    : QWidget(parent)
    , color_(clBtnFace()) {
    setFocusPolicy(Qt::NoFocus);
    // The panel covers itself completely, so Qt need not paint what lies beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void Panel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, color_);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
    if (!caption_.isEmpty()) {
        painter.setPen(clWindowText());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

} // namespace toolkit
