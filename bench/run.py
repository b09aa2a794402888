"""The benchmark behind `make bench`: prints figure lines and how each stands against its budget.

    PYTHONPATH=tests/harness /usr/bin/python3 bench/run.py BUILD_DIR [--rounds N] [--repeats N] [--seed S]

(`make bench` runs it so; the real-window harness in tests/harness/ gives it its X server.)

Everything runs under one X server of its own (the real-window harness's Xvfb and openbox):

- start to the complete first frame: the launcher times the program and the bare baseline window, one
  of each per round, in an order drawn at random for each round; each round gives a ratio
  program/baseline, and the figure is the median ratio with its 90 % interval;
- a click through the X server: in the same rounds, once the window is complete, the launcher clicks by
  XTEST, by turns on two tiles of the program and on two points of a third window, the bare one with four
  labels and three text boxes that a click sets to those two tiles' texts (textbaseline.cpp), and times each
  click to the change that completes its picture; each round gives the ratio of the two medians. The ratio
  to the one-label bare window, whose click changes its label's text, is printed for information;
- threads: the number of threads of each after start and after the clicks, and of the memory driver
  after every tile (every page shown) and after 10,000 selections;
- selection: the selection driver times a click on every tile up to the end of its repaint, offscreen
  and under Xvfb;
- memory: resident size after start (from the same rounds), and the memory driver's after selecting every
  tile and after 1,000 and 10,000 further selections; its rounds come last, a few side by side, each
  followed by another baseline start.

`--only phases` (not part of the whole run) breaks the click down instead: in the same kind of rounds the
program and the bare window run with the launcher's trace library preloaded (clicktrace.cpp), and each click's
time is split where the program's traffic with the X server shows it, from the press to the last change.

Nothing here asserts a time: a budget not met is printed as such, and the exit status stays 0.
"""

import argparse
import math
import os
import random
import statistics
import subprocess
import tempfile

from harness import Display, HarnessError, tile_point, tiles_of

START_RATIO_BUDGET = 1.25
CLICK_RATIO_BUDGET = 1.0
LEAST_ROUNDS = 40
# The clicks: on the program, tiles 22 and 24 of the reversal page as it stands at start; on the bare window, two
# points of its empty area.
CLICKS_PER_ROUND = 10
PROGRAM_CLICK_TILES = (22, 24)
BASELINE_CLICKS = (400, 300, 500, 300)
# On the bare window with text (textbaseline.cpp), two points left of its text.
TEXT_BASELINE_CLICKS = (100, 300, 200, 300)
# The X requests and replies that mark the parts of a click in the program's trace (clicktrace.cpp): the input
# comes as X Input generic events; Qt asks the server for the input focus to wait until it has taken in the last
# picture sent, before it paints over it; a repaint reaches the server with the clip of its region first.
GENERIC_EVENT = 35
GET_INPUT_FOCUS = 43
REPLY = 1
SET_CLIP_RECTANGLES = 59
PHASES = ("the press reaches the program", "the program handles press and release", "Qt waits for the server",
          "the program paints", "the server takes the picture in")
SELECTION_MEDIAN_BUDGET_MS = 2.0
SELECTION_TILE_BUDGET_MS = 5.0
MEMORY_OVER_BASELINE_BUDGET_MIB = 8.0
MEMORY_GROWTH_BUDGET_MIB = 1.0


def spread(values, scale=1.0, digits=1, unit=""):
    """Median and min-max of a list of figures."""
    values = [v * scale for v in values]
    return "%.*f%s (%.*f-%.*f)" % (digits, statistics.median(values), unit, digits, min(values), digits,
                                   max(values))


