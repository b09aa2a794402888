#pragma once

// The resource paths of the built-in pictures; linking the `pictures` library makes them available.

#include <QString>

#include <array>

namespace pictures {

// The sizes the program icon is drawn in; 48 is the window icon.
inline constexpr std::array<int, 7> IconSizes{16, 24, 32, 48, 64, 128, 256};
inline constexpr int WindowIconSize = 48;

// ":/pictures/01.gif" to ":/pictures/69.gif" for tiles 1 to 69.
QString tilePicturePath(int tile);

// ":/pictures/icon-48.png" and so on, for each of IconSizes.
QString iconPath(int size);

} // namespace pictures
