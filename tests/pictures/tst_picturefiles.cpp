// The committed tile pictures and icons, read with giflib and with Qt's image readers, and checked for the
// form the generator's head comment gives them.

#include "committedfiles.h"
#include "picturefiles.h"

#include <gif_lib.h>

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The size that checkGif demands of both the logical screen and the image. The pixel vectors hold
// Width * Height = 50328 indexes row by row, so pixel x, y is at y * Width + x.
constexpr int Width = 233;
constexpr int Height = 216;
// Where the bytes of a stream of that form stand: the screen descriptor's flags, the graphic control
// extension, the image descriptor and its flags, and the local color table.
constexpr qsizetype ScreenFlagsAt = 10;
// Six signature bytes and a seven-byte screen descriptor come first, which makes 13. The offsets
// from here on hold only for a stream without a global color table, since such a table would stand
// in between and shift them.
constexpr qsizetype ControlAt = 13;
// The introducer, the label and the block length precede the flags. The delay's two bytes follow
// them, then the transparent index at ControlFlagsAt + 3.
constexpr qsizetype ControlFlagsAt = ControlAt + 3;
// The control extension takes 8 bytes with its terminator, so the image descriptor starts at 21
// and the local table at 31.
constexpr qsizetype ImageAt = ControlAt + 8;
constexpr qsizetype ImageFlagsAt = ImageAt + 9;
constexpr qsizetype TableAt = ImageAt + 10;
constexpr char Trailer = 0x3B;

// The tiles whose drawing has no rising candle, hence no white, and so the two-entry color table.
constexpr std::array<int, 14> TilesWithoutWhite{28, 29, 33, 35, 41, 45, 46, 51, 53, 60, 61, 62, 63, 64};

// The entry count is the expectation handed to checkGif, taken from the tile number and not from
// the stream: tile 28 gives 2, tile 1 gives 4.
int expectedEntries(int tile) {
    return std::find(TilesWithoutWhite.begin(), TilesWithoutWhite.end(), tile) != TilesWithoutWhite.end() ? 2 : 4;
}

// The rows and columns the drawing convention keeps clear.
bool inClearBorder(int x, int y) {
    // On a 233 x 216 picture this is columns 0 to 11 and 221 to 232, and rows 0 to 11 and 211 to
    // 215. The bottom margin is only 5 rows high.
    return x < 12 || x >= Width - 12 || y < 12 || y >= Height - 5;
}

// giflib reads from a byte array, and counts what it took.
struct Source {
    // A reference, so the byte array must outlive the giflib handle that reads through this
    // struct.
    const QByteArray& bytes;
    // After a complete read this equals the stream's size; checkGif reports a difference as bytes
    // after the trailer.
    qsizetype at = 0;
};

int readSource(GifFileType* gif, GifByteType* into, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    // A request past the end is cut to what is left, down to 0 bytes. The short count is how
    // giflib learns that the stream ended early, and the copy stays inside the array.
    const auto taken = static_cast<int>(std::min<qsizetype>(length, source->bytes.size() - source->at));
    std::memcpy(into, source->bytes.constData() + source->at, static_cast<std::size_t>(taken));
    source->at += taken;
    return taken;
}

// What giflib read of a stream and what in it breaks the form.
struct GifCheck {
    // Empty means that the stream keeps the form. Faults are collected instead of stopping at the
    // first, so one bad byte can give several.
    QStringList faults;
    // The local table as opaque colors, in the order of the indexes; empty when giflib could not
    // read the stream or the image has no table.
    std::vector<QRgb> colors;
    // Stays -1 when no control extension sets the transparency flag; checkGif then skips the
    // comparison with the expected index.
    int transparent = -1;
    // The first image's pixels, copied out of giflib's memory; empty when the reading failed.
    std::vector<std::uint8_t> indexes;
};

