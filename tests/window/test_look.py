"""What the fixed style shows a user, measured on screenshots of the real window at device pixel ratios 1 and 2:
the keyboard focus on the page tabs and a scroll bar's handle stand out from what is around them by at least
3:1 in contrast, and in the tallest window the room below the help page's box has the window's own color.
The program keeps the threads it started with: no drawing hands work to Qt's pool of worker threads."""

import sys

from harness import PAGE_TAB_CENTRES, REVERSAL_START, Checks, Session, tile_point

LEAST_CONTRAST = 3.0
# The tab row lies above the page area, across the page control.
TAB_ROW = (0, 0, 441, 24)
# The reversal page's scroll bar: the middle column of the 14 px bar at the right of the page's box, from
# below its up arrow to above its down arrow.
BAR_COLUMN = 6 + 429 - 7
BAR_SPAN = (26 + 14, 26 + 514 - 14)
# The help page's box ends at 24 + 529; the page below it reaches down to 4 px above the client's bottom.
HELP_BOX_BOTTOM = 24 + 529
PAGE_LEFT, PAGE_RIGHT = 4, 4 + 433
# An empty part of the detail pane in the tallest window: the button face, the window's own colour.
PANE_FACE = (700, 700)
TALLEST_CLIENT = (904, 878)
POOLED = "Thread (pooled)"


def luminance(color):
    """The relative luminance of an sRGB colour as WCAG 2 defines it."""
    def linear(channel):
        value = channel / 255.0
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(c) for c in color[:3])
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast(first, second):
    a, b = luminance(first), luminance(second)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def changed_pixels(before, after, box):
    """The pixels of a box that differ between two screenshots, with their colours before and after."""
    left, top, right, bottom = box
    found = []
    for y in range(top, bottom):
        for x in range(left, right):
            a, b = before.getpixel((x, y)), after.getpixel((x, y))
            if a != b:
                found.append(((x, y), a, b))
    return found


def weakest(pairs):
    """The pair of colours with the least contrast, and that contrast."""
    (point, a, b) = min(pairs, key=lambda pair: contrast(pair[1], pair[2]))
    return point, a, b, contrast(a, b)


def run(program, ratio, checks):
    scaled = lambda *values: tuple(int(round(v * ratio)) for v in values)
    screen = "1280x1024x24" if ratio == 1 else "2560x2048x24"
    env = {} if ratio == 1 else {"QT_SCALE_FACTOR": str(ratio)}
    at = " at ratio %s" % ratio
    with Session(program, screen=screen, env=env) as s:
        started = s.threads()
        checks.true("no pool thread after start%s: %s" % (at, started), POOLED not in started)

        # Tab, Tab, Tab: from Memo1 through Memo2 and Memo3 to the tabs.
        s.key("Tab")
        s.key("Tab")
        before = s.settled_screenshot("focus-in-memo3-%s" % ratio)
        s.key("Tab")
        after = s.settled_screenshot("focus-on-tabs-%s" % ratio, differs_from=before)
        mark = changed_pixels(before, after, scaled(*TAB_ROW))
        checks.true("the focus on the tabs shows%s" % at, len(mark) > 0)
        if mark:
            xs = [x for (x, _), _, _ in mark]
            ys = [y for (_, y), _, _ in mark]
            centre = scaled(*PAGE_TAB_CENTRES["reversal"])
            checks.true("the focus mark rings the reversal tab%s: %d..%d x %d..%d"
                        % (at, min(xs), max(xs), min(ys), max(ys)),
                        min(xs) < centre[0] < max(xs) and min(ys) < centre[1] < max(ys))
            point, beneath, shown, found = weakest(mark)
            print("focus mark%s: weakest %s on %s at %s, %.2f:1" % (at, shown, beneath, point, found))
            checks.true("the focus mark stands out%s: %s on %s at %s, %.2f:1" % (at, shown, beneath, point, found),
                        found >= LEAST_CONTRAST)

        # A click on a tile gives the reversal page the wheel; the page goes down to its end, and the handle
        # with it: where it was the groove shows now.
        s.click(*scaled(*tile_point(22, REVERSAL_START)))
        top = s.settled_screenshot("reversal-top-%s" % ratio)
        s.move_pointer(*scaled(200, 300))
        s.xdotool("click", "--repeat", "160", "--delay", "5", "5")
        end = s.settled_screenshot("reversal-end-%s" % ratio, differs_from=top)
        column = scaled(BAR_COLUMN)[0]
        first, last = scaled(*BAR_SPAN)
        moved = changed_pixels(top, end, (column, first, column + 1, last))
        checks.true("the handle moved%s: %d pixels of the bar changed" % (at, len(moved)), len(moved) > 40 * ratio)
        if moved:
            point, a, b, found = weakest(moved)
            print("scroll bar%s: weakest %s against %s at %s, %.2f:1" % (at, a, b, point, found))
            checks.true("the handle stands out from its groove%s: %s against %s at %s, %.2f:1"
                        % (at, a, b, point, found), found >= LEAST_CONTRAST)

        # The tallest window, on the help page.
        s.resize(*scaled(TALLEST_CLIENT[0], 2000))
        checks.equal("the tallest client%s" % at, s.client_geometry()[2:], scaled(*TALLEST_CLIENT))
        s.click(*scaled(*PAGE_TAB_CENTRES["help"]))
        tall = s.settled_screenshot("help-tallest-%s" % ratio)
        face = tall.getpixel(scaled(*PANE_FACE))
        left, below, right, bottom = scaled(PAGE_LEFT, HELP_BOX_BOTTOM, PAGE_RIGHT, TALLEST_CLIENT[1] - 4)
        others = [(x, y) for y in range(below + 1, bottom - 1) for x in range(left + 1, right - 1)
                  if tall.getpixel((x, y)) != face]
        sample = tall.getpixel(((left + right) // 2, (below + bottom) // 2))
        print("below the help box%s: %s against the button face %s, %.2f:1"
              % (at, sample, face, contrast(sample, face)))
        checks.true("below the help box%s all is the button face %s: %d pixels differ, such as %s"
                    % (at, face, len(others), tall.getpixel(others[0]) if others else None), not others)

        for page in ("continuation", "reversal"):
            s.click(*scaled(*PAGE_TAB_CENTRES[page]))
        s.settled_screenshot()
        last_threads = s.threads()
        print("threads%s: %d after start, %d after every page" % (at, len(started), len(last_threads)))
        checks.true("no pool thread after every page%s: %s" % (at, last_threads), POOLED not in last_threads)
        checks.true("no more threads than after start%s: %s, then %s" % (at, started, last_threads),
                    len(last_threads) <= len(started))


def main(program):
    checks = Checks()
    for ratio in (1, 2):
        run(program, ratio, checks)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
