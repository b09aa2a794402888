"""Displays the window cannot be shown on end in one clear line and status 1; the others show it.

Color depths below 15 bits, platform plug-ins that are missing or cannot start, scale factors that leave
no window and Qt told to end at its first warning each get a line that names the cause, and so does an X
server that goes away. Screens of 15 to 30 bits show and draw the window with as many threads as a 24-bit
screen, and on a small screen at a larger scale the window stands where it fits.
"""

import os
import resource
import signal
import subprocess
import sys

from harness import PAGE_TAB_CENTRES, Checks, Display, HarnessError, Session

# A program that neither shows a window nor ends within this long is taken to idle for good.
IDLE_LIMIT = 30


def no_core_file():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class EndingDisplay(Display):
    """An X server with its window manager, on which the program is run to the end by each case."""

    def run_to_end(self, env, drop=()):
        environment = {k: v for k, v in dict(self.env, **env).items() if k not in drop}
        try:
            result = subprocess.run([self.program], env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=IDLE_LIMIT, preexec_fn=no_core_file)
        except subprocess.TimeoutExpired:
            return None, ["(still running after %d s)" % IDLE_LIMIT]
        return result.returncode, result.stderr.decode(errors="replace").splitlines()


def verify_ends_in_one_line(checks, what, outcome, *words):
    status, lines = outcome
    checks.equal("exit status with " + what, status, 1)
    checks.equal("lines said with %s, from %r" % (what, lines[:3]), len(lines), 1)
    for word in words:
        checks.true("the line with %s names %r: %r" % (what, word, lines), bool(lines) and word in lines[0])


def distinct_colors(image):
    return len(set(image.getdata()))


def named_threads(names):
    """A process's threads by name, with how many of each: "tarvena, 7 x Thread (pooled)"."""
    return ", ".join(name if names.count(name) == 1 else "%d x %s" % (names.count(name), name)
                     for name in dict.fromkeys(names))


