#pragma once

namespace toolkit {

// One fixed widget style and palette on every desktop, so the pixel layout holds everywhere.
// Call once the application object exists.
void applyFixedStyle();

} // namespace toolkit
