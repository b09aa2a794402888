#pragma once

#include <QAbstractNativeEventFilter>

class QWidget;

namespace start {

// Ends the program when another client of the display destroys its window, as when the window is closed:
// Qt is not told of it and would run on without a window.
class WindowWatch final : public QAbstractNativeEventFilter {
public:
    explicit WindowWatch(const QWidget& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
};

} // namespace start