def main(program):
    checks = Checks()

    # A screen of 256 colours: Qt has no image format to draw the window into.
    with EndingDisplay(program, screen="1280x1024x8") as d:
        verify_ends_in_one_line(checks, "an 8-bit screen", d.run_to_end({}), "8-bit colour")

    with EndingDisplay(program) as d:
        # Plug-ins that are missing or cannot start, and those that show the window to no one at this
        # computer: no screen at all, a console framebuffer, or a server open to the network (which must not
        # even start listening). The name comes back as it was given, here in UTF-8.
        for platform in ("foo", "wayland", "eglfs", "vnc", "offscreen", "minimal", "linuxfb", "xcb;vnc", "тест"):
            outcome = d.run_to_end({"QT_QPA_PLATFORM": platform, "LC_ALL": "C.UTF-8"})
            verify_ends_in_one_line(checks, "QT_QPA_PLATFORM=" + platform, outcome, '"%s"' % platform,
                                    "platform plug-in")
            checks.true("the line with %s does not blame the display: %r" % (platform, outcome[1]),
                        "display" not in " ".join(outcome[1]))
        # Scales that leave no window, or none whose text can be read (0.001 leaves a window of a pixel),
        # and those at which the window's image grows past what Qt can paint into: the font resolution sets
        # the scale too.
        for setting, scale in [("QT_SCALE_FACTOR", value) for value in
                               ("0", "-1", "nan", "inf", "-inf", "1e300", "0.0001", "0.001", "27", "40", "60",
                                "100")] + [("QT_FONT_DPI", "5000")]:
            verify_ends_in_one_line(checks, "%s=%s" % (setting, scale), d.run_to_end({setting: scale}),
                                    "scale factor", '%s="%s"' % (setting, scale))
        # Told to end at its first warning, without a runtime folder to warn about: the warning is said
        # before Qt ends the program.
        status, lines = d.run_to_end({"QT_FATAL_WARNINGS": "1"}, drop=("XDG_RUNTIME_DIR",))
        checks.true("with fatal warnings and no runtime folder the program ends: %r" % status,
                    status is not None and status != 0)
        checks.equal("lines said with fatal warnings and no runtime folder: %r" % lines, len(lines), 1)
        checks.true("the line names the runtime folder: %r" % lines, bool(lines) and "XDG_RUNTIME_DIR" in lines[0])

    # The depths the window is drawn at: it shows, draws, draws a selection and every page, and keeps as
    # many threads as on a 24-bit screen, where its painting runs on the main thread alone. The 24-bit
    # count is taken first.
    usual_threads = None
    for depth in (24, 15, 16, 30):
        try:
            with Session(program, screen="1280x1024x%d" % depth) as s:
                before = s.settled_screenshot("depth-%d" % depth)
                checks.true("the window at depth %d is drawn" % depth, distinct_colors(before) > 8)
                counts = [("start", s.threads())]
                s.click_tile(24)
                after = s.settled_screenshot("depth-%d-selected" % depth, differs_from=before)
                checks.true("a selection at depth %d is drawn" % depth, after.tobytes() != before.tobytes())
                counts.append(("the selection", s.threads()))
                for page in ("reversal", "help", "continuation"):
                    s.click(*PAGE_TAB_CENTRES[page])
                    s.settled_screenshot("depth-%d-%s" % (depth, page))
                    counts.append(("the %s page" % page, s.threads()))
                if depth == 24:
                    usual_threads = len(counts[0][1])
                print("threads at depth %d: %s" % (depth, ", ".join("%d after %s" % (len(names), step)
                                                                     for step, names in counts)))
                for step, names in counts:
                    checks.equal("threads at depth %d after %s: %s" % (depth, step, named_threads(names)),
                                 len(names), usual_threads)
                checks.true("the program still runs at depth %d" % depth, s.app.poll() is None)
                checks.equal("what the program said at depth %d" % depth, s.program_output(), "")
        except HarnessError as error:
            checks.true("the window shows at depth %d: %s" % (depth, error), False)

    # The X server going away under the window ends the program with Qt's one line and status 1, and, in the
    # sanitizer build, with no report of what the libraries had not released yet.
    with Session(program) as s:
        s.click_tile(24)
        server = s.processes[0]
        os.killpg(server.pid, signal.SIGKILL)
        server.wait()
        try:
            status = s.app.wait(timeout=IDLE_LIMIT)
        except subprocess.TimeoutExpired:
            status = None
        said = s.program_output().splitlines()
        checks.equal("exit status when the X server goes away", status, 1)
        checks.equal("lines said when the X server goes away, from %r" % said[:3], len(said), 1)

    # A 1366 x 768 screen: at 96 dpi the window stands at its usual place; at 120 dpi it would stand partly
    # below the screen and moves up and left into it, no further than it takes; at 144 dpi even its least
    # height is more than the screen's, so it stands at the top and says so.
    for scale, usual, fits in (("1", True, True), ("1.25", False, True), ("1.5", False, False)):
        with Session(program, screen="1366x768x24", env={"QT_SCALE_FACTOR": scale}) as s:
            x, y, width, height = s.client_geometry()
            left, right, top, bottom = s.frame_extents()
            outer = (x - left, y - top, x + width + right, y + height + bottom)
            ratio = float(scale)
            checks.equal("client width at scale %s" % scale, width, round(904 * ratio))
            checks.true("client height at scale %s is at least the least one: %d" % (scale, height),
                        height >= int(546 * ratio))
            said = s.program_output().splitlines()
            if usual:
                checks.equal("outer top-left corner at scale %s" % scale, s.outer_position(), (210, 133))
            if fits:
                checks.true("the window at scale %s lies within the screen: %r" % (scale, outer),
                            outer[0] >= 0 and outer[1] >= 0 and outer[2] <= 1366 and outer[3] <= 768)
                checks.true("the window at scale %s moved no further than it takes: %r" % (scale, outer),
                            outer[0] > 0 and outer[1] > 0)
                checks.equal("what the program said at scale %s" % scale, said, [])
            else:
                checks.equal("the window at scale %s stands at the top of the screen" % scale, outer[:2], (0, 0))
                checks.equal("lines said at scale %s: %r" % (scale, said), len(said), 1)
                checks.true("the line at scale %s says the window does not fit: %r" % (scale, said),
                            bool(said) and "work area" in said[0])
            s.screenshot("scale-%s" % scale)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
