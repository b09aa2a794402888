#pragma once

// The tests' own table of where the frames and pictures of the tile pages stand, written from the layout's
// description and not from the window's code: it is what the window is checked against. The in-process
// suites read it here; the real-window harness reads the file that write_tile_table makes of it.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace support {

// The tile frames 1 to 69 and the legend panels 70 to 72 of the help page.
inline constexpr int FirstFrame = 1;
inline constexpr int LastFrame = 72;
inline constexpr int FirstLegendPanel = 70;

// A frame in the content coordinates of its page's scroll box.
[[nodiscard]] QRect expectedFrame(int number);

// Where the picture of a tile lies on its frame, in the frame's coordinates.
[[nodiscard]] QRect expectedPicture(int tile);

// The client area: a fixed width and a height between two limits; the page control on its left.
inline constexpr int ClientWidth = 904;
inline constexpr int MinClientHeight = 546;
inline constexpr int MaxClientHeight = 878;
inline constexpr int PageControlWidth = 441;
// The page area inside the page control, below the row of tabs, and the border of the page scroll boxes.
inline constexpr QPoint PageAreaOrigin{4, 24};
inline constexpr int PageWidth = 433;
inline constexpr int PageBottomInset = 4;
inline constexpr int PageBorder = 2;
// The help page's box, which never scrolls and is taller than the page at the lowest height.
inline constexpr QSize HelpBoxSize{433, 529};

// Where the content of a page's scroll box starts on the window's client area: the page area's corner
// inside the page control and the scroll box's border.
inline constexpr QPoint PageContentOrigin = PageAreaOrigin + QPoint(PageBorder, PageBorder);

// The two pages that scroll, continuation and reversal: the height of their content, where each stands at
// start, and what a wheel delta is divided by for a step.
struct ScrollingPage {
    int contentHeight;
    int startPosition;
    int wheelDivisor;
};
inline constexpr ScrollingPage ContinuationScrolling{813, 299, 20};
inline constexpr ScrollingPage ReversalScrolling{2310, 48, 10};
// The line step of the scroll bar arrows.
inline constexpr int ArrowStep = 8;

} // namespace support
