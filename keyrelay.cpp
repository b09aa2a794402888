#include "keyrelay.h"

#include "bridgepaths.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QKeyEvent>
#include <QTimer>

#include <array>

#include <xcb/xproto.h>

namespace start {

namespace {

// Where the registry hears of a key and answers whether a reader took it.
constexpr char Registry[] = "org.a11y.atspi.Registry";
constexpr char DeviceEventsPath[] = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr char DeviceEventsInterface[] = "org.a11y.atspi.DeviceEventController";
constexpr char NotifyListeners[] = "NotifyListenersSync";

// Where the registry says that a reader starts or stops listening to events.
constexpr char RegistryPath[] = "/org/a11y/atspi/registry";
constexpr std::array<const char*, 2> ListenerSignals{"EventListenerRegistered", "EventListenerDeregistered"};

// The bit X sets in an event's type when a client sent the event.
constexpr quint8 SentByAClient = 0x80;

// The registry waits three seconds for each reader that listens to keys, and after that no more for a reader
// that did not answer until it answers again; a little beyond that, the registry itself has not answered and
// the key is handed on.
constexpr int AnswerWait = 3500;

// What the registry is told of a key: pressed or let go.
constexpr quint32 KeyPressed = 0;
constexpr quint32 KeyReleased = 1;

// The names readers know keys by that type no text, as X names them; the keypad's have names of their own
// (null: the keypad's key is named by its text like any other).
struct KeyName final {
    Qt::Key key;
    const char* name;
    const char* keypadName;
};
constexpr std::array<KeyName, 20> KeyNames{{
    {Qt::Key_Tab, "Tab", "Tab"},
    {Qt::Key_Backtab, "Backtab", "Backtab"},
    {Qt::Key_Control, "Control_L", "Control_L"},
    {Qt::Key_Left, "Left", "KP_Left"},
    {Qt::Key_Right, "Right", "KP_Right"},
    {Qt::Key_Up, "Up", "KP_Up"},
    {Qt::Key_Down, "Down", "KP_Down"},
    {Qt::Key_Return, "Return", "Return"},
    {Qt::Key_Enter, "Return", "Return"},
    {Qt::Key_Backspace, "BackSpace", "BackSpace"},
    {Qt::Key_Delete, "Delete", "Delete"},
    {Qt::Key_PageUp, "Page_Up", "KP_Page_Up"},
    {Qt::Key_PageDown, "Page_Down", "KP_Page_Down"},
    {Qt::Key_Home, "Home", "KP_Home"},
    {Qt::Key_End, "End", "KP_End"},
    {Qt::Key_Escape, "Escape", "Escape"},
    {Qt::Key_Space, "space", "space"},
    {Qt::Key_CapsLock, "Caps_Lock", "Caps_Lock"},
    {Qt::Key_NumLock, "Num_Lock", "Num_Lock"},
    {Qt::Key_Insert, "Insert", "Insert"},
}};
// The keypad's 5 without Num Lock, which the keypad alone has.
constexpr char KeypadMiddle[] = "KP_Begin";

// The modifiers a reader is told of, each as the bit the registry knows it by; a modifier key itself is told
// without its own modifier.
struct ModifierBit final {
    Qt::KeyboardModifier modifier;
    Qt::Key ownKey;
    int bit;
};
constexpr std::array<ModifierBit, 4> ModifierBits{{
    {Qt::ShiftModifier, Qt::Key_Shift, 0},
    {Qt::ControlModifier, Qt::Key_Control, 2},
    {Qt::AltModifier, Qt::Key_Alt, 3},
    {Qt::MetaModifier, Qt::Key_Meta, 4},
}};
// Caps Lock, which Qt counts among no modifiers: X's lock mask among the native ones, the registry's bit.
constexpr quint32 XLockMask = 1U << 1;
constexpr int ShiftLockBit = 1;

QString nameOf(const QKeyEvent& key) {
    const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
    for (const KeyName& known : KeyNames) {
        if (key.key() == known.key) {
            return QLatin1String(keypad ? known.keypadName : known.name);
        }
    }
    if (keypad && key.key() == Qt::Key_Clear) {
        return QLatin1String(KeypadMiddle);
    }
    return key.text();
}

qint32 modifiersOf(const QKeyEvent& key) {
    qint32 bits = 0;
    for (const ModifierBit& modifier : ModifierBits) {
        if (key.modifiers().testFlag(modifier.modifier) && key.key() != modifier.ownKey) {
            bits |= 1 << modifier.bit;
        }
    }
    if ((key.nativeModifiers() & XLockMask) != 0) {
        bits |= 1 << ShiftLockBit;
    }
    return bits;
}

// A key as the registry reads it: whether pressed or let go, its key symbol and the keyboard's code of the
// key, the modifiers, when, its name and whether that name is text a reader may echo. The time is the wall
// clock's milliseconds, of which the 32-bit field holds the low bits.
QDBusArgument deviceEvent(const QKeyEvent& key) {
    const QString name = nameOf(key);
    QDBusArgument event;
    event.beginStructure();
    event << (key.type() == QEvent::KeyPress ? KeyPressed : KeyReleased) << static_cast<qint32>(key.nativeVirtualKey())
          << static_cast<qint32>(key.nativeScanCode()) << modifiersOf(key)
          << static_cast<qint32>(QDateTime::currentMSecsSinceEpoch()) << name << !name.isEmpty();
    event.endStructure();
    return event;
}

} // namespace

KeyRelay::KeyRelay(QObject* application)
    : QObject(application) {}

KeyRelay::~KeyRelay() {
    QAccessible::removeActivationObserver(this);
}

void KeyRelay::relayKeys() {
    auto* relay = new KeyRelay(QCoreApplication::instance());
    QAccessible::installActivationObserver(relay);
    QCoreApplication::instance()->installNativeEventFilter(relay);
}

void KeyRelay::accessibilityActiveChanged(bool active) {
    if (active) {
        // The bridge installs its own filter as it starts to serve the bus, after this call.
        QTimer::singleShot(0, this, &KeyRelay::standInFront);
    }
}

void KeyRelay::standInFront() {
    QCoreApplication::instance()->installEventFilter(this);
    QDBusConnection bus{QLatin1String(BridgePaths::Connection)};
    if (!bus.isConnected()) {
        return;
    }
    for (const char* signal : ListenerSignals) {
        // Connecting twice to the same slot leaves one connection.
        bus.connect(QLatin1String(Registry), QLatin1String(RegistryPath), QLatin1String(Registry),
                    QLatin1String(signal), this, SLOT(listenersChanged()));
    }
}

bool KeyRelay::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // The bridge may have put its filter in front since the last key, and X's keys reach the filters only
    // after this, with no other event between.
    if (eventType == "xcb_generic_event_t" && QAccessible::isActive()) {
        const quint8 type = static_cast<const xcb_generic_event_t*>(message)->response_type & ~SentByAClient;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            QCoreApplication::instance()->installEventFilter(this);
        }
    }
    return false;
}