// The graphic control extensions among some extension blocks, and the faults of the others.
void checkExtensions(const ExtensionBlock* blocks, int count, bool afterImage, GifCheck& check, int& controls) {
    // checkGif calls this twice, for the blocks before the image and for those after it, with the
    // same controls counter, so that the total can be compared with 1 at the end.
    for (int index = 0; index < count; ++index) {
        const ExtensionBlock& block = blocks[index];
        // giflib stores each further sub-block of an extension as a block of its own with this
        // code. It belongs to the extension before it and must not count as another one.
        if (block.Function == CONTINUE_EXT_FUNC_CODE) {
            continue;
        }
        if (block.Function != GRAPHICS_EXT_FUNC_CODE) {
            check.faults << QStringLiteral("extension 0x%1 besides the graphic control").arg(block.Function, 2, 16);
            continue;
        }
        ++controls;
        if (afterImage) {
            check.faults << QStringLiteral("graphic control extension after the image");
        }
        // The four bytes read below exist only if the first sub-block has that length. Looking at
        // the next block finds an extension that goes on in a second sub-block; the index test
        // keeps that look inside the array.
        const bool oneBlock =
            block.ByteCount == 4 && (index + 1 == count || blocks[index + 1].Function != CONTINUE_EXT_FUNC_CODE);
        if (!oneBlock) {
            check.faults << QStringLiteral("graphic control extension is not one 4-byte block");
            continue;
        }
        GraphicsControlBlock control{};
        DGifExtensionToGCB(4, block.Bytes, &control);
        const int flags = block.Bytes[0];
        // giflib gives NO_TRANSPARENT_COLOR, which is -1, when flag bit 0 is clear, whatever the
        // index byte holds.
        if (control.TransparentColor == NO_TRANSPARENT_COLOR) {
            check.faults << QStringLiteral("transparency flag not set");
        }
        if (control.DisposalMode != DISPOSAL_UNSPECIFIED) {
            check.faults << QStringLiteral("disposal method %1").arg(control.DisposalMode);
        }
        // 0x1D covers bit 0, transparency, and bits 2 to 4, the disposal method, which have their
        // own checks above. What remains is the user input bit and the three reserved bits. Flags
        // of 5, for example, pass here but are reported above as disposal method 1.
        if ((flags & ~0x1D) != 0 || control.UserInputFlag) {
            check.faults << QStringLiteral("graphic control flags 0x%1").arg(flags, 2, 16);
        }
        if (control.DelayTime != 0) {
            check.faults << QStringLiteral("delay %1").arg(control.DelayTime);
        }
        // With several control extensions the last one decides.
        check.transparent = control.TransparentColor;
    }
}

