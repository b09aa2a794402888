#pragma once

// A picture drawn much larger than it is stored, without keeping it at that size.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace toolkit {

// Draws the part `exposed` (logical coordinates) of the premultiplied ARGB picture `stored` stretched to
// deviceSize at the painter's device pixel ratio: only that part is scaled, band by band, bilinearly, which is
// what smooth scaling does where the picture is enlarged at least twice in each direction.
void drawEnlargedPart(QPainter& painter, const QImage& stored, const QRect& exposed, QSize deviceSize, qreal ratio);

} // namespace toolkit
