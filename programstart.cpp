#include "programstart.h"

#include "Unit1.h"
#include "bridgeguard.h"
#include "displayloss.h"
#include "keyrelay.h"
#include "screenformat.h"
#include "sessionbus.h"
#include "startup.h"
#include "visiblestate.h"
#include "windowwatch.h"
#include "words.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace start {

namespace {

// The menu of a memo (a read-only text box offers only these two entries; the key to the right of the tab
// stays Qt's) and the menu a right click opens on a scroll bar: the memos', the pages' and the detail pane's.
// The accelerator stands on a letter of the Russian word.
constexpr std::array<toolkit::QtWord, 15> QtWordsInRussian{{
    {"QWidgetTextControl", "&Copy", "&Копировать"},
    {"QWidgetTextControl", "Select All", "Выделить &все"},
    {"QScrollBar", "Scroll here", "Прокрутить сюда"},
    {"QScrollBar", "Left edge", "К левому краю"},
    {"QScrollBar", "Top", "В начало"},
    {"QScrollBar", "Right edge", "К правому краю"},
    {"QScrollBar", "Bottom", "В конец"},
    {"QScrollBar", "Page left", "На страницу влево"},
    {"QScrollBar", "Page up", "На страницу вверх"},
    {"QScrollBar", "Page right", "На страницу вправо"},
    {"QScrollBar", "Page down", "На страницу вниз"},
    {"QScrollBar", "Scroll left", "Прокрутить влево"},
    {"QScrollBar", "Scroll up", "Прокрутить вверх"},
    {"QScrollBar", "Scroll right", "Прокрутить вправо"},
    {"QScrollBar", "Scroll down", "Прокрутить вниз"},
}};

// What a screen reader says of the actions a picture and a page tab offer, and what each does: a picture's press
// is a click that selects its model, its focus brings it into view; a tab's press brings its page in front.
constexpr toolkit::Words WindowWords{
    .pressActionName = "Нажать",
    .pressActionDescription = "Выбрать модель",
    .focusActionName = "Показать",
    .focusActionDescription = "Прокрутить страницу к модели",
    .tabActionName = "Открыть",
    .tabActionDescription = "Показать страницу",
    .qtWords = QtWordsInRussian,
};

// Start-up ends here when the window cannot be shown: one line says why, and nothing that Qt held back.
[[noreturn]] void endStartup(const QByteArray& reason) {
    std::fprintf(stderr, "tarvena: %s\n", reason.constData());
    std::_Exit(1);
}

[[noreturn]] void endStartup(const QString& reason) {
    endStartup(reason.toLocal8Bit());
}

// Qt's accessibility bridge asks for the session bus as soon as anything checks whether a screen reader
// listens; the bus is chosen first, and a line about it waits until the window can be shown.
QByteArray sessionBusNote;

void joinOnlyAnAnsweringSessionBus() {
    const SessionBus bus = chooseSessionBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"), qgetenv("XDG_RUNTIME_DIR"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address);
    sessionBusNote = bus.note;
}

// The least of what the program needs at once: open files (the standard streams, the display's connection,
// the event loop's notifications and both buses take about a dozen, and the libraries open more for a while)
// and address space (about 300 MiB at its peak, most of it the threads' reserves and the libraries). Below
// them Qt fails where it cannot say so: a window that is never painted, or a wait for a thread that never
// starts.
constexpr rlim_t LeastOpenFiles = 24;
constexpr rlim_t LeastAddressSpace = rlim_t{512} << 20;

void refuseTightLimits() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < LeastOpenFiles) {
        endStartup(QStringLiteral("the program may open only %1 files at once (ulimit -n); it needs %2")
                       .arg(files.rlim_cur)
                       .arg(LeastOpenFiles));
    }
    for (const auto& [limit, option] : {std::pair{RLIMIT_AS, "-v"}, std::pair{RLIMIT_DATA, "-d"}}) {
        rlimit memory{};
        if (::getrlimit(limit, &memory) == 0 && memory.rlim_cur != RLIM_INFINITY &&
            memory.rlim_cur < LeastAddressSpace) {
            endStartup(QStringLiteral("the program may use only %1 KiB of memory (ulimit %2); it needs %3 KiB")
                           .arg(memory.rlim_cur >> 10)
                           .arg(QLatin1String(option))
                           .arg(LeastAddressSpace >> 10));
        }
    }
}