// Reads a tile picture with giflib and lists where it breaks the form: a GIF89a stream of one 233 x 216
// image with a local table of the given number of entries, one graphic control extension, and nothing else.
GifCheck checkGif(const QByteArray& bytes, int entries) {
    GifCheck check;
    QStringList& faults = check.faults;
    // giflib is content with the letters GIF and does not insist on the version, so the full
    // signature is compared here.
    if (!bytes.startsWith("GIF89a")) {
        faults << QStringLiteral("signature is %1, not GIF89a").arg(QString::fromLatin1(bytes.left(6)));
    }
    if (!bytes.endsWith(Trailer)) {
        faults << QStringLiteral("no trailer");
    }
    Source source{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, readSource, &error);
    if (gif == nullptr) {
        faults << QStringLiteral("giflib cannot open it: %1").arg(QString::fromLatin1(GifErrorString(error)));
        // There is no handle to close or to read from yet, so only the faults found in the bytes
        // themselves are returned.
        return check;
    }
    if (gif->SWidth != Width || gif->SHeight != Height) {
        faults << QStringLiteral("logical screen is %1 x %2").arg(gif->SWidth).arg(gif->SHeight);
    }
    // The screen's properties are noted before the pixels are read: a wrongly set table flag makes
    // giflib take later bytes for colors, and the read that follows may then fail and return
    // early.
    if (gif->SColorMap != nullptr) {
        faults << QStringLiteral("has a global color table");
    }
    if (gif->SBackGroundColor != 0) {
        faults << QStringLiteral("background color index %1").arg(gif->SBackGroundColor);
    }
    if (gif->AspectByte != 0) {
        faults << QStringLiteral("pixel aspect ratio %1").arg(gif->AspectByte);
    }
    // Reads on to the trailer and keeps images and extensions in the handle, which must be closed
    // on both ways out.
    if (DGifSlurp(gif) != GIF_OK) {
        faults << QStringLiteral("giflib cannot read it: %1").arg(QString::fromLatin1(GifErrorString(gif->Error)));
        DGifCloseFile(gif, &error);
        return check;
    }
    // giflib asks the source only for the bytes it needs, so after a full read the position is
    // just behind the trailer.
    if (source.at != bytes.size()) {
        faults << QStringLiteral("%1 bytes after the trailer").arg(bytes.size() - source.at);
    }
    if (gif->ImageCount != 1) {
        faults << QStringLiteral("%1 images").arg(gif->ImageCount);
    }
    int controls = 0;
    // Only the first image is examined; others show up as the count above.
    if (gif->ImageCount >= 1) {
        const SavedImage& image = gif->SavedImages[0];
        const GifImageDesc& desc = image.ImageDesc;
        checkExtensions(image.ExtensionBlocks, image.ExtensionBlockCount, false, check, controls);
        if (desc.Left != 0 || desc.Top != 0 || desc.Width != Width || desc.Height != Height) {
            faults << QStringLiteral("image is not at 0, 0 and 233 x 216");
        }
        if (desc.Interlace) {
            faults << QStringLiteral("image is interlaced");
        }
        if (desc.ColorMap == nullptr) {
            faults << QStringLiteral("image has no local color table");
        } else {
            if (desc.ColorMap->ColorCount != entries) {
                faults << QStringLiteral("local color table of %1 entries, not %2")
                              .arg(desc.ColorMap->ColorCount)
                              .arg(entries);
            }
            for (int index = 0; index < desc.ColorMap->ColorCount; ++index) {
                const GifColorType& color = desc.ColorMap->Colors[index];
                check.colors.push_back(qRgb(color.Red, color.Green, color.Blue));
            }
            // giflib keeps no code size; the form puts it right after the local table.
            const qsizetype codeSizeAt = TableAt + 3 * desc.ColorMap->ColorCount;
            // With four entries the code size stands at 31 + 12 = 43, with two at 31 + 6 = 37. Two
            // is the smallest value GIF allows, so a two-entry table has it as well.
            if (codeSizeAt < bytes.size() && bytes[codeSizeAt] != 2) {
                faults << QStringLiteral("LZW minimum code size %1").arg(static_cast<int>(bytes[codeSizeAt]));
            }
        }
        // The copy must be made before DGifCloseFile, which frees the raster.
        check.indexes.assign(image.RasterBits,
                             image.RasterBits + static_cast<std::ptrdiff_t>(desc.Width) * desc.Height);
    }
    // Extensions between the image and the trailer are kept in the file handle, not in the image.
    checkExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, true, check, controls);
    DGifCloseFile(gif, &error);
    if (controls != 1) {
        faults << QStringLiteral("%1 graphic control extensions").arg(controls);
    }

    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    // Index 0 draws in black in both tables. The transparent index is 2 of four or 1 of two, and
    // its black is never shown.
    const std::vector<QRgb> table =
        entries == 4 ? std::vector<QRgb>{black, white, black, black} : std::vector<QRgb>{black, black};
    // A table of another length was reported above already, so only one of the due length is
    // compared.
    if (check.colors.size() == table.size() && check.colors != table) {
        faults << QStringLiteral("color table is not %1")
                      .arg(entries == 4 ? "black, white, black, black" : "black, black");
    }
    const int transparent = entries == 4 ? 2 : 1;
    if (check.transparent != -1 && check.transparent != transparent) {
        faults << QStringLiteral("transparent index %1, not %2").arg(check.transparent).arg(transparent);
    }
    // The loops below index by the fixed size. An image of other dimensions is already among the
    // faults and would be read out of bounds here.
    if (check.indexes.size() != static_cast<std::size_t>(Width * Height)) {
        return check;
    }
    bool drawn = false;
    bool whiteSeen = false;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int index = check.indexes[static_cast<std::size_t>(y * Width + x)];
            // Code size 2 can express the indexes 0 to 3, so a stream with a two-entry table can
            // still hold 2 or 3. This test comes first because such an index has no color to speak
            // of.
            if (index >= static_cast<int>(check.colors.size())) {
                faults << QStringLiteral("pixel %1, %2 uses index %3 beyond the table").arg(x).arg(y).arg(index);
                return check;
            }
            // Reached only with a table of more than three entries, where 3 is a filler entry that
            // no pixel may use.
            if (index == 3) {
                faults << QStringLiteral("pixel %1, %2 uses index 3").arg(x).arg(y);
                // The scan ends at its first bad pixel, so a broken picture gives one line and not
                // thousands.
                return check;
            }
            // Drawn means different from the stream's own transparent index, not from the expected
            // one. When that is -1 each pixel counts as drawn, and the scan stops at 0, 0.
            if (index != check.transparent && inClearBorder(x, y)) {
                faults << QStringLiteral("pixel %1, %2 is drawn in the clear border").arg(x).arg(y);
                return check;
            }
            drawn = drawn || index != check.transparent;
            // Index 1 is white only in the four-entry table; in the other it is the transparent
            // one.
            whiteSeen = whiteSeen || (index == 1 && entries == 4);
        }
    }
    if (!drawn) {
        faults << QStringLiteral("nothing drawn");
    }
    // A picture without white is due the two-entry table, so a wrong entry in TilesWithoutWhite
    // shows here or in the comparison of the entry counts.
    if (entries == 4 && !whiteSeen) {
        faults << QStringLiteral("four-entry table but no white pixel");
    }
    return check;
}

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A good stream with other pixels: its head up to the image data, then the given indexes as giflib encodes
// them (at code size 2, which both table sizes have), and the trailer.
QByteArray withPixels(const QByteArray& good, const GifCheck& check, const std::vector<std::uint8_t>& indexes) {
    // The colors may stay zero: the table they go into is cut off below, and only its length
    // matters, as giflib derives the code size from it.
    std::array<GifColorType, 4> colors{};
    ColorMapObject* map = GifMakeMapObject(4, colors.data());
    QByteArray encoded;
    int error = 0;
    GifFileType* gif = EGifOpen(&encoded, appendBytes, &error);
    EGifPutScreenDesc(gif, Width, Height, 2, 0, nullptr);
    EGifPutImageDesc(gif, 0, 0, Width, Height, false, map);
    // EGifPutLine takes a pointer to pixels it may change, hence a copy. The vector must hold
    // Width * Height indexes, as the loop takes that many.
    std::vector<GifPixelType> line(indexes.begin(), indexes.end());
    for (int y = 0; y < Height; ++y) {
        EGifPutLine(gif, line.data() + static_cast<std::ptrdiff_t>(y) * Width, Width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // The head of the encoded stream: 13 bytes of signature and screen descriptor, 10 of image
    // descriptor and 12 of table. What follows from byte 35 is the code size, the data and the
    // trailer.
    const qsizetype encodedData = 13 + 10 + 3 * 4;
    // The good stream is kept up to the end of its own table, 43 bytes with four entries and 37
    // with two, so its control extension and colors survive and only the pixels differ.
    const qsizetype goodData = TableAt + 3 * static_cast<qsizetype>(check.colors.size());
    return good.left(goodData) + encoded.mid(encodedData);
}

} // namespace

// Qt Test calls the slot with the _data suffix first and then runs its partner once for each row
// added there.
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
    for (int tile = pictures::FirstPictureTile; tile <= pictures::LastPictureTile; ++tile) {
        // newRow reads the name up to a NUL, so the characters that data() points to must end with
        // one.
        QTest::newRow(pictures::tilePictureFile(tile).data()) << tile;
    }
}

