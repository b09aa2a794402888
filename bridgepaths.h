#pragma once

#include <QAccessible>
#include <QString>

class QAccessibleInterface;

namespace start {

// How Qt's accessibility bridge names what it serves on the accessibility bus: its own connection, and the
// path of each accessible object, the application at ".../root" and every other object at ".../" and its id.
class BridgePaths final {
public:
    // The bridge's connection to the accessibility bus, by the name Qt gives it.
    static constexpr char Connection[] = "a11y";
    // The path below which the bridge serves the accessible objects.
    static constexpr char ObjectsPath[] = "/org/a11y/atspi/accessible";
    static constexpr char RootPath[] = "/org/a11y/atspi/accessible/root";

    // The accessible object at a path the bridge serves, or none.
    static QAccessibleInterface* accessibleAt(const QString& path);
    // The path the bridge serves an accessible object at.
    static QString pathOf(QAccessibleInterface* accessible);
};

} // namespace start
