/*
 * Translates both ways between accessible objects and their bus paths, which end in the object's
 * decimal id, save for the application's fixed one.
 */
#include "bridgepaths.h"

#include <QCoreApplication>

namespace start {

namespace {

QString objectsPrefix() {
    return QLatin1String(BridgePaths::ObjectsPath) + u'/';
}

} // namespace

QAccessibleInterface* BridgePaths::accessibleAt(const QString& path) {
    if (path == QLatin1String(RootPath)) {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    const QString prefix = objectsPrefix();
    bool number = false;
    // number stays false under another prefix, and toUInt leaves it false for a tail such as
    // "12/x" or an empty one.
    const QAccessible::Id id = path.startsWith(prefix) ? path.mid(prefix.size()).toUInt(&number) : 0;
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

// The object must not be null, as its role is read at once.
QString BridgePaths::pathOf(QAccessibleInterface* accessible) {
    if (accessible->role() == QAccessible::Application) {
        return QLatin1String(RootPath);
    }
    return objectsPrefix() + QString::number(QAccessible::uniqueId(accessible));
}

} // namespace start
