#include "tiletable.h"

#include <algorithm>
#include <array>

namespace support {

namespace {

// Three columns of 130 px frames, rows 136 px apart. The continuation page's rows start at 3, the reversal
// page's first row at 3 and the others at 136, 272, ...; the reversal page has its exceptions one by one.
constexpr int FrameSide = 130;
constexpr std::array<int, 3> Columns{3, 139, 275};
constexpr int RowPitch = 136;
constexpr int FirstReversalTile = 18;
constexpr int FirstHelpTile = 68;
constexpr std::array<int, 12> ThirdColumnOnePixelLeft{29, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 65};
constexpr std::array<int, 4> MiddleColumnTwoPixelsLower{58, 61, 64, 67};
constexpr std::array<int, 3> LegendTops{176, 224, 272};
constexpr QPoint LegendLeftTop{32, 0};
constexpr QSize LegendSize{185, 41};

bool among(const auto& tiles, int tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

} // namespace

QRect expectedFrame(int number) {
    if (number >= FirstLegendPanel) {
        const auto index = static_cast<std::size_t>(number - FirstLegendPanel);
        return {QPoint(LegendLeftTop.x(), LegendTops.at(index)), LegendSize};
    }
    const QSize side(FrameSide, FrameSide);
    if (number >= FirstHelpTile) {
        return {QPoint(number == FirstHelpTile ? 3 : 136, 3), side};
    }
    if (number < FirstReversalTile) {
        const int index = number - FirstFrame;
        return {QPoint(Columns.at(static_cast<std::size_t>(index % 3)), 3 + RowPitch * (index / 3)), side};
    }
    const int index = number - FirstReversalTile;
    const int row = index / 3;
    int left = Columns.at(static_cast<std::size_t>(index % 3));
    int top = row == 0 ? 3 : RowPitch * row;
    if (among(ThirdColumnOnePixelLeft, number)) {
        left -= 1;
    }
    if (among(MiddleColumnTwoPixelsLower, number)) {
        top += 2;
    }
    return {QPoint(left, top), side};
}

QRect expectedPicture(int tile) {
    // Docked inside the bevel, except on the continuation page, where most pictures cover their frame.
    if (tile == 1 || tile >= FirstReversalTile) {
        return {1, 1, 128, 128};
    }
    if (tile == 2 || tile == 3 || tile == 7) {
        return {0, 0, 129, 129};
    }
    return {0, 0, FrameSide, FrameSide};
}

} // namespace support
