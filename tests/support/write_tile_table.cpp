// Writes the tests' table of frames and pictures as JSON for the real-window harness and the benchmark, with
// the scroll positions the pages start at, and with what the program defines: the colors the screenshots are
// checked for, as the catalogue and the toolkit define them, the tiles of each page and the file of each
// tile's picture:
//   write_tile_table FILE
// {"page_content_origin": [x, y], "start_positions": {"continuation": p, "reversal": p},
//  "colors": {"unmarked": [r, g, b], "pair": ..., "transition": ..., "link": ..., "silver": ...},
//  "pages": {"continuation": [first, last], "reversal": ..., "help": ...}, "picture_files": {"1": "01.gif", ...},
//  "frames": {"1": {"frame": [x, y, w, h], "picture": [x, y, w, h]}, ...},
//  "marks": {"1": {"pair": [tile, ...], "link": [...], "transition": [...]}, ...}}
// The marks a selection shows come from the tests' hand-written relations, not from the catalogue.

#include "catalogue.h"
#include "colors.h"
#include "picturefiles.h"
#include "relations.h"
#include "tiletable.h"

#include <cstdio>

namespace {

void writeColor(std::FILE* out, const char* name, int red, int green, int blue, const char* after) {
    std::fprintf(out, "\"%s\": [%d, %d, %d]%s", name, red, green, blue, after);
}

void writeColor(std::FILE* out, const char* name, catalogue::Rgb rgb, const char* after = ", ") {
    writeColor(out, name, rgb.red, rgb.green, rgb.blue, after);
}

void writeTiles(std::FILE* out, const char* name, const QList<int>& tiles, const char* after) {
    std::fprintf(out, "\"%s\": [", name);
    for (qsizetype index = 0; index < tiles.size(); ++index) {
        std::fprintf(out, "%s%d", index == 0 ? "" : ", ", tiles.at(index));
    }
    std::fprintf(out, "]%s", after);
}

void writeRect(std::FILE* out, const QRect& rect) {
    std::fprintf(out, "[%d, %d, %d, %d]", rect.x(), rect.y(), rect.width(), rect.height());
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: write_tile_table FILE\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "{\"page_content_origin\": [%d, %d],\n", support::PageContentOrigin.x(),
                 support::PageContentOrigin.y());
    std::fprintf(out, " \"start_positions\": {\"continuation\": %d, \"reversal\": %d},\n",
                 support::ContinuationScrolling.startPosition, support::ReversalScrolling.startPosition);
    using catalogue::ModelPage;
    std::fprintf(out, " \"pages\": {\"continuation\": [%d, %d], \"reversal\": [%d, %d], \"help\": [%d, %d]},\n",
                 catalogue::FirstTileOf(ModelPage::ContinuationPage),
                 catalogue::LastTileOf(ModelPage::ContinuationPage), catalogue::FirstTileOf(ModelPage::ReversalPage),
                 catalogue::LastTileOf(ModelPage::ReversalPage), catalogue::FirstTileOf(ModelPage::HelpPage),
                 catalogue::LastTileOf(ModelPage::HelpPage));
    std::fputs(" \"picture_files\": {", out);
    for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        const std::string_view file = pictures::tilePictureFile(tile);
        std::fprintf(out, "%s\"%d\": \"%.*s\"", tile == catalogue::FirstTile ? "" : ", ", tile,
                     static_cast<int>(file.size()), file.data());
    }
    std::fputs("},\n \"colors\": {", out);
    using catalogue::HighlightKind;
    writeColor(out, "unmarked", catalogue::DefaultTileColor);
    writeColor(out, "pair", catalogue::HighlightColor(HighlightKind::Pair));
    writeColor(out, "transition", catalogue::HighlightColor(HighlightKind::Transition));
    writeColor(out, "link", catalogue::HighlightColor(HighlightKind::Link));
    writeColor(out, "silver", qRed(toolkit::clSilver), qGreen(toolkit::clSilver), qBlue(toolkit::clSilver), "},\n");
    std::fputs(" \"frames\": {\n", out);
    for (int number = support::FirstFrame; number <= support::LastFrame; ++number) {
        std::fprintf(out, "  \"%d\": {\"frame\": ", number);
        writeRect(out, support::expectedFrame(number));
        if (number < support::FirstLegendPanel) {
            std::fputs(", \"picture\": ", out);
            writeRect(out, support::expectedPicture(number));
        }
        std::fputs(number == support::LastFrame ? "}\n" : "},\n", out);
    }
    std::fputs(" },\n \"marks\": {\n", out);
    for (const support::Relations& row : support::relationTable()) {
        std::fprintf(out, "  \"%d\": {", row.number);
        writeTiles(out, "pair", row.pairTiles, ", ");
        writeTiles(out, "link", row.linkTiles, ", ");
        writeTiles(out, "transition", row.transitionTiles, row.number == catalogue::LastTile ? "}\n" : "},\n");
    }
    std::fputs(" }\n}\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
