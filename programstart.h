#pragma once

// How the program starts.

namespace start {

// The process-wide set-up, once the application object exists and before the first control is made: the
// toolkit's, with the window's words for what Qt's widgets and the pictures say. The program, the benchmark
// and the tests all start this way.
void setUpApplication();

} // namespace start
