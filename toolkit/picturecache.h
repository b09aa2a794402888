#pragma once

// A picture read from its resource and scaled once to the device size it is drawn at, kept between paints.

#include "indexedimage.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>

namespace toolkit {

class PictureCache final {
public:
    // The largest device width or height kept scaled between paints; a picture drawn larger is scaled from
    // its GIF, part by part, each time it is painted, so that no scale makes it keep more than about 1 MiB.
    static constexpr int MaxCachedSide = 512;

    // The GIF resource drawn; it is read and scaled only when it is first drawn. Forgets everything kept.
    void setSource(const QString& resourcePath);
    [[nodiscard]] const QString& source() const { return source_; }

    // Draws the part `exposed` (logical coordinates) of the picture stretched to deviceSize at the painter's
    // device pixel ratio; nothing when there is no source or it cannot be read.
    void draw(QPainter& painter, const QRect& exposed, QSize deviceSize, qreal ratio);

    // The picture as last drawn, scaled once to its device size, as premultiplied ARGB with its device pixel
    // ratio; null before the first draw and while it is drawn beyond MaxCachedSide.
    [[nodiscard]] QImage image() const;
    // How many times the GIF has been read and scaled for the cache.
    [[nodiscard]] int preparations() const { return preparations_; }
    // The bytes kept between paints.
    [[nodiscard]] qsizetype keptBytes() const;

private:
    bool prepare(QSize deviceSize, qreal ratio);
    bool readStored();
    // Forgets the scaled copy, in whichever form it is kept.
    void dropScaled();

    QString source_;
    bool unreadable_ = false;
    int preparations_ = 0;
    // The scaled picture: indexed when it has at most 256 colours, else the scaled image itself.
    QSize cachedSize_;
    qreal cachedRatio_ = 0;
    std::optional<IndexedImage> indexed_;
    QImage cachedArgb_;
    // The decoded GIF, kept only while the picture is drawn beyond MaxCachedSide.
    QImage stored_;
};

} // namespace toolkit
