// Writes the tests' table of frames and pictures as JSON for the real-window harness, with the colours the
// screenshots are checked for, as the catalogue and the toolkit define them:
//   write_tile_table FILE
// {"page_content_origin": [x, y], "colours": {"unmarked": [r, g, b], "pair": ..., "transition": ..., "link": ...,
//  "silver": ...}, "frames": {"1": {"frame": [x, y, w, h], "picture": [x, y, w, h]}, ...}}

#include "catalogue.h"
#include "colors.h"
#include "tiletable.h"

#include <cstdio>

namespace {

void writeColour(std::FILE* out, const char* name, int red, int green, int blue, const char* after) {
    std::fprintf(out, "\"%s\": [%d, %d, %d]%s", name, red, green, blue, after);
}

void writeColour(std::FILE* out, const char* name, catalogue::Rgb rgb, const char* after = ", ") {
    writeColour(out, name, rgb.red, rgb.green, rgb.blue, after);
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
    std::fprintf(out, "{\"page_content_origin\": [%d, %d],\n \"colours\": {", support::PageContentOrigin.x(),
                 support::PageContentOrigin.y());
    using catalogue::HighlightKind;
    writeColour(out, "unmarked", catalogue::DefaultTileColor);
    writeColour(out, "pair", catalogue::HighlightColor(HighlightKind::Pair));
    writeColour(out, "transition", catalogue::HighlightColor(HighlightKind::Transition));
    writeColour(out, "link", catalogue::HighlightColor(HighlightKind::Link));
    writeColour(out, "silver", qRed(toolkit::clSilver), qGreen(toolkit::clSilver), qBlue(toolkit::clSilver), "},\n");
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
    std::fputs(" }\n}\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
