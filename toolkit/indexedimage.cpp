/*
 * Turns a 32-bit image into one byte per pixel plus a colour table, and back. Encoding walks the
 * pixels row by row, numbering colours in order of first appearance through a hash table that
 * lives only for the call. Expanding looks each byte up again, so indices and table must stay
 * paired.
 */
#include "indexedimage.h"

#include <array>

namespace toolkit {

namespace {

// The slots of the table that finds a colour's index: a power of two, well above 256, so that probes stay short.
constexpr int Slots = 1024;
constexpr std::size_t MaxColors = 256;

} // namespace

std::optional<IndexedImage> IndexedImage::of(const QImage& image) {
    std::array<int, Slots> slotIndex{};
    slotIndex.fill(-1);
    IndexedImage indexed;
    std::vector<QRgb>& colors = indexed.colors_;
    const int width = image.width();
    const int height = image.height();
    indexed.size_ = image.size();
    indexed.indices_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint8_t* out = indexed.indices_.data();
    QRgb last = 0;
    std::uint8_t lastIndex = 0;
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb color = line[x];
            // Runs of one colour skip the lookup. The flag covers the first pixel: a transparent 0
            // equals the initial last, yet has no table entry.
            if (!any || color != last) {
                // The product wraps at 32 bits and its top 10 bits pick one of 1024 slots, so the
                // shift must change with Slots; colour 1 starts at slot 632.
                std::size_t slot = (color * 2654435761U) >> 22;
                while (slotIndex[slot] >= 0 && colors[static_cast<std::size_t>(slotIndex[slot])] != color) {
                    slot = (slot + 1) & (Slots - 1);
                }
                if (slotIndex[slot] < 0) {
                    // The 257th distinct colour ends the attempt, so every index fits a byte and
                    // probing always meets a free slot.
                    if (colors.size() == MaxColors) {
                        return std::nullopt;
                    }
                    slotIndex[slot] = static_cast<int>(colors.size());
                    colors.push_back(color);
                }
                last = color;
                lastIndex = static_cast<std::uint8_t>(slotIndex[slot]);
                any = true;
            }
            *out++ = lastIndex;
        }
    }
    colors.shrink_to_fit();
    return indexed;
}

QImage IndexedImage::expanded(qreal ratio) const {
    QImage image(size_, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const std::uint8_t* index = indices_.data();
    const QRgb* colors = colors_.data();
    const int width = size_.width();
    uchar* bits = image.bits();
    // The image advances by its stride in bytes, the indices by width, as they are packed without
    // padding.
    for (int y = 0; y < size_.height(); ++y, bits += image.bytesPerLine(), index += width) {
        auto* line = reinterpret_cast<QRgb*>(bits);
        for (int x = 0; x < width; ++x) {
            line[x] = colors[index[x]];
        }
    }
    return image;
}

qsizetype IndexedImage::keptBytes() const {
    return static_cast<qsizetype>(indices_.capacity() + colors_.capacity() * sizeof(QRgb));
}

} // namespace toolkit
