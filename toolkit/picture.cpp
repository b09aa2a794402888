#include "picture.h"

#include "gifimage.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

namespace toolkit {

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
    QFile file(source_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray data = file.readAll();
    const QImage image = decodeGif(data);
    if (image.isNull() || deviceSize.isEmpty()) {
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
