// The program's GIF decoder against Qt's own reader, on the committed pictures, on interlaced copies of them
// written with giflib, on small hand-made streams, and on every cut and many corruptions of a real one.

#include "committedfiles.h"
#include "gifimage.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QImage>
#include <QTest>

#include <array>
#include <cstdint>
#include <vector>

namespace {

QImage premultiplied(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage qtReads(const QByteArray& bytes) {
    return premultiplied(QImage::fromData(bytes, "GIF"));
}

// Pixels of a picture as indices: 0 black, 1 white, 2 transparent, in the tile pictures' four-entry table.
std::vector<GifPixelType> indicesOf(const QImage& picture) {
    std::vector<GifPixelType> indices;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            indices.push_back(qAlpha(pixel) == 0 ? 2 : (qRed(pixel) == 255 ? 1 : 0));
        }
    }
    return indices;
}

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A GIF89a of the given indices through giflib's writer: four colours (black, white, red, blue), index 2
// transparent, the rows stored in interlaced order when asked.
QByteArray writeGif(int width, int height, const std::vector<GifPixelType>& indices, bool interlaced) {
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (gif == nullptr) {
        return {};
    }
    const std::array<GifColorType, 4> colors{{{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}}};
    ColorMapObject* map = GifMakeMapObject(4, colors.data());
    EGifSetGifVersion(gif, true);
    bool written = EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_OK;
    GraphicsControlBlock control{};
    control.TransparentColor = 2;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    written = written && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) == GIF_OK;
    written = written && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, map) == GIF_OK;
    std::vector<int> rows;
    if (interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
            for (int row = start; row < height; row += step) {
                rows.push_back(row);
            }
        }
    } else {
        for (int row = 0; row < height; ++row) {
            rows.push_back(row);
        }
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (const int row : rows) {
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(row) * width, width, line.begin());
        written = written && EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    written = EGifCloseFile(gif, &error) == GIF_OK && written;
    GifFreeMapObject(map);
    return written ? bytes : QByteArray();
}

// A stream of a 2 x 2 image whose LZW data are the given codes, packed as a decoder reads them: 3 bits wide
// at minimum code size 2, one bit wider each time the table fills the width, back to 3 after a clear code.
constexpr int Clear = 4;
constexpr int End = 5;
QByteArray tinyGif(const std::vector<int>& codes, int minCodeSize = 2) {
    QByteArray packed;
    std::uint32_t buffer = 0;
    int held = 0;
    int width = 3;
    int next = 6;
    bool previous = false;
    for (const int code : codes) {
        buffer |= static_cast<std::uint32_t>(code) << held;
        held += width;
        while (held >= 8) {
            packed.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            held -= 8;
        }
        if (code == Clear) {
            width = 3;
            next = 6;
            previous = false;
        } else if (code != End) {
            if (previous && next < 4096) {
                ++next;
                if (next == (1 << width) && width < 12) {
                    ++width;
                }
            }
            previous = true;
        }
    }
    if (held > 0) {
        packed.append(static_cast<char>(buffer & 0xFF));
    }
    QByteArray bytes("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13);
    bytes.append("!\xF9\x04\x01\x00\x00\x02\x00", 8);                     // graphic control: index 2 transparent
    bytes.append(",\x00\x00\x00\x00\x02\x00\x02\x00\x81", 10);            // image 2 x 2, a local table of 4
    bytes.append("\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF", 12); // black, white, red, blue
    bytes.append(static_cast<char>(minCodeSize));
    bytes.append(static_cast<char>(packed.size()));
    bytes.append(packed);
    bytes.append('\0');
    bytes.append(';');
    return bytes;
}

QRgb paletteColor(int index) {
    constexpr std::array<QRgb, 4> colors{0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF0000FF};
    return colors[static_cast<std::size_t>(index)];
}

} // namespace

class GifImageTest final : public QObject {
    Q_OBJECT

private slots:
    void sameAsQtOnEveryTile_data() {
        QTest::addColumn<int>("tile");
        for (int tile = 1; tile <= 69; ++tile) {
            QTest::addRow("tile %d", tile) << tile;
        }
    }

