#pragma once

#include <QFont>

namespace toolkit {

// One fixed widget style, palette and default font on every desktop, so the pixel layout holds everywhere.
// Call once the application object exists and before any control is made.
void applyFixedStyle();

// The default font of every control, Liberation Sans at 11 px: the window's own font, and the face its
// other fonts are drawn from.
[[nodiscard]] QFont defaultFont();

} // namespace toolkit
