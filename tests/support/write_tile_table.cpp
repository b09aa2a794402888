// Writes the tests' table of frames and pictures as JSON for the real-window harness:
//   write_tile_table FILE
// {"page_content_origin": [x, y], "frames": {"1": {"frame": [x, y, w, h], "picture": [x, y, w, h]}, ...}}

#include "tiletable.h"

#include <cstdio>

namespace {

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
    std::fprintf(out, "{\"page_content_origin\": [%d, %d],\n \"frames\": {\n", support::PageContentOrigin.x(),
                 support::PageContentOrigin.y());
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
