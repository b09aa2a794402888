"""A long seeded session of keys under Orca, for the sanitizer build: run by hand, not by make test.

    PYTHONPATH=tests/harness:tests/window TARVENA_TILE_TABLE=build-sanitize/tests/support/tile-table.json \
        /usr/bin/python3 tests/window/orca_keys.py build-sanitize/tarvena [keys [seed]]

It starts the program with Orca as the Orca test does, presses the given number of keys (2000 by default), drawn
with the given seed from what a blind user presses: Orca's flat review and its click and review of an object, Tab,
the arrows, Page Up and Down, Home and End, Ctrl+Tab and Ctrl+Shift+Tab; then it says whether the program still
runs and what of its output is a sanitizer's report.
"""

import random
import re
import sys
import time

from harness import _wait
from test_orca import SKIPPED, OrcaSession

# What the keys are drawn from, each as often as it stands here.
KEYS = (["KP_Up", "KP_Home", "KP_Page_Up", "KP_Left", "KP_Right", "KP_Begin", "KP_Down"] * 3
        + ["KP_Divide", "Insert+KP_Begin", "Tab", "shift+Tab", "Up", "Down", "Next", "Prior", "Home", "End",
           "ctrl+Tab", "ctrl+shift+Tab"])
REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:")


def main(program, count=2000, seed=1):
    rng = random.Random(seed)
    with OrcaSession(program) as s:
        _wait(lambda: "Screen reader on" in s.said(), 30, "Orca")
        for number in range(count):
            key = rng.choice(KEYS)
            s.xdotool("keydown", "--clearmodifiers", key)
            time.sleep(0.05)
            s.xdotool("keyup", key)
            time.sleep(0.05)
            if s.app.poll() is not None:
                print("the program ended after key %d (%s) with status %d" % (number + 1, key, s.app.returncode))
                break
        time.sleep(2)
        alive = s.app.poll() is None
        output = s.program_output()
    reports = [line for line in output.splitlines() if REPORT.search(line)]
    print("%d keys, seed %d: the program %s; %d report lines" % (count, seed, "runs" if alive else "ended",
                                                                len(reports)))
    for line in reports[:20]:
        print(line)
    sys.exit(0 if alive and not reports else 1)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(SKIPPED)
    main(sys.argv[1], *(int(argument) for argument in sys.argv[2:4]))
