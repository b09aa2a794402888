#pragma once

#include <QByteArray>

namespace start {

// The session bus the program joins, chosen before Qt's accessibility bridge or the D-Bus library looks for
// one: the address the library is to use, and a line to say when a bus was there but is not joined.
struct SessionBus final {
    QByteArray address;
    QByteArray note;
};

// From the address the session gives (DBUS_SESSION_BUS_ADDRESS, maybe empty) and the runtime folder
// (XDG_RUNTIME_DIR, maybe empty). Waits at most about a second for a bus that does not answer.
SessionBus chooseSessionBus(const QByteArray& given, const QByteArray& runtimeFolder);

} // namespace start
