/*
 * An application-wide event filter consumes the wheel events sent to widgets and reduces each to
 * one signed delta. The delta is offered to the focused control and its ancestors until a handler
 * claims it; otherwise the control where the walk began takes its default action. The filter works
 * only after install(), which needs an existing application object.
 */
#include "wheel.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace toolkit {

bool WheelTarget::doMouseWheel(ShiftState shift, std::int32_t wheelDelta, QPoint mousePos) {
    bool handled = false;
    // Calling an empty std::function throws; without a handler the turn counts as unclaimed and
    // moves on to the parent.
    if (OnMouseWheel) {
        OnMouseWheel(wheelControl(), shift, wheelDelta, mousePos, handled);
    }
    return handled;
}

void WheelTarget::defaultMouseWheel(std::int32_t) {}

WheelRouter::WheelRouter(QObject* parent)
    : QObject(parent) {}

void WheelRouter::install() {
    QCoreApplication* application = QCoreApplication::instance();
    // Being the application's direct child lets a later call find the router.
    if (application->findChild<WheelRouter*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        application->installEventFilter(new WheelRouter(application));
    }
}

void WheelRouter::route(QWidget* window, ShiftState shift, std::int32_t wheelDelta, QPoint mousePos) {
    QWidget* focused = window->focusWidget();
    QWidget* start = focused != nullptr ? focused : window;
    bool handled = false;
    for (QWidget* control = start; control != nullptr && !handled; control = control->parentWidget()) {
        if (auto* target = dynamic_cast<WheelTarget*>(control)) {
            handled = target->doMouseWheel(shift, wheelDelta, mousePos);
        }
        // A dialog's parentWidget() can be its owner window, so the walk must end here.
        if (control->isWindow()) {
            break;
        }
    }
    if (!handled) {
        if (auto* target = dynamic_cast<WheelTarget*>(start)) {
            target->defaultMouseWheel(wheelDelta);
        }
    }
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands the event to a QWindow first, which must pass it on to reach a widget.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Accepting stops Qt from offering the same turn to each parent of the widget under the pointer.
    wheel->accept();
    QWidget* window = static_cast<QWidget*>(watched)->window();
    const QPoint angle = wheel->angleDelta();
    // Qt's X11 backend reports a vertical wheel turned with Alt held as a horizontal one.
    const int delta = angle.y() != 0 ? angle.y() : ((wheel->modifiers() & Qt::AltModifier) != 0 ? angle.x() : 0);
    // An angle of (120, 0) gives 120 with Alt, otherwise 0: consumed but not routed.
    if (delta != 0) {
        route(window, {wheel->modifiers(), wheel->buttons()}, delta, wheel->globalPosition().toPoint());
    }
    return true;
}

} // namespace toolkit
