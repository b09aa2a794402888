#pragma once

// The resource paths of the built-in pictures; linking the `pictures` library makes them available.

#include "iconsizes.h"

#include <QString>

namespace pictures {

// The size of the window icon, one of IconSizes.
inline constexpr int WindowIconSize = 48;

// ":/pictures/01.gif" to ":/pictures/69.gif" for tiles 1 to 69.
QString tilePicturePath(int tile);

// ":/pictures/icon-48.png" and so on, for each of IconSizes.
QString iconPath(int size);

} // namespace pictures
