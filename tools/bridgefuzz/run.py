"""A seeded run of random calls over the accessibility bus, against the program and a bare Qt window.

    PYTHONPATH=tests/harness:tests/window /usr/bin/python3 tools/bridgefuzz/run.py BUILD_DIR [--calls 5000] [--seed 22]

(the harness, and the accessible session of the AT-SPI test, found by PYTHONPATH as the tests find them)

Each target is started in its own X server with its own session and accessibility buses (the real-window
harness's AccessibleSession). The objects it offers are found by walking its tree, their methods by asking
each object what it offers (Introspect). Then each call picks an object, an interface and a method, and an
argument shape: the right arguments with extreme values, one left out, all left out, one too many, or the
wrong types. A call that ends the target, or is not answered within the time limit, is recorded and the
target is started again. The report lists, per target, the calls that survived and each that did not.
"""

import argparse
import json
import os
import random
import sys
import xml.etree.ElementTree as ElementTree

from gi.repository import GLib

# The harness reads the tile table the build in the folder given first writes, as soon as it is imported.
if len(sys.argv) > 1:
    os.environ.setdefault("TARVENA_TILE_TABLE", os.path.join(sys.argv[1], "tests", "support", "tile-table.json"))

from test_atspi import AccessibleSession, RawBus  # noqa: E402

ANSWER_MS = 3000
ROOT = RawBus.ROOT
INT_EXTREMES = [0, 1, -1, 2, 7, 2 ** 31 - 1, -2 ** 31, 2 ** 30, -2 ** 30]
UINT_EXTREMES = [0, 1, 2, 3, 2 ** 32 - 1, 2 ** 31]
STRINGS = ["", "x", "Тарвена", "org.a11y.atspi.Accessible", "Name", "\u0000", "x" * 100000]


def value(rng, code):
    """A GLib.Variant of the given D-Bus type, with a value chosen to be awkward."""
    if code == "i":
        return GLib.Variant("i", rng.choice(INT_EXTREMES))
    if code in ("u", "q", "y"):
        limit = {"u": 2 ** 32 - 1, "q": 2 ** 16 - 1, "y": 255}[code]
        return GLib.Variant(code, min(rng.choice(UINT_EXTREMES), limit))
    if code == "n":
        return GLib.Variant("n", rng.choice([0, -1, 2 ** 15 - 1, -2 ** 15]))
    if code in ("x", "t"):
        return GLib.Variant(code, rng.choice([0, 1, 2 ** 62]))
    if code == "b":
        return GLib.Variant("b", rng.random() < 0.5)
    if code == "d":
        return GLib.Variant("d", rng.choice([0.0, -1.0, 1e308, float("nan"), float("inf")]))
    if code == "s":
        return GLib.Variant("s", rng.choice(STRINGS))
    if code == "o":
        return GLib.Variant("o", rng.choice([ROOT, "/", "/org/a11y/atspi/accessible/4294967295"]))
    if code == "v":
        return GLib.Variant("v", value(rng, rng.choice("isbud")))
    if code == "as":
        return GLib.Variant("as", [rng.choice(STRINGS[:4]) for _ in range(rng.randint(0, 3))])
    if code == "ai":
        return GLib.Variant("ai", [rng.choice(INT_EXTREMES) for _ in range(rng.randint(0, 3))])
    return value(rng, rng.choice("isu"))


def split_signature(signature):
    """The complete types of a signature, as far as the values above know them."""
    types, index = [], 0
    while index < len(signature):
        if signature[index] == "a" and index + 1 < len(signature) and signature[index + 1] in "is":
            types.append(signature[index:index + 2])
            index += 2
        else:
            depth, start = 0, index
            while True:
                depth += {"(": 1, "{": 1, ")": -1, "}": -1}.get(signature[index], 0)
                index += 1
                if depth == 0 and signature[start] != "a":
                    break
                if signature[start] == "a" and depth == 0 and signature[index - 1] not in "a":
                    break
            types.append(signature[start:index])
    return types


