#pragma once

// A picture of the program, read as a GIF straight from the bytes compiled in as a Qt resource.

#include <QImage>
#include <QString>

namespace toolkit {

// The picture as premultiplied ARGB, or a null image after a warning that names the resource and says why.
[[nodiscard]] QImage readPictureResource(const QString& path);

} // namespace toolkit
