#pragma once

// What a widget draws, apart from its background.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <cmath>

namespace support {

// The smallest rectangle, in device pixels, holding every pixel of an image that is not fully transparent.
[[nodiscard]] inline QRect inkOf(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The rectangle, in device pixels, of everything a widget draws when it is given room around its own size:
// the widget is grown by a margin, painted on a transparent image at its own device pixel ratio, and put
// back. A control whose drawing reaches past its size shows part of it cut off.
[[nodiscard]] inline QRect inkWithRoom(QWidget& widget, int margin = 20) {
    const QSize own = widget.size();
    widget.resize(own + QSize(margin, margin));
    const qreal ratio = widget.devicePixelRatioF();
    QImage image(QSize(static_cast<int>(std::ceil(widget.width() * ratio)),
                       static_cast<int>(std::ceil(widget.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    widget.resize(own);
    return inkOf(image);
}

// A widget's own rectangle in device pixels, as inkWithRoom measures.
[[nodiscard]] inline QRect deviceRect(const QWidget& widget) {
    const qreal ratio = widget.devicePixelRatioF();
    return {0, 0, static_cast<int>(std::ceil(widget.width() * ratio)),
            static_cast<int>(std::ceil(widget.height() * ratio))};
}

} // namespace support
