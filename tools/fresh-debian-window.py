"""The installed program's window, as tools/fresh-debian-check --package sees it: started by PROGRAM (a
command that runs /usr/bin/tarvena inside the bare root) under Xvfb and openbox of this machine, with the
real-window tests' harness. The window must appear with its caption, and a click on a tile must mark the tile
and its pair and fill the detail pane.

    fresh-debian-window.py SOURCE_DIR PROGRAM TILE_TABLE

Exit status 0 when every check holds, 1 otherwise.
"""

import os
import sys

# A tile of the reversal page in front at start, and its pair.
TILE, PAIR_TILE = 22, 23
# Fewer pixels than the smallest model's name and texts cover in the detail pane.
LEAST_CHANGED_PANE_PIXELS = 2000
# A point inside each frame that no drawing covers: the clear strip along the picture's left edge.
STRIP = dict(dx=5, dy=65)


def main(source_dir, program, tile_table):
    os.environ["TARVENA_TILE_TABLE"] = tile_table
    # The harness reads the table that this names.
    import harness
    checks = harness.Checks()
    with harness.Session(program) as s:
        caption = s.property("_NET_WM_NAME")
        print("caption:", caption.partition("=")[2].strip())
        checks.true("caption is %r" % harness.TITLE, ('"%s"' % harness.TITLE) in caption)

        before = s.settled_screenshot("start")
        s.click(*harness.tile_point(TILE, harness.REVERSAL_START))
        after = s.settled_screenshot("after-click", differs_from=before)
        for tile in (TILE, PAIR_TILE):
            checks.equal("frame of tile %d after the click" % tile,
                         after.getpixel(harness.tile_point(tile, harness.REVERSAL_START, **STRIP)), harness.PAIR)
        # The detail pane: all of the client area right of the tile pages.
        left = harness.PAGE_VIEW[2] + 8
        width, height = after.size
        changed = sum(1 for x in range(left, width) for y in range(height)
                      if before.getpixel((x, y)) != after.getpixel((x, y)))
        print("pixels of the detail pane that the click changed:", changed)
        checks.true("the click fills the detail pane (%d pixels changed, at least %d expected)"
                    % (changed, LEAST_CHANGED_PANE_PIXELS), changed >= LEAST_CHANGED_PANE_PIXELS)
        output = s.program_output().strip()
        if output:
            print("the program said:", output)
    checks.finish()


if __name__ == "__main__":
    main(*sys.argv[1:4])
