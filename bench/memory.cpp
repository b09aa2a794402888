// The resident size of the window's process: after start, after selecting every tile, and after further
// selections, each a click on a tile as a user makes it (its page in front and the tile in view).
//
//   bench_memory   prints "stage=NAME rss_kib=R hwm_kib=H threads=T" lines

#include "driver.h"

#include "catalogue.h"
#include "processfigures.h"

#include <cstdio>

namespace {

void report(const char* stage) {
    const harness::Resident figures = harness::residentOf();
    std::printf("stage=%s rss_kib=%ld hwm_kib=%ld threads=%d\n", stage, figures.rss, figures.hwm,
                harness::threadCountOf());
    std::fflush(stdout);
}

} // namespace

int main(int, char* argv[]) {
    int programArgc = 1;
    bench::Program program(programArgc, argv);
    report("start");

    int tile = catalogue::FirstTile;
    const auto selectNext = [&] {
        program.showTile(tile);
        program.clickTile(tile);
        bench::finishRepaint();
        tile = tile == catalogue::LastTile ? catalogue::FirstTile : tile + 1;
    };
    for (int count = catalogue::FirstTile; count <= catalogue::LastTile; ++count) {
        selectNext();
    }
    bench::settle(200);
    report("every_tile");

    for (int done = 1; done <= 10000; ++done) {
        selectNext();
        if (done == 1000) {
            bench::settle(200);
            report("after_1000");
        }
    }
    bench::settle(200);
    report("after_10000");
    return 0;
}
