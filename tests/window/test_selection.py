"""Selecting models by real clicks: the marks on the frames as a user sees them, across pages."""

import sys

from harness import (CONTINUATION_START, LINK, PAGE_TAB_CENTRES, PAIR, REVERSAL_START, SILVER, SKY_BLUE, Checks, Session,
                     frame_faults, tile_point)

# A point inside each frame that no drawing covers: the clear strip along the picture's left edge.
STRIP = dict(dx=5, dy=65)


def main(program):
    checks = Checks()
    with Session(program) as s:
        start = s.settled_screenshot("start")
        # The reversal page stands at 48: tiles 18 to 20 with their top 45 px hidden, the gap to the next row
        # just below the first row's bottom bevel.
        x, _ = tile_point(18, REVERSAL_START, **STRIP)
        checks.equal("tile 18 shows above its bottom edge", start.getpixel((x, 100)), SKY_BLUE)
        checks.equal("silver below the first row", start.getpixel((x, 112)), SILVER)
        checks.equal("the first row's bottom edge at y 110", start.getpixel((x, 110)) != SILVER, True)
        checks.equal("reversal frames where the table has them", frame_faults(start, range(18, 68), REVERSAL_START), [])

        previous = start
        s.click_tile(22)
        shot = s.settled_screenshot("after-22", differs_from=previous)
        for tile in range(18, 30):
            expected = PAIR if tile in (22, 23) else SKY_BLUE
            checks.equal("frame of tile %d after clicking 22" % tile, shot.getpixel(tile_point(tile, REVERSAL_START, **STRIP)),
                         expected)

        previous = shot
        s.click_tile(24)
        shot = s.settled_screenshot("after-24", differs_from=previous)
        checks.equal("tile 24 in the pair colour", shot.getpixel(tile_point(24, REVERSAL_START, **STRIP)), PAIR)
        checks.equal("tile 25 linked", shot.getpixel(tile_point(25, REVERSAL_START, **STRIP)), LINK)
        checks.equal("tile 22 no longer marked", shot.getpixel(tile_point(22, REVERSAL_START, **STRIP)), SKY_BLUE)

        previous = shot
        s.click(*PAGE_TAB_CENTRES["continuation"])
        shot = s.settled_screenshot("continuation-after-24", differs_from=previous)
        checks.equal("continuation frames where the table has them", frame_faults(shot, range(1, 18), CONTINUATION_START), [])
        for tile in range(10, 18):
            expected = LINK if tile in (11, 16) else SKY_BLUE
            checks.equal("continuation tile %d after clicking 24" % tile,
                         shot.getpixel(tile_point(tile, CONTINUATION_START, **STRIP)), expected)

        previous = shot
        s.click(*PAGE_TAB_CENTRES["help"])
        s.click_tile(69)
        shot = s.settled_screenshot("help-after-69", differs_from=previous)
        for tile in (68, 69):
            checks.equal("help tile %d in the pair colour" % tile, shot.getpixel(tile_point(tile, 0, **STRIP)), PAIR)
        checks.equal("help frames where the table has them", frame_faults(shot, range(68, 73), 0), [])
        checks.equal("the legend's pair panel", shot.getpixel(tile_point(70, 0, 8, 20)), PAIR)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
