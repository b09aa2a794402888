#include "gifimage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace gif {

namespace {

constexpr int MaxCodes = 4096;
constexpr int MaxCodeSize = 12;
// Larger screens are refused before anything is allocated for them: a corrupt size must not take gigabytes.
constexpr qint64 MaxScreenPixels = 4096 * 4096;

class Reader {
public:
    explicit Reader(QByteArrayView data)
        : data_(data) {}

    [[nodiscard]] bool atEnd() const { return pos_ >= data_.size(); }
    std::optional<std::uint8_t> byte() {
        if (atEnd()) {
            return std::nullopt;
        }
        return static_cast<std::uint8_t>(data_[pos_++]);
    }
    std::optional<int> word() {
        const auto low = byte();
        const auto high = byte();
        if (!low || !high) {
            return std::nullopt;
        }
        return *low | (*high << 8);
    }
    bool skip(qsizetype count) {
        pos_ += count;
        return pos_ <= data_.size();
    }
    QByteArrayView take(qsizetype count) {
        if (pos_ + count > data_.size()) {
            pos_ = data_.size() + 1;
            return {};
        }
        const QByteArrayView part = data_.sliced(pos_, count);
        pos_ += count;
        return part;
    }
    // Reads a chain of data sub-blocks up to its terminator, appending their bytes.
    bool subBlocks(QByteArray* into) {
        for (;;) {
            const auto size = byte();
            if (!size) {
                return false;
            }
            if (*size == 0) {
                return true;
            }
            const QByteArrayView part = take(*size);
            if (part.size() != *size) {
                return false;
            }
            if (into != nullptr) {
                into->append(part);
            }
        }
    }

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

using Palette = std::vector<QRgb>;

std::optional<Palette> readPalette(Reader& reader, int flags) {
    const int entries = 2 << (flags & 0x07);
    Palette palette;
    palette.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const auto red = reader.byte();
        const auto green = reader.byte();
        const auto blue = reader.byte();
        if (!red || !green || !blue) {
            return std::nullopt;
        }
        palette.push_back(qRgb(*red, *green, *blue));
    }
    return palette;
}

// Decodes GIF's variable-width LZW into exactly `pixels` colour indices; an empty result and *error when the
// codes break off, run past the table or end before the last pixel. Every string in the table lies in the
// output already written (the previous string and one more index), so a table entry is only its place there
// and its length, and a code's string is one copy.
std::vector<std::uint8_t> decodeLzw(QByteArrayView codes, int minCodeSize, std::size_t pixels, QString* error) {
    std::vector<std::uint8_t> out;
    if (minCodeSize < 1 || minCodeSize > 8) {
        *error = QStringLiteral("LZW minimum code size %1").arg(minCodeSize);
        return out;
    }
    out.resize(pixels);
    std::size_t written = 0;
    std::array<std::uint32_t, MaxCodes> start{};
    std::array<std::uint32_t, MaxCodes> length{};
    const int clear = 1 << minCodeSize;
    const int endOfInfo = clear + 1;
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::size_t previousStart = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const auto broken = [&out, error](const QString& reason) {
        *error = reason;
        out.clear();
        return std::move(out);
    };
    // The previous string and one more index become the next code, while the table has room.
    const auto addString = [&] {
        if (next >= MaxCodes) {
            return;
        }
        const auto entry = static_cast<std::size_t>(next);
        start[entry] = static_cast<std::uint32_t>(previousStart);
        length[entry] = length[static_cast<std::size_t>(previous)] + 1;
        ++next;
        if (next == (1 << codeSize) && codeSize < MaxCodeSize) {
            ++codeSize;
        }
    };
    for (const char byte : codes) {
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(byte)) << bitCount;
        bitCount += 8;
        while (bitCount >= codeSize) {
            const int code = static_cast<int>(bits & ((1U << codeSize) - 1));
            bits >>= codeSize;
            bitCount -= codeSize;
            if (code == clear) {
                codeSize = minCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == endOfInfo) {
                if (written < pixels) {
                    return broken(QStringLiteral("the image data ends after %1 of %2 pixels").arg(written).arg(pixels));
                }
                return out;
            }
            if (written == pixels) {
                // The image is complete; codes up to the end code only fill the stream.
                continue;
            }
            if (previous < 0 || code < clear) {
                if (code >= clear) {
                    return broken(QStringLiteral("LZW code %1 right after a clear code").arg(code));
                }
                if (previous >= 0) {
                    addString();
                }
                length[static_cast<std::size_t>(code)] = 1;
                previousStart = written;
                out[written++] = static_cast<std::uint8_t>(code);
                previous = code;
                continue;
            }
            if (code > next || (code == next && next >= MaxCodes)) {
                return broken(QStringLiteral("LZW code %1 beyond the table of %2").arg(code).arg(next));
            }
            // A code not yet in the table is the previous string and its own first index.
            const bool known = code < next;
            const std::size_t from = known ? start[static_cast<std::size_t>(code)] : previousStart;
            const std::size_t copied =
                known ? length[static_cast<std::size_t>(code)] : length[static_cast<std::size_t>(previous)];
            const std::size_t stringLength = copied + (known ? 0U : 1U);
            // Only the part of the string that fits the image is kept.
            const std::size_t kept = std::min(stringLength, pixels - written);
            std::memcpy(out.data() + written, out.data() + from, std::min(copied, kept));
            if (!known && kept == stringLength) {
                out[written + copied] = out[from];
            }
            addString();
            length[static_cast<std::size_t>(code)] = static_cast<std::uint32_t>(stringLength);
            start[static_cast<std::size_t>(code)] = static_cast<std::uint32_t>(written);
            previousStart = written;
            written += kept;
            previous = code;
        }
    }
    return broken(QStringLiteral("the image data has no end code"));
}

