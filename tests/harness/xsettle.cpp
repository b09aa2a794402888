// Waits until a window has stopped changing, by the X server's damage reports on it:
//   xsettle WINDOW QUIET_MS TIMEOUT_MS
// It watches the window, prints "ready", and waits for a line on its input: the caller acts on the program
// in between. From then on it ends with status 0 as soon as QUIET_MS have passed without a report, and with
// status 3 when the window still changes after TIMEOUT_MS. Reports that came while the caller acted count
// as the last change at the moment the line arrived. A window that is gone changes no more: status 0.

#include "damagequiet.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

bool windowGone = false;

int noteError(Display*, XErrorEvent*) {
    windowGone = true;
    return 0;
}

// Takes every pending damage report off the queue and empties the damage; whether there was one.
bool drainDamage(Display* display, int damageEvent, Damage damage) {
    bool seen = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damageEvent + XDamageNotify) {
            seen = true;
        }
    }
    if (seen) {
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
    }
    return seen;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: xsettle WINDOW QUIET_MS TIMEOUT_MS\n", stderr);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const auto quiet = std::chrono::milliseconds(std::atoi(argv[2]));
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[3]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("xsettle: cannot open the display\n", stderr);
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (XDamageQueryExtension(display, &damageEvent, &damageError) == 0) {
        std::fputs("xsettle: the display has no damage extension\n", stderr);
        return 2;
    }
    XSetErrorHandler(noteError);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);

    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
        return 2;
    }
    // Reports that came while the caller acted count as a change at this moment.
    const harness::Clock::time_point start = harness::Clock::now();
    XSync(display, False);
    const harness::Quiet quietness =
        harness::waitUntilQuiet(display, quiet, start + timeout, start, [display, damageEvent, damage] {
            const bool changed = drainDamage(display, damageEvent, damage);
            if (windowGone) {
                return harness::Seen::End;
            }
            return changed ? harness::Seen::Change : harness::Seen::Nothing;
        });
    return quietness.settled ? 0 : 3;
}
