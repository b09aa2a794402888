#include "windowwatch.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xproto.h>

namespace start {

namespace {

// The high bit of an event's type marks one another client sent; the type is in the bits below it.
constexpr std::uint8_t SentByAClient = 0x80;

} // namespace

WindowWatch::WindowWatch(const QWidget& window)
    : window_(window) {}

bool WindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~SentByAClient) != XCB_DESTROY_NOTIFY) {
        return false;
    }
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (window_.internalWinId() != 0 && destroyed->window == window_.internalWinId()) {
        QCoreApplication::exit(0);
    }
    return false;
}

} // namespace start
