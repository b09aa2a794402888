"""Thirty seconds of random input on the running program: left clicks anywhere in the client area, wheel
turns, Tab, Shift+Tab and letters (no Alt chords). The program must stay alive throughout, and a click on
a known tile afterwards must show its mark on the screen.

The seed is printed; TARVENA_SOAK_SEED=<n> replays a run."""

import os
import random
import sys
import time

from harness import PAGE_TAB_CENTRES, PAIR, Checks, Session, tile_point

SOAK_SECONDS = 30
ACTIONS_PER_BATCH = 25
# A point inside each frame that no drawing covers: the clear strip along the picture's left edge.
STRIP = dict(dx=5, dy=65)
LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
# The detail pane's title line, which changes with every selection of another model.
TITLE_BOX = (441 + 2 + 8, 2 + 8, 441 + 2 + 400, 2 + 8 + 24)


def random_batch(rng, width, height, left, top):
    """xdotool commands for one batch of actions, and what kinds of action they are."""
    commands = []
    kinds = []
    for _ in range(ACTIONS_PER_BATCH):
        roll = rng.random()
        if roll < 0.45:
            x, y = rng.randrange(width), rng.randrange(height)
            commands += ["mousemove", str(left + x), str(top + y), "click", "--delay", "1", "1"]
            kinds.append("click")
        elif roll < 0.70:
            # Buttons 4 and 5 turn the wheel away from and towards the user, 6 and 7 tilt it.
            x, y = rng.randrange(width), rng.randrange(height)
            button = rng.choice("44445555567")
            commands += ["mousemove", str(left + x), str(top + y), "click", "--repeat", str(rng.randint(1, 4)),
                         "--delay", "5", button]
            kinds.append("wheel")
        elif roll < 0.80:
            commands += ["key", "Tab"]
            kinds.append("Tab")
        elif roll < 0.90:
            commands += ["key", "shift+Tab"]
            kinds.append("Shift+Tab")
        else:
            commands += ["type", "--delay", "5", "".join(rng.choice(LETTERS) for _ in range(rng.randint(1, 6)))]
            kinds.append("letters")
        commands += ["sleep", "0.01"]
    return commands, kinds


def steady(s, timeout=90):
    """The screen once the window has not changed for a second: the program has worked off the input sent
    to it."""
    s.settle(timeout=timeout, quiet_ms=1000)
    return s.screenshot()


def main(program):
    print("the soak: random clicks, wheel turns and keys on the running program; this takes under a minute",
          flush=True)
    checks = Checks()
    seed = int(os.environ.get("TARVENA_SOAK_SEED", random.SystemRandom().randrange(1, 2 ** 31)))
    print("seed", seed)
    rng = random.Random(seed)
    counts = {}
    with Session(program) as s:
        left, top, width, height = s.client_geometry()
        deadline = time.monotonic() + SOAK_SECONDS
        batches = 0
        while time.monotonic() < deadline and s.app.poll() is None:
            commands, kinds = random_batch(rng, width, height, left, top)
            s.xdotool(*commands)
            batches += 1
            for kind in kinds:
                counts[kind] = counts.get(kind, 0) + 1
        steady(s)
        print("actions:", ", ".join("%s %d" % item for item in sorted(counts.items())), "in", batches, "batches")
        checks.true("the program is alive after the soak (seed %d), status %s" % (seed, s.app.poll()),
                    s.app.poll() is None)
        checks.equal("client size after the soak", s.client_geometry()[2:], (width, height))
        if s.app.poll() is None:
            # The help page never scrolls, so its tiles stand where they stood at start.
            s.click(*PAGE_TAB_CENTRES["help"])
            s.click_tile(69)
            before = steady(s)
            s.click_tile(68)
            after = steady(s)
            after.save(os.path.join(s.workdir, "soak-after-68.png"))
            checks.true("the title changed from model 69 to model 68",
                        before.crop(TITLE_BOX).tobytes() != after.crop(TITLE_BOX).tobytes())
            for tile in (68, 69):
                checks.equal("help tile %d in the pair colour after clicking 68" % tile,
                             after.getpixel(tile_point(tile, 0, **STRIP)), PAIR)
            checks.equal("the legend's pair panel", after.getpixel(tile_point(70, 0, 8, 20)), PAIR)
            checks.true("the program is alive at the end", s.app.poll() is None)
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
