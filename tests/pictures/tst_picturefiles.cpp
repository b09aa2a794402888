// The committed tile pictures and icons, checked byte by byte and through Qt's image readers.

#include "picturefiles.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 233;
constexpr int Height = 216;

// The tiles whose drawing has no rising candle, hence no white, and so the two-entry colour table.
constexpr std::array<int, 14> TilesWithoutWhite{28, 29, 33, 35, 41, 45, 46, 51, 53, 60, 61, 62, 63, 64};

QString picturePath(const QString& name) {
    return QStringLiteral(PICTURES_SOURCE_DIR "/") + name;
}
QString tileFileName(int tile) {
    return QStringLiteral("%1.gif").arg(tile, 2, 10, QLatin1Char('0'));
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

int expectedEntries(int tile) {
    for (const int plain : TilesWithoutWhite) {
        if (plain == tile) {
            return 2;
        }
    }
    return 4;
}

// The rows and columns the drawing convention keeps clear.
bool inClearBorder(int x, int y) {
    return x < 12 || x >= Width - 12 || y < 12 || y >= Height - 5;
}

// Decodes GIF LZW data into colour indexes; an empty result with a message on failure.
std::vector<std::uint8_t> decodeLzw(const QByteArray& data, int minCodeSize, QString& error) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<std::uint8_t> suffix(4096, 0);
    for (int code = 0; code < clear; ++code) {
        suffix[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(code);
    }
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> word;
    const auto expand = [&](int code) {
        word.clear();
        for (int c = code; c != -1; c = prefix[static_cast<std::size_t>(c)]) {
            word.push_back(suffix[static_cast<std::size_t>(c)]);
        }
        std::reverse(word.begin(), word.end());
    };

    int width = minCodeSize + 1;
    int next = end + 1;
    int previous = -1;
    qsizetype bit = 0;
    const qsizetype bits = data.size() * 8;
    while (true) {
        if (bit + width > bits) {
            error = QStringLiteral("LZW data ends without an end code");
            return {};
        }
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit) {
            code |= ((static_cast<std::uint8_t>(data[bit / 8]) >> (bit % 8)) & 1) << i;
        }
        if (code == clear) {
            width = minCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code == end) {
            return out;
        }
        if (previous == -1) {
            if (code > clear) {
                error = QStringLiteral("LZW code %1 right after a clear code").arg(code);
                return {};
            }
            out.push_back(static_cast<std::uint8_t>(code));
            previous = code;
            continue;
        }
        std::uint8_t first = 0;
        if (code < next) {
            expand(code);
            first = word.front();
        } else if (code == next) {
            expand(previous);
            first = word.front();
            word.push_back(first);
        } else {
            error = QStringLiteral("LZW code %1 beyond the table").arg(code);
            return {};
        }
        out.insert(out.end(), word.begin(), word.end());
        if (next < 4096) {
            prefix[static_cast<std::size_t>(next)] = previous;
            suffix[static_cast<std::size_t>(next)] = first;
            ++next;
            if (next == (1 << width) && width < 12) {
                ++width;
            }
        }
        previous = code;
    }
}

// Encodes colour indexes as LZW of code size 2 with literal codes only, a clear code after every two, so
// that the code width stays 3: enough to build streams with chosen faults.
QByteArray encodeLiteralLzw(const std::vector<std::uint8_t>& indexes) {
    QByteArray packed;
    std::uint32_t buffer = 0;
    int held = 0;
    const auto put = [&](int code) {
        buffer |= static_cast<std::uint32_t>(code) << held;
        held += 3;
        while (held >= 8) {
            packed.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            held -= 8;
        }
    };
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i % 2 == 0) {
            put(4);
        }
        put(indexes[i]);
    }
    put(5);
    if (held > 0) {
        packed.append(static_cast<char>(buffer & 0xFF));
    }
    QByteArray blocks;
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray piece = packed.mid(at, 255);
        blocks.append(static_cast<char>(piece.size()));
        blocks.append(piece);
    }
    blocks.append('\0');
    return blocks;
}

struct GifCheck {
    QStringList faults;
    int transparent = -1;
    std::vector<QRgb> colours;
    std::vector<std::uint8_t> indexes;
    qsizetype dataStart = 0; // offset of the LZW minimum code size byte
};

