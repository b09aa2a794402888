#pragma once

// A tile's picture as the program stores it, decoded by the program's own decoder.

#include "gifimage.h"
#include "pictures.h"

#include <QImage>
#include <QResource>

namespace support {

[[nodiscard]] inline QImage storedPicture(int tile) {
    const QResource resource(pictures::tilePicturePath(tile));
    return gif::decode(resource.uncompressedData());
}

} // namespace support
