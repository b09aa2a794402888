"""The start test once more, the program under a Russian locale that is not UTF-8 (KOI8-R).

The X libraries take their text conversions from the locale, so a start and a normal close there take other
roads than under UTF-8. Where the machine has no such locale, it is made from the system's locale sources in
a folder of the test's own; the tools the test drives the window with keep the test's own locale.
"""

import os
import shutil
import subprocess
import sys
import tempfile

import test_start

LOCALE = "ru_RU.KOI8-R"
SKIPPED = 77


def installed(name):
    listed = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    wanted = name.lower().replace("-", "")
    return any(line.strip().lower().replace("-", "") == wanted for line in listed.splitlines())


def locale_environment(folder):
    """The variables that put a program under the locale, made into the folder if the machine lacks it."""
    environment = {"LANG": LOCALE, "LC_ALL": LOCALE}
    if installed(LOCALE):
        return environment
    language, _, charset = LOCALE.partition(".")
    made = subprocess.run(["localedef", "-i", language, "-f", charset, os.path.join(folder, LOCALE)],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if made.returncode != 0:
        return None
    return dict(environment, LOCPATH=folder)


def main(program):
    folder = tempfile.mkdtemp(prefix="tarvena-locale-")
    try:
        environment = locale_environment(folder)
        if environment is None:
            print("skipped: the locale %s is not installed and cannot be made (the package 'locales' holds its "
                  "sources)" % LOCALE)
            sys.exit(SKIPPED)
        charmap = subprocess.run(["locale", "charmap"], env=dict(os.environ, **environment),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout.decode().strip()
        if charmap != "KOI8-R":
            print("FAIL: the locale %s reads as %r" % (LOCALE, charmap))
            sys.exit(1)
        test_start.main(program, env=environment)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
