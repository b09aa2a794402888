"""The real-window harness: the built program under Xvfb and openbox, driven by xdotool.

A Session starts its own X server on a free display number and a window manager on it, starts the
program as a user would, and stops all of them at the end, leaving no process behind:

    with Session(program) as s:
        s.click(x, y)              # client coordinates of the program's window
        shot = s.screenshot()      # a PIL image of the client area

Its work folder, with the screenshots saved by name, is removed at the end unless TARVENA_KEEP_SCREENSHOTS
is set.
"""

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
    def __init__(self, program, screen="1280x1024x24", env=None):
        self.program = program
        self.screen = screen
        self.extra_env = env or {}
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
        env = dict(self.env, **self.extra_env)
        # The program's output goes to a file: a pipe nobody reads would stop it once full.
        self.app_output = open(os.path.join(self.workdir, "program-output.txt"), "w+b")
        self.app = subprocess.Popen([self.program], env=env, start_new_session=True,
                                    stdout=self.app_output, stderr=subprocess.STDOUT)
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

    def settle(self, seconds=0.3):
        """Lets the program handle what was sent and repaint."""
        time.sleep(seconds)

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
        self.xdotool("click", str(button))
        self.settle()

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)
        self.settle()

    def resize(self, width, height):
        self.xdotool("windowsize", self.window, str(width), str(height), check=False)
        self.settle(0.5)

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
        deadline = time.monotonic() + timeout
        previous = self.screenshot()
        while True:
            time.sleep(0.1)
            current = self.screenshot()
            changed = differs_from is None or current.tobytes() != differs_from.tobytes()
            if (changed and current.tobytes() == previous.tobytes()) or time.monotonic() > deadline:
                if name:
                    current.save(os.path.join(self.workdir, name + ".png"))
                return current
            previous = current

    def wait_for_exit(self, timeout=10):
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("the program did not end")


# Where the tile pages show on the client area: the page area's top-left corner plus the scroll box's border.
PAGE_ORIGIN = (6, 26)
# The part of a page view that its tiles can cover, beside the scroll bar.
PAGE_VIEW = (6, 26, 6 + 405, 26 + 514)
PAGE_TAB_CENTRES = {"continuation": (70, 13), "reversal": (205, 13), "help": (300, 13)}


def tile_origin(tile):
    """A tile frame's top-left corner in its page's content coordinates."""
    columns = (3, 139, 275)
    if tile <= 17:
        return columns[(tile - 1) % 3], 3 + 136 * ((tile - 1) // 3)
    if tile <= 67:
        row = (tile - 18) // 3
        x = 274 if tile in (29, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 65) else columns[(tile - 18) % 3]
        y = 3 if row == 0 else 136 * row
        return x, y + (2 if tile in (58, 61, 64, 67) else 0)
    return (3 if tile == 68 else 136), 3


def tile_point(tile, position, dx=65, dy=65):
    """A point of a tile on the client area, with its page scrolled to the given position."""
    x, y = tile_origin(tile)
    return PAGE_ORIGIN[0] + x + dx, PAGE_ORIGIN[1] + y + dy - position


def vertical_shift(before, after, box=PAGE_VIEW, limit=40):
    """How far the content of a box moved down between two screenshots (negative: up), or None."""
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
