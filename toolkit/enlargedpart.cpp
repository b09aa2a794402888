/*
 * Scales just the exposed part of a picture to device pixels and paints it. Each device pixel's
 * centre is mapped back to a place in the stored picture, and the four stored pixels around that
 * place are blended. Places and weights across are the same for every row, so they are worked out
 * once; those down are worked out per row. The result is built and painted in bands, so no image
 * of the full enlarged size is made.
 */
#include "enlargedpart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace toolkit {

namespace {

// The device pixels of one band at most: the part is scaled into bands of about 256 KiB.
constexpr int BandPixels = 1 << 16;

// One premultiplied pixel between four, by weights out of 256 across and down.
QRgb bilinear(QRgb topLeft, QRgb topRight, QRgb bottomLeft, QRgb bottomRight, std::uint32_t across,
              std::uint32_t down) {
    // Blends two channels per multiplication: each has a 16-bit lane, and 255 * 256 still fits
    // there, so nothing carries into its neighbour. Channel values 100 and 200 at weight 64 give
    // (100 * 192 + 200 * 64) / 256 = 125.
    const auto mix = [](QRgb first, QRgb second, std::uint32_t weight) {
        const std::uint32_t rb = (((first & 0x00FF00FFU) * (256 - weight) + (second & 0x00FF00FFU) * weight) >> 8);
        const std::uint32_t ag =
            ((((first >> 8) & 0x00FF00FFU) * (256 - weight) + ((second >> 8) & 0x00FF00FFU) * weight) >> 8);
        return (rb & 0x00FF00FFU) | ((ag & 0x00FF00FFU) << 8);
    };
    return mix(mix(topLeft, topRight, across), mix(bottomLeft, bottomRight, across), down);
}

} // namespace

void drawEnlargedPart(QPainter& painter, const QImage& stored, const QRect& exposed, QSize deviceSize, qreal ratio) {
    // Rounded outwards, so that a device pixel only partly exposed is drawn too: at ratio 1.5, a
    // logical x of 1 and width of 1 become device columns 1 and 2.
    const QRect device = QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), deviceSize));
    if (device.isEmpty()) {
        return;
    }
    const int storedWidth = stored.width();
    const int storedHeight = stored.height();
    // Where each column of the exposed part falls between two stored columns, and how far.
    std::vector<int> leftColumn(static_cast<std::size_t>(device.width()));
    std::vector<std::uint32_t> across(leftColumn.size());
    const double stepX = static_cast<double>(storedWidth) / deviceSize.width();
    for (int x = 0; x < device.width(); ++x) {
        // Centres are matched, hence the two halves. From 100 columns to 200, device column 1
        // gives 1.5 * 0.5 - 0.5 = 0.25: stored column 0 with weight 64 for column 1. The clamp
        // holds the outermost pixels on the edge columns.
        const double from = std::clamp((device.left() + x + 0.5) * stepX - 0.5, 0.0, storedWidth - 1.0);
        leftColumn[static_cast<std::size_t>(x)] = static_cast<int>(from);
        across[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>((from - std::floor(from)) * 256);
    }
    const double stepY = static_cast<double>(storedHeight) / deviceSize.height();
    // A width of 1000 gives bands of 65 rows; a part wider than BandPixels still gets one row, so
    // the loop advances.
    const int bandRows = std::max(1, BandPixels / device.width());
    for (int top = device.top(); top <= device.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, device.bottom() + 1 - top);
        QImage band(device.width(), rows, QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < rows; ++row) {
            const double from = std::clamp((top + row + 0.5) * stepY - 0.5, 0.0, storedHeight - 1.0);
            const int upper = static_cast<int>(from);
            const int lower = std::min(upper + 1, storedHeight - 1);
            const auto down = static_cast<std::uint32_t>((from - upper) * 256);
            const auto* upperLine = reinterpret_cast<const QRgb*>(stored.constScanLine(upper));
            const auto* lowerLine = reinterpret_cast<const QRgb*>(stored.constScanLine(lower));
            auto* line = reinterpret_cast<QRgb*>(band.scanLine(row));
            for (int x = 0; x < device.width(); ++x) {
                const int left = leftColumn[static_cast<std::size_t>(x)];
                const int right = std::min(left + 1, storedWidth - 1);
                line[x] = bilinear(upperLine[left], upperLine[right], lowerLine[left], lowerLine[right],
                                   across[static_cast<std::size_t>(x)], down);
            }
        }
        // With its ratio set, the band measures its device size divided by that ratio, so its
        // corner is divided likewise.
        band.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(device.left() / ratio, top / ratio), band);
    }
}

} // namespace toolkit
