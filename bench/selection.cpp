// Times selections: for every tile, a click on its picture up to the end of the repaint it causes, the
// changed frames and the detail pane included. Before each timed click another tile of the same page is
// selected, so that every timed click changes what the window shows.
//
//   bench_selection [REPEATS]   prints one line per tile: "tile N" and the times in microseconds

#include "driver.h"

#include "Unit1.h"
#include "catalogue.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The timed part on its own, so that a profiler can be told to count it alone
// (valgrind --tool=callgrind --toggle-collect='*timedSelection*').
[[gnu::noinline]] double timedSelection(const bench::Program& program, int tile) {
    const auto start = std::chrono::steady_clock::now();
    program.clickTile(tile);
    bench::finishRepaint();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    const int repeats = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 20;
    int programArgc = 1;
    bench::Program program(programArgc, argv);

    for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        std::vector<int> others;
        for (int other = catalogue::FirstTile; other <= catalogue::LastTile; ++other) {
            if (other != tile && catalogue::PageOf(other) == catalogue::PageOf(tile)) {
                others.push_back(other);
            }
        }
        program.showTile(tile);
        std::printf("tile %d", tile);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            program.clickTile(others[static_cast<std::size_t>(repeat + tile) % others.size()]);
            bench::finishRepaint();
            std::printf(" %.1f", timedSelection(program, tile));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
