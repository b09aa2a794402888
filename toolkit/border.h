#pragma once

namespace toolkit {

// The sunken border that scroll boxes and text boxes draw around their content: two pixels on each side, so
// a box shows four pixels less of its content than its own width and height.
inline constexpr int SunkenBorderWidth = 2;

} // namespace toolkit
