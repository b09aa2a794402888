#pragma once

#include <QByteArray>
#include <QString>

namespace start {

// A display that fails or goes away ends the program with one line and status 1, whichever library notices
// first: before the window is shown the line is the one given, which says the display cannot be used; after,
// that the connection broke.

// Before the application object exists, with the line that ends the start: while Qt connects, an X server
// gone away meanwhile can make Qt read a reply that never came and crash, and the X library would say two
// lines of its own after Qt's.
void guardTheConnection(const QByteArray& failure);

// Whether Qt says that its connection to the X server broke; it ends the program right after.
bool saysTheConnectionBroke(const QString& message);

// Once the application object exists: Qt has connected, and the guard against its crash ends.
void connectionMade();

// Once the window is shown and what Qt said while starting has been said: the connection breaking is said
// in the program's line, and the warnings Qt gives about the connection after it broke are left out.
void windowShown();

} // namespace start
