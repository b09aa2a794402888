#pragma once

namespace toolkit {

// The sunken border that scroll boxes and text boxes draw around their content: two pixels on each side, as
// the fixed layout counts them (a page's scroll box of 518 px shows 514 px of its tiles).
inline constexpr int SunkenBorderWidth = 2;

} // namespace toolkit
