// The program entry: one application, one window, the event loop.

#include "Unit1.h"

#include "style.h"

#include <QApplication>

#include <dlfcn.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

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

// Fontconfig comes with Qt's own libraries; it is looked up there rather than built against.
void loadFontConfiguration() {
    if (auto* initialise = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit"))) {
        initialise();
    }
}

} // namespace

int main(int, char* argv[]) {
    // The program takes no command line, not even Qt's own options: the application sees its name alone.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};

    // Blocks of 64 KiB and more, a tile picture (128 x 128 pixels) and the decoded GIF it is scaled from
    // among them, get pages of their own that go back to the system when freed, instead of staying in the
    // heap of whichever thread decoded them.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    // One heap for the main thread and one for all others, fontconfig's and the picture threads': a heap
    // of its own for each would keep what it once held.
    mallopt(M_ARENA_MAX, 2);
    // Fontconfig reads its whole configuration before the first font can be matched, a good part of the
    // start. It does so on a thread of its own while the application connects to the display.
    std::thread fontConfiguration(loadFontConfiguration);

    defaultHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication application(argumentCount, arguments);
    qInstallMessageHandler(defaultHandler);
    for (const auto& [type, message] : startupMessages) {
        qt_message_output(type, QMessageLogContext(), message);
    }
    startupMessages.clear();
    // Everything the program needs is built in or already loaded with the platform. Without this, reading
    // the window icon would list the plug-in folders and load every image format plug-in to ask whether
    // it reads PNG.
    QCoreApplication::setLibraryPaths({});

    toolkit::applyFixedStyle();

    fontConfiguration.join();
    TForm1 window;
    window.show();
    return QApplication::exec();
}
