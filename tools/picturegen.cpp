// picturegen: draws the tile pictures and the program icon from their readable source.
//
// Usage: picturegen <candles.txt> <output folder>
//   e.g. build/tools/picturegen pictures/candles.txt pictures/
// It writes into <output folder> the picture of every tile (01.gif, 02.gif, ..., pictures::TilePictureFiles) and
// the icon in every size (icon-16.png, ..., for pictures::IconSizes), byte-identical on every run,
// and exits with 1 and a message on standard error if the source is malformed or a drawing breaks a rule below.
//
// Input: UTF-8 text, one line per stroke or candle of a drawing, left to right within a tile.
//   <tile> trend <low> <high>                    a plain trend stroke without a body
//   <tile> candle <open> <high> <low> <close>    a candle: close above open is rising (white body),
//                                                below is falling (black body), equal is a doji
//   '#' starts a comment that runs to the end of the line; blank lines are ignored.
// Tiles are numbered as the catalogue numbers them; the lines of a tile stand together and the tiles in
// ascending order, each of them present. Prices are decimal numbers, larger is higher; each tile has its own scale,
// because its lowest low and highest high are stretched to the full drawing height. Gaps follow from the prices alone.
//
// Output, tile pictures (two-digit tile number, .gif), 233 x 216 pixels, as a GIF89a stream of exactly:
//   the signature "GIF89a"; the logical screen descriptor 233 x 216 without a global colour table,
//   background colour index 0, pixel aspect ratio 0; one graphic control extension with the transparency
//   flag set, disposal method 0, delay 0 and the background's index as transparent index; one image
//   descriptor at 0, 0, 233 x 216, not interlaced, with a local colour table; LZW data with minimum code
//   size 2; the trailer, and nothing after it. The local colour table is either 4 entries
//   (black, white, black, black) with transparent index 2, where index 3 is never used, or, when the
//   drawing has no white, 2 entries (black, black) with transparent index 1.
// The drawing convention: everything outside the strokes is transparent; strokes are black and 3 px
// wide, centred on their price; a rising candle is a white body inside a black outline on its shadow
// line, a falling candle a solid black body, a doji a horizontal bar across its shadow line; a trend
// stroke is a plain vertical line from its low to its high. Nothing is drawn within 12 px of the left,
// top and right edges nor within 5 px of the bottom edge.
//
// Output, icons icon-S.png for each size S of pictures::IconSizes, written with libpng: S x S, 8-bit RGBA
// (colour type 6), alpha 255 everywhere, not interlaced, the up filter on every row, one IDAT chunk
// compressed at zlib level 9, no ancillary chunks. Each size is drawn on its own pixel grid: a small black
// and a taller white candle on the sky blue of an unmarked tile.

#include "catalogue.h"
#include "picturefiles.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Width = 233;
constexpr int Height = 216;

// The rows and columns that must stay transparent, and the span the strokes are laid out in, one pixel
// inside the limit so that a rounding never touches it.
constexpr int ClearLeft = 12;
constexpr int ClearTop = 12;
constexpr int ClearRight = 12;
constexpr int ClearBottom = 5;
constexpr int DrawLeft = ClearLeft + 1;
constexpr int DrawRight = Width - ClearRight - 2;
constexpr int PriceTop = ClearTop + 2;                // a price line's centre row; its stroke reaches one row up
constexpr int PriceBottom = Height - ClearBottom - 3; // and one row down

constexpr int Stroke = 3;
// Bodies smaller than this would hide the white of a rising candle or read as a doji.
constexpr int MinWhiteBody = 11;
constexpr int MinBlackBody = 7;

enum Pixel : std::uint8_t { Black = 0, White = 1, Clear = 2 };

struct Item {
    bool trend = false;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    int line = 0;
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(int line, const std::string& message) {
    throw Failure("line " + std::to_string(line) + ": " + message);
}

double parsePrice(std::istringstream& in, int line) {
    std::string word;
    if (!(in >> word)) {
        fail(line, "missing price");
    }
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::exception&) {
        fail(line, "not a price: " + word);
    }
    if (used != word.size() || !std::isfinite(value)) {
        fail(line, "not a price: " + word);
    }
    return value;
}

