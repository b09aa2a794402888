/*
 * Decodes the first image of a GIF into a premultiplied picture the size of the GIF's screen.
 * Reader walks the bytes, decodeGif goes from block to block, and at the first image the joined
 * sub-blocks pass through decodeLzw to become colour indices, which are then placed row by row. A
 * broken block structure gives a null image, whereas code data that ends early or goes wrong still
 * gives a picture, transparent where no index arrived.
 */
#include "gifimage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace toolkit {

namespace {

constexpr int MaxCodes = 4096;
constexpr int MaxCodeSize = 12;

// A forward cursor over bytes it does not own: the data must outlive it. Once a read has run past
// the end, the later ones fail too, so callers may test several results together.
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
        // Low byte first: 0x40 then 0x01 is 320.
        return *low | (*high << 8);
    }
    bool skip(qsizetype count) {
        pos_ += count;
        return pos_ <= data_.size();
    }
    QByteArrayView take(qsizetype count) {
        if (pos_ + count > data_.size()) {
            // One past the end, so that a failed take also makes the next byte() fail.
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
            // A size of zero has been dealt with above, so the empty view of a failed take cannot
            // pass for a full block.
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
    // The low three bits give the size as a power of two: 0 means 2 entries, 7 means 256.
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

// Decodes GIF's variable-width LZW into colour indices, at most one per pixel. Each table entry knows its
// length and first index, so a string is written straight into place, last index first.
std::vector<std::uint8_t> decodeLzw(QByteArrayView codes, int minCodeSize, std::size_t pixels) {
    std::vector<std::uint8_t> out;
    if (minCodeSize < 1 || minCodeSize > 8) {
        return out;
    }
    out.resize(pixels);
    std::size_t written = 0;
    // A string is stored as the code of all but its last index (prefix) and that last index
    // (suffix); following prefix therefore yields it backwards.
    std::array<std::uint16_t, MaxCodes> prefix{};
    std::array<std::uint8_t, MaxCodes> suffix{};
    std::array<std::uint8_t, MaxCodes> firstOf{};
    std::array<std::uint16_t, MaxCodes> length{};
    // The two codes after the plain indices are reserved: with a minimum size of 2 they are 4 and
    // 5, the first free entry is 6 and codes start at 3 bits.
    const int clear = 1 << minCodeSize;
    const int endOfInfo = clear + 1;
    for (int code = 0; code < clear; ++code) {
        suffix[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
        firstOf[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
        length[static_cast<std::size_t>(code)] = 1;
    }
    int codeSize = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    std::uint32_t bits = 0;
    int bitCount = 0;
    // Cuts the output to what was decoded, so that the caller can tell unreached pixels from index
    // 0. It moves the buffer away, so use it only to return.
    const auto finish = [&out, &written] {
        out.resize(written);
        return std::move(out);
    };
    for (const char byte : codes) {
        // Codes are packed from the lowest bit up. At most 11 bits wait here, so a further byte
        // fits easily in 32.
        bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(byte)) << bitCount;
        bitCount += 8;
        while (bitCount >= codeSize) {
            const int code = static_cast<int>(bits & ((1U << codeSize) - 1));
            bits >>= codeSize;
            bitCount -= codeSize;
            if (code == clear) {
                // The old entries need no erasing: with next set back, codes above it are refused
                // and next itself counts as unknown until it is written again.
                codeSize = minCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == endOfInfo || written >= pixels) {
                return finish();
            }
            // The first code after a clear must be a plain index, and it makes no entry because no
            // string precedes it.
            if (previous < 0) {
                if (code >= clear) {
                    return finish();
                }
                out[written++] = static_cast<std::uint8_t>(code);
                previous = code;
                continue;
            }
            // The encoder can be only one entry ahead, so next is the highest code that can be
            // resolved.
            if (code > next || (code == next && next >= MaxCodes)) {
                return finish();
            }
            const auto previousIndex = static_cast<std::size_t>(previous);
            // A code not yet in the table is the previous string and its own first index.
            const bool known = code < next;
            // With a minimum size of 2, the codes 4, 1, 6 meet 6 before it exists: the string is 1
            // followed by its own first index, so 1 1 is written, and entry 6 is then stored as
            // just that.
            const auto index = static_cast<std::size_t>(known ? code : previous);
            const std::uint8_t first = firstOf[index];
            const std::size_t stringLength = length[index] + (known ? 0U : 1U);
            // Only the part of the string that fits the image is kept.
            const std::size_t kept = std::min(stringLength, pixels - written);
            std::size_t position = stringLength;
            if (!known) {
                --position;
                if (position < kept) {
                    out[written + position] = first;
                }
            }
            // The length ends the walk, not the prefix, as a plain index has prefix 0, which is
            // also a valid code.
            for (std::size_t walk = index; position > 0;) {
                --position;
                if (position < kept) {
                    out[written + position] = suffix[walk];
                }
                walk = prefix[walk];
            }
            written += kept;
            // A full table stays as it is, and decoding goes on with 12-bit codes until a clear.
            if (next < MaxCodes) {
                const auto entry = static_cast<std::size_t>(next);
                prefix[entry] = static_cast<std::uint16_t>(previous);
                suffix[entry] = first;
                firstOf[entry] = firstOf[previousIndex];
                length[entry] = static_cast<std::uint16_t>(length[previousIndex] + 1);
                ++next;
                // Codes widen as soon as the next entry would not fit: once entry 7 is made, next
                // is 8 and 3 bits become 4.
                if (next == (1 << codeSize) && codeSize < MaxCodeSize) {
                    ++codeSize;
                }
            }
            previous = code;
        }
    }
    return finish();
}

// The row of the image that the n-th stored row fills, for interlaced images.
int interlacedRow(int stored, int height) {
    constexpr std::array<int, 4> start{0, 4, 2, 1};
    constexpr std::array<int, 4> step{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < start.size(); ++pass) {
        // Rounded up, to count a last incomplete step. A height of 10 gives passes of 2, 1, 2 and
        // 5 rows, so stored row 3 is the first of the third pass and fills row 2.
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

    // Kept outside the loop because the extension that names it comes before the image it applies
    // to.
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
            // The body is read for unknown labels too, which leaves the reader at the next
            // introducer.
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
        // An image's own palette replaces the global one entirely; with neither, there is nothing
        // to draw with and decoding fails.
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
        // Pixels no stored index reaches stay transparent.
        image.fill(Qt::transparent);
        // Every index to its pixel value: the transparent index and indices past the palette are transparent.
        std::array<QRgb, 256> colours{};
        for (std::size_t index = 0; index < colours.size() && index < palette.size(); ++index) {
            if (static_cast<int>(index) != transparent) {
                colours[index] = palette[index];
            }
        }
        const bool interlaced = (*flags & 0x40) != 0;
        const auto frameWidth = static_cast<std::size_t>(*width);
        // The part of each stored row that lies on the screen.
        const int visibleWidth = std::clamp(*screenWidth - *left, 0, *width);
        // An image of zero width has no indices, so the loop never starts with a step of zero.
        for (std::size_t rowStart = 0, stored = 0; rowStart < indices.size(); rowStart += frameWidth, ++stored) {
            const int row = interlaced ? interlacedRow(static_cast<int>(stored), *height) : static_cast<int>(stored);
            const int y = *top + row;
            if (row < 0 || y >= *screenHeight) {
                // Goes on rather than stopping, since a later row of an interlaced image can lie
                // higher up.
                continue;
            }
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + *left;
            // The last row may be incomplete where the codes ended early, hence the limit by the
            // indices left.
            const std::size_t count =
                std::min({frameWidth, indices.size() - rowStart, static_cast<std::size_t>(visibleWidth)});
            const std::uint8_t* source = indices.data() + rowStart;
            for (std::size_t x = 0; x < count; ++x) {
                line[x] = colours[source[x]];
            }
        }
        return image;
    }
}

} // namespace toolkit