void KeyRelay::listenersChanged() {
    // The bridge hears of the same change and reinstalls its filter as it does, before or after this runs.
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(0, this, &KeyRelay::standInFront);
}

bool KeyRelay::eventFilter(QObject* target, QEvent* event) {
    // What this relay hands on itself is posted, not spontaneous, and the bridge lets it pass too.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !event->spontaneous()) {
        return false;
    }
    const bool listened =
        QAccessible::isActive() && QDBusConnection(QLatin1String(BridgePaths::Connection)).isConnected();
    if (!listened && held_.empty()) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    const quint64 serial = firstSerial_ + held_.size();
    held_.push_back({target, std::unique_ptr<QKeyEvent>(key->clone()), listened ? Fate::Unknown : Fate::HandOn});
    if (listened) {
        ask(*key, serial);
    } else {
        // Keys held before still go first.
        handOnDecided();
    }
    return true;
}

void KeyRelay::ask(const QKeyEvent& key, quint64 serial) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(Registry), QLatin1String(DeviceEventsPath),
                                       QLatin1String(DeviceEventsInterface), QLatin1String(NotifyListeners));
    message << QVariant::fromValue(deviceEvent(key));
    auto* answer = new QDBusPendingCallWatcher(
        QDBusConnection(QLatin1String(BridgePaths::Connection)).asyncCall(message, AnswerWait), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, serial](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        // Without an answer, in time or at all, the key is the program's.
        decide(serial, reply.isValid() && reply.value() ? Fate::Drop : Fate::HandOn);
        call->deleteLater();
    });
}

void KeyRelay::decide(quint64 serial, Fate fate) {
    if (serial < firstSerial_ || serial - firstSerial_ >= held_.size()) {
        return;
    }
    held_[serial - firstSerial_].fate = fate;
    handOnDecided();
}

void KeyRelay::handOnDecided() {
    while (!held_.empty() && held_.front().fate != Fate::Unknown) {
        HeldKey& first = held_.front();
        if (first.fate == Fate::HandOn && first.target != nullptr) {
            QCoreApplication::postEvent(first.target, first.key.release());
        }
        held_.pop_front();
        ++firstSerial_;
    }
}

} // namespace start