std::map<int, std::vector<Item>> readSource(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw Failure("cannot read " + path);
    }
    std::map<int, std::vector<Item>> tiles;
    std::string text;
    int line = 0;
    int lastTile = 0;
    while (std::getline(file, text)) {
        ++line;
        text = text.substr(0, text.find('#'));
        std::istringstream in(text);
        int tile = 0;
        if (!(in >> tile)) {
            in.clear();
            std::string rest;
            if (in >> rest) {
                fail(line, "expected a tile number");
            }
            continue;
        }
        if (tile < pictures::FirstPictureTile || tile > pictures::LastPictureTile) {
            fail(line, "tile number out of range");
        }
        if (tile < lastTile || (tile != lastTile && tiles.count(tile) != 0)) {
            fail(line, "the lines of a tile must stand together, tiles in ascending order");
        }
        lastTile = tile;
        std::string kind;
        in >> kind;
        Item item;
        item.line = line;
        if (kind == "trend") {
            item.trend = true;
            item.low = parsePrice(in, line);
            item.high = parsePrice(in, line);
            if (!(item.low < item.high)) {
                fail(line, "a trend stroke needs low < high");
            }
        } else if (kind == "candle") {
            item.open = parsePrice(in, line);
            item.high = parsePrice(in, line);
            item.low = parsePrice(in, line);
            item.close = parsePrice(in, line);
            if (item.low > std::min(item.open, item.close) || item.high < std::max(item.open, item.close)) {
                fail(line, "open and close must lie between low and high");
            }
        } else {
            fail(line, "expected 'trend' or 'candle'");
        }
        std::string extra;
        if (in >> extra) {
            fail(line, "unexpected text: " + extra);
        }
        tiles[tile].push_back(item);
    }
    for (int tile = pictures::FirstPictureTile; tile <= pictures::LastPictureTile; ++tile) {
        if (tiles.count(tile) == 0) {
            throw Failure("tile " + std::to_string(tile) + " has no drawing");
        }
    }
    return tiles;
}

class Canvas {
public:
    Canvas()
        : pixels_(static_cast<std::size_t>(Width * Height), Clear) {}

    void fill(int left, int top, int right, int bottom, Pixel value) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                if (x < 0 || y < 0 || x >= Width || y >= Height) {
                    throw Failure("drawing leaves the picture");
                }
                pixels_[static_cast<std::size_t>(y * Width + x)] = value;
            }
        }
    }

    [[nodiscard]] Pixel at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * Width + x)]; }
    [[nodiscard]] const std::vector<Pixel>& pixels() const { return pixels_; }
    [[nodiscard]] bool hasWhite() const { return std::find(pixels_.begin(), pixels_.end(), White) != pixels_.end(); }

private:
    std::vector<Pixel> pixels_;
};

// The widest candle body (odd, so the shadow sits in its middle) whose row still fits the drawing span.
struct Layout {
    int body = 0;
    int gap = 0;
    int trendPitch = 0;
};

int rowWidth(const std::vector<Item>& items, const Layout& layout) {
    int width = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            width += (items[i - 1].trend && items[i].trend) ? layout.trendPitch - Stroke : layout.gap;
        }
        width += items[i].trend ? Stroke : layout.body;
    }
    return width;
}

Layout chooseLayout(const std::vector<Item>& items) {
    for (int body = 29; body >= 11; body -= 2) {
        Layout layout{body, (body + 1) / 2, (body + 1) / 2};
        if (rowWidth(items, layout) <= DrawRight - DrawLeft + 1) {
            return layout;
        }
    }
    fail(items.front().line, "too many strokes for one picture");
}

