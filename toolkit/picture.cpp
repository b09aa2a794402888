#include "picture.h"

#include "gifimage.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <array>
#include <cmath>

namespace toolkit {

namespace {

// The GIF straight from the compiled-in bytes.
QImage readPicture(const QString& path) {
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

// The colours of a premultiplied image as indices into a table of at most 256 of them; false if it has more.
bool toIndices(const QImage& image, std::vector<std::uint8_t>& indices, std::vector<QRgb>& colours) {
    constexpr int Slots = 1024; // a power of two, well above 256, so that probes stay short
    std::array<int, Slots> slotIndex{};
    slotIndex.fill(-1);
    colours.clear();
    const int width = image.width();
    const int height = image.height();
    indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint8_t* out = indices.data();
    QRgb last = 0;
    std::uint8_t lastIndex = 0;
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x];
            if (!any || colour != last) {
                std::size_t slot = (colour * 2654435761U) >> 22;
                while (slotIndex[slot] >= 0 && colours[static_cast<std::size_t>(slotIndex[slot])] != colour) {
                    slot = (slot + 1) & (Slots - 1);
                }
                if (slotIndex[slot] < 0) {
                    if (colours.size() == 256) {
                        return false;
                    }
                    slotIndex[slot] = static_cast<int>(colours.size());
                    colours.push_back(colour);
                }
                last = colour;
                lastIndex = static_cast<std::uint8_t>(slotIndex[slot]);
                any = true;
            }
            *out++ = lastIndex;
        }
    }
    colours.shrink_to_fit();
    return true;
}

// One premultiplied pixel between four, by weights out of 256 across and down.
QRgb bilinear(QRgb topLeft, QRgb topRight, QRgb bottomLeft, QRgb bottomRight, std::uint32_t across,
              std::uint32_t down) {
    const auto mix = [](QRgb first, QRgb second, std::uint32_t weight) {
        const std::uint32_t rb = (((first & 0x00FF00FFU) * (256 - weight) + (second & 0x00FF00FFU) * weight) >> 8);
        const std::uint32_t ag =
            ((((first >> 8) & 0x00FF00FFU) * (256 - weight) + ((second >> 8) & 0x00FF00FFU) * weight) >> 8);
        return (rb & 0x00FF00FFU) | ((ag & 0x00FF00FFU) << 8);
    };
    return mix(mix(topLeft, topRight, across), mix(bottomLeft, bottomRight, across), down);
}

} // namespace