    // Qt's reader is the reference: the same colour for every pixel, the transparent index fully transparent.
    void sameAsQtOnEveryTile() {
        QFETCH(int, tile);
        const QByteArray bytes = committed::tileBytes(tile);
        QVERIFY(!bytes.isEmpty());
        QString error;
        const QImage decoded = gif::decode(bytes, &error);
        QVERIFY2(!decoded.isNull(), qPrintable(error));
        QCOMPARE(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        const QImage reference = qtReads(bytes);
        QCOMPARE(decoded.size(), QSize(233, 216));
        QCOMPARE(decoded, reference);
        QCOMPARE(qAlpha(decoded.pixel(0, 0)), 0);
    }

    void interlaced_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("tile");
        // Heights around the pass boundaries, where a wrong pass table shows first, and two whole tiles.
        for (const int height : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17}) {
            QTest::addRow("stripes %d rows", height) << 7 << height << 0;
        }
        QTest::newRow("tile 1") << 233 << 216 << 1;
        QTest::newRow("tile 28") << 233 << 216 << 28;
    }

    // The same drawing stored interlaced and in row order decodes to the same picture, which Qt agrees with.
    void interlaced() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, tile);
        std::vector<GifPixelType> indices;
        if (tile == 0) {
            // Every row its own pattern (its length and colour), so that a row put in the wrong place shows.
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    indices.push_back(static_cast<GifPixelType>(x <= y % 7 ? (y % 3 == 2 ? 3 : y % 3) : 2));
                }
            }
        } else {
            indices = indicesOf(qtReads(committed::tileBytes(tile)));
        }
        const QByteArray progressive = writeGif(width, height, indices, false);
        const QByteArray interlacedGif = writeGif(width, height, indices, true);
        QVERIFY(!progressive.isEmpty() && !interlacedGif.isEmpty());

        QString error;
        const QImage decoded = gif::decode(interlacedGif, &error);
        QVERIFY2(!decoded.isNull(), qPrintable(error));
        QCOMPARE(decoded, gif::decode(progressive));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                QCOMPARE(decoded.pixel(x, y), paletteColor(indices[static_cast<std::size_t>(y * width + x)]));
            }
        }
        // Qt's reader misplaces rows of interlaced images less than 5 rows high (of 3 rows it loses the third
        // pass's row and puts the fourth pass's a row too low); there the drawing alone is the reference.
        if (height >= 5) {
            QCOMPARE(decoded, qtReads(interlacedGif));
        }
    }

    void handMadeStreams_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("pixels"); // the indices of the 2 x 2 pixels; empty where it is refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("literals") << tinyGif({Clear, 0, 1, 2, 3, End}) << QList<int>{0, 1, 2, 3} << "";
        QTest::newRow("a table string") << tinyGif({Clear, 0, 1, 6, End}) << QList<int>{0, 1, 0, 1} << "";
        QTest::newRow("the code being defined") << tinyGif({Clear, 1, 6, 3, End}) << QList<int>{1, 1, 1, 3} << "";
        QTest::newRow("clear in the middle")
            << tinyGif({Clear, 0, 1, Clear, 3, 6, End}) << QList<int>{0, 1, 3, 3} << "";
        QTest::newRow("pixels past the image") << tinyGif({Clear, 3, 3, 3, 3, 0, End}) << QList<int>{3, 3, 3, 3} << "";
        QTest::newRow("no clear code first") << tinyGif({3, 0, 1, 2, End}) << QList<int>{3, 0, 1, 2} << "";
        QTest::newRow("ends before the last pixel") << tinyGif({Clear, 0, 1, End}) << QList<int>{} << "ends after";
        QTest::newRow("no end code") << tinyGif({Clear, 0, 1, 2, 3}) << QList<int>{} << "no end code";
        QTest::newRow("code past the table") << tinyGif({Clear, 0, 7, End}) << QList<int>{} << "beyond the table";
        QTest::newRow("table code after a clear") << tinyGif({Clear, 6, End}) << QList<int>{} << "after a clear";
        QTest::newRow("code size 0") << tinyGif({Clear, 0, 1, 2, 3, End}, 0) << QList<int>{} << "code size";
        QTest::newRow("code size 9") << tinyGif({Clear, 0, 1, 2, 3, End}, 9) << QList<int>{} << "code size";

        const QByteArray good = tinyGif({Clear, 0, 1, 2, 3, End});
        const auto patched = [&good](qsizetype at, char value) {
            QByteArray bytes = good;
            bytes[at] = value;
            return bytes;
        };
        QTest::newRow("signature") << patched(0, 'J') << QList<int>{} << "signature";
        QTest::newRow("empty screen") << patched(6, 0) << QList<int>{} << "logical screen of 0";
        QTest::newRow("huge screen") << patched(7, '\xFF').replace(9, 1, "\xFF") << QList<int>{}
                                     << "logical screen of 65282";
        QTest::newRow("image past the screen") << patched(22, 1) << QList<int>{} << "leaves the logical screen";
        QTest::newRow("unknown block") << patched(13, '\x2D') << QList<int>{} << "unknown block";
        QTest::newRow("sub-block past the end") << patched(44, '\x40') << QList<int>{} << "ends early";
        QTest::newRow("no trailer") << good.chopped(1) << QList<int>{} << "ends early";
        QTest::newRow("no image") << good.left(21) + ";" << QList<int>{} << "no image";
        QTest::newRow("a second image is read to the end")
            << good.chopped(1) + good.mid(21, good.size() - 22) + ";" << QList<int>{0, 1, 2, 3} << "";
        QTest::newRow("a cut second image")
            << good.chopped(1) + good.mid(21, good.size() - 25) << QList<int>{} << "ends early";
    }

    void handMadeStreams() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, pixels);
        QFETCH(QString, reason);
        QString error;
        const QImage decoded = gif::decode(bytes, &error);
        if (pixels.isEmpty()) {
            QVERIFY(decoded.isNull());
            QVERIFY2(error.contains(reason), qPrintable(error));
            return;
        }
        QVERIFY2(!decoded.isNull(), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(decoded.size(), QSize(2, 2));
        for (int at = 0; at < 4; ++at) {
            QCOMPARE(decoded.pixel(at % 2, at / 2), paletteColor(pixels[at]));
        }
    }

    void everyCutIsRefused_data() {
        QTest::addColumn<int>("tile");
        QTest::newRow("four colors") << 1;
        QTest::newRow("two colors") << 28;
    }

    // A stream cut anywhere, even just before its trailer, gives no picture and says why.
    void everyCutIsRefused() {
        QFETCH(int, tile);
        const QByteArray bytes = committed::tileBytes(tile);
        QVERIFY(!bytes.isEmpty());
        QStringList accepted;
        for (qsizetype length = 0; length < bytes.size(); ++length) {
            QString error;
            const QImage decoded = gif::decode(QByteArrayView(bytes).first(length), &error);
            if (!decoded.isNull() || error.isEmpty()) {
                accepted.append(QString::number(length));
            }
        }
        QVERIFY2(accepted.isEmpty(), qPrintable(QStringLiteral("accepted cut at ") + accepted.join(u',')));
    }

    // Any byte changed gives either no picture and a reason, or a picture of the stream's screen size: never a
    // crash or a read past the data (the sanitizer build runs this too). A change in the structure is refused.
    void corruptedBytes() {
        const QByteArray bytes = committed::tileBytes(1);
        QVERIFY(!bytes.isEmpty());
        const QImage original = gif::decode(bytes);
        QVERIFY(!original.isNull());
        int refused = 0;
        int changed = 0;
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            for (const int flip : {0x01, 0x10, 0x80, 0xFF}) {
                QByteArray spoilt = bytes;
                spoilt[at] = static_cast<char>(spoilt[at] ^ flip);
                QString error;
                const QImage decoded = gif::decode(spoilt, &error);
                if (decoded.isNull()) {
                    QVERIFY2(!error.isEmpty(), qPrintable(QStringLiteral("no reason at %1").arg(at)));
                    ++refused;
                    continue;
                }
                QVERIFY(error.isEmpty());
                const auto word = [&spoilt](int at) {
                    return static_cast<std::uint8_t>(spoilt[at]) | (static_cast<std::uint8_t>(spoilt[at + 1]) << 8);
                };
                QCOMPARE(decoded.size(), QSize(word(6), word(8)));
                changed += decoded != original ? 1 : 0;
                // The signature, the two block introducers and the trailer are structure.
                const bool structure = at < 6 || at == 13 || at == 21 || at == bytes.size() - 1;
                QVERIFY2(!structure, qPrintable(QStringLiteral("accepted with 0x%1 at %2").arg(flip, 0, 16).arg(at)));
            }
        }
        // Most changes land in the picture's data, where a decoder cannot know they are wrong; those must
        // show in the result, and the rest must be refused.
        QVERIFY(refused > 0);
        QVERIFY(changed > 0);
    }
};

QTEST_GUILESS_MAIN(GifImageTest)
#include "tst_gifimage.moc"