Canvas drawTile(const std::vector<Item>& items) {
    double lowest = items.front().low;
    double highest = items.front().high;
    for (const Item& item : items) {
        lowest = std::min(lowest, item.low);
        highest = std::max(highest, item.high);
    }
    const auto row = [&](double price) {
        return PriceTop +
               static_cast<int>(std::lround((highest - price) / (highest - lowest) * (PriceBottom - PriceTop)));
    };

    const Layout layout = chooseLayout(items);
    Canvas canvas;
    int x = DrawLeft + (DrawRight - DrawLeft + 1 - rowWidth(items, layout)) / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (i > 0) {
            x += (items[i - 1].trend && item.trend) ? layout.trendPitch - Stroke : layout.gap;
        }
        const int width = item.trend ? Stroke : layout.body;
        const int centre = x + width / 2;
        canvas.fill(centre - 1, row(item.high) - 1, centre + 1, row(item.low) + 1, Black);
        if (!item.trend) {
            int top = row(std::max(item.open, item.close)) - 1;
            int bottom = row(std::min(item.open, item.close)) + 1;
            const int least = item.close > item.open ? MinWhiteBody : item.close < item.open ? MinBlackBody : Stroke;
            if (bottom - top + 1 < least) {
                const int grow = least - (bottom - top + 1);
                top -= grow / 2;
                bottom += grow - grow / 2;
            }
            canvas.fill(x, top, x + width - 1, bottom, Black);
            if (item.close > item.open) {
                canvas.fill(x + Stroke, top + Stroke, x + width - 1 - Stroke, bottom - Stroke, White);
            }
        }
        x += width;
    }
    for (int y = 0; y < Height; ++y) {
        for (int col = 0; col < Width; ++col) {
            const bool border =
                y < ClearTop || y >= Height - ClearBottom || col < ClearLeft || col >= Width - ClearRight;
            if (border && canvas.at(col, y) != Clear) {
                fail(items.front().line, "the drawing reaches into the clear border");
            }
        }
    }
    return canvas;
}

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int status, const char* what) {
    if (status != GIF_OK) {
        throw Failure(std::string("giflib failed: ") + what);
    }
}

std::vector<std::uint8_t> encodeGif(const Canvas& canvas) {
    const bool white = canvas.hasWhite();
    // Without white the two-entry table keeps black at 0 and puts the background at 1.
    const int transparent = white ? Clear : 1;
    const std::array<GifColorType, 4> four{{{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {0, 0, 0}}};
    const std::array<GifColorType, 2> two{{{0, 0, 0}, {0, 0, 0}}};
    ColorMapObject* map = white ? GifMakeMapObject(4, four.data()) : GifMakeMapObject(2, two.data());
    if (map == nullptr) {
        throw Failure("giflib failed: colour map");
    }

    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (gif == nullptr) {
        GifFreeMapObject(map);
        throw Failure("giflib failed: open");
    }
    try {
        EGifSetGifVersion(gif, true);
        check(EGifPutScreenDesc(gif, Width, Height, 8, 0, nullptr), "screen descriptor");
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = transparent;
        std::array<GifByteType, 4> extension{};
        const auto length = static_cast<int>(EGifGCBToExtension(&control, extension.data()));
        check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension.data()), "control extension");
        check(EGifPutImageDesc(gif, 0, 0, Width, Height, false, map), "image descriptor");
        std::vector<GifPixelType> line(Width);
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                const Pixel p = canvas.at(x, y);
                line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(p == Clear ? transparent : p);
            }
            check(EGifPutLine(gif, line.data(), Width), "pixels");
        }
    } catch (...) {
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        throw;
    }
    const int closed = EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    check(closed, "close");

    // giflib widens a one-bit table to code size 2 itself; the stream must say 2 whatever the table.
    const std::size_t codeSizeAt = 13 + 8 + 10 + (white ? 12 : 6);
    if (bytes.size() <= codeSizeAt || bytes[codeSizeAt] != 2 || bytes.back() != 0x3B) {
        throw Failure("giflib wrote an unexpected stream");
    }
    return bytes;
}

// --- PNG ---

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng reports through these; an error returns to the writer's setjmp, a warning is kept and fails the run.
struct PngMessages {
    std::string error;
    std::string warning;
};

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    static_cast<PngMessages*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void pngWarned(png_structp png, png_const_charp message) {
    static_cast<PngMessages*>(png_get_error_ptr(png))->warning = message;
}

// The settings are fixed, so that the same pixels always give the same bytes: the compression level, one
// filter for every row, the whole image in one IDAT chunk, and no time or other ancillary chunk.
constexpr int PngCompressionLevel = 9;
constexpr int PngFilter = PNG_FILTER_UP;
constexpr std::size_t PngBufferSize = 1 << 20;

// Everything with a destructor exists before the setjmp, so that libpng's longjmp skips none.
std::vector<std::uint8_t> encodePng(int size, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back(const_cast<png_bytep>(rgba.data()) +
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4);
    }
    PngMessages messages;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, pngFailed, pngWarned);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw Failure("libpng failed: no memory");
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw Failure("libpng failed: " + messages.error);
    }
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, PngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PngFilter);
    png_set_compression_buffer_size(png, PngBufferSize);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (!messages.warning.empty()) {
        throw Failure("libpng warned: " + messages.warning);
    }
    return out;
}

