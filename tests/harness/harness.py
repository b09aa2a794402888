"""The real-window harness: the built program under Xvfb and openbox, driven by xdotool.

A Session starts its own X server on a free display number and a window manager on it, starts the
program as a user would, and stops all of them at the end, leaving no process behind:

    with Session(program) as s:
        s.click(x, y)              # client coordinates of the program's window
        shot = s.screenshot()      # a PIL image of the client area

Its work folder, with the screenshots saved by name, is removed at the end unless TARVENA_KEEP_SCREENSHOTS
is set.

Each action waits until the window has stopped changing, by the X server's damage reports on it as the
helper xsettle reads them (TARVENA_XSETTLE names it; without it, by comparing screenshots). Where the
frames and pictures of the tile pages stand comes from the tests' own table, which the build writes to the
file that TARVENA_TILE_TABLE names; without it the harness fails.
"""

import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

TITLE = "Тарвена: справочник FOREX..."


class HarnessError(Exception):
    pass


def _wait(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = predicate()
        if result:
            return result
        time.sleep(0.05)
    raise HarnessError("timed out waiting for " + what)


def _abstract_displays():
    """The display numbers whose X socket listens in the abstract namespace. An X server of a container or
    a chroot that shares this network namespace holds one without a lock file in this /tmp, and clients
    here would reach it first."""
    try:
        with open("/proc/net/unix") as table:
            return {int(number) for number in re.findall(r"@/tmp/\.X11-unix/X(\d+)", table.read())}
    except OSError:
        return set()


def _free_display():
    taken = _abstract_displays()
    for number in range(90, 400):
        if number not in taken and not os.path.exists("/tmp/.X%d-lock" % number) \
                and not os.path.exists("/tmp/.X11-unix/X%d" % number):
            return number
    raise HarnessError("no free display number")


class Session:
    def __init__(self, program, screen="1280x1024x24", env=None, drop=(), preexec_fn=None):
        self.program = program
        self.screen = screen
        self.extra_env = env or {}
        # Variables of the session the program is started without, and what runs in its process first.
        self.drop = drop
        self.preexec_fn = preexec_fn
        self.processes = []
        self.app = None
        self.window = None
        self.workdir = tempfile.mkdtemp(prefix="tarvena-window-")

    # --- set-up and tear-down -------------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_display()
            self._start_window_manager()
            self.start_program()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, args, env=None, **kwargs):
        process = subprocess.Popen(args, env=env or self.env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def _start_display(self):
        for _ in range(5):
            self.display = ":%d" % _free_display()
            self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.workdir)
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env.pop("QT_QPA_PLATFORM", None)
            server = self._spawn(["Xvfb", self.display, "-screen", "0", self.screen, "-nolisten", "tcp",
                                  "-noreset"])
            try:
                _wait(lambda: server.poll() is not None or self._answers(), 10, "Xvfb")
            except HarnessError:
                pass
            if server.poll() is None and self._answers():
                return
        raise HarnessError("Xvfb did not start")

    def _answers(self):
        return subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _start_window_manager(self):
        config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openbox-rc.xml")
        self._spawn(["openbox", "--sm-disable", "--config-file", config])
        _wait(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK"),
              10, "openbox")

    def start_program(self):
        env = {k: v for k, v in dict(self.env, **self.extra_env).items() if k not in self.drop}
        # The program's output goes to a file: a pipe nobody reads would stop it once full.
        self.app_output = open(os.path.join(self.workdir, "program-output.txt"), "w+b")
        self.app = subprocess.Popen([self.program], env=env, start_new_session=True,
                                    stdout=self.app_output, stderr=subprocess.STDOUT, preexec_fn=self.preexec_fn)
        self.processes.append(self.app)
        self.window = _wait(self._find_window, 15, "the program's window")
        # The window is mapped; wait until the frame has settled and the first paint is done.
        _wait(lambda: "_NET_FRAME_EXTENTS" in self.xprop("-id", self.window, "_NET_FRAME_EXTENTS")
              and "=" in self.xprop("-id", self.window, "_NET_FRAME_EXTENTS"), 10, "the frame")
        self.settle()
        return self.app

    def _find_window(self):
        if self.app.poll() is not None:
            raise HarnessError("the program ended early with status %d: %s"
                               % (self.app.returncode, self.program_output()))
        found = self.xdotool("search", "--onlyvisible", "--pid", str(self.app.pid), check=False).split()
        return found[0] if found else None

    def program_output(self):
        """What the program has written to its standard output and error so far."""
        self.app_output.flush()
        self.app_output.seek(0)
        return self.app_output.read().decode(errors="replace")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.processes = []
        if getattr(self, "app_output", None) is not None:
            self.app_output.close()
        # Screenshots stay for a look only when asked for.
        if not os.environ.get("TARVENA_KEEP_SCREENSHOTS"):
            shutil.rmtree(self.workdir, ignore_errors=True)

    # --- looking and acting ---------------------------------------------------------------------------

    def run(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if check and result.returncode != 0:
            raise HarnessError("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
        return result.stdout.decode(errors="replace")

    def xdotool(self, *args, check=True):
        return self.run("xdotool", *args, check=check)

    def xprop(self, *args):
        return self.run("xprop", *args, check=False)

    @contextlib.contextmanager
    def settling(self, timeout=10, quiet_ms=None):
        """Watches the window while the body acts on the program, then waits until the window has stopped
        changing: no damage report for quiet_ms (QUIET_MS by default) after the last one."""
        quiet_ms = quiet_ms or QUIET_MS
        watcher = None
        xsettle = os.environ.get("TARVENA_XSETTLE")
        if xsettle and self.window:
            watcher = subprocess.Popen([xsettle, self.window, str(quiet_ms), str(int(timeout * 1000))],
                                       env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
            if watcher.stdout.readline().strip() != "ready":
                watcher.kill()
                raise HarnessError("xsettle did not start: " + watcher.communicate()[1])
        try:
            yield
        finally:
            if watcher is not None:
                watcher.stdin.write("go\n")
                watcher.stdin.flush()
                try:
                    status = watcher.wait(timeout=timeout + 5)
                except subprocess.TimeoutExpired:
                    watcher.kill()
                    watcher.wait()
                    raise HarnessError("xsettle did not end")
                # Status 3: the window still changed after the timeout; what follows looks for itself.
                if status not in (0, 3):
                    raise HarnessError("xsettle failed with status %d: %s" % (status, watcher.stderr.read()))
        if watcher is None:
            self._steady_screen(timeout, quiet_ms)

    def _steady_screen(self, timeout, quiet_ms):
        try:
            self._steady_shot(timeout, quiet_ms / 1000)
        except HarnessError:
            # A window that is gone changes no more.
            if self.app.poll() is None and self._find_window() == self.window:
                raise

    def _steady_shot(self, timeout, interval, differs_from=None):
        """Screenshots every interval until two in a row are alike (and differ from differs_from, when given),
        or until the timeout has passed: the last one."""
        deadline = time.monotonic() + timeout
        previous = self.screenshot()
        while True:
            time.sleep(interval)
            current = self.screenshot()
            changed = differs_from is None or current.tobytes() != differs_from.tobytes()
            if (changed and current.tobytes() == previous.tobytes()) or time.monotonic() > deadline:
                return current
            previous = current

    def settle(self, timeout=10, quiet_ms=None):
        """Waits until the program has repainted what it was sent: the window has stopped changing."""
        with self.settling(timeout, quiet_ms):
            pass

    def client_geometry(self):
        """The client area's position on the screen and its size."""
        info = self.run("xwininfo", "-id", self.window)
        fields = {}
        for line in info.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                fields[key.strip()] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def frame_extents(self):
        """Left, right, top and bottom of the frame the window manager puts around the client."""
        text = self.xprop("-id", self.window, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in text.split("=")[1].split(","))

    def outer_position(self):
        x, y, _, _ = self.client_geometry()
        left, _, top, _ = self.frame_extents()
        return x - left, y - top

    def property(self, name):
        return self.xprop("-id", self.window, name)

    def move_pointer(self, x, y):
        """Moves the pointer to a point of the client area."""
        cx, cy, _, _ = self.client_geometry()
        self.xdotool("mousemove", "--sync", str(cx + x), str(cy + y))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        with self.settling():
            self.xdotool("click", str(button))

    def click_tile(self, tile, position=None):
        """Clicks the middle of a tile, its page scrolled to the given position (by default, where the page
        stands at start)."""
        self.click(*tile_point(tile, position))

    def key(self, *keys):
        with self.settling():
            self.xdotool("key", "--clearmodifiers", *keys)

    def resize(self, width, height):
        with self.settling():
            self.xdotool("windowsize", self.window, str(width), str(height), check=False)

    def screenshot(self, name=None):
        """The client area as an RGB image; saved in the work folder when given a name."""
        path = os.path.join(self.workdir, (name or "shot") + ".png")
        self.run("import", "-window", "root", path)
        x, y, w, h = self.client_geometry()
        image = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
        if name:
            image.save(path)
        return image

    def settled_screenshot(self, name=None, differs_from=None, timeout=5):
        """A screenshot taken once the picture has stopped changing (and, if given, differs from another)."""
        current = self._steady_shot(timeout, 0.1, differs_from)
        if name:
            current.save(os.path.join(self.workdir, name + ".png"))
        return current

    def threads(self):
        """The names of the program's threads, as the kernel lists them."""
        names = []
        folder = "/proc/%d/task" % self.app.pid
        for task in sorted(os.listdir(folder)):
            try:
                with open(os.path.join(folder, task, "comm")) as comm:
                    names.append(comm.read().strip())
            except FileNotFoundError:
                pass
        return names

    def wait_for_exit(self, timeout=10):
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("the program did not end")


# How long the window must stay unchanged to count as settled.
QUIET_MS = 200

PAGE_TAB_CENTRES = {"continuation": (70, 13), "reversal": (205, 13), "help": (300, 13)}
# How wide and high a page shows its tiles at the lowest window height, beside its scroll bar.
PAGE_VIEW_SIZE = (405, 514)

class Display(Session):
    """The harness's X server and window manager without the program: the caller starts what it runs on it."""

    def start_program(self):
        return None


_tile_table = None


def tile_table():
    """The tests' table of frames and pictures, as the build wrote it."""
    global _tile_table
    if _tile_table is None:
        path = os.environ.get("TARVENA_TILE_TABLE")
        if not path:
            raise HarnessError("TARVENA_TILE_TABLE does not name the tile table the build writes "
                               "(tests/support/tile-table.json in the build folder)")
        try:
            with open(path, encoding="utf-8") as table:
                _tile_table = json.load(table)
        except (OSError, ValueError) as error:
            raise HarnessError("cannot read the tile table %s: %s" % (path, error))
    return _tile_table


# The colors of the frames and pages, as the table gives them from the program's own definitions.
_COLORS = {"SKY_BLUE": "unmarked", "PAIR": "pair", "TRANSITION": "transition", "LINK": "link", "SILVER": "silver"}


def color(name):
    """A color of the table ("unmarked", "pair", "transition", "link", "silver") as an RGB tuple."""
    return tuple(tile_table()["colors"][name])


def tiles_of(page):
    """The tile numbers of a page ("continuation", "reversal", "help"), as the catalogue has them."""
    first, last = tile_table()["pages"][page]
    return range(first, last + 1)


def picture_file(tile):
    """The file name of a tile's picture in the pictures folder."""
    return tile_table()["picture_files"][str(tile)]


def marks_after(selected):
    """The mark ("pair", "link", "transition") each marked tile shows after selecting a tile, from the tests'
    hand-written relations; a tile not named is unmarked."""
    return {tile: kind for kind, tiles in tile_table()["marks"][str(selected)].items() for tile in tiles}


def __getattr__(name):
    if name in _COLORS:
        return color(_COLORS[name])
    # Where the tile pages show on the client area, and the part of a page view its tiles can cover.
    if name == "PAGE_ORIGIN":
        return tuple(tile_table()["page_content_origin"])
    if name == "PAGE_VIEW":
        x, y = tile_table()["page_content_origin"]
        return x, y, x + PAGE_VIEW_SIZE[0], y + PAGE_VIEW_SIZE[1]
    # The scroll positions the two scrolling pages stand at when the program starts.
    if name == "CONTINUATION_START":
        return tile_table()["start_positions"]["continuation"]
    if name == "REVERSAL_START":
        return tile_table()["start_positions"]["reversal"]
    raise AttributeError(name)


def frame_rect(number):
    """A frame (tiles 1 to 69, legend panels 70 to 72) in its page's content coordinates: x, y, w, h."""
    return tuple(tile_table()["frames"][str(number)]["frame"])


def picture_rect(tile):
    """Where a tile's picture lies on its frame: x, y, w, h."""
    return tuple(tile_table()["frames"][str(tile)]["picture"])


def tile_origin(tile):
    """A tile frame's top-left corner in its page's content coordinates."""
    return frame_rect(tile)[:2]


def start_position(tile):
    """The scroll position a tile's page stands at when the program starts."""
    if tile in tiles_of("continuation"):
        return tile_table()["start_positions"]["continuation"]
    if tile in tiles_of("reversal"):
        return tile_table()["start_positions"]["reversal"]
    return 0


def tile_point(tile, position=None, dx=65, dy=65):
    """A point of a frame on the client area, with its page scrolled to the given position (by default, where
    the page stands at start)."""
    if position is None:
        position = start_position(tile)
    x, y = tile_origin(tile)
    origin = tile_table()["page_content_origin"]
    return origin[0] + x + dx, origin[1] + y + dy - position


def frame_faults(shot, tiles, position, scale=1):
    """Where the frames on a screenshot do not stand as the table has them: at the middle of each side of
    each frame that shows there, the frame's outermost pixel must be the frame's (not silver) and the pixel
    beyond it the page's silver. With scale, the screenshot is in device pixels of that ratio."""
    faults = []
    origin = tile_table()["page_content_origin"]
    silver = color("silver")
    for tile in tiles:
        x, y, w, h = frame_rect(tile)
        middle_x, middle_y = x + w // 2, y + h // 2
        sides = {"left": ((x, middle_y), (-1, 0)), "right": ((x + w - 1, middle_y), (1, 0)),
                 "top": ((middle_x, y), (0, -1)), "bottom": ((middle_x, y + h - 1), (0, 1))}
        for side, ((ex, ey), (ox, oy)) in sides.items():
            beyond = (ex + ox, ey + oy)
            # Only where both pixels show in the page's view at the given position.
            if not all(0 <= px < PAGE_VIEW_SIZE[0] and position <= py < position + PAGE_VIEW_SIZE[1]
                       for px, py in ((ex, ey), beyond)):
                continue
            edge = [scale * (origin[0] + ex) + (scale - 1 if ox > 0 else 0),
                    scale * (origin[1] + ey - position) + (scale - 1 if oy > 0 else 0)]
            outside = (edge[0] + ox, edge[1] + oy)
            if shot.getpixel(tuple(edge)) == silver or shot.getpixel(outside) != silver:
                faults.append("frame %d's %s edge is not at %d" % (tile, side, ex if ox else ey))
    return faults


def vertical_shift(before, after, box=None, limit=40):
    """How far the content of a box (the page view by default) moved down between two screenshots
    (negative: up), or None."""
    box = box or __getattr__("PAGE_VIEW")
    a = before.crop(box)
    b = after.crop(box)
    width, height = a.size
    for shift in sorted(range(-limit, limit + 1), key=abs):
        top = max(0, shift)
        bottom = min(height, height + shift)
        if a.crop((0, top - shift, width, bottom - shift)).tobytes() == b.crop((0, top, width, bottom)).tobytes():
            return shift
    return None


class Checks:
    """Collects failed expectations so that one run reports all of them."""

    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append("%s: got %r, expected %r" % (what, actual, expected))

    def true(self, what, condition):
        if not condition:
            self.failures.append(what)

    def finish(self):
        for failure in self.failures:
            print("FAIL:", failure)
        if self.failures:
            sys.exit(1)
        print("all checks passed")
