/*
 * Draws a picture through its cache at a size in device pixels, and turns a left press and release
 * into a call of click(), which other code can also call directly.
 */
#include "picture.h"

#include "accessible.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace toolkit {

Picture::Picture(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setSource(const QString& resourcePath) {
    cache_.setSource(resourcePath);
    update();
}

void Picture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The painter's own scale: the screen's device pixel ratio, or whatever a caller renders the picture at.
    const qreal ratio = painter.deviceTransform().m11();
    // At a ratio of 1.5, a 100 by 40 control asks for 150 by 60 device pixels.
    cache_.draw(painter, event->rect(), (QSizeF(size()) * ratio).toSize(), ratio);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
    }
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Qt sends the release to the pressed widget even when the pointer has left it, so the
    // position decides.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        this->click();
    }
}

void Picture::click() {
    if (!OnClick) {
        return;
    }
    // If the handler deletes the focused widget, the QPointer turns null and no stale address is
    // compared.
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    OnClick();
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && focus == focusBefore) {
        retellFocus(focus);
    }
}

} // namespace toolkit
