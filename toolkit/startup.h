#pragma once

#include "words.h"

namespace toolkit {

// Sets up what the toolkit's controls need of the whole application, in one place: no plug-in folder is
// searched once the platform is loaded, the fixed style, the controls' accessible interfaces, the one wheel
// router and the program's words for what Qt's widgets and the controls say. Call it once the application
// object exists and before the first control is made; no control sets up any of this itself.
void startApplication(const Words& words);

} // namespace toolkit
