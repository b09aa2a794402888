#pragma once

// A premultiplied image of at most 256 colours kept as 8-bit indices into its own table of them: a quarter of
// the size of the image, and lossless.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit {

class IndexedImage final {
public:
    // The colours of a premultiplied ARGB image as indices, or nothing if it has more than 256 of them.
    [[nodiscard]] static std::optional<IndexedImage> of(const QImage& image);

    // The image again, as premultiplied ARGB at the device pixel ratio given. The indices are expanded by
    // this loop rather than handed to Qt as an indexed image: Qt's painter converts one of those on its
    // worker threads, and the program paints on its one thread.
    [[nodiscard]] QImage expanded(qreal ratio) const;

    [[nodiscard]] QSize size() const { return size_; }
    // The bytes the indices and their table hold.
    [[nodiscard]] qsizetype keptBytes() const;

private:
    IndexedImage() = default;

    QSize size_;
    std::vector<std::uint8_t> indices_;
    std::vector<QRgb> colors_;
};

} // namespace toolkit