// The row of the image that the n-th stored row fills, for interlaced images.
int interlacedRow(int stored, int height) {
    constexpr std::array<int, 4> start{0, 4, 2, 1};
    constexpr std::array<int, 4> step{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < start.size(); ++pass) {
        const int rows = (height - start[pass] + step[pass] - 1) / step[pass];
        if (stored < rows) {
            return start[pass] + stored * step[pass];
        }
        stored -= std::max(rows, 0);
    }
    return -1;
}

// The picture, or a null image with the reason in *error.
QImage decodeStream(QByteArrayView data, QString* error) {
    const auto fail = [error](const QString& reason) {
        *error = reason;
        return QImage();
    };
    const QString cut = QStringLiteral("the stream ends early");
    Reader reader(data);
    const QByteArrayView signature = reader.take(6);
    if (signature != QByteArrayView("GIF89a") && signature != QByteArrayView("GIF87a")) {
        return fail(QStringLiteral("not a GIF signature"));
    }
    const auto screenWidth = reader.word();
    const auto screenHeight = reader.word();
    const auto screenFlags = reader.byte();
    if (!screenWidth || !screenHeight || !screenFlags || !reader.skip(2)) {
        return fail(cut);
    }
    if (*screenWidth == 0 || *screenHeight == 0 ||
        static_cast<qint64>(*screenWidth) * *screenHeight > MaxScreenPixels) {
        return fail(QStringLiteral("a logical screen of %1 x %2 pixels").arg(*screenWidth).arg(*screenHeight));
    }
    Palette globalPalette;
    if ((*screenFlags & 0x80) != 0) {
        auto palette = readPalette(reader, *screenFlags);
        if (!palette) {
            return fail(cut);
        }
        globalPalette = std::move(*palette);
    }

    int transparent = -1;
    QImage image;
    for (;;) {
        const auto introducer = reader.byte();
        if (!introducer) {
            return fail(cut);
        }
        if (*introducer == 0x3B) {
            break;
        }
        if (*introducer == 0x21) {
            const auto label = reader.byte();
            if (!label) {
                return fail(cut);
            }
            QByteArray body;
            if (!reader.subBlocks(&body)) {
                return fail(cut);
            }
            if (image.isNull() && *label == 0xF9 && body.size() >= 4 &&
                (static_cast<std::uint8_t>(body[0]) & 0x01) != 0) {
                transparent = static_cast<std::uint8_t>(body[3]);
            }
            continue;
        }
        if (*introducer != 0x2C) {
            return fail(QStringLiteral("an unknown block 0x%1").arg(*introducer, 2, 16, QLatin1Char('0')));
        }
        const auto left = reader.word();
        const auto top = reader.word();
        const auto width = reader.word();
        const auto height = reader.word();
        const auto flags = reader.byte();
        if (!left || !top || !width || !height || !flags) {
            return fail(cut);
        }
        Palette palette = globalPalette;
        if ((*flags & 0x80) != 0) {
            auto local = readPalette(reader, *flags);
            if (!local) {
                return fail(cut);
            }
            palette = std::move(*local);
        }
        const auto minCodeSize = reader.byte();
        QByteArray codes;
        if (!minCodeSize || !reader.subBlocks(&codes)) {
            return fail(cut);
        }
        if (!image.isNull()) {
            // Only the first image is shown; the rest is read to the trailer, so that a cut stream is refused.
            continue;
        }
        if (palette.empty()) {
            return fail(QStringLiteral("the image has no colour table"));
        }
        if (*width == 0 || *height == 0 || *left + *width > *screenWidth || *top + *height > *screenHeight) {
            return fail(QStringLiteral("the image at %1, %2, %3 x %4 leaves the logical screen of %5 x %6")
                            .arg(*left)
                            .arg(*top)
                            .arg(*width)
                            .arg(*height)
                            .arg(*screenWidth)
                            .arg(*screenHeight));
        }
        const std::size_t pixels = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
        const std::vector<std::uint8_t> indices = decodeLzw(codes, *minCodeSize, pixels, error);
        if (indices.empty()) {
            return {};
        }

        image = QImage(*screenWidth, *screenHeight, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            return fail(QStringLiteral("no memory for %1 x %2 pixels").arg(*screenWidth).arg(*screenHeight));
        }
        if (*width != *screenWidth || *height != *screenHeight) {
            // The screen around a smaller image shows nothing.
            image.fill(Qt::transparent);
        }
        // Every index to its pixel value: the transparent index and indices past the palette are transparent.
        std::array<QRgb, 256> colors{};
        for (std::size_t index = 0; index < colors.size() && index < palette.size(); ++index) {
            if (static_cast<int>(index) != transparent) {
                colors[index] = palette[index];
            }
        }
        const bool interlaced = (*flags & 0x40) != 0;
        const auto frameWidth = static_cast<std::size_t>(*width);
        for (int stored = 0; stored < *height; ++stored) {
            const int row = interlaced ? interlacedRow(stored, *height) : stored;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(*top + row)) + *left;
            const std::uint8_t* source = indices.data() + static_cast<std::size_t>(stored) * frameWidth;
            for (std::size_t x = 0; x < frameWidth; ++x) {
                line[x] = colors[source[x]];
            }
        }
    }
    if (image.isNull()) {
        return fail(QStringLiteral("the stream holds no image"));
    }
    return image;
}

} // namespace

QImage decode(QByteArrayView data, QString* error) {
    QString reason;
    QImage image = decodeStream(data, &reason);
    if (error != nullptr) {
        *error = reason;
    }
    return image;
}

} // namespace gif
