/*
 * Joins the pictures' resource prefix to a file name or icon size.
 */
#include "pictures.h"

namespace pictures {

QString tilePicturePath(int tile) {
    const std::string_view file = tilePictureFile(tile);
    // The size is passed because a string_view need not be zero-terminated.
    return QStringLiteral(":/pictures/") + QLatin1String(file.data(), static_cast<qsizetype>(file.size()));
}

QString iconPath(int size) {
    return QStringLiteral(":/pictures/icon-%1.png").arg(size);
}

} // namespace pictures