void TestPictureFiles::tileStream() {
    QFETCH(int, tile);
    const QByteArray bytes = committed::tileBytes(tile);
    QVERIFY2(!bytes.isEmpty(), "cannot read the picture");
    const GifCheck check = checkGif(bytes, expectedEntries(tile));
    QVERIFY2(check.faults.isEmpty(), qPrintable(check.faults.join(QStringLiteral("; "))));
}

void TestPictureFiles::qtReadsTile_data() {
    // The same rows as for tileStream, so both readers are tried on the same tiles.
    tileStream_data();
}

// Qt's reader, which has a decoder of its own, must read each stream as giflib does, pixel for pixel; Qt
// renders index 3 like index 0, so this holds only where the stream never uses it.
void TestPictureFiles::qtReadsTile() {
    QFETCH(int, tile);
    const QString path = committed::tilePath(tile);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("gif"));
    // The count is asked for before read(), which moves the reader on.
    QCOMPARE(reader.imageCount(), 1);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(Width, Height));
    QVERIFY(image.hasAlphaChannel());

    const GifCheck check = checkGif(committed::readBytes(path), expectedEntries(tile));
    // Guards the indexing below: checkGif returns no indexes for a stream that giflib cannot read.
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
            } else if (pixel != check.colors[static_cast<std::size_t>(index)]) {
                mismatch = QStringLiteral("pixel %1, %2 differs from its color table entry").arg(x).arg(y);
            }
        }
    }
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // More than 25164 of the 50328 pixels must be transparent, which a picture with its background
    // filled in would fail.
    QVERIFY(clear > Width * Height / 2);
}

