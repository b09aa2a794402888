"""Settings of the session that are odd but leave a display to show the window on.

Without a runtime folder, with one that is missing or open to every user, and with a style that is not
there, the program shows its window, says nothing, and creates or changes no folder. Below the open files
or the memory it needs it says so in one line and ends with status 1 before any window; at the least it
needs, it shows the window. It ignores SIGPIPE, so that a write to a display that has gone away ends it
with Qt's one line rather than by the signal. When another client destroys its window, it ends.
"""

import os
import resource
import stat
import subprocess
import sys
import tempfile

from harness import Checks, HarnessError, Session
from test_leaks import sanitized

# A program that neither shows a window nor ends within this long is taken to idle for good.
IDLE_LIMIT = 30
# The least number of files the program asks to be allowed to open at once.
LEAST_OPEN_FILES = 24
SIGPIPE = 13


def everything_under(folder):
    found = []
    for directory, folders, files in os.walk(folder):
        found.extend(os.path.relpath(os.path.join(directory, name), folder) for name in folders + files)
    return sorted(found)


def limited(kind, value):
    def apply():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        resource.setrlimit(kind, (value, resource.getrlimit(kind)[1]))
    return apply


def shows_quietly(checks, program, what, **session):
    """Starts the program, checks that it draws, answers a click and says nothing, and closes it."""
    try:
        with Session(program, **session) as s:
            before = s.screenshot()
            s.click_tile(24)
            checks.true("%s: the window answers a click" % what,
                        s.settled_screenshot(differs_from=before).tobytes() != before.tobytes())
            checks.equal("%s: what the program said" % what, s.program_output(), "")
            s.key("alt+F4")
            checks.equal("%s: exit status" % what, s.wait_for_exit(timeout=20), 0)
    except HarnessError as error:
        checks.true("%s: the window shows: %s" % (what, error), False)


def runtime_folders(program, checks, scratch):
    temporary = os.path.join(scratch, "temporary")
    os.makedirs(temporary)
    shows_quietly(checks, program, "without a runtime folder", drop=("XDG_RUNTIME_DIR",),
                  env={"TMPDIR": temporary})
    checks.equal("without a runtime folder: what is in the temporary folder", everything_under(temporary), [])
    missing = os.path.join(scratch, "missing")
    shows_quietly(checks, program, "with a missing runtime folder", env={"XDG_RUNTIME_DIR": missing,
                                                                          "TMPDIR": temporary})
    checks.true("the missing runtime folder is not created", not os.path.exists(missing))
    checks.equal("with a missing runtime folder: what is in the temporary folder", everything_under(temporary), [])
    shared = os.path.join(scratch, "shared")
    os.makedirs(shared)
    os.chmod(shared, 0o777)
    shows_quietly(checks, program, "with a runtime folder open to all", env={"XDG_RUNTIME_DIR": shared,
                                                                              "TMPDIR": temporary})
    checks.equal("the runtime folder open to all keeps its mode", stat.S_IMODE(os.stat(shared).st_mode), 0o777)
    checks.equal("with a runtime folder open to all: what is in it", everything_under(shared), [])


class Display(Session):
    """An X server with its window manager, on which the program is run to the end by each case."""

    def start_program(self):
        return None


def limits(program, checks):
    cases = [("ulimit -n 8", resource.RLIMIT_NOFILE, 8, "-n"), ("ulimit -n 5", resource.RLIMIT_NOFILE, 5, "-n")]
    # AddressSanitizer reserves far more address space than any such limit before the program starts.
    if not sanitized(program):
        cases.append(("ulimit -v 100000", resource.RLIMIT_AS, 100000 * 1024, "-v"))
    with Display(program) as d:
        for what, kind, value, option in cases:
            try:
                result = subprocess.run([program], env=d.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        timeout=IDLE_LIMIT, preexec_fn=limited(kind, value))
                status, lines = result.returncode, result.stderr.decode(errors="replace").splitlines()
            except subprocess.TimeoutExpired:
                status, lines = None, ["(still running after %d s)" % IDLE_LIMIT]
            checks.equal("exit status with " + what, status, 1)
            checks.equal("lines said with %s, from %r" % (what, lines[:3]), len(lines), 1)
            checks.true("the line with %s names the limit: %r" % (what, lines),
                        bool(lines) and ("ulimit " + option) in lines[0])
    shows_quietly(checks, program, "with the least open files it needs",
                  preexec_fn=limited(resource.RLIMIT_NOFILE, LEAST_OPEN_FILES))


def ignored_signals(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("SigIgn:"):
                return int(line.split()[1], 16)
    return 0


def main(program):
    checks = Checks()
    with Session(program) as s:
        checks.true("the program ignores SIGPIPE", ignored_signals(s.app.pid) & (1 << (SIGPIPE - 1)) != 0)
        # Another client destroys the window: the program ends as when its window is closed.
        s.xdotool("windowclose", s.window)
        try:
            checks.equal("exit status once another client destroys the window", s.wait_for_exit(timeout=20), 0)
        except HarnessError as error:
            checks.true("the program ends once another client destroys its window: %s" % error, False)
        checks.equal("what the program said as its window was destroyed", s.program_output(), "")
    scratch = tempfile.mkdtemp(prefix="tarvena-settings-")
    try:
        runtime_folders(program, checks, scratch)
    finally:
        subprocess.run(["rm", "-rf", scratch])
    shows_quietly(checks, program, "with QT_STYLE_OVERRIDE=nonexist", env={"QT_STYLE_OVERRIDE": "nonexist"})
    limits(program, checks)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
