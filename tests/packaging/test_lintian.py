"""The Debian package as Debian's own checker reads it: lintian, pedantic and with its informational and
experimental tags too, must find nothing to say. The manual page is rendered by man with its warnings on, in
a UTF-8 locale and in the C locale (where the Russian names are transliterated), and must render without one.

    test_lintian.py BUILD_DIR SCRATCH_DIR

Exits 77 (skipped) where lintian or man is not installed.
"""

import os
import shutil
import subprocess
import sys

SKIPPED = 77
MANUAL = os.path.join("usr", "share", "man", "man1", "tarvena.1.gz")
# What lintian says on every run as root, which is how the tests run on CI.
AS_ROOT = "running with root privileges is not recommended!"


def run(args, env=None):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    return result.returncode, result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")


def main(build_dir, scratch):
    missing = [tool for tool in ("lintian", "man") if shutil.which(tool) is None]
    if missing:
        print("SKIP: %s not installed (make test-deps installs it)" % " and ".join(missing))
        return SKIPPED

    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    status, out, err = run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                            "-B", scratch])
    debs = sorted(f for f in os.listdir(scratch) if f.endswith(".deb"))
    if status != 0 or len(debs) != 1:
        print(out + err)
        print("FAIL: cpack made %r" % debs)
        return 1
    deb = os.path.join(scratch, debs[0])

    failures = []
    status, out, err = run(["lintian", "--pedantic", "--display-info", "--display-experimental", "--show-overrides",
                            deb])
    print("lintian: exit status %d" % status)
    said = [line for line in (out + err).splitlines() if line.strip() and line.strip() != AS_ROOT]
    for line in said:
        print("  " + line)
    if status != 0 or said:
        failures.append("lintian has something to say about %s" % debs[0])

    root = os.path.join(scratch, "root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    for locale in ("C.UTF-8", "C"):
        env = dict(os.environ, LC_ALL=locale, MANWIDTH="80")
        env.pop("LANGUAGE", None)
        status, out, err = run(["man", "--warnings", "-l", os.path.join(root, MANUAL)], env)
        print("man in the %s locale: exit status %d, %d lines" % (locale, status, len(out.splitlines())))
        if err.strip():
            print(err)
        if status != 0 or err.strip() or "TARVENA(1)" not in out:
            failures.append("man renders the manual page with warnings or not at all in the %s locale" % locale)
        elif locale == "C" and any(ord(c) > 127 for c in out):
            failures.append("in the C locale the manual page shows letters its terminal has not")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
