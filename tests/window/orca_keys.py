"""A long seeded session of keys under Orca, for the sanitizer build or under valgrind: run by hand, not by make test.

    PYTHONPATH=tests/harness:tests/window TARVENA_TILE_TABLE=build-sanitize/tests/support/tile-table.json \
        /usr/bin/python3 tests/window/orca_keys.py [--wrap COMMAND] [--mix MIX] [--gap SECONDS] \
        build-sanitize/tarvena [keys [seed]]

It starts the program with Orca as the Orca test does, presses the given number of keys (2000 by default), drawn
with the given seed from what a blind user presses: Orca's flat review and its click and review of an object, Tab,
the arrows, Page Up and Down, Home and End, Ctrl+Tab and Ctrl+Shift+Tab; then it says whether the program still
runs and what of its output is a sanitizer's or valgrind's report, closes its window and says how it ended.

--wrap starts the program under a command, as in --wrap "valgrind --tool=memcheck --error-exitcode=99"; the
command's own exit status is then the one reported at the close. --gap sets the seconds between one key's release
and the next key (0.05 by default), for a program that answers slowly, as under valgrind. --mix flat draws the
keys mostly from Orca's flat review in its desktop layout (all of the keypad's review keys, with the Insert chords)
and the page switches.
"""

import argparse
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

from harness import _wait
from test_orca import SKIPPED, OrcaSession

# What the keys are drawn from, each as often as it stands here.
KEYS = (["KP_Up", "KP_Home", "KP_Page_Up", "KP_Left", "KP_Right", "KP_Begin", "KP_Down"] * 3
        + ["KP_Divide", "Insert+KP_Begin", "Tab", "shift+Tab", "Up", "Down", "Next", "Prior", "Home", "End",
           "ctrl+Tab", "ctrl+shift+Tab"])
# Orca's flat review by line, word and character, to the top and the bottom, its clicks and its review of the
# object; and the page switches by Ctrl+Tab, with Ctrl+Page Down and Up, which other page controls take for them.
FLAT_KEYS = (["KP_Home", "KP_Up", "KP_Page_Up", "KP_Left", "KP_Begin", "KP_Right", "KP_End", "KP_Down",
              "KP_Next"] * 4
             + ["Insert+KP_Home", "Insert+KP_Page_Up", "Insert+KP_Left", "Insert+KP_Right", "Insert+KP_Up",
                "Insert+KP_Down", "KP_Divide", "KP_Multiply", "Insert+KP_Begin", "KP_Subtract"] * 2
             + ["ctrl+Tab", "ctrl+shift+Tab", "ctrl+Next", "ctrl+Prior"] * 3
             + ["Tab", "shift+Tab", "Left", "Right", "Up", "Down"])
MIXES = {"default": KEYS, "flat": FLAT_KEYS}
REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:"
                    # valgrind's errors, each under its process number.
                    r"|^==\d+== (Invalid |Conditional jump|Use of uninitialised|Syscall param|Mismatched|"
                    r"Source and destination overlap|Process terminating|Jump to the invalid|Argument)", re.M)
# How long the program may take to end when closed; under valgrind its exit and valgrind's report are slow.
CLOSE_SECONDS = 300


def wrapped(program, command, scratch):
    """A script that starts the program under the command, in the same process (so that the harness finds its
    window by the process's number)."""
    script = os.path.join(scratch, "tarvena-wrapped")
    with open(script, "w") as out:
        out.write("#!/bin/sh\nexec %s %s\n" % (command, shlex.quote(os.path.realpath(program))))
    os.chmod(script, 0o755)
    return script


def main(program, count=2000, seed=1, wrap=None, mix="default", gap=0.05):
    rng = random.Random(seed)
    keys = MIXES[mix]
    with tempfile.TemporaryDirectory(prefix="tarvena-orca-keys-") as scratch:
        started = wrapped(program, wrap, scratch) if wrap else program
        run(started, count, seed, rng, keys, gap)


def run(program, count, seed, rng, keys, gap):
    status = None
    with OrcaSession(program) as s:
        _wait(lambda: "Screen reader on" in s.said(), 30, "Orca")
        for number in range(count):
            key = rng.choice(keys)
            s.xdotool("keydown", "--clearmodifiers", key)
            time.sleep(0.05)
            s.xdotool("keyup", key)
            time.sleep(gap)
            if s.app.poll() is not None:
                print("the program ended after key %d (%s) with status %d" % (number + 1, key, s.app.returncode))
                break
        time.sleep(2)
        alive = s.app.poll() is None
        if alive:
            # Closed as a user closes it: a fault at the end shows too, and valgrind's exit status with it. Escape
            # first shuts a menu that Orca's right click may have left open.
            s.xdotool("windowactivate", "--sync", s.window, check=False)
            s.xdotool("key", "--clearmodifiers", "Escape", "Escape")
            s.xdotool("key", "--clearmodifiers", "alt+F4")
            try:
                status = s.app.wait(timeout=CLOSE_SECONDS)
            except subprocess.TimeoutExpired:
                pass
        output = s.program_output()
    reports = [line for line in output.splitlines() if REPORT.search(line)]
    print("%d keys, seed %d: the program %s; %d report lines; closed, it %s"
          % (count, seed, "runs" if alive else "ended", len(reports),
             "did not end" if status is None else "ended with status %d" % status))
    for line in reports[:20]:
        print(line)
    sys.exit(0 if alive and not reports and status == 0 else 1)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(SKIPPED)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wrap", help="a command to start the program under")
    parser.add_argument("--mix", choices=sorted(MIXES), default="default", help="what the keys are drawn from")
    parser.add_argument("--gap", type=float, default=0.05, help="seconds between one key and the next")
    parser.add_argument("program")
    parser.add_argument("keys", type=int, nargs="?", default=2000)
    parser.add_argument("seed", type=int, nargs="?", default=1)
    arguments = parser.parse_args()
    main(arguments.program, arguments.keys, arguments.seed, arguments.wrap, arguments.mix, arguments.gap)