// Each row spoils one property of a good picture; the check must name the fault.
void TestPictureFiles::checkFindsFaults_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("fault");

    const QByteArray four = committed::tileBytes(1);
    const QByteArray two = committed::tileBytes(28);
    QVERIFY(!four.isEmpty() && !two.isEmpty());
    const GifCheck fourCheck = checkGif(four, 4);
    const GifCheck twoCheck = checkGif(two, 2);
    // The starting pictures must have no faults themselves, or a row below could find its fault
    // without the change it makes.
    QVERIFY(fourCheck.faults.isEmpty() && twoCheck.faults.isEmpty());

    // Takes the bytes by value, so each row changes a copy and the good picture stays as it was
    // for the next.
    const auto patched = [](QByteArray bytes, qsizetype at, char value) {
        bytes[at] = value;
        return bytes;
    };
    QTest::newRow("GIF87a") << patched(four, 4, '7') << 4 << "signature";
    // 0xF1 has the top bit set, which announces a global table that the stream does not contain.
    QTest::newRow("global table flag") << patched(four, ScreenFlagsAt, '\xF1') << 4 << "global color table";
    QTest::newRow("background index") << patched(four, ScreenFlagsAt + 1, 1) << 4 << "background";
    QTest::newRow("no transparency") << patched(four, ControlFlagsAt, 0) << 4 << "transparency flag";
    // 5 is binary 101: the transparency bit stays set and the disposal bits hold 1, so the
    // disposal method is the property that changes.
    QTest::newRow("disposal 1") << patched(four, ControlFlagsAt, 5) << 4 << "disposal";
    QTest::newRow("delay") << patched(four, ControlFlagsAt + 1, 10) << 4 << "delay";
    QTest::newRow("transparent index 0") << patched(four, ControlFlagsAt + 3, 0) << 4 << "transparent index";
    // 0xC1 keeps the local table bit and its size of four entries and adds the interlace bit,
    // 0x40.
    QTest::newRow("interlaced") << patched(four, ImageFlagsAt, '\xC1') << 4 << "interlaced";
    // The second entry's red byte, which turns black into 255, 0, 0 and leaves the number of
    // entries alone.
    QTest::newRow("red in the two-entry table") << patched(two, TableAt + 3, '\xFF') << 2 << "color table";
    QTest::newRow("two-entry table where four are due") << two << 4 << "entries";
    // The explicit length of 6 keeps the terminating zero block, which a plain string literal
    // would lose. Inserted at ImageAt, the comment stands between the control extension and the
    // image.
    QTest::newRow("comment extension") << QByteArray(four).insert(ImageAt, QByteArray("!\xFE\x02hi\0", 6)) << 4
                                       << "extension 0xfe";
    QTest::newRow("second control extension")
        << QByteArray(four).insert(ImageAt, four.mid(ControlAt, ImageAt - ControlAt)) << 4 << "2 graphic control";
    QTest::newRow("byte after trailer") << four + QByteArray(1, '\0') << 4 << "after the trailer";
    QTest::newRow("no trailer") << four.chopped(1) << 4 << "no trailer";

    std::vector<std::uint8_t> indexes = fourCheck.indexes;
    // Unchanged pixels must pass after re-encoding. This shows that the faults in the rows below
    // come from the changed pixels and not from withPixels.
    QTest::newRow("re-encoding is sound") << withPixels(four, fourCheck, indexes) << 4 << "";
    indexes[static_cast<std::size_t>(100 * Width + 116)] = 3;
    QTest::newRow("index 3") << withPixels(four, fourCheck, indexes) << 4 << "uses index 3";
    indexes = fourCheck.indexes;
    // Row 213 lies in the clear rows 211 to 215, and index 0 is a drawn color.
    indexes[static_cast<std::size_t>(Height - 3) * Width + 100] = 0;
    QTest::newRow("stroke in the bottom border") << withPixels(four, fourCheck, indexes) << 4 << "clear border";
    indexes = twoCheck.indexes;
    indexes[static_cast<std::size_t>(50 * Width + 5)] = 0;
    QTest::newRow("stroke in the left border") << withPixels(two, twoCheck, indexes) << 2 << "clear border";
    indexes = twoCheck.indexes;
    // 2 is the first index without an entry in a table of two. At 60, 60 the pixel is outside the
    // clear border.
    indexes[static_cast<std::size_t>(60 * Width + 60)] = 2;
    QTest::newRow("index beyond two entries") << withPixels(two, twoCheck, indexes) << 2 << "beyond the table";
    indexes = fourCheck.indexes;
    // White strokes become black ones, so the picture is still drawn and in its borders, but no
    // longer has a reason for four entries.
    std::replace(indexes.begin(), indexes.end(), std::uint8_t{1}, std::uint8_t{0});
    QTest::newRow("four entries without white") << withPixels(four, fourCheck, indexes) << 4 << "no white";
}