int word16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Walks the blocks of a tile picture and collects every way in which it differs from the stream form
// of the tile pictures: GIF89a, no global colour table, one graphic control extension then one image
// with a local table of `entries` colours, no other extension, nothing after the trailer.
GifCheck checkGif(const QByteArray& bytes, int entries) {
    GifCheck check;
    QStringList& faults = check.faults;
    const auto byteAt = [&](qsizetype at) { return static_cast<std::uint8_t>(bytes[at]); };
    if (bytes.size() < 13) {
        faults << QStringLiteral("shorter than a GIF header");
        return check;
    }
    if (bytes.left(6) != "GIF89a") {
        faults << QStringLiteral("signature is %1, not GIF89a").arg(QString::fromLatin1(bytes.left(6)));
    }
    if (word16(bytes, 6) != Width || word16(bytes, 8) != Height) {
        faults << QStringLiteral("logical screen is %1 x %2").arg(word16(bytes, 6)).arg(word16(bytes, 8));
    }
    if ((byteAt(10) & 0x80) != 0) {
        faults << QStringLiteral("has a global colour table");
    }
    if (byteAt(11) != 0) {
        faults << QStringLiteral("background colour index %1").arg(byteAt(11));
    }
    if (byteAt(12) != 0) {
        faults << QStringLiteral("pixel aspect ratio %1").arg(byteAt(12));
    }
    qsizetype at = 13;
    if ((byteAt(10) & 0x80) != 0) {
        at += 3 * (2 << (byteAt(10) & 7));
    }

    // Skips data sub-blocks, appending their contents to `into`; false if the stream ends first.
    const auto subBlocks = [&](QByteArray* into) {
        while (at < bytes.size()) {
            const int length = byteAt(at++);
            if (length == 0) {
                return true;
            }
            if (at + length > bytes.size()) {
                break;
            }
            if (into != nullptr) {
                into->append(bytes.mid(at, length));
            }
            at += length;
        }
        faults << QStringLiteral("stream ends inside data sub-blocks");
        return false;
    };

    int controls = 0;
    int images = 0;
    bool trailer = false;
    while (!trailer && at < bytes.size()) {
        const std::uint8_t introducer = byteAt(at++);
        if (introducer == 0x3B) {
            trailer = true;
        } else if (introducer == 0x21 && at < bytes.size()) {
            const std::uint8_t label = byteAt(at++);
            if (label != 0xF9) {
                faults << QStringLiteral("extension 0x%1 besides the graphic control").arg(label, 2, 16);
                if (!subBlocks(nullptr)) {
                    return check;
                }
                continue;
            }
            ++controls;
            if (images > 0) {
                faults << QStringLiteral("graphic control extension after the image");
            }
            if (at + 6 > bytes.size() || byteAt(at) != 4 || byteAt(at + 5) != 0) {
                faults << QStringLiteral("graphic control extension is not one 4-byte block");
                return check;
            }
            const std::uint8_t flags = byteAt(at + 1);
            if ((flags & 1) == 0) {
                faults << QStringLiteral("transparency flag not set");
            }
            if (((flags >> 2) & 7) != 0) {
                faults << QStringLiteral("disposal method %1").arg((flags >> 2) & 7);
            }
            if ((flags & 0xE2) != 0) {
                faults << QStringLiteral("graphic control flags 0x%1").arg(flags, 2, 16);
            }
            if (word16(bytes, at + 2) != 0) {
                faults << QStringLiteral("delay %1").arg(word16(bytes, at + 2));
            }
            check.transparent = byteAt(at + 4);
            at += 6;
        } else if (introducer == 0x2C && at + 9 <= bytes.size()) {
            ++images;
            if (word16(bytes, at) != 0 || word16(bytes, at + 2) != 0 || word16(bytes, at + 4) != Width ||
                word16(bytes, at + 6) != Height) {
                faults << QStringLiteral("image is not at 0, 0 and 233 x 216");
            }
            const std::uint8_t flags = byteAt(at + 8);
            at += 9;
            if ((flags & 0x40) != 0) {
                faults << QStringLiteral("image is interlaced");
            }
            if ((flags & 0x80) == 0) {
                faults << QStringLiteral("image has no local colour table");
            } else {
                const int size = 2 << (flags & 7);
                if (size != entries) {
                    faults << QStringLiteral("local colour table of %1 entries, not %2").arg(size).arg(entries);
                }
                if (at + 3 * size > bytes.size()) {
                    faults << QStringLiteral("stream ends inside the colour table");
                    return check;
                }
                for (int i = 0; i < size; ++i) {
                    check.colours.push_back(qRgb(byteAt(at), byteAt(at + 1), byteAt(at + 2)));
                    at += 3;
                }
            }
            if (at >= bytes.size()) {
                faults << QStringLiteral("stream ends before the image data");
                return check;
            }
            check.dataStart = at;
            const int minCodeSize = byteAt(at++);
            if (minCodeSize != 2) {
                faults << QStringLiteral("LZW minimum code size %1").arg(minCodeSize);
            }
            QByteArray data;
            if (!subBlocks(&data)) {
                return check;
            }
            if (minCodeSize >= 2 && minCodeSize <= 8) {
                QString error;
                check.indexes = decodeLzw(data, minCodeSize, error);
                if (!error.isEmpty()) {
                    faults << error;
                }
            }
        } else {
            faults << QStringLiteral("unknown block 0x%1 at %2").arg(introducer, 2, 16).arg(at - 1);
            return check;
        }
    }
    if (!trailer) {
        faults << QStringLiteral("no trailer");
    } else if (at != bytes.size()) {
        faults << QStringLiteral("%1 bytes after the trailer").arg(bytes.size() - at);
    }
    if (controls != 1) {
        faults << QStringLiteral("%1 graphic control extensions").arg(controls);
    }
    if (images != 1) {
        faults << QStringLiteral("%1 images").arg(images);
    }

    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const std::vector<QRgb> table =
        entries == 4 ? std::vector<QRgb>{black, white, black, black} : std::vector<QRgb>{black, black};
    if (check.colours.size() == table.size() && check.colours != table) {
        faults << QStringLiteral("colour table is not %1")
                      .arg(entries == 4 ? "black, white, black, black" : "black, black");
    }
    const int transparent = entries == 4 ? 2 : 1;
    if (check.transparent != -1 && check.transparent != transparent) {
        faults << QStringLiteral("transparent index %1, not %2").arg(check.transparent).arg(transparent);
    }

    if (check.indexes.empty()) {
        return check;
    }
    if (check.indexes.size() != static_cast<std::size_t>(Width * Height)) {
        faults << QStringLiteral("%1 pixels decoded").arg(check.indexes.size());
        return check;
    }
    // The pixels are judged against the table and transparent index the stream itself declares.
    const int tableSize = static_cast<int>(check.colours.size());
    const int clearIndex = check.transparent;
    int whites = 0;
    int blacks = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int index = check.indexes[static_cast<std::size_t>(y * Width + x)];
            if (index >= tableSize) {
                faults << QStringLiteral("pixel %1, %2 uses index %3 beyond the table").arg(x).arg(y).arg(index);
                return check;
            }
            if (tableSize == 4 && index == 3) {
                faults << QStringLiteral("pixel %1, %2 uses index 3").arg(x).arg(y);
                return check;
            }
            if (index != clearIndex && inClearBorder(x, y)) {
                faults << QStringLiteral("pixel %1, %2 is drawn in the clear border").arg(x).arg(y);
                return check;
            }
            whites += check.colours[static_cast<std::size_t>(index)] == white && index != clearIndex ? 1 : 0;
            blacks += index == 0 ? 1 : 0;
        }
    }
    if (blacks == 0) {
        faults << QStringLiteral("nothing drawn");
    }
    if (tableSize == 4 && whites == 0) {
        faults << QStringLiteral("four-entry table but no white pixel");
    }
    return check;
}

