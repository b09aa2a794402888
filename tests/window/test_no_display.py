"""Without a usable display the program says so in one line and ends with status 1, without a core dump."""

import os
import subprocess
import sys

from harness import Checks


def main(program):
    checks = Checks()
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for what, env in [("no DISPLAY", base), ("a display that does not answer", dict(base, DISPLAY=":397"))]:
        result = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        lines = result.stderr.decode(errors="replace").splitlines()
        checks.equal("exit status with " + what, result.returncode, 1)
        checks.equal("lines said with " + what, len(lines), 1)
        checks.true("the line with %s names the display: %r" % (what, lines), bool(lines) and "display" in lines[0])
    checks.finish()


if __name__ == "__main__":
    main(sys.argv[1])