// Whether Qt is told to end the program at a warning (or a critical message): such a message cannot wait.
bool endsTheProgram(QtMsgType type) {
    const char* variable = type == QtWarningMsg    ? "QT_FATAL_WARNINGS"
                           : type == QtCriticalMsg ? "QT_FATAL_CRITICALS"
                                                   : nullptr;
    if (variable == nullptr || qEnvironmentVariableIsEmpty(variable)) {
        return false;
    }
    bool number = false;
    const int count = qEnvironmentVariableIntValue(variable, &number);
    return !number || count != 0;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A runtime folder Qt would create, or complain of, is not handed to it: Qt creates one when it is not set
// or names a folder that is missing, warns when it is not this user's alone, and in either case falls back
// to creating one in the temporary folder. The program needs none (the session bus is chosen by then), so
// while the application is made Qt is given paths that are no folder for both: it creates nothing, finds
// nothing there, and what it says of those paths is not repeated.
constexpr char NoFolder[] = "/dev/null";
std::optional<QByteArray> temporaryFolder;

bool usableRuntimeFolder(const QByteArray& folder) {
    struct stat info {};
    return !folder.isEmpty() && ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

void keepQtOutOfUnusableRuntimeFolder() {
    if (usableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    if (endsTheProgram(QtWarningMsg)) {
        // Qt, told to end at its first warning, would end warning of the folder.
        endStartup(QStringLiteral("Qt would warn that the runtime folder (XDG_RUNTIME_DIR=%1) is no folder of this "
                                  "user's alone, and it is told to end at its first warning (QT_FATAL_WARNINGS)")
                       .arg(quoted(qEnvironmentVariable("XDG_RUNTIME_DIR"))));
    }
    temporaryFolder = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", NoFolder);
    qputenv("TMPDIR", NoFolder);
}

// Once the application is made, the temporary folder is the session's again.
void restoreTemporaryFolder() {
    if (!temporaryFolder) {
        return;
    }
    if (temporaryFolder->isEmpty()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", *temporaryFolder);
    }
    temporaryFolder.reset();
}

bool aboutNoFolder(const QString& message) {
    return temporaryFolder && message.startsWith(QStringLiteral("QStandardPaths: ")) &&
           message.contains(QLatin1String(NoFolder));
}

// What Qt says while it connects to the display and the window is made, held back until it is known whether
// the window can be shown.
std::vector<std::pair<QtMsgType, QString>> startupMessages;
QtMessageHandler defaultHandler = nullptr;

// The least colour depth the window is drawn at: Qt has no image format for fewer bits, and paints nothing.
constexpr int LeastColorDepth = 15;

// The bytes of a pixel in the window's image at most: Qt paints windows of every depth in 32 bits.
constexpr int BytesPerPixel = 4;

// The platform plug-ins that show the window on a display a user sits at. The others Qt has serve no one
// (offscreen, minimal), a framebuffer or an EGL device of the console, or anyone on the network (vnc).
bool showsToAUser(QByteArrayView platform) {
    const qsizetype options = platform.indexOf(':');
    const QByteArrayView name = options < 0 ? platform : platform.first(options);
    return name == "xcb" || name.startsWith("wayland");
}

// Qt would start the plug-in asked for before anything could check it, and a plug-in such as vnc opens a
// server at once; so the names are checked first. The line repeats the setting byte for byte, as it was
// given in the locale's encoding.
void refusePlatformsWithoutAUser() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    for (const QByteArray& platform : asked.split(';')) {
        if (!platform.isEmpty() && !showsToAUser(platform)) {
            endStartup("the platform plug-in \"" + platform + "\" (QT_QPA_PLATFORM=\"" + asked +
                       "\") shows the window to no one at this computer; it is shown with \"xcb\" or \"wayland\"");
        }
    }
}

// Why the X display cannot be used.
QString displayFailure() {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("no display to show the window on (DISPLAY is not set)");
    }
    return QStringLiteral("the display %1 cannot be used").arg(quoted(display));
}

// Why Qt could not start: the platform plug-in that was asked for, or the display it was to connect to.
QString startupFailure(const QString& fatal) {
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QStringList platforms = asked.split(QLatin1Char(';'));
    const bool askedForX = asked.isEmpty() || std::any_of(platforms.begin(), platforms.end(), [](const QString& name) {
                               return name.section(QLatin1Char(':'), 0, 0) == QStringLiteral("xcb");
                           });
    if (!askedForX) {
        static const QRegularExpression notFound(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
        for (const auto& [type, message] : startupMessages) {
            if (const QRegularExpressionMatch match = notFound.match(message); match.hasMatch()) {
                return QStringLiteral("there is no platform plug-in %1 (QT_QPA_PLATFORM=%2) to show the window with")
                    .arg(quoted(match.captured(1)), quoted(asked));
            }
        }
        return QStringLiteral("the platform plug-in %1 (QT_QPA_PLATFORM) cannot start: %2")
            .arg(quoted(asked), fatal.section(QLatin1Char('\n'), 0, 0).trimmed());
    }
    return displayFailure();
}

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (aboutNoFolder(message)) {
        return;
    }
    if (type == QtFatalMsg) {
        // Without a display Qt would print several lines and abort with a core dump; one line says it all.
        endStartup(startupFailure(message));
    }
    if (saysTheConnectionBroke(message)) {
        // The X library would say two lines more before it ends the program.
        endStartup(displayFailure());
    }
    if (endsTheProgram(type)) {
        defaultHandler(type, context, message);
        return;
    }
    startupMessages.emplace_back(type, message);
}

// Why the window's screen cannot show it, or nothing.
QString screenProblem(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return QStringLiteral("the platform plug-in %1 offers no screen to show the window on")
            .arg(quoted(QGuiApplication::platformName()));
    }
    // A scale of 0, below 0, not a number, or so far out that the screen has no size left or more than a
    // widget can have.
    const qreal scale = screen->devicePixelRatio();
    // Counted wide: at such a scale the screen's size overflows an int.
    const QRect geometry = screen->geometry();
    const auto measurable = [](int first, int last) {
        const long long length = static_cast<long long>(last) - first + 1;
        return length > 0 && length <= QWIDGETSIZE_MAX;
    };
    // A scale at which a line of the window's text is less than a pixel high leaves nothing of the window
    // to read, and one at which the window's image at its largest has more bytes than an int counts cannot
    // be painted: Qt's raster engine counts the bytes of an image it draws into with an int.
    const qreal line = window.fontMetrics().height() * scale;
    const qreal largestImage = window.maximumWidth() * scale * window.maximumHeight() * scale * BytesPerPixel;
    if (!std::isfinite(scale) || scale <= 0 || !measurable(geometry.left(), geometry.right()) ||
        !measurable(geometry.top(), geometry.bottom()) || !(line >= 1) ||
        !(largestImage <= std::numeric_limits<int>::max())) {
        QStringList settings;
        for (const char* setting : {"QT_SCALE_FACTOR", "QT_FONT_DPI"}) {
            if (const QString asked = qEnvironmentVariable(setting); !asked.isEmpty()) {
                settings << QStringLiteral("%1=%2").arg(QLatin1String(setting), quoted(asked));
            }
        }
        return QStringLiteral("no window can be shown at a scale factor of %1%2")
            .arg(scale)
            .arg(settings.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(settings.join(QStringLiteral(", "))));
    }
    if (screen->depth() < LeastColorDepth) {
        return QStringLiteral("the screen has %1-bit colour; the window needs %2-bit colour or more")
            .arg(screen->depth())
            .arg(LeastColorDepth);
    }
    return {};
}

