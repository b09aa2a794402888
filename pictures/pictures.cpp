/*
 * Builds Qt resource paths by putting a number into a fixed pattern.
 */
#include "pictures.h"

namespace pictures {

QString tilePicturePath(int tile) {
    // Zero-padded to two digits, so 7 gives 07.gif.
    return QStringLiteral(":/pictures/%1.gif").arg(tile, 2, 10, QLatin1Char('0'));
}

QString iconPath(int size) {
    return QStringLiteral(":/pictures/icon-%1.png").arg(size);
}

} // namespace pictures
