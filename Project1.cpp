// The program entry: one application, one window, the event loop.

#include "Unit1.h"

#include "startup.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt's accessibility bridge asks for the session bus as soon as anything checks whether a screen reader
// listens. Where there is none, the D-Bus library would launch one of its own: a bus daemon that outlives
// the program and its address written under the home folder. The program joins a bus that exists and
// starts none. The library finds one by the address it is given or else by the bus socket in the runtime
// folder, which it takes only when it is a socket of this user's; where neither is there, the address is
// set to one that names no transport, so the library connects nowhere and the bridge stays off.
void joinOnlyAnExistingSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return;
    }
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    if (!runtimeFolder.isEmpty() && ::lstat((runtimeFolder + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
        bus.st_uid == ::getuid()) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// What Qt says while it connects to the display, held back until it is known whether the display answers.
std::vector<std::pair<QtMsgType, QString>> startupMessages;
QtMessageHandler defaultHandler = nullptr;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        startupMessages.emplace_back(type, message);
        return;
    }
    // Without a display Qt would print several lines and abort with a core dump; one line says it all.
    static_cast<void>(context);
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fputs("tarvena: no display to show the window on (DISPLAY is not set)\n", stderr);
    } else {
        std::fprintf(stderr, "tarvena: the display \"%s\" cannot be used\n", display.constData());
    }
    std::_Exit(1);
}

} // namespace

int main(int, char* argv[]) {
    // The program takes no command line, not even Qt's own options: the application sees its name alone.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};

    joinOnlyAnExistingSessionBus();
    defaultHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication application(argumentCount, arguments);
    qInstallMessageHandler(defaultHandler);
    for (const auto& [type, message] : startupMessages) {
        qt_message_output(type, QMessageLogContext(), message);
    }
    startupMessages.clear();

    toolkit::startApplication();

    TForm1 window;
    window.show();
    return QApplication::exec();
}