// Once the screen is known to show the window, what Qt said meanwhile is said after all.
void releaseStartupMessages() {
    qInstallMessageHandler(defaultHandler);
    for (const auto& [type, message] : startupMessages) {
        qt_message_output(type, QMessageLogContext(), message);
    }
    startupMessages.clear();
}

} // namespace

void prepareApplication() {
    // A write to a display or bus that has gone away would end the program by a signal, without a word;
    // ignored, the write fails and Qt says in one line that the connection broke.
    std::signal(SIGPIPE, SIG_IGN);
    refusePlatformsWithoutAUser();
    refuseTightLimits();
    guardTheConnection("tarvena: " + displayFailure().toLocal8Bit() + '\n');
    joinOnlyAnAnsweringSessionBus();
    keepQtOutOfUnusableRuntimeFolder();
    // The window has its own fixed style; Qt would only warn that another one asked for is not there.
    qunsetenv("QT_STYLE_OVERRIDE");
    defaultHandler = qInstallMessageHandler(holdStartupMessage);
}

void setUpApplication() {
    connectionMade();
    toolkit::startApplication(WindowWords);
    BridgeGuard::guardTheBridge();
    VisibleState::followScrolling();
    KeyRelay::relayKeys();
}

void showWindow(TForm1& window) {
    restoreTemporaryFolder();
    if (const QString problem = screenProblem(window); !problem.isEmpty()) {
        endStartup(problem);
    }
    // Before the window's native window is made, which takes the default format.
    paintInThirtyTwoBits(*window.screen());
    releaseStartupMessages();
    windowShown();
    if (!sessionBusNote.isEmpty()) {
        std::fprintf(stderr, "tarvena: %s\n", sessionBusNote.constData());
    }
    if (!window.fitsScreen()) {
        const QSize least = window.leastOuterSize();
        const QRect area = window.screenWorkArea();
        std::fprintf(stderr,
                     "tarvena: the window needs at least %d x %d pixels, more than the screen's work area of %d x %d; "
                     "it stands at the top of the screen\n",
                     least.width(), least.height(), area.width(), area.height());
    }
    auto* watch = new WindowWatch(window);
    QCoreApplication::instance()->installNativeEventFilter(watch);
    QObject::connect(&window, &QObject::destroyed, [watch] { delete watch; });
    window.show();
}

} // namespace start
