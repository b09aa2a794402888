#pragma once

// Reads the first image of a GIF stream, as the tile pictures are stored.

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace gif {

// The first image on its logical screen as premultiplied ARGB; the transparent index, indices past the colour
// table and the screen around the image are fully transparent. A stream that is not a complete, well-formed
// GIF gives a null image, and *error (when given) says why.
[[nodiscard]] QImage decode(QByteArrayView data, QString* error = nullptr);

} // namespace gif
