#include "visiblestate.h"

#include "accessible.h"
#include "bridgepaths.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

namespace start {

namespace {

// The signal the bridge sends of a state's change, and the state's name as AT-SPI spells it.
constexpr char EventInterface[] = "org.a11y.atspi.Event.Object";
constexpr char StateChanged[] = "StateChanged";
constexpr char Visible[] = "visible";

// An accessible object on the bus as AT-SPI refers to it: the connection that serves it and its path, a
// structure of a string and an object path.
QDBusArgument referenceTo(const QDBusConnection& bus, const QString& path) {
    QDBusArgument reference;
    reference.beginStructure();
    reference << bus.baseService() << QDBusObjectPath(path);
    reference.endStructure();
    return reference;
}

} // namespace

void VisibleState::followScrolling() {
    toolkit::setViewChangeHook(tell);
}

void VisibleState::tell(QWidget* control, bool inView) {
    if (!QAccessible::isActive()) {
        return;
    }
    QDBusConnection bus{QLatin1String(BridgePaths::Connection)};
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!bus.isConnected() || accessible == nullptr) {
        return;
    }
    const QString path = BridgePaths::pathOf(accessible);
    // The bridge's own arguments ("siiv(so)", which a reader's library checks): the state, whether it is now
    // set, a second detail unused, the object itself as the event's data, and the application that sends it.
    QDBusMessage signal = QDBusMessage::createSignal(path, QLatin1String(EventInterface), QLatin1String(StateChanged));
    signal << QLatin1String(Visible) << (inView ? 1 : 0) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(referenceTo(bus, path))))
           << QVariant::fromValue(referenceTo(bus, QLatin1String(BridgePaths::RootPath)));
    bus.send(signal);
}

} // namespace start
