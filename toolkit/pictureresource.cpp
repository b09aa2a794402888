/*
 * Looks up a GIF among the compiled-in Qt resources and decodes it; a failure at either step gives
 * a warning and a null image instead of an error.
 */
#include "pictureresource.h"

#include "gifimage.h"

#include <QResource>

namespace toolkit {

QImage readPictureResource(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) {
        qWarning("toolkit: no picture resource %s", qUtf8Printable(path));
        return {};
    }
    QString error;
    QImage image = gif::decode(resource.uncompressedData(), &error);
    if (image.isNull()) {
        qWarning("toolkit: the picture %s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
    }
    return image;
}

} // namespace toolkit
