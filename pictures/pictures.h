#pragma once

// The resource paths of the built-in pictures; linking the `pictures` library makes them available.

#include "picturefiles.h"

#include <QString>

namespace pictures {

// The size of the window icon, one of IconSizes.
inline constexpr int WindowIconSize = 48;

// The resource of a tile's picture: ":/pictures/" and its file.
QString tilePicturePath(int tile);

// ":/pictures/icon-48.png" and so on, for each of IconSizes.
QString iconPath(int size);

} // namespace pictures