// A copy of a picture whose pixels are replaced, re-encoded with literal codes.
QByteArray withPixels(const QByteArray& bytes, const GifCheck& check, const std::vector<std::uint8_t>& indexes) {
    return bytes.left(check.dataStart + 1) + encodeLiteralLzw(indexes) + QByteArray(1, ';');
}

// Chunk type and data of each PNG chunk, after checking its CRC; empty on a broken stream.
struct PngChunk {
    QByteArray type;
    QByteArray data;
};

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1U) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

std::uint32_t big32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

QList<PngChunk> pngChunks(const QByteArray& bytes, QString& error) {
    QList<PngChunk> chunks;
    if (!bytes.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8))) {
        error = QStringLiteral("no PNG signature");
        return {};
    }
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = big32(bytes, at);
        if (at + 12 + static_cast<qsizetype>(length) > bytes.size()) {
            break;
        }
        const QByteArray typed = bytes.mid(at + 4, 4 + length);
        if (crc32(typed) != big32(bytes, at + 8 + length)) {
            error = QStringLiteral("bad CRC in chunk %1").arg(QString::fromLatin1(typed.left(4)));
            return {};
        }
        chunks.append({typed.left(4), typed.mid(4)});
        at += 12 + length;
        if (chunks.last().type == "IEND") {
            if (at != bytes.size()) {
                error = QStringLiteral("bytes after IEND");
                return {};
            }
            return chunks;
        }
    }
    error = QStringLiteral("stream ends before IEND");
    return {};
}

} // namespace

