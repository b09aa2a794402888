#pragma once

// The wait for a window to stop changing, by the X server's damage reports on it: the harness's xsettle and
// the benchmark's launcher both wait this way.

#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace harness {

using Clock = std::chrono::steady_clock;

// What the events taken off the display's queue showed.
enum class Seen { Nothing, Change, End };

struct Quiet {
    // The quiet came, or the watched window ended, before the deadline.
    bool settled = false;
    std::optional<Clock::time_point> lastChange;
};

// Takes the display's events as they come through drain, which says what they showed, until `quiet` has
// passed since the last change, drain sees the end, or the deadline comes. Without a change before the call
// (lastChange), the wait lasts until a change and the quiet after it, or until the deadline.
template <typename Drain>
[[nodiscard]] Quiet waitUntilQuiet(Display* display, Clock::duration quiet, Clock::time_point deadline,
                                   std::optional<Clock::time_point> lastChange, const Drain& drain) {
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        const Seen seen = drain();
        const Clock::time_point now = Clock::now();
        if (seen == Seen::End) {
            return {true, lastChange};
        }
        if (seen == Seen::Change) {
            lastChange = now;
        }
        if (lastChange && now - *lastChange >= quiet) {
            return {true, lastChange};
        }
        if (now >= deadline) {
            return {false, lastChange};
        }
        const Clock::time_point until = lastChange ? std::min(*lastChange + quiet, deadline) : deadline;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        poll(&connection, 1, static_cast<int>(left) + 1);
    }
}

} // namespace harness
