#pragma once

// The window as the soak expects it: its fixed layout in client coordinates, what lies under a point, and
// what each event does to the page shown, the scroll positions and the selection.

#include "tiletable.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>

namespace soak {

// The layout as the tests' table has it.
using support::ClientWidth;
using support::MaxClientHeight;
using support::MinClientHeight;
using support::PageControlWidth;
// The row of the tabs, as high as the page area's top; it cuts off what the style would draw below.
inline constexpr QRect TabRow{2, 0, PageControlWidth - 4, support::PageAreaOrigin.y()};

// The pages in the order of their tabs. The continuation and reversal pages scroll, the help page never does.
inline constexpr int ContinuationPage = 0;
inline constexpr int ReversalPage = 1;
inline constexpr int HelpPage = 2;
inline constexpr std::array<support::ScrollingPage, 2> Scrolling{support::ContinuationScrolling,
                                                                 support::ReversalScrolling};
inline constexpr std::array<int, 2> StartPosition{Scrolling[0].startPosition, Scrolling[1].startPosition};

[[nodiscard]] int pageOfTile(int tile);
[[nodiscard]] int visibleHeight(int clientHeight);
[[nodiscard]] int maxPosition(int page, int clientHeight);
// The step of a wheel turn: the delta divided by the page's divisor, a half going to the even neighbour.
[[nodiscard]] long long wheelStep(std::int32_t delta, int divisor);

// What lies under a point of the client area.
struct Hit {
    enum What { Picture, Bevel, Legend, Silver, ScrollBar, Tab, Pane, Elsewhere } what = Elsewhere;
    int number = 0;
    QPoint onBar;
};
inline constexpr int HitKinds = 8;
inline constexpr std::array<const char*, HitKinds> HitNames{
    "pictures", "bevels", "legend panels", "silver areas", "scroll bars", "tabs", "detail pane", "frames and tab row"};

struct Model {
    int height = MinClientHeight;
    int page = ReversalPage;
    std::array<int, 2> position = StartPosition;
    // The selected tile, 0 before the first selection.
    int selected = 0;
    int panePosition = 0;
    // What the style decides and the soak reads once at start: the tabs' places and the scroll bars' width.
    std::array<QRect, 3> tabs{};
    int scrollBarExtent = 0;

    // By the tile table of the tests, the page shown and its scroll position.
    [[nodiscard]] Hit hitAt(QPoint point) const;
    // Where a click on a page's scroll bar leaves the page: one line or one page towards the click, or
    // nothing on the slider. The bar's parts are the style's, laid out for the model's own range and value.
    [[nodiscard]] int afterBarClick(int page, QPoint onBar) const;

    // A resize keeps the height within its limits and the positions within their new bounds.
    void resize(QSize requested);
    // A wheel turn moves a scrolling page; whether its position changed.
    bool turn(int page, std::int32_t delta);
    // The arrow keys, Home and End on the tabs turn the pages.
    void pageKey(int key);
    // Ctrl+Tab and Ctrl+Shift+Tab on the tabs or on a page turn the pages round.
    void cyclePages(bool backwards);
    // On a page's focused scroll box, the arrows turn the wheel a notch; Page Up and Page Down move by the
    // visible height, Home and End to the ends. Keys with Ctrl or Alt held do nothing there.
    void boxKey(int page, int key, Qt::KeyboardModifiers keys);
};

} // namespace soak
