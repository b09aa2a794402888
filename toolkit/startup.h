#pragma once

namespace toolkit {

// Sets up what the toolkit's controls need of the whole application, in one place for the program, the
// benchmark and the tests: no plug-in folder is searched once the platform is loaded, the fixed style, the
// controls' accessible interfaces, the one wheel router and Qt's own words in Russian. Call it once the application
// object exists and before the first control is made; no control sets up any of this itself.
void startApplication();

} // namespace toolkit