def median_interval(values, level=0.90):
    """The median and a distribution-free interval around it: the order statistics X(r) and X(n+1-r) with r
    the largest rank for which a binomial(n, 1/2) count below r is at most (1 - level) / 2 likely."""
    ordered = sorted(values)
    n = len(ordered)
    tail = (1.0 - level) / 2.0
    rank = 0
    below = 0.0
    for r in range(1, n // 2 + 1):
        below += math.comb(n, r - 1) / 2.0 ** n
        if below > tail:
            break
        rank = r
    if rank == 0:
        return statistics.median(ordered), ordered[0], ordered[-1]
    return statistics.median(ordered), ordered[rank - 1], ordered[n - rank]


def with_interval(values, digits=3, unit=""):
    median, low, high = median_interval(values)
    return "%.*f%s (90 %% interval %.*f-%.*f)" % (digits, median, unit, digits, low, digits, high)


def verdict(met):
    return "met" if met else "NOT MET"


def parse_fields(line):
    return {key: value for key, _, value in (field.partition("=") for field in line.split())}


def read_trace(path):
    """The calls clicktrace.cpp noted: (nanoseconds, thread, kind, bytes, opcode) in the order they were made."""
    calls = []
    with open(path) as trace:
        for line in trace:
            when, thread, kind, size, opcode = line.split()
            calls.append((int(when), int(thread), kind, int(size), int(opcode)))
    calls.sort()
    return calls


def split_click(trace, main_thread, pressed, done):
    """A click's parts in ms, as PHASES names them, or None when its trace lacks a mark."""
    calls = [c for c in trace if pressed <= c[0] <= done]

    def first(after, test):
        return next((c[0] for c in calls if c[0] >= after and test(c)), None)

    tests = (lambda c: c[2] == "R" and c[4] == GENERIC_EVENT,
             lambda c: c[1] == main_thread and c[2] == "W" and c[4] == GET_INPUT_FOCUS,
             lambda c: c[2] == "R" and c[4] == REPLY,
             lambda c: c[1] == main_thread and c[2] == "W" and c[4] == SET_CLIP_RECTANGLES)
    marks = [pressed]
    for test in tests:
        mark = first(marks[-1], test)
        if mark is None:
            return None
        marks.append(mark)
    marks.append(done)
    return [(later - earlier) / 1e6 for earlier, later in zip(marks, marks[1:])]


class Bench:
    def __init__(self, build, rounds, memory_rounds, repeats, only=None, seed=None):
        self.only = only
        self.seed = seed if seed is not None else random.randrange(1 << 30)
        self.random = random.Random(self.seed)
        self.build = build
        self.rounds = rounds
        self.memory_rounds = memory_rounds
        self.repeats = repeats
        self.program = os.path.join(build, "tarvena")
        self.tool = lambda name: os.path.join(build, "bench", name)
        self.work = tempfile.mkdtemp(prefix="tarvena-bench-")
        # The harness places the clicks by the tests' table of frames, which the build writes.
        os.environ.setdefault("TARVENA_TILE_TABLE", os.path.join(build, "tests", "support", "tile-table.json"))

    def run(self, args, env, timeout=600):
        result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if result.returncode != 0:
            raise HarnessError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                       result.stderr.decode(errors="replace")))
        return result.stdout.decode()

    def launch(self, display, mode, reference, program, *extra):
        return parse_fields(self.run([self.tool("bench_launcher"), mode, reference, *extra, program], display.env))

    @staticmethod
    def clicks_of(figures):
        return [float(t) for t in figures["clicks_ms"].split(",")]

    def main(self):
        print("Тарвена benchmark: %s, %d start rounds (order seed %d), %d memory rounds, %d clicks per tile, %d cores"
              % (self.build, self.rounds, self.seed, self.memory_rounds, self.repeats, os.cpu_count()))
        if self.rounds < LEAST_ROUNDS and self.only != "phases":
            print("    fewer than %d rounds: too few to decide the start budget" % LEAST_ROUNDS)
        with Display(self.program) as display:
            # The pointer stays off both windows, so that no hover changes what they show.
            display.xdotool("mousemove", "1279", "1023")
            if self.only == "phases":
                self.report_phases(self.phases(display))
                return
            start = self.start(display) if self.only in (None, "start", "memory") else None
            selection = None
            if self.only in (None, "selection"):
                selection = {"Xvfb": self.selection(display.env),
                             "offscreen": self.selection(dict(os.environ, QT_QPA_PLATFORM="offscreen"))}
            memory = self.memory(display) if self.only in (None, "memory") else None
        self.report(start, selection, memory)

    def start(self, display, env=None, names=("program", "baseline", "text")):
        """Rounds of one start of each named window, in random order, each followed by its clicks; env, when
        given, is the launcher's environment for a round (a function of the name and the round)."""
        programs = {"program": self.program, "baseline": self.tool("bench_baseline"),
                    "text": self.tool("bench_textbaseline")}
        programs = {name: programs[name] for name in names}
        references = {}
        for name, program in programs.items():
            references[name] = os.path.join(self.work, name + ".frames")
            # Twice: the first run warms the caches, the second records the settled pictures.
            for _ in range(2):
                self.launch(display, "record", references[name], program, "3")
        program_clicks = tuple(v for tile in PROGRAM_CLICK_TILES for v in tile_point(tile))
        clicks = {"program": program_clicks, "baseline": BASELINE_CLICKS, "text": TEXT_BASELINE_CLICKS}
        figures = {name: [] for name in programs}
        for round_number in range(self.rounds):
            order = list(programs)
            self.random.shuffle(order)
            for name in order:
                arguments = [self.tool("bench_launcher"), "measure", references[name], "--clicks",
                             str(CLICKS_PER_ROUND), *[str(v) for v in clicks[name]], programs[name]]
                launcher_env = env(name, round_number) if env else display.env
                figures[name].append(parse_fields(self.run(arguments, launcher_env)))
        return figures

    def phases(self, display):
        """Each click of start rounds split into its parts, from the program's trace of its X traffic."""
        prefix = os.path.join(self.work, "trace")
        library = self.tool("libbench_clicktrace.so")
        figures = self.start(display, lambda name, round_number: dict(
            display.env, TARVENA_CLICKTRACE_LIBRARY=library,
            TARVENA_CLICKTRACE="%s-%s-%d" % (prefix, name, round_number)), names=("program", "baseline"))
        parts = {}
        for name, rounds in figures.items():
            parts[name] = {phase: [] for phase in PHASES}
            for round_number, fields in enumerate(rounds):
                trace = read_trace("%s-%s-%d.%s" % (prefix, name, round_number, fields["pid"]))
                for click in fields["clicks_at_ns"].split(","):
                    pressed, done = (int(v) for v in click.split(":"))
                    split = split_click(trace, int(fields["pid"]), pressed, done)
                    if split:
                        for phase, milliseconds in zip(PHASES, split):
                            parts[name][phase].append(milliseconds)
        return figures, parts

    def selection(self, env):
        lines = self.run([self.tool("bench_selection"), str(self.repeats)], env).splitlines()
        tiles = {}
        for line in lines:
            words = line.split()
            if words and words[0] == "tile":
                tiles[int(words[1])] = [float(w) / 1000.0 for w in words[2:]]
        every_tile = [tile for page in ("continuation", "reversal", "help") for tile in tiles_of(page)]
        if sorted(tiles) != every_tile:
            raise HarnessError("the selection driver timed %d tiles of %d" % (len(tiles), len(every_tile)))
        return tiles

    def memory(self, display):
        """The memory driver's rounds side by side, a few at a time, each followed by a baseline start.

        Resident sizes do not depend on the time things take, so these rounds may share the processor; they
        run after every timed part, and each round starts its own process on the same X server."""
        stages = {}
        baseline = []
        reference = os.path.join(self.work, "baseline.frames")
        at_once = max(1, min(self.memory_rounds, (os.cpu_count() or 2) // 2))
        pending = self.memory_rounds
        while pending > 0:
            batch = [subprocess.Popen([self.tool("bench_memory")], env=display.env, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE) for _ in range(min(at_once, pending))]
            pending -= len(batch)
            for process in batch:
                out, err = process.communicate(timeout=900)
                if process.returncode != 0:
                    raise HarnessError("bench_memory failed (%d): %s" % (process.returncode,
                                                                        err.decode(errors="replace")))
                for line in out.decode().splitlines():
                    fields = parse_fields(line)
                    if "stage" in fields:
                        stages.setdefault(fields["stage"], []).append(fields)
                baseline.append(self.launch(display, "measure", reference, self.tool("bench_baseline")))
        return stages, baseline

    def report_phases(self, phases):
        figures, parts = phases
        print()
        print("A click split into its parts, medians in ms (the parts' medians need not add up to the whole):")
        print("    %-40s %9s %12s" % ("", "program", "bare window"))
        for phase in PHASES:
            counts = [len(parts[name][phase]) for name in ("program", "baseline")]
            if min(counts) == 0:
                print("    %-40s %9s %12s" % (phase, "-", "-"))
                continue
            print("    %-40s %9.3f %12.3f" % (phase, statistics.median(parts["program"][phase]),
                                              statistics.median(parts["baseline"][phase])))
        whole = {name: [t for f in figures[name] for t in self.clicks_of(f)] for name in ("program", "baseline")}
        print("    %-40s %9.3f %12.3f" % ("the whole click", statistics.median(whole["program"]),
                                          statistics.median(whole["baseline"])))
        print("    over %d and %d clicks; a click is split only where its trace shows every mark"
              % (len(parts["program"][PHASES[0]]), len(parts["baseline"][PHASES[0]])))

    def report(self, start, selection, memory):
        print()
        if start is not None:
            self.report_start(start)
        if selection is not None:
            self.report_selection(selection)
        if memory is not None:
            self.report_memory(start, memory)

    def report_start(self, start):
        program = start["program"]
        baseline = start["baseline"]
        ratios = [float(p["seconds"]) / float(b["seconds"]) for p, b in zip(program, baseline)]
        ratio = median_interval(ratios)[0]
        print("Start to complete first frame, program/baseline: %s over %d rounds   budget <= %.2f: %s"
              % (with_interval(ratios), len(ratios), START_RATIO_BUDGET,
                 verdict(ratio <= START_RATIO_BUDGET and len(ratios) >= LEAST_ROUNDS)))
        print("    program  %s" % spread([float(p["seconds"]) for p in program], 1000.0, unit=" ms"))
        print("    baseline %s" % spread([float(b["seconds"]) for b in baseline], 1000.0, unit=" ms"))

        def click_ratios(other):
            return [statistics.median(self.clicks_of(p)) / statistics.median(self.clicks_of(o))
                    for p, o in zip(program, other)]

        # A click is held to the bare window that sets the same kind of text; the one-label window's click
        # changes a short label only, so the ratio to it says how much text work a click does, not how well.
        against_text = click_ratios(start["text"])
        print("Click through the X server to the end of its repaint, program/bare window setting the same kind of "
              "text: %s   budget <= %.2f: %s" % (with_interval(against_text), CLICK_RATIO_BUDGET,
                                                  verdict(median_interval(against_text)[0] <= CLICK_RATIO_BUDGET)))
        print("    for information, program/one-label bare window: %s" % with_interval(click_ratios(baseline)))
        for name, figures in (("program", program), ("text", start["text"]), ("baseline", baseline)):
            every = [t for f in figures for t in self.clicks_of(f)]
            print("    %-8s median %.3f ms over %d clicks (%.3f-%.3f)"
                  % (name, statistics.median(every), len(every), min(every), max(every)))

    def report_selection(self, selection):
        for platform in ("offscreen", "Xvfb"):
            tiles = selection[platform]
            every = [t for times in tiles.values() for t in times]
            medians = {tile: statistics.median(times) for tile, times in tiles.items()}
            worst = max(medians, key=medians.get)
            median = statistics.median(every)
            print("Selection, click to repainted, %-9s median %.3f ms over all tiles, largest per-tile median "
                  "%.3f ms (tile %d)   budgets <= %.0f ms, <= %.0f ms: %s"
                  % (platform + ":", median, medians[worst], worst, SELECTION_MEDIAN_BUDGET_MS,
                     SELECTION_TILE_BUDGET_MS,
                     verdict(median <= SELECTION_MEDIAN_BUDGET_MS and medians[worst] <= SELECTION_TILE_BUDGET_MS)))
            print("    per-tile medians %s over %d tiles x %d clicks"
                  % (spread(list(medians.values()), digits=3, unit=" ms"), len(tiles), len(every) // len(tiles)))

    def report_memory(self, start, memory):
        program = start["program"]
        baseline = start["baseline"]
        stages, memory_baseline = memory
        mib = 1.0 / 1024.0
        base_rss = statistics.median([float(b["rss_kib"]) for b in baseline + memory_baseline]) * mib
        allowed = base_rss + MEMORY_OVER_BASELINE_BUDGET_MIB
        print("Memory, VmRSS (VmHWM) in MiB, budget for both <= baseline's VmRSS + %.0f MiB = %.1f MiB:"
              % (MEMORY_OVER_BASELINE_BUDGET_MIB, allowed))

        def line(what, figures):
            rss = [float(f["rss_kib"]) for f in figures]
            hwm = [float(f["hwm_kib"]) for f in figures]
            met = max(statistics.median(rss), statistics.median(hwm)) * mib <= allowed
            print("    %-48s %s (%s)   %s" % (what, spread(rss, mib), spread(hwm, mib),
                                              verdict(met) if what != "baseline, after start" else ""))

        line("baseline, after start", baseline + memory_baseline)
        line("program, after start", program)
        line("memory driver, after start", stages["start"])
        line("memory driver, after selecting every tile", stages["every_tile"])
        line("memory driver, after 1,000 further selections", stages["after_1000"])
        line("memory driver, after 10,000 further selections", stages["after_10000"])
        growth = [(float(b["rss_kib"]) - float(a["rss_kib"])) * mib
                  for a, b in zip(stages["after_1000"], stages["after_10000"])]
        print("    growth from 1,000 to 10,000 selections: %s   budget <= %.0f MiB: %s"
              % (spread(growth, digits=2, unit=" MiB"), MEMORY_GROWTH_BUDGET_MIB,
                 verdict(abs(statistics.median(growth)) <= MEMORY_GROWTH_BUDGET_MIB)))

        bare = sorted({int(b[key]) for b in baseline + memory_baseline for key in ("threads", "threads_after_clicks")
                       if key in b})
        print("Threads, budget: the baseline's (%s):" % ", ".join(str(t) for t in bare))

        def threads(what, figures, key):
            counts = sorted({int(f[key]) for f in figures})
            print("    %-48s %s   %s" % (what, ", ".join(str(c) for c in counts), verdict(len(bare) == 1 and counts == bare)))

        threads("program, after start", program, "threads")
        threads("program, after its clicks", program, "threads_after_clicks")
        threads("memory driver, after every tile and page", stages["every_tile"], "threads")
        threads("memory driver, after 10,000 further selections", stages["after_10000"], "threads")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the Release build folder")
    parser.add_argument("--rounds", type=int, default=LEAST_ROUNDS + 5,
                        help="rounds of one start of each in random order (at least %d decide)" % LEAST_ROUNDS)
    parser.add_argument("--seed", type=int, help="the seed of the rounds' order (printed; drawn when not given)")
    parser.add_argument("--memory-rounds", type=int, default=10, help="interleaved rounds of the memory driver")
    parser.add_argument("--only", choices=("start", "selection", "memory", "phases"),
                        help="one part alone (memory includes start, whose rounds give the after-start figures; "
                             "phases splits the clicks of start rounds into their parts)")
    parser.add_argument("--repeats", type=int, default=20, help="timed clicks per tile")
    args = parser.parse_args()
    Bench(os.path.abspath(args.build), max(args.rounds, 1), max(args.memory_rounds, 1), max(args.repeats, 1), args.only,
          args.seed).main()


if __name__ == "__main__":
    main()
