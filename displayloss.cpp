#include "displayloss.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace start {

namespace {

// The signals of a crash inside Qt while it connects.
constexpr std::array<int, 2> CrashSignals{SIGSEGV, SIGBUS};
std::array<struct sigaction, CrashSignals.size()> crashHandlersBefore{};
bool guarded = false;

// The line that ends the start, made beforehand: a signal handler can only write it.
QByteArray startFailure;
bool shown = false;
QtMessageHandler handlerBefore = nullptr;

void sayTheConnectionBroke() {
    std::fprintf(stderr, "tarvena: the connection to the display \"%s\" broke; the X server has gone away\n",
                 qgetenv("DISPLAY").constData());
}

[[noreturn]] void sayTheStartFailed(int) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, startFailure.constData(), startFailure.size());
    _exit(EXIT_FAILURE);
}

// The X library calls this when its connection breaks, and ends the program itself if it returns. Its own
// handler says two lines; Qt's, while set, says one and then hands over to it.
int sayTheDisplayWentAway(Display*) {
    if (shown) {
        sayTheConnectionBroke();
    } else {
        std::fputs(startFailure.constData(), stderr);
    }
    std::exit(EXIT_FAILURE);
}

bool connectionBroke() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->connection() != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

void sayWhatTheUserNeeds(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && saysTheConnectionBroke(message)) {
        sayTheConnectionBroke();
        return;
    }
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.xcb") == 0 && connectionBroke()) {
        return;
    }
    handlerBefore(type, context, message);
}

} // namespace

void guardTheConnection(const QByteArray& failure) {
    startFailure = failure;
    struct sigaction crash = {};
    crash.sa_handler = sayTheStartFailed;
    sigemptyset(&crash.sa_mask);
    for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
        sigaction(CrashSignals[i], &crash, &crashHandlersBefore[i]);
    }
    XSetIOErrorHandler(sayTheDisplayWentAway);
    guarded = true;
}

bool saysTheConnectionBroke(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

void connectionMade() {
    if (!guarded) {
        return;
    }
    guarded = false;
    for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
        sigaction(CrashSignals[i], &crashHandlersBefore[i], nullptr);
    }
    // Qt set its own handler while it connected; this one takes its place again.
    XSetIOErrorHandler(sayTheDisplayWentAway);
}

void windowShown() {
    shown = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        handlerBefore = qInstallMessageHandler(sayWhatTheUserNeeds);
    }
}

} // namespace start
