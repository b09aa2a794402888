#include "driver.h"

#include "Unit1.h"
#include "catalogue.h"
#include "pagecontrol.h"
#include "panel.h"
#include "programstart.h"
#include "scrollbox.h"
#include "tileclick.h"

#include <QElapsedTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Counts what the application delivers, to tell when a pass of posted events found nothing left to do.
class DeliveryCounter final : public QObject {
public:
    using QObject::QObject;
    int delivered = 0;

protected:
    // Counts and passes the event on; installed on the application, it sees events for all objects
    // of the main thread.
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++delivered;
        return QObject::eventFilter(watched, event);
    }
};

// Set by Program's constructor and owned by its application; finishRepaint uses it without a null
// check.
DeliveryCounter* counter = nullptr;

} // namespace

Program::Program(int& argc, char** argv)
    : application_(argc, argv) {
    start::setUpApplication();
    window_ = std::make_unique<TForm1>();
    window_->show();
    counter = new DeliveryCounter(&application_);
    QApplication::instance()->installEventFilter(counter);
    QElapsedTimer waited;
    waited.start();
    while (window_->windowHandle() == nullptr || !window_->windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000) {
            std::fputs("the window was never shown\n", stderr);
            std::exit(2);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    settle(300);
}

Program::~Program() = default;

void Program::showTile(int tile) const {
    const catalogue::ModelPage page = catalogue::PageOf(tile);
    window_->PageControl1->setActivePage(window_->pageSheet(page));
    toolkit::ScrollBox* box = window_->pageBox(page);
    const QRect frame = window_->Panel[static_cast<std::size_t>(tile)]->geometry();
    const int top = box->vertPosition();
    // Scrolls only when the frame is not wholly in view. At position 0 with 500 visible pixels, a
    // frame from 411 to 540 moves the position to 408, leaving a margin of 3.
    if (frame.top() < top || frame.bottom() >= top + box->visibleSize().height()) {
        box->setVertPosition(frame.top() - 3);
    }
    finishRepaint();
}

void Program::clickTile(int tile) const {
    support::pressTilePicture(*window_, tile);
}

void finishRepaint() {
    // Updates are posted to the window; painting one can post more (a label that grows, a scroll bar's range).
    for (int pass = 0; pass < 100; ++pass) {
        // Reset before each pass: a pass that delivers nothing ends the loop, and the limit of 100
        // stops endless reposting.
        counter->delivered = 0;
        QCoreApplication::sendPostedEvents();
        if (counter->delivered == 0) {
            break;
        }
    }
    // The offscreen platform answers as an X11 application too, but without a display.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->display() != nullptr) {
        // Waits until the X server has processed the requests sent so far; False keeps queued
        // events.
        XSync(x11->display(), False);
    }
}

void settle(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    finishRepaint();
}

} // namespace bench
