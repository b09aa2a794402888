#pragma once

// The mouse wheel as the window's controls see it. Qt sends a wheel event to the widget under the pointer;
// here it goes to the control that holds the keyboard focus instead, then up its parents to the window.

#include <QObject>
#include <QPoint>

#include <cstdint>
#include <functional>

class QWidget;

namespace toolkit {

// The modifier keys and mouse buttons held down during an event.
struct ShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

// Sender, Shift, WheelDelta (1/120 of a notch, positive away from the user), MousePos (screen), Handled.
using MouseWheelEvent =
    std::function<void(QWidget* Sender, ShiftState Shift, std::int32_t WheelDelta, QPoint MousePos, bool& Handled)>;

// A control that can take part in the wheel's route.
class WheelTarget {
public:
    virtual ~WheelTarget() = default;

    // The control's own wheel handling: its OnMouseWheel handler. Returns the handler's Handled.
    bool doMouseWheel(ShiftState shift, std::int32_t wheelDelta, QPoint mousePos);

    MouseWheelEvent OnMouseWheel;

protected:
    WheelTarget() = default;
    WheelTarget(const WheelTarget&) = default;
    WheelTarget& operator=(const WheelTarget&) = default;

    // What the control does with a wheel turn that no handler claimed, when it holds the focus.
    virtual void defaultMouseWheel(std::int32_t wheelDelta);

private:
    friend class WheelRouter;
    [[nodiscard]] virtual QWidget* wheelControl() = 0;
};

// Takes every wheel event of the application's windows once, consumes it and routes it by keyboard focus.
class WheelRouter final : public QObject {
    Q_OBJECT
public:
    // Puts the one router of the application in place; later calls find it there.
    static void install();

    // Hands one turn to the focused control of window, then up its parents, until a handler sets Handled.
    static void route(QWidget* window, ShiftState shift, std::int32_t wheelDelta, QPoint mousePos);

protected:
    explicit WheelRouter(QObject* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace toolkit
