#include "gifimage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit {

namespace {

constexpr int MaxCodes = 4096;
constexpr int MaxCodeSize = 12;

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

// Decodes GIF's variable-width LZW into colour indices, at most one per pixel.
std::vector<std::uint8_t> decodeLzw(QByteArrayView codes, int minCodeSize, std::size_t pixels) {
    std::vector<std::uint8_t> out;
    if (minCodeSize < 1 || minCodeSize > 8) {
        return out;
    }
    out.reserve(pixels);
    std::array<std::uint16_t, MaxCodes> prefix{};
    std::array<std::uint8_t, MaxCodes> suffix{};
    std::array<std::uint8_t, MaxCodes + 1> stack{};
    const int clear = 1 << minCodeSize;
    const int endOfInfo = clear + 1;
    for (int code = 0; code < clear; ++code) {
        suffix[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
    }
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::uint8_t first = 0;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char byte : codes) {
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(byte)) << bitCount;
        bitCount += 8;
        while (bitCount >= codeSize) {
            int code = static_cast<int>(bits & ((1U << codeSize) - 1));
            bits >>= codeSize;
            bitCount -= codeSize;
            if (code == clear) {
                codeSize = minCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == endOfInfo || out.size() >= pixels) {
                return out;
            }
            if (previous < 0) {
                if (code >= clear) {
                    return out;
                }
                first = static_cast<std::uint8_t>(code);
                out.push_back(first);
                previous = code;
                continue;
            }
            const int incoming = code;
            std::size_t depth = 0;
            if (code > next || (code == next && next >= MaxCodes)) {
                return out;
            }
            if (code == next) {
                stack[depth++] = first;
                code = previous;
            }
            while (code >= clear) {
                stack[depth++] = suffix[static_cast<std::size_t>(code)];
                code = prefix[static_cast<std::size_t>(code)];
            }
            first = static_cast<std::uint8_t>(code);
            stack[depth++] = first;
            while (depth > 0 && out.size() < pixels) {
                out.push_back(stack[--depth]);
            }
            if (next < MaxCodes) {
                prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
                suffix[static_cast<std::size_t>(next)] = first;
                ++next;
                if (next == (1 << codeSize) && codeSize < MaxCodeSize) {
                    ++codeSize;
                }
            }
            previous = incoming;
        }
    }
    return out;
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

} // namespace

QImage decodeGif(QByteArrayView data) {
    Reader reader(data);
    const QByteArrayView signature = reader.take(6);
    if (signature != QByteArrayView("GIF89a") && signature != QByteArrayView("GIF87a")) {
        return {};
    }
    const auto screenWidth = reader.word();
    const auto screenHeight = reader.word();
    const auto screenFlags = reader.byte();
    if (!screenWidth || !screenHeight || !screenFlags || !reader.skip(2) || *screenWidth == 0 || *screenHeight == 0) {
        return {};
    }
    Palette globalPalette;
    if ((*screenFlags & 0x80) != 0) {
        auto palette = readPalette(reader, *screenFlags);
        if (!palette) {
            return {};
        }
        globalPalette = std::move(*palette);
    }

    int transparent = -1;
    for (;;) {
        const auto introducer = reader.byte();
        if (!introducer) {
            return {};
        }
        if (*introducer == 0x21) {
            const auto label = reader.byte();
            if (!label) {
                return {};
            }
            QByteArray body;
            if (!reader.subBlocks(&body)) {
                return {};
            }
            if (*label == 0xF9 && body.size() >= 4 && (static_cast<std::uint8_t>(body[0]) & 0x01) != 0) {
                transparent = static_cast<std::uint8_t>(body[3]);
            }
            continue;
        }
        if (*introducer != 0x2C) {
            return {};
        }
        const auto left = reader.word();
        const auto top = reader.word();
        const auto width = reader.word();
        const auto height = reader.word();
        const auto flags = reader.byte();
        if (!left || !top || !width || !height || !flags) {
            return {};
        }
        Palette palette = globalPalette;
        if ((*flags & 0x80) != 0) {
            auto local = readPalette(reader, *flags);
            if (!local) {
                return {};
            }
            palette = std::move(*local);
        }
        const auto minCodeSize = reader.byte();
        QByteArray codes;
        if (!minCodeSize || !reader.subBlocks(&codes) || palette.empty()) {
            return {};
        }
        const std::size_t pixels = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
        const std::vector<std::uint8_t> indices = decodeLzw(codes, *minCodeSize, pixels);

        QImage image(*screenWidth, *screenHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const bool interlaced = (*flags & 0x40) != 0;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const int index = indices[i];
            if (index == transparent || index >= static_cast<int>(palette.size())) {
                continue;
            }
            const int stored = static_cast<int>(i) / *width;
            const int row = interlaced ? interlacedRow(stored, *height) : stored;
            const int x = *left + static_cast<int>(i) % *width;
            const int y = *top + row;
            if (row >= 0 && x < *screenWidth && y < *screenHeight) {
                image.setPixel(x, y, palette[static_cast<std::size_t>(index)]);
            }
        }
        return image;
    }
}

} // namespace toolkit
