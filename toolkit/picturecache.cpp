#include "picturecache.h"

#include "enlargedpart.h"
#include "pictureresource.h"

namespace toolkit {

void PictureCache::setSource(const QString& resourcePath) {
    source_ = resourcePath;
    unreadable_ = false;
    dropScaled();
    stored_ = QImage();
}

void PictureCache::dropScaled() {
    cachedSize_ = QSize();
    indexed_.reset();
    cachedArgb_ = QImage();
}

QImage PictureCache::image() const {
    if (!cachedArgb_.isNull()) {
        return cachedArgb_;
    }
    return indexed_ ? indexed_->expanded(cachedRatio_) : QImage();
}

qsizetype PictureCache::keptBytes() const {
    return (indexed_ ? indexed_->keptBytes() : 0) + cachedArgb_.sizeInBytes() + stored_.sizeInBytes();
}

bool PictureCache::readStored() {
    if (stored_.isNull() && !unreadable_) {
        stored_ = readPictureResource(source_);
        // Said once: a picture that cannot be read stays empty until its source is set again.
        unreadable_ = stored_.isNull();
    }
    return !stored_.isNull();
}

bool PictureCache::prepare(QSize deviceSize, qreal ratio) {
    if (cachedSize_ == deviceSize && qFuzzyCompare(cachedRatio_, ratio) && (indexed_ || !cachedArgb_.isNull())) {
        return true;
    }
    if (!readStored()) {
        return false;
    }
    // One step from the stored picture to the device size: a copy at another size would blur it twice.
    const QImage scaled = stored_.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    stored_ = QImage();
    ++preparations_;
    cachedSize_ = deviceSize;
    cachedRatio_ = ratio;
    indexed_ = IndexedImage::of(scaled);
    cachedArgb_ = QImage();
    if (!indexed_) {
        cachedArgb_ = scaled;
        cachedArgb_.setDevicePixelRatio(ratio);
    }
    return true;
}

void PictureCache::draw(QPainter& painter, const QRect& exposed, QSize deviceSize, qreal ratio) {
    if (source_.isEmpty() || deviceSize.isEmpty()) {
        return;
    }
    if (deviceSize.width() > MaxCachedSide || deviceSize.height() > MaxCachedSide) {
        dropScaled();
        if (readStored()) {
            drawEnlargedPart(painter, stored_, exposed, deviceSize, ratio);
        }
        return;
    }
    if (prepare(deviceSize, ratio)) {
        // Expanded for this paint only: Qt's painter would hand an indexed image to its worker threads.
        painter.drawImage(QPointF(0, 0), image());
    }
}

} // namespace toolkit
