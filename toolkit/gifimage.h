#pragma once

// Reads the first image of a GIF stream, as the tile pictures are stored.

#include <QByteArrayView>
#include <QImage>

namespace toolkit {

// The image on its logical screen as premultiplied ARGB, the transparent colour fully transparent.
// A stream that is not a well-formed GIF gives a null image.
[[nodiscard]] QImage decodeGif(QByteArrayView data);

} // namespace toolkit