// --- icon ---

struct Rgba {
    std::uint8_t r, g, b;
};

class IconCanvas {
public:
    IconCanvas(int size, Rgba background)
        : size_(size)
        , rgba_(static_cast<std::size_t>(size * size * 4), 255) {
        fill(0, 0, size - 1, size - 1, background);
    }

    void fill(int left, int top, int right, int bottom, Rgba color) {
        for (int y = std::max(0, top); y <= std::min(size_ - 1, bottom); ++y) {
            for (int x = std::max(0, left); x <= std::min(size_ - 1, right); ++x) {
                auto* p = &rgba_[static_cast<std::size_t>((y * size_ + x) * 4)];
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = 255;
            }
        }
    }

    [[nodiscard]] const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    int size_;
    std::vector<std::uint8_t> rgba_;
};

// Line widths chosen per size, so that each size keeps crisp strokes of whole pixels.
struct IconSize {
    int size;
    int stroke;
};
constexpr std::array<IconSize, 7> IconStrokes{{{16, 1}, {24, 1}, {32, 2}, {48, 2}, {64, 3}, {128, 5}, {256, 9}}};

// The stroke of each size the icon is drawn in (pictures::IconSizes); a size without one does not build.
consteval IconSize iconSize(std::size_t index) {
    const int size = pictures::IconSizes.at(index);
    for (const IconSize& entry : IconStrokes) {
        if (entry.size == size) {
            return entry;
        }
    }
    throw std::logic_error("picturegen: no stroke for an icon size");
}
template <std::size_t... Index> consteval auto iconSizes(std::index_sequence<Index...>) {
    return std::array<IconSize, sizeof...(Index)>{iconSize(Index)...};
}
constexpr auto IconSizes = iconSizes(std::make_index_sequence<pictures::IconSizes.size()>());

std::vector<std::uint8_t> drawIcon(const IconSize& entry) {
    const int s = entry.size;
    const int w = entry.stroke;
    const auto at = [s](double fraction) { return static_cast<int>(std::lround(fraction * s)); };
    const Rgba sky{catalogue::DefaultTileColor.red, catalogue::DefaultTileColor.green,
                   catalogue::DefaultTileColor.blue};
    const Rgba frame{46, 82, 138};
    const Rgba black{0, 0, 0};
    const Rgba white{255, 255, 255};
    IconCanvas icon(s, sky);
    // The frame is as wide as a stroke, so a small icon keeps a one-pixel edge against any task bar.
    icon.fill(0, 0, s - 1, w - 1, frame);
    icon.fill(0, s - w, s - 1, s - 1, frame);
    icon.fill(0, 0, w - 1, s - 1, frame);
    icon.fill(s - w, 0, s - 1, s - 1, frame);

    // A body width of the stroke's parity puts the shadow exactly in its middle.
    int body = at(0.25);
    if ((body - w) % 2 != 0) {
        ++body;
    }
    const auto candle = [&](double centre, double high, double top, double bottom, double low, bool rising) {
        const int left = at(centre) - body / 2;
        const int shadow = left + (body - w) / 2;
        icon.fill(shadow, at(high), shadow + w - 1, at(low) - 1, black);
        icon.fill(left, at(top), left + body - 1, at(bottom) - 1, black);
        if (rising) {
            icon.fill(left + w, at(top) + w, left + body - 1 - w, at(bottom) - 1 - w, white);
        }
    };
    candle(0.31, 0.22, 0.34, 0.66, 0.80, false);
    candle(0.69, 0.12, 0.22, 0.78, 0.88, true);
    return icon.rgba();
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw Failure("cannot write " + path);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: picturegen <candles.txt> <output folder>\n";
        return 2;
    }
    try {
        std::string folder = argv[2];
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
        for (const auto& [tile, items] : readSource(argv[1])) {
            writeFile(folder + std::string(pictures::tilePictureFile(tile)), encodeGif(drawTile(items)));
        }
        for (const IconSize& entry : IconSizes) {
            writeFile(folder + "icon-" + std::to_string(entry.size) + ".png", encodePng(entry.size, drawIcon(entry)));
        }
    } catch (const Failure& failure) {
        std::cerr << "picturegen: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
