#include "picture.h"

#include "gifimage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResource>

namespace toolkit {

namespace {

// The GIF straight from the compiled-in bytes; a picture that cannot be read is said once on each attempt.
QImage readPicture(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) {
        qWarning("toolkit: no picture resource %s", qUtf8Printable(path));
        return {};
    }
    QString error;
    QImage image = decodeGif(resource.uncompressedData(), &error);
    if (image.isNull()) {
        qWarning("toolkit: the picture %s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
    }
    return image;
}

} // namespace

Picture::Picture(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setSource(const QString& resourcePath) {
    source_ = resourcePath;
    cached_ = QPixmap();
    update();
}

void Picture::ensureCached() {
    const qreal ratio = devicePixelRatioF();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (!cached_.isNull() && cached_.size() == deviceSize && cached_.devicePixelRatio() == ratio) {
        return;
    }
    if (deviceSize.isEmpty()) {
        return;
    }
    const QImage image = readPicture(source_);
    if (image.isNull()) {
        return;
    }
    // One step from the stored picture to the device size: a copy at another size would blur it twice.
    QPixmap scaled = QPixmap::fromImage(image.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    cached_ = scaled;
}

void Picture::paintEvent(QPaintEvent*) {
    ensureCached();
    if (!cached_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, cached_);
    }
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
    }
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && OnClick) {
        OnClick();
    }
}

} // namespace toolkit