Picture::Picture(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setSource(const QString& resourcePath) {
    source_ = resourcePath;
    unreadable_ = false;
    dropScaled();
    stored_ = QImage();
    update();
}

void Picture::dropScaled() {
    cachedSize_ = QSize();
    indices_ = {};
    colours_ = {};
    cachedArgb_ = QImage();
}

QImage Picture::cachedImage() const {
    if (!cachedArgb_.isNull()) {
        return cachedArgb_;
    }
    if (indices_.empty()) {
        return {};
    }
    QImage image(cachedSize_, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(cachedRatio_);
    const std::uint8_t* index = indices_.data();
    const QRgb* colours = colours_.data();
    const int width = cachedSize_.width();
    uchar* bits = image.bits();
    for (int y = 0; y < cachedSize_.height(); ++y, bits += image.bytesPerLine(), index += width) {
        auto* line = reinterpret_cast<QRgb*>(bits);
        for (int x = 0; x < width; ++x) {
            line[x] = colours[index[x]];
        }
    }
    return image;
}

qsizetype Picture::keptBytes() const {
    return static_cast<qsizetype>(indices_.capacity() + colours_.capacity() * sizeof(QRgb)) +
           cachedArgb_.sizeInBytes() + stored_.sizeInBytes();
}

bool Picture::readStored() {
    if (stored_.isNull() && !unreadable_) {
        stored_ = readPicture(source_);
        // Said once: a picture that cannot be read stays empty until its source is set again.
        unreadable_ = stored_.isNull();
    }
    return !stored_.isNull();
}

bool Picture::prepare(QSize deviceSize, qreal ratio) {
    if (cachedSize_ == deviceSize && qFuzzyCompare(cachedRatio_, ratio) &&
        (!indices_.empty() || !cachedArgb_.isNull())) {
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
    if (toIndices(scaled, indices_, colours_)) {
        cachedArgb_ = QImage();
    } else {
        indices_ = {};
        colours_ = {};
        cachedArgb_ = scaled;
        cachedArgb_.setDevicePixelRatio(ratio);
    }
    return true;
}

// Scales the exposed part alone, band by band, bilinearly from the stored picture (beyond MaxCachedSide the
// picture is enlarged at least twice in each direction, where that is what smooth scaling does).
void Picture::drawLarge(QPainter& painter, const QRect& exposed, QSize deviceSize, qreal ratio) {
    if (!readStored()) {
        return;
    }
    const QRect device = QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), deviceSize));
    if (device.isEmpty()) {
        return;
    }
    const int storedWidth = stored_.width();
    const int storedHeight = stored_.height();
    // Where each column of the exposed part falls between two stored columns, and how far.
    std::vector<int> leftColumn(static_cast<std::size_t>(device.width()));
    std::vector<std::uint32_t> across(leftColumn.size());
    const double stepX = static_cast<double>(storedWidth) / deviceSize.width();
    for (int x = 0; x < device.width(); ++x) {
        const double from = std::clamp((device.left() + x + 0.5) * stepX - 0.5, 0.0, storedWidth - 1.0);
        leftColumn[static_cast<std::size_t>(x)] = static_cast<int>(from);
        across[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>((from - std::floor(from)) * 256);
    }
    const double stepY = static_cast<double>(storedHeight) / deviceSize.height();
    constexpr int BandPixels = 1 << 16;
    const int bandRows = std::max(1, BandPixels / device.width());
    for (int top = device.top(); top <= device.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, device.bottom() + 1 - top);
        QImage band(device.width(), rows, QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < rows; ++row) {
            const double from = std::clamp((top + row + 0.5) * stepY - 0.5, 0.0, storedHeight - 1.0);
            const int upper = static_cast<int>(from);
            const int lower = std::min(upper + 1, storedHeight - 1);
            const auto down = static_cast<std::uint32_t>((from - upper) * 256);
            const auto* upperLine = reinterpret_cast<const QRgb*>(stored_.constScanLine(upper));
            const auto* lowerLine = reinterpret_cast<const QRgb*>(stored_.constScanLine(lower));
            auto* line = reinterpret_cast<QRgb*>(band.scanLine(row));
            for (int x = 0; x < device.width(); ++x) {
                const int left = leftColumn[static_cast<std::size_t>(x)];
                const int right = std::min(left + 1, storedWidth - 1);
                line[x] = bilinear(upperLine[left], upperLine[right], lowerLine[left], lowerLine[right],
                                   across[static_cast<std::size_t>(x)], down);
            }
        }
        band.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(device.left() / ratio, top / ratio), band);
    }
}

void Picture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The painter's own scale: the screen's device pixel ratio, or whatever a caller renders the picture at.
    const qreal ratio = painter.deviceTransform().m11();
    const QSize deviceSize = (QSizeF(size()) * ratio).toSize();
    if (source_.isEmpty() || deviceSize.isEmpty()) {
        return;
    }
    if (deviceSize.width() > MaxCachedSide || deviceSize.height() > MaxCachedSide) {
        dropScaled();
        drawLarge(painter, event->rect(), deviceSize, ratio);
        return;
    }
    if (prepare(deviceSize, ratio)) {
        // Expanded for this paint only: Qt's painter would hand an indexed image to its worker threads.
        painter.drawImage(QPointF(0, 0), cachedImage());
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
