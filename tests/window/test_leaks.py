"""No memory lost: the program runs under valgrind's memcheck in Xvfb, every tile is selected by a click
(each one checked on the screen), every page is shown, the window is closed, and the leak check at the
exit finds no definitely or indirectly lost block that our code allocated.

A block counts as ours when a frame of its allocation stack is the program's own code, except for the
program entry's calls into Qt (creating the application, running its event loop): what Qt loses there on
its own account is listed but not counted. With a sanitizer build the test is skipped, since valgrind
cannot run a program built with AddressSanitizer."""

import os
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from harness import (CONTINUATION_START, PAGE_ORIGIN, PAGE_TAB_CENTRES, PAIR, REVERSAL_START, Checks, Session,
                     tile_origin)

SKIP = 77
VISIBLE_HEIGHT = 514
# How far the wheel moves a page per notch (towards the user): 12 px on the reversal page, 6 px on the other.
NOTCH = {"reversal": 12, "continuation": 6}
NOTCHES = 40
LOSSES = ("Leak_DefinitelyLost", "Leak_IndirectlyLost")


def sanitized(program):
    result = subprocess.run(["ldd", program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return b"libasan" in result.stdout


def visible_points(tile, position):
    """The click point and the frame's clear strip point of a tile's visible part, or None if too little
    of it shows."""
    x, y = tile_origin(tile)
    top = max(y + 1, position)
    bottom = min(y + 129, position + VISIBLE_HEIGHT)
    if bottom - top < 40:
        return None
    dy = (top + bottom) // 2 - y
    to_client = lambda dx: (PAGE_ORIGIN[0] + x + dx, PAGE_ORIGIN[1] + y + dy - position)
    return to_client(65), to_client(5)


def select_visible(s, checks, tiles, position, done):
    for tile in tiles:
        if tile in done:
            continue
        points = visible_points(tile, position)
        if points is None:
            continue
        click, strip = points
        s.move_pointer(*click)
        s.xdotool("click", "--delay", "1", "1")
        checks.equal("tile %d marked after its click (page at %d)" % (tile, position), pixel_once_changed(s, strip),
                     PAIR)
        done.add(tile)


def pixel_once_changed(s, point, timeout=20):
    """The colour of a point once it shows the pair mark, or as it stands when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        color = s.screenshot().getpixel(point)
        if color == PAIR or time.monotonic() > deadline:
            return color
        time.sleep(0.05)


def wheel(s, button, notches):
    s.move_pointer(200, 300)
    before = s.screenshot()
    s.xdotool("click", "--repeat", str(notches), "--delay", "20", str(button))
    s.settled_screenshot(differs_from=before, timeout=30)


def frames(error):
    stack = error.find("stack")
    return [] if stack is None else list(stack.iter("frame"))


def ours(error, program):
    """Whether our code made the allocation that was lost: a frame of the program's own, not of a header
    of the system's (Qt's inline code is compiled into the program too)."""
    stack = frames(error)
    for index, frame in enumerate(stack):
        directory = frame.findtext("dir") or ""
        if os.path.realpath(frame.findtext("obj") or "/") != program or not directory or directory.startswith("/usr/"):
            continue
        if frame.findtext("fn") != "main":
            return True
        # The entry itself allocated it, or only called into Qt, which lost it on its own.
        callees = [f.findtext("obj") or "" for f in stack[:index]]
        return all("vgpreload" in obj for obj in callees)
    return False


def describe(error):
    lines = [error.findtext("xwhat/text") or error.findtext("what") or "?"]
    for frame in frames(error)[:12]:
        lines.append("    %s (%s:%s)" % (frame.findtext("fn") or frame.findtext("obj"), frame.findtext("file"),
                                        frame.findtext("line")))
    return "\n".join(lines)


def parse_report(report, checks, shown=12):
    """valgrind's XML report as a tree, or None with a failure that shows its first lines and those where it
    stops reading as one document: a report that cannot be read proves nothing about losses."""
    try:
        with open(report, "rb") as source:
            text = source.read()
    except OSError as error:
        checks.true("valgrind wrote its report to %s: %s" % (report, error), False)
        return None
    try:
        return ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        lines = text.decode(errors="replace").splitlines()
        line = error.position[0]
        head = "\n".join("    " + entry for entry in lines[:shown])
        around = "\n".join("    %d: %s" % (number + 1, lines[number])
                           for number in range(max(0, line - 3), min(len(lines), line + 3)))
        checks.true("valgrind's report reads as one XML document (%s); its first lines:\n%s\naround line %d:\n%s"
                    % (error, head, line, around), False)
        return None


def main(program):
    if sanitized(program):
        print("skipped: %s is built with AddressSanitizer, which valgrind cannot run" % program)
        sys.exit(SKIP)
    print("the leak check: every tile clicked in the program under valgrind's memcheck, then its exit; this takes "
          "a minute or so", flush=True)
    checks = Checks()
    with tempfile.TemporaryDirectory(prefix="tarvena-leaks-") as scratch:
        run(program, scratch, checks)
    checks.finish()


def run(program, scratch, checks):
    report = os.path.join(scratch, "memcheck.xml")
    wrapper = os.path.join(scratch, "tarvena-under-valgrind")
    with open(wrapper, "w") as script:
        # A library that forks a helper (libdbus starting a session bus) leaves the child silent, so that its
        # report does not run into the program's in the one file.
        script.write("#!/bin/sh\nexec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect "
                     "--errors-for-leak-kinds=definite,indirect --num-callers=40 --child-silent-after-fork=yes "
                     "--xml=yes --xml-file=%s %s\n"
                     % (report, os.path.realpath(program)))
    os.chmod(wrapper, 0o755)

    done = set()
    with Session(wrapper) as s:
        # Under valgrind the first paint takes a while; nothing is done before it is complete.
        s.settled_screenshot(timeout=30)
        # The reversal page, in front at start at its start position, then on down by the wheel to its end.
        position = REVERSAL_START
        while True:
            select_visible(s, checks, range(18, 68), position, done)
            if position == 2310 - VISIBLE_HEIGHT:
                break
            wheel(s, 5, NOTCHES)
            position = min(position + NOTCHES * NOTCH["reversal"], 2310 - VISIBLE_HEIGHT)
        # The continuation page, first shown at its end (its start position), then up to its top.
        s.click(*PAGE_TAB_CENTRES["continuation"])
        select_visible(s, checks, range(1, 18), CONTINUATION_START, done)
        wheel(s, 4, CONTINUATION_START // NOTCH["continuation"] + 1)
        select_visible(s, checks, range(1, 18), 0, done)
        s.click(*PAGE_TAB_CENTRES["help"])
        select_visible(s, checks, (68, 69), 0, done)
        s.click(*PAGE_TAB_CENTRES["reversal"])
        checks.equal("tiles selected", sorted(done), list(range(1, 70)))

        s.xdotool("windowactivate", "--sync", s.window, check=False)
        s.key("alt+F4")
        # The leak check runs as the program ends.
        checks.equal("exit status", s.wait_for_exit(timeout=180), 0)

    root = parse_report(report, checks)
    if root is None:
        return
    lost = {kind: 0 for kind in LOSSES}
    theirs = {kind: 0 for kind in LOSSES}
    for error in root.iter("error"):
        kind = error.findtext("kind")
        if kind not in LOSSES:
            continue
        size = int(error.findtext("xwhat/leakedbytes") or 0)
        if ours(error, os.path.realpath(program)):
            lost[kind] += size
            checks.true("no loss from our code:\n" + describe(error), False)
        else:
            theirs[kind] += size
            print("lost inside a library:", describe(error))
    print("definitely lost from our code: %d bytes, indirectly lost: %d bytes"
          % (lost["Leak_DefinitelyLost"], lost["Leak_IndirectlyLost"]))
    print("lost inside libraries: definitely %d bytes, indirectly %d bytes"
          % (theirs["Leak_DefinitelyLost"], theirs["Leak_IndirectlyLost"]))


if __name__ == "__main__":
    main(sys.argv[1])