def shaped_arguments(rng, inputs):
    shape = rng.choice(["right", "right", "missing one", "none", "one more", "wrong types"])
    if shape == "right":
        arguments = [value(rng, code) for code in inputs]
    elif shape == "missing one":
        arguments = [value(rng, code) for code in inputs[:-1]]
    elif shape == "none":
        arguments = []
    elif shape == "one more":
        arguments = [value(rng, code) for code in inputs] + [value(rng, rng.choice("isu"))]
    else:
        arguments = [value(rng, rng.choice([c for c in "isbd" if c != code] or "s")) for code in inputs]
    return shape, arguments


class Target:
    def __init__(self, name, program):
        self.name = name
        self.program = program
        self.session = None

    def start(self):
        self.session = AccessibleSession(self.program).__enter__()
        self.bus = RawBus(self.session, ANSWER_MS)
        self.methods = self._methods()

    def stop(self):
        if self.session is not None:
            self.session.__exit__(None, None, None)
            self.session = None

    def alive(self):
        return self.session.app.poll() is None

    def call(self, path, interface, method, arguments):
        return self.bus.call(path, interface, method, arguments)

    def _methods(self):
        """(path, interface, method, input types) for every object reached from the root."""
        found, pending, seen = [], [ROOT], set()
        while pending and len(seen) < 400:
            path = pending.pop()
            if path in seen:
                continue
            seen.add(path)
            xml = self.call(path, "org.freedesktop.DBus.Introspectable", "Introspect", [])[0]
            for interface in ElementTree.fromstring(xml).iter("interface"):
                for method in interface.iter("method"):
                    inputs = [arg.get("type") for arg in method.iter("arg") if arg.get("direction", "in") == "in"]
                    found.append((path, interface.get("name"), method.get("name"), inputs))
            # The standard interfaces Qt answers without introspecting them.
            found.append((path, "org.freedesktop.DBus.Properties", "GetAll", ["s"]))
            found.append((path, "org.freedesktop.DBus.Properties", "Get", ["s", "s"]))
            found.append((path, "org.a11y.atspi.Text", "GetBoundedRanges", ["i", "i", "i", "i", "u", "u", "u"]))
            try:
                children = self.call(path, "org.a11y.atspi.Accessible", "GetChildren", [])[0]
                pending.extend(child[1] for child in children)
            except GLib.Error:
                pass
        return found


def run(target, calls, seed):
    rng = random.Random(seed)
    outcome = {"survived": 0, "errors": 0, "ended the target": [], "not answered": []}
    target.start()
    try:
        for number in range(calls):
            path, interface, method, inputs = rng.choice(target.methods)
            shape, arguments = shaped_arguments(rng, inputs)
            described = "%s.%s %s (%s) on %s" % (interface, method, shape,
                                                   ", ".join(str(a) for a in arguments)[:120], path)
            try:
                target.call(path, interface, method, arguments)
                answered = "answered"
            except GLib.Error as error:
                answered = "timed out" if "Timeout" in error.message or error.code == 24 else "error"
            if not target.alive():
                outcome["ended the target"].append("call %d: %s" % (number, described))
                target.stop()
                target.start()
            elif answered == "timed out":
                outcome["not answered"].append("call %d: %s" % (number, described))
                target.stop()
                target.start()
            else:
                outcome["survived"] += 1
                outcome["errors"] += answered == "error"
    finally:
        target.stop()
    return outcome


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--calls", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=22)
    parser.add_argument("--only", choices=["program", "bare"])
    options = parser.parse_args()
    targets = [("program", os.path.join(options.build, "tarvena")),
               ("bare", os.path.join(options.build, "tools", "bridgefuzz", "bridgefuzz_barewidgets"))]
    report = {}
    for name, program in targets:
        if options.only in (None, name):
            report[name] = run(Target(name, program), options.calls, options.seed)
            print("%s: %d of %d calls survived, %d ended it, %d were not answered" % (
                name, report[name]["survived"], options.calls, len(report[name]["ended the target"]),
                len(report[name]["not answered"])), flush=True)
    print(json.dumps(report, indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
