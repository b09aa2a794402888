#pragma once

namespace toolkit {

// One fixed widget style, palette and default font on every desktop, so the pixel layout holds everywhere.
// Call once the application object exists and before any control is made.
void applyFixedStyle();

} // namespace toolkit
