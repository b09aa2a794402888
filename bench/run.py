"""The benchmark behind `make bench`: prints figure lines and how each stands against its budget.

    /usr/bin/python3 bench/run.py BUILD_DIR [--rounds N] [--repeats N]

Everything runs under one X server of its own (the real-window harness's Xvfb and openbox):

- start to the complete first frame: the launcher times the program and the bare baseline window,
  interleaved program, baseline, program, baseline, ...; each round gives a ratio program/baseline;
- selection: the selection driver times a click on every tile up to the end of its repaint, offscreen
  and under Xvfb;
- memory: resident size after start (from the same rounds), and the memory driver's after selecting every
  tile and after 1,000 and 10,000 further selections; its rounds come last, a few side by side, each
  followed by another baseline start.

Nothing here asserts a time: a budget not met is printed as such, and the exit status stays 0.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "window"))

from harness import HarnessError, Session  # noqa: E402

START_RATIO_BUDGET = 1.25
SELECTION_MEDIAN_BUDGET_MS = 2.0
SELECTION_TILE_BUDGET_MS = 5.0
MEMORY_OVER_BASELINE_BUDGET_MIB = 8.0
MEMORY_GROWTH_BUDGET_MIB = 1.0


class Display(Session):
    """The harness's X server and window manager without the program: the launcher starts each program."""

    def start_program(self):
        return None


def spread(values, scale=1.0, digits=1, unit=""):
    """Median and min-max of a list of figures."""
    values = [v * scale for v in values]
    return "%.*f%s (%.*f-%.*f)" % (digits, statistics.median(values), unit, digits, min(values), digits,
                                   max(values))


def verdict(met):
    return "met" if met else "NOT MET"


def parse_fields(line):
    return {key: value for key, _, value in (field.partition("=") for field in line.split())}


class Bench:
    def __init__(self, build, rounds, memory_rounds, repeats, only=None):
        self.only = only
        self.build = build
        self.rounds = rounds
        self.memory_rounds = memory_rounds
        self.repeats = repeats
        self.program = os.path.join(build, "tarvena")
        self.tool = lambda name: os.path.join(build, "bench", name)
        self.work = tempfile.mkdtemp(prefix="tarvena-bench-")

    def run(self, args, env, timeout=600):
        result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        if result.returncode != 0:
            raise HarnessError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                       result.stderr.decode(errors="replace")))
        return result.stdout.decode()

    def launch(self, display, mode, reference, program, *extra):
        return parse_fields(self.run([self.tool("bench_launcher"), mode, reference, *extra, program], display.env))

    def main(self):
        print("Тарвена benchmark: %s, %d start rounds, %d memory rounds, %d clicks per tile, %d cores"
              % (self.build, self.rounds, self.memory_rounds, self.repeats, os.cpu_count()))
        with Display(self.program) as display:
            # The pointer stays off both windows, so that no hover changes what they show.
            display.xdotool("mousemove", "1279", "1023")
            start = self.start(display) if self.only in (None, "start", "memory") else None
            selection = None
            if self.only in (None, "selection"):
                selection = {"Xvfb": self.selection(display.env),
                             "offscreen": self.selection(dict(os.environ, QT_QPA_PLATFORM="offscreen"))}
            memory = self.memory(display) if self.only in (None, "memory") else None
        self.report(start, selection, memory)

    def start(self, display):
        references = {}
        for name, program in (("program", self.program), ("baseline", self.tool("bench_baseline"))):
            references[name] = os.path.join(self.work, name + ".frames")
            # Twice: the first run warms the caches, the second records the settled pictures.
            for _ in range(2):
                self.launch(display, "record", references[name], program, "3")
        figures = {"program": [], "baseline": []}
        for _ in range(self.rounds):
            for name, program in (("program", self.program), ("baseline", self.tool("bench_baseline"))):
                figures[name].append(self.launch(display, "measure", references[name], program))
        return figures

    def selection(self, env):
        lines = self.run([self.tool("bench_selection"), str(self.repeats)], env).splitlines()
        tiles = {}
        for line in lines:
            words = line.split()
            if words and words[0] == "tile":
                tiles[int(words[1])] = [float(w) / 1000.0 for w in words[2:]]
        if len(tiles) != 69:
            raise HarnessError("the selection driver timed %d tiles" % len(tiles))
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
        ratio = statistics.median(ratios)
        print("Start to complete first frame, program/baseline: %s   budget <= %.2f: %s"
              % (spread(ratios, digits=3), START_RATIO_BUDGET, verdict(ratio <= START_RATIO_BUDGET)))
        print("    program  %s" % spread([float(p["seconds"]) for p in program], 1000.0, unit=" ms"))
        print("    baseline %s" % spread([float(b["seconds"]) for b in baseline], 1000.0, unit=" ms"))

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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the Release build folder")
    parser.add_argument("--rounds", type=int, default=15, help="interleaved rounds (at least 10)")
    parser.add_argument("--memory-rounds", type=int, default=10, help="interleaved rounds of the memory driver")
    parser.add_argument("--only", choices=("start", "selection", "memory"),
                        help="one part alone (memory includes start, whose rounds give the after-start figures)")
    parser.add_argument("--repeats", type=int, default=20, help="timed clicks per tile (at least 20)")
    args = parser.parse_args()
    Bench(os.path.abspath(args.build), max(args.rounds, 1), max(args.memory_rounds, 1), max(args.repeats, 1), args.only).main()


if __name__ == "__main__":
    main()
