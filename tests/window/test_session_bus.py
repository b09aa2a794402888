"""The program joins a session bus that exists and starts none: without one it launches no bus, leaves no
process and writes nothing under its home folder; with one that it finds only as the socket in its runtime
folder, a screen reader reaches it as before.

libdbus launches a missing session bus through a program named dbus-launch, which it looks for in its own
folder and then on the PATH. A stand-in first on the PATH notes every start, so that the attempt shows on
a machine without the real one too; where the real one is installed, the bus it would start shows as a
process left behind and a .dbus folder in the home folder."""

import os
import socket
import sys
import time

from harness import Checks, HarnessError, Session
from test_atspi import AccessibleSession, alive, connect, processes_sharing

STAND_IN = """#!/bin/sh
echo "$@" >> "%s"
exit 1
"""


def prepare(workdir):
    """A scratch home folder and a folder with the stand-in for dbus-launch, in a folder of their own."""
    home = os.path.join(workdir, "home")
    tools = os.path.join(workdir, "stand-ins")
    os.makedirs(home)
    os.makedirs(tools)
    record = os.path.join(workdir, "dbus-launch-started")
    path = os.path.join(tools, "dbus-launch")
    with open(path, "w") as script:
        script.write(STAND_IN % record)
    os.chmod(path, 0o755)
    return {"HOME": home, "PATH": tools + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}, record


def everything_under(folder):
    found = []
    for directory, folders, files in os.walk(folder):
        found.extend(os.path.relpath(os.path.join(directory, name), folder) for name in folders + files)
    return sorted(found)


def finish(checks, s, what, environment, record, count_processes=True):
    """Closes the window, then checks that the program started no bus and left nothing behind."""
    s.xdotool("windowactivate", "--sync", s.window, check=False)
    s.key("alt+F4")
    checks.equal("%s: exit status" % what, s.wait_for_exit(timeout=20), 0)
    checks.equal("%s: what the program printed" % what, s.program_output(), "")
    checks.true("%s: no bus launched (dbus-launch ran with %r)" % (what, open(record).read().split("\n")
                                                                     if os.path.exists(record) else None),
                not os.path.exists(record))
    checks.equal("%s: files written under the home folder" % what, everything_under(environment["HOME"]), [])
    if not count_processes:
        return
    # The session's own processes (X server, window manager) are all it may have running now.
    deadline = time.monotonic() + 5
    own = {process.pid for process in s.processes if process.poll() is None}
    while True:
        others = sorted(set(alive(processes_sharing(s.workdir))) - own)
        if not others or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    checks.equal("%s: processes the program left running" % what, others, [])


def without_a_bus(program, checks):
    """No address given, no socket in the runtime folder: the program as on a bare machine."""
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        os.environ.pop(name, None)
    session = Session(program)
    workdir = session.workdir
    environment, record = prepare(workdir)
    session.extra_env = environment
    with session as s:
        # A selection changes the labels, which ask whether a screen reader listens.
        before = s.screenshot()
        s.click_tile(24)
        checks.true("without a bus: the window answers a click",
                    s.settled_screenshot(differs_from=before).tobytes() != before.tobytes())
        finish(checks, s, "without a bus", environment, record)
    checks.equal("without a bus: processes left after the session", alive(processes_sharing(workdir)), [])


def with_a_bus_in_the_runtime_folder(program, checks):
    """The session bus only as the socket in the runtime folder: the program finds it, and a screen reader
    finds the program."""
    session = AccessibleSession(program, address_given=False)
    environment, record = prepare(session.workdir)
    session.extra_env.update(environment)
    with session as s:
        checks.true("the program is given no bus address",
                    b"DBUS_SESSION_BUS_ADDRESS=" not in open("/proc/%d/environ" % s.app.pid, "rb").read())
        try:
            application = connect(s)
            checks.equal("the program's name on the accessibility bus", application.name, "tarvena")
            checks.true("the window is there", application.childCount >= 1)
        except HarnessError as error:
            checks.true("with the bus in the runtime folder: %s" % error, False)
        # The accessibility bus starts its registry on its own, so here only the launch and the files count;
        # the AT-SPI test counts what is left once its buses are gone.
        finish(checks, s, "with the bus in the runtime folder", environment, record, count_processes=False)


def a_bus_the_library_would_launch(program, checks):
    """An address that asks the D-Bus library to launch a bus: the program starts none, as without a bus."""
    session = Session(program, env={"DBUS_SESSION_BUS_ADDRESS": "autolaunch:"})
    environment, record = prepare(session.workdir)
    session.extra_env.update(environment)
    with session as s:
        finish(checks, s, "with autolaunch:", environment, record)


def a_bus_that_keeps_silent(program, checks):
    """A bus that accepts the connection and never answers: the program waits for it about a second, then
    shows its window without access for screen readers, and says so in one line."""
    listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    session = Session(program)
    path = os.path.join(session.workdir, "silent-bus")
    listening.bind(path)
    listening.listen(8)
    session.extra_env = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + path}
    try:
        with session as s:
            said = s.program_output().splitlines()
            checks.equal("with a silent bus: lines said, from %r" % said[:3], len(said), 1)
            checks.true("with a silent bus: the line names the bus: %r" % said,
                        bool(said) and path in said[0] and "does not answer" in said[0])
            before = s.screenshot()
            s.click_tile(24)
            checks.true("with a silent bus: the window answers a click",
                        s.settled_screenshot(differs_from=before).tobytes() != before.tobytes())
    except HarnessError as error:
        checks.true("with a silent bus the window shows: %s" % error, False)
    finally:
        listening.close()


def main(program):
    checks = Checks()
    a_bus_that_keeps_silent(program, checks)
    a_bus_the_library_would_launch(program, checks)
    without_a_bus(program, checks)
    with_a_bus_in_the_runtime_folder(program, checks)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
