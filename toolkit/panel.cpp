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
    // The bevel as strips one logical pixel thick: lines on the edge pixels would fall half outside the
    // panel at a device pixel ratio above 1.
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    painter.fillRect(QRect(0, 0, area.width(), 1), light);
    painter.fillRect(QRect(0, 0, 1, area.height()), light);
    painter.fillRect(QRect(0, area.height() - 1, area.width(), 1), dark);
    painter.fillRect(QRect(area.width() - 1, 0, 1, area.height()), dark);
    if (!caption_.isEmpty()) {
        painter.setPen(clWindowText());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

} // namespace toolkit