void TestPictureFiles::checkFindsFaults() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(QString, fault);
    const QStringList faults = checkGif(bytes, entries).faults;
    // An empty text marks the row that must have no faults at all; contains() would accept an
    // empty text in any list.
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    } else {
        // Only the named fault is required, since one change can cause others too: without the
        // transparency flag, for example, pixel 0, 0 also counts as drawn in the border.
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

// An icon is an opaque 8-bit RGBA PNG of its size, with no text chunks, showing a black and a white candle.
void TestPictureFiles::icon() {
    QFETCH(int, size);
    QImageReader reader(QStringLiteral(PICTURES_SOURCE_DIR "/icon-%1.png").arg(size));
    QCOMPARE(reader.format(), QByteArray("png"));
    // Size and format are asked for before read(), so they come from the file's header.
    QCOMPARE(reader.size(), QSize(size, size));
    // Asks for an alpha channel in the file; that each pixel is nevertheless opaque is counted
    // below.
    QCOMPARE(reader.imageFormat(), QImage::Format_ARGB32);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.textKeys().isEmpty());
    bool black = false;
    bool white = false;
    int translucent = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            translucent += qAlpha(pixel) != 255 ? 1 : 0;
            // The comparison includes alpha, so only fully opaque black and white count.
            black = black || pixel == qRgb(0, 0, 0);
            white = white || pixel == qRgb(255, 255, 255);
        }
    }
    QCOMPARE(translucent, 0);
    QVERIFY(black && white);
}

// QImage and QImageReader work without a QGuiApplication, so the suite needs no display.
QTEST_GUILESS_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
