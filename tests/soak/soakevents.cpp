/*
 * Draws random input for the window and puts it into words for a report. draw() picks a kind by
 * weight and fills the fields that kind uses, while the rest keep their defaults; positions come
 * from the model's current height and tabs. The choices all take their numbers from one random
 * engine, so adding, dropping or reordering a draw changes what follows for the same seed. The
 * model must be up to date before each draw, or points may fall outside the window.
 */
#include "soakevents.h"

namespace soak {

QString Event::describe() const {
    const QString modifiers = QStringLiteral(" modifiers 0x%1").arg(keys.toInt(), 0, 16);
    switch (kind) {
    case Kind::Click:
        return QStringLiteral("click at %1,%2").arg(point.x()).arg(point.y());
    case Kind::PageSwitch:
        return QStringLiteral("click on the tab at %1,%2").arg(point.x()).arg(point.y());
    case Kind::Wheel:
        return QStringLiteral("wheel angle %1,%2 at %3,%4 buttons 0x%5")
                   .arg(angle.x())
                   .arg(angle.y())
                   .arg(point.x())
                   .arg(point.y())
                   .arg(buttons.toInt(), 0, 16) +
               modifiers;
    case Kind::Tab:
        return QStringLiteral("Tab");
    case Kind::ShiftTab:
        return QStringLiteral("Shift+Tab");
    case Kind::Typing:
        return QStringLiteral("key 0x%1 text \"%2\"").arg(key, 0, 16).arg(typed) + modifiers;
    case Kind::Resize:
        return QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
    }
    return {};
}

// Both ends are included and low must not exceed high: with high one below low the span would be
// zero and the remainder undefined. For uniform(-1000, 1000) the span is 2001, and a draw of 2005
// gives -1000 + 4 = -996. Computing the span in long long keeps a wide range from overflowing int.
int EventGenerator::uniform(int low, int high) {
    const auto span = static_cast<std::uint64_t>(static_cast<long long>(high) - low + 1);
    return static_cast<int>(low + static_cast<long long>(next() % span));
}

QPoint EventGenerator::anywhere(const Model& model) {
    // Braces evaluate their arguments from left to right, so x is drawn before y with every
    // compiler; in a plain call the order would be open.
    return {uniform(0, ClientWidth - 1), uniform(0, model.height - 1)};
}

// About 60% of the points fall in the page area, 10% in the strip above it, 15% in the detail pane
// and 15% anywhere.
QPoint EventGenerator::clickPoint(const Model& model) {
    const int where = uniform(0, 99);
    if (where < 60) {
        const QPoint page = support::PageAreaOrigin;
        return {uniform(page.x(), page.x() + support::PageWidth - 1),
                uniform(page.y(), model.height - support::PageBottomInset - 1)};
    }
    if (where < 70) {
        return {uniform(0, PageControlWidth - 1), uniform(0, support::PageAreaOrigin.y() - 1)};
    }
    if (where < 85) {
        return {uniform(PageControlWidth, ClientWidth - 1), uniform(0, model.height - 1)};
    }
    return anywhere(model);
}

std::int32_t EventGenerator::wheelDelta(Event& event) {
    const int how = uniform(0, 99);
    if (how < 55) {
        event.favoured = uniform(0, static_cast<int>(FavouredDeltas.size()) - 1);
        return FavouredDeltas[static_cast<std::size_t>(event.favoured)];
    }
    if (how < 80) {
        return uniform(-1000, 1000);
    }
    // The low 32 bits are read as a signed number, so 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(next()));
}

Qt::KeyboardModifiers EventGenerator::someModifiers() {
    Qt::KeyboardModifiers keys;
    keys.setFlag(Qt::ShiftModifier, chance(20));
    keys.setFlag(Qt::ControlModifier, chance(15));
    return keys;
}

Event EventGenerator::draw(const Model& model) {
    Event event;
    // The bounds below are cumulative: 42% clicks, 25% wheel turns, 5% Tab, 5% Shift+Tab, 9%
    // typing, 7% page switches and 7% resizes.
    const int roll = uniform(0, 99);
    if (roll < 42) {
        event.kind = Kind::Click;
        event.point = clickPoint(model);
    } else if (roll < 67) {
        event.kind = Kind::Wheel;
        event.point = anywhere(model);
        const std::int32_t delta = wheelDelta(event);
        event.keys = someModifiers();
        const int shape = uniform(0, 99);
        if (shape < 80) {
            event.angle = QPoint(chance(10) ? uniform(-240, 240) : 0, delta);
        } else if (shape < 92) {
            // A vertical wheel turned with Alt held arrives as a horizontal one.
            event.angle = QPoint(delta, 0);
            event.keys |= Qt::AltModifier;
        } else {
            event.angle = QPoint(delta, 0);
        }
        if (chance(10)) {
            event.buttons = chance(50) ? Qt::LeftButton : Qt::RightButton;
        }
    } else if (roll < 72) {
        event.kind = Kind::Tab;
    } else if (roll < 77) {
        event.kind = Kind::ShiftTab;
    } else if (roll < 86) {
        event.kind = Kind::Typing;
        drawTyping(event);
    } else if (roll < 93) {
        event.kind = Kind::PageSwitch;
        const QRect tab = model.tabs[static_cast<std::size_t>(uniform(0, 2))];
        // QRect's right() and bottom() are the last column and row inside, which suits the closed
        // range of uniform(). An empty tab rectangle would break its precondition.
        event.point = {uniform(tab.left(), tab.right()), uniform(tab.top(), tab.bottom())};
    } else {
        event.kind = Kind::Resize;
        const int how = uniform(0, 99);
        // About 60% lie within the allowed heights, 20% below them and 20% above, so requests
        // beyond both limits occur.
        const int height = how < 60   ? uniform(MinClientHeight, MaxClientHeight)
                           : how < 80 ? uniform(0, MinClientHeight - 1)
                                      : uniform(MaxClientHeight + 1, 3000);
        event.size = QSize(chance(70) ? ClientWidth : uniform(0, 3000), height);
    }
    return event;
}

void EventGenerator::drawTyping(Event& event) {
    static const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    constexpr std::array<Qt::Key, 16> commands{Qt::Key_Tab,       Qt::Key_Backtab,  Qt::Key_Space,  Qt::Key_Return,
                                               Qt::Key_Backspace, Qt::Key_Delete,   Qt::Key_Left,   Qt::Key_Right,
                                               Qt::Key_Up,        Qt::Key_Down,     Qt::Key_Home,   Qt::Key_End,
                                               Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_Insert};
    event.keys = someModifiers();
    const int how = uniform(0, 99);
    if (how < 40) {
        const int letter = uniform(0, 25);
        event.key = Qt::Key_A + letter;
        const QChar typed(QLatin1Char(static_cast<char>('a' + letter)));
        event.typed = event.keys.testFlag(Qt::ShiftModifier) ? typed.toUpper() : typed;
    } else if (how < 55) {
        const QChar typed = cyrillic.at(uniform(0, static_cast<int>(cyrillic.size()) - 1));
        // The key code is that of the capital letter whether or not Shift is held: ф, U+0444,
        // gives 0x424.
        event.key = typed.toUpper().unicode();
        event.typed = event.keys.testFlag(Qt::ShiftModifier) ? typed.toUpper() : typed;
    } else if (how < 65) {
        const int digit = uniform(0, 9);
        event.key = Qt::Key_0 + digit;
        event.typed = QString::number(digit);
    } else {
        event.key = commands[static_cast<std::size_t>(uniform(0, static_cast<int>(commands.size()) - 1))];
        if (event.key == Qt::Key_Space) {
            event.typed = QStringLiteral(" ");
        } else if (event.key == Qt::Key_Return) {
            event.typed = QStringLiteral("\r");
        }
    }
    // This comes after the branches so that it covers letters, digits, Space and Return alike:
    // with Ctrl held the key goes out without text.
    if (event.keys.testFlag(Qt::ControlModifier)) {
        event.typed.clear();
    }
}

} // namespace soak