class TestPictureFiles : public QObject {
    Q_OBJECT

private slots:
    void tileStream_data();
    void tileStream();
    void qtReadsTile_data();
    void qtReadsTile();
    void checkFindsFaults_data();
    void checkFindsFaults();
    void icon_data();
    void icon();
};

void TestPictureFiles::tileStream_data() {
    QTest::addColumn<int>("tile");
    for (int tile = 1; tile <= 69; ++tile) {
        QTest::newRow(qPrintable(tileFileName(tile))) << tile;
    }
}

void TestPictureFiles::tileStream() {
    QFETCH(int, tile);
    const QByteArray bytes = readBytes(picturePath(tileFileName(tile)));
    QVERIFY2(!bytes.isEmpty(), "cannot read the picture");
    const GifCheck check = checkGif(bytes, expectedEntries(tile));
    QVERIFY2(check.faults.isEmpty(), qPrintable(check.faults.join(QStringLiteral("; "))));
}

void TestPictureFiles::qtReadsTile_data() {
    tileStream_data();
}

// Qt's reader reads each stream apart from the program's decoder; the test's own decoding must agree with it
// pixel for pixel, which also proves that decoding right where it sees index 3, which Qt renders like index 0.
void TestPictureFiles::qtReadsTile() {
    QFETCH(int, tile);
    const QString path = picturePath(tileFileName(tile));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("gif"));
    QCOMPARE(reader.imageCount(), 1);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(Width, Height));
    QVERIFY(image.hasAlphaChannel());

    const GifCheck check = checkGif(readBytes(path), expectedEntries(tile));
    QCOMPARE(check.indexes.size(), static_cast<std::size_t>(Width * Height));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int clear = 0;
    QString mismatch;
    for (int y = 0; y < Height && mismatch.isEmpty(); ++y) {
        for (int x = 0; x < Width && mismatch.isEmpty(); ++x) {
            const int index = check.indexes[static_cast<std::size_t>(y * Width + x)];
            const QRgb pixel = argb.pixel(x, y);
            if (index == check.transparent) {
                ++clear;
                if (qAlpha(pixel) != 0) {
                    mismatch = QStringLiteral("pixel %1, %2 not transparent").arg(x).arg(y);
                }
            } else if (pixel != check.colours[static_cast<std::size_t>(index)]) {
                mismatch = QStringLiteral("pixel %1, %2 differs from its colour table entry").arg(x).arg(y);
            } else if (inClearBorder(x, y)) {
                mismatch = QStringLiteral("border pixel %1, %2 drawn").arg(x).arg(y);
            }
        }
    }
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QVERIFY(clear > Width * Height / 2);
}

