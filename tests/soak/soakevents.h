#pragma once

// The soak's random events: what kinds there are, how each is told in a report, and the generator that
// draws them from a seed, so that one seed always gives the same run.

#include "soakmodel.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <limits>
#include <random>

namespace soak {

// The wheel deltas drawn more often than the rest of the signed 32-bit range.
inline constexpr std::array<std::int32_t, 9> FavouredDeltas{
    0, 1, -1, 119, -119, 120, -120, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};

enum class Kind { Click, Wheel, Tab, ShiftTab, Typing, PageSwitch, Resize };
inline constexpr int KindCount = 7;
inline constexpr std::array<const char*, KindCount> KindNames{"click",  "wheel",       "Tab",   "Shift+Tab",
                                                              "typing", "page switch", "resize"};

// One event as drawn, kept to be told when a check fails.
struct Event {
    Kind kind = Kind::Click;
    QPoint point;
    QPoint angle;
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
    int key = 0;
    QString typed;
    QSize size;
    // The place of a wheel delta among FavouredDeltas, or -1.
    int favoured = -1;

    [[nodiscard]] QString describe() const;
};

class EventGenerator {
public:
    explicit EventGenerator(std::uint64_t seed)
        : random_(seed) {}

    // The next event, for a window of the model's height and tabs.
    [[nodiscard]] Event draw(const Model& model);
    // How many events the next burst of input holds before the window may repaint.
    [[nodiscard]] int burstLength() { return uniform(1, 24); }

private:
    std::uint64_t next() { return random_(); }
    int uniform(int low, int high);
    bool chance(int percent) { return uniform(0, 99) < percent; }

    QPoint anywhere(const Model& model);
    QPoint clickPoint(const Model& model);
    std::int32_t wheelDelta(Event& event);
    Qt::KeyboardModifiers someModifiers();
    void drawTyping(Event& event);

    std::mt19937_64 random_;
};

} // namespace soak
