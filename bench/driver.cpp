#include "driver.h"

#include "Unit1.h"
#include "catalogue.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "programstart.h"
#include "scrollbox.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

namespace {

// Counts what the application delivers, to tell when a pass of posted events found nothing left to do.
class DeliveryCounter final : public QObject {
public:
    using QObject::QObject;
    int delivered = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++delivered;
        return QObject::eventFilter(watched, event);
    }
};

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
    if (frame.top() < top || frame.bottom() >= top + box->visibleSize().height()) {
        box->setVertPosition(frame.top() - 3);
    }
    finishRepaint();
}

void Program::clickTile(int tile) const {
    toolkit::Picture* picture = window_->Image[static_cast<std::size_t>(tile)];
    const QPointF local = QRectF(picture->rect()).center();
    const QPointF global = picture->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &release);
}

void finishRepaint() {
    // Updates are posted to the window; painting one can post more (a label that grows, a scroll bar's range).
    for (int pass = 0; pass < 100; ++pass) {
        counter->delivered = 0;
        QCoreApplication::sendPostedEvents();
        if (counter->delivered == 0) {
            break;
        }
    }
    // The offscreen platform answers as an X11 application too, but without a display.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->display() != nullptr) {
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

// Read with the system's own calls: a stream would bring in library pages that the window never touches,
// and they would count as its own.
Resident resident() {
    char status[8192];
    std::size_t size = 0;
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        ssize_t got = 0;
        while (size < sizeof status - 1 && (got = ::read(file, status + size, sizeof status - 1 - size)) > 0) {
            size += static_cast<std::size_t>(got);
        }
        ::close(file);
    }
    status[size] = '\0';
    const auto field = [&status](const char* name) {
        const char* found = std::strstr(status, name);
        return found != nullptr ? std::strtol(found + std::strlen(name), nullptr, 10) : -1L;
    };
    return {field("\nVmRSS:"), field("\nVmHWM:")};
}

int threads() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(tasks);
    return count;
}

} // namespace bench