// Each row spoils one property of a good picture; the check must name the fault.
void TestPictureFiles::checkFindsFaults_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("fault");

    const QByteArray four = readBytes(picturePath(tileFileName(1)));
    const QByteArray two = readBytes(picturePath(tileFileName(28)));
    QVERIFY(!four.isEmpty() && !two.isEmpty());
    const GifCheck fourCheck = checkGif(four, 4);
    const GifCheck twoCheck = checkGif(two, 2);
    QVERIFY(fourCheck.faults.isEmpty() && twoCheck.faults.isEmpty());

    // Offsets in a stream of this form: the screen descriptor's flags at 10, the control extension
    // from 13, the image descriptor from 21 with its flags at 30, the colour table from 31.
    const auto patched = [](QByteArray bytes, qsizetype at, char value) {
        bytes[at] = value;
        return bytes;
    };
    QTest::newRow("GIF87a") << patched(four, 4, '7') << 4 << "signature";
    QTest::newRow("global table flag") << patched(four, 10, '\xF1') << 4 << "global colour table";
    QTest::newRow("background index") << patched(four, 11, 1) << 4 << "background";
    QTest::newRow("no transparency") << patched(four, 16, 0) << 4 << "transparency flag";
    QTest::newRow("disposal 1") << patched(four, 16, 5) << 4 << "disposal";
    QTest::newRow("delay") << patched(four, 17, 10) << 4 << "delay";
    QTest::newRow("transparent index 0") << patched(four, 19, 0) << 4 << "transparent index";
    QTest::newRow("interlaced") << patched(four, 30, '\xC1') << 4 << "interlaced";
    QTest::newRow("red in the two-entry table") << patched(two, 34, '\xFF') << 2 << "colour table";
    QTest::newRow("two-entry table where four are due") << two << 4 << "entries";
    QTest::newRow("comment extension") << QByteArray(four).insert(21, QByteArray("!\xFE\x02hi\0", 6)) << 4
                                       << "extension 0xfe";
    QTest::newRow("second control extension")
        << QByteArray(four).insert(21, four.mid(13, 8)) << 4 << "2 graphic control";
    QTest::newRow("byte after trailer") << four + QByteArray(1, '\0') << 4 << "after the trailer";
    QTest::newRow("no trailer") << four.chopped(1) << 4 << "no trailer";

    std::vector<std::uint8_t> indexes = fourCheck.indexes;
    QTest::newRow("literal re-encoding is sound") << withPixels(four, fourCheck, indexes) << 4 << "";
    indexes[static_cast<std::size_t>(100 * Width + 116)] = 3;
    QTest::newRow("index 3") << withPixels(four, fourCheck, indexes) << 4 << "uses index 3";
    indexes = fourCheck.indexes;
    indexes[static_cast<std::size_t>(Height - 3) * Width + 100] = 0;
    QTest::newRow("stroke in the bottom border") << withPixels(four, fourCheck, indexes) << 4 << "clear border";
    indexes = twoCheck.indexes;
    indexes[static_cast<std::size_t>(50 * Width + 5)] = 0;
    QTest::newRow("stroke in the left border") << withPixels(two, twoCheck, indexes) << 2 << "clear border";
    indexes = twoCheck.indexes;
    indexes[static_cast<std::size_t>(60 * Width + 60)] = 2;
    QTest::newRow("index beyond two entries") << withPixels(two, twoCheck, indexes) << 2 << "beyond the table";
    indexes = fourCheck.indexes;
    std::replace(indexes.begin(), indexes.end(), std::uint8_t{1}, std::uint8_t{0});
    QTest::newRow("four entries without white") << withPixels(four, fourCheck, indexes) << 4 << "no white";
}

void TestPictureFiles::checkFindsFaults() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(QString, fault);
    const QStringList faults = checkGif(bytes, entries).faults;
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    } else {
        QVERIFY2(faults.join(QStringLiteral("; ")).contains(fault),
                 qPrintable(QStringLiteral("expected '%1' among: %2").arg(fault, faults.join(QStringLiteral("; ")))));
    }
}

void TestPictureFiles::icon_data() {
    QTest::addColumn<int>("size");
    for (const int size : pictures::IconSizes) {
        QTest::newRow(qPrintable(QStringLiteral("icon-%1").arg(size))) << size;
    }
}

void TestPictureFiles::icon() {
    QFETCH(int, size);
    const QString path = picturePath(QStringLiteral("icon-%1.png").arg(size));
    const QByteArray bytes = readBytes(path);
    QString error;
    const QList<PngChunk> chunks = pngChunks(bytes, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(chunks.first().type, QByteArray("IHDR"));
    const QByteArray& header = chunks.first().data;
    QCOMPARE(header.size(), 13);
    QCOMPARE(big32(header, 0), static_cast<std::uint32_t>(size));
    QCOMPARE(big32(header, 4), static_cast<std::uint32_t>(size));
    QCOMPARE(header.mid(8), QByteArray("\x08\x06\x00\x00\x00", 5)); // 8-bit RGBA, not interlaced

    const QImage image(path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool black = false;
    bool white = false;
    int translucent = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = argb.pixel(x, y);
            translucent += qAlpha(pixel) != 255 ? 1 : 0;
            black = black || pixel == qRgb(0, 0, 0);
            white = white || pixel == qRgb(255, 255, 255);
        }
    }
    QCOMPARE(translucent, 0);
    // The motif: a black and a white candle.
    QVERIFY(black && white);
}

QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
