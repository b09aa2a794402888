#pragma once

// How the program starts, in the order the entry calls it: before the application object exists, once it
// does, and once the window is made.

class TForm1;

namespace start {

// Before Qt starts anything: the platform plug-ins that show the window to no one at this computer and limits
// too tight to run in are refused in one line; the program joins only a session bus that is there and
// answers, and keeps Qt out of a runtime folder it would create or complain of; what Qt says while it
// connects to the display is held back until it is known whether the window can be shown.
void prepareApplication();

// The process-wide set-up, once the application object exists and before the first control is made: the
// toolkit's, with the window's words for what Qt's widgets and the pictures say. The program, the benchmark
// and the tests all start this way.
void setUpApplication();

// Shows the window, or ends the program with one line that says why its screen cannot show it. Once it can,
// what Qt held back is said, and a line says so when the window does not fit the screen's work area.
void showWindow(TForm1& window);

} // namespace start
