#pragma once

// The tests' own table of where the frames and pictures of the tile pages stand, written from the layout's
// description and not from the window's code: it is what the window is checked against. The in-process
// suites read it here; the real-window harness reads the file that write_tile_table makes of it.

#include <QRect>

namespace support {

// The tile frames 1 to 69 and the legend panels 70 to 72 of the help page.
inline constexpr int FirstFrame = 1;
inline constexpr int LastFrame = 72;
inline constexpr int FirstLegendPanel = 70;

// A frame in the content coordinates of its page's scroll box.
[[nodiscard]] QRect expectedFrame(int number);

// Where the picture of a tile lies on its frame, in the frame's coordinates.
[[nodiscard]] QRect expectedPicture(int tile);

// Where the content of a page's scroll box starts on the window's client area: the page area's corner
// inside the page control and the scroll box's border.
inline constexpr QPoint PageContentOrigin{4 + 2, 24 + 2};

} // namespace support
