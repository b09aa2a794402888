"""The Debian package: built by CPack from the build tree, read with dpkg-deb, unpacked with dpkg -x into a
scratch folder and started from there under Xvfb. Nothing is ever installed on the machine.

    test_package.py BUILD_DIR SCRATCH_DIR VERSION SOURCE_DIR
"""

import configparser
import email.utils
import gzip
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from harness import TITLE, Checks, Session
from PIL import Image

APP_ID = "org.tarvena.tarvena"
# The libraries the program links, found by dpkg-shlibdeps, and what Qt loads at run time: the platform
# plugin and the font the window is laid out in.
NEEDED = ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6", "qt6-qpa-plugins",
          "fonts-liberation2")


def run(*args):
    result = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode(errors="replace")
    if result.returncode != 0:
        print(output)
        raise SystemExit("%s failed with status %d" % (" ".join(args), result.returncode))
    return output


def depends_names(depends):
    """The package names of a Depends field; for alternatives, each of them."""
    names = []
    for relation in depends.split(","):
        for alternative in relation.split("|"):
            names.append(alternative.strip().split(" ")[0].split(":")[0])
    return names


def known_here(name):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    return result.returncode == 0 and result.stdout.decode().endswith("installed")


def check_control(checks, deb, version):
    def field(name):
        return run("dpkg-deb", "-f", deb, name).strip()

    checks.equal("Package", field("Package"), "tarvena")
    checks.equal("Version", field("Version"), version)
    checks.equal("Architecture", field("Architecture"), run("dpkg", "--print-architecture").strip())
    checks.equal("Section", field("Section"), "misc")
    checks.true("Maintainer %r is no real address" % field("Maintainer"), field("Maintainer").endswith(".invalid>"))
    description = field("Description").splitlines()
    checks.true("Description has a synopsis and a long text", len(description) >= 2 and description[0])

    depends = field("Depends")
    print("Depends:", depends)
    names = depends_names(depends)
    for name in NEEDED:
        checks.true("Depends names %s" % name, name in names)
    # A misspelt name would make the package uninstallable; every one the program needs is on this machine.
    for name in names:
        checks.true("Depends names %s, a package known to dpkg here" % name, known_here(name))
    checks.true("Depends names no package twice", len(names) == len(set(names)))


def unpacked_files(root):
    found = set()
    for folder, _, files in os.walk(root):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def drawn_icon_sizes(source_dir):
    """The sizes of the icons the pictures folder holds: each must be installed."""
    names = os.listdir(os.path.join(source_dir, "pictures"))
    return sorted(int(name[len("icon-"):-len(".png")]) for name in names
                  if name.startswith("icon-") and name.endswith(".png"))


def changelog_releases(path):
    """The releases a Debian changelog names, newest first, as (version, YYYY-MM-DD)."""
    with gzip.open(path, "rt", encoding="utf-8") as changelog:
        text = changelog.read()
    versions = re.findall(r"^tarvena \(([^)]+)\) ", text, re.MULTILINE)
    dates = [email.utils.parsedate_to_datetime(stamp).date().isoformat()
             for stamp in re.findall(r"^ -- [^<]+<[^>]+>  (.+)$", text, re.MULTILINE)]
    return list(zip(versions, dates)) if len(versions) == len(dates) else []


def check_tree(checks, root, version, source_dir):
    files = unpacked_files(root)
    program = "usr/bin/tarvena"
    desktop = "usr/share/applications/%s.desktop" % APP_ID
    metainfo = "usr/share/metainfo/%s.metainfo.xml" % APP_ID
    icons = {size: "usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID)
             for size in drawn_icon_sizes(source_dir)}
    changelog = "usr/share/doc/tarvena/changelog.gz"
    manual = "usr/share/man/man1/tarvena.1.gz"
    for path in [program, desktop, metainfo, changelog, manual, "usr/share/doc/tarvena/copyright"] + \
            list(icons.values()):
        checks.true("the package holds %s" % path, path in files)
    checks.true("the program is executable", os.access(os.path.join(root, program), os.X_OK))
    # Only the program and its data: no headers, static libraries or files outside /usr.
    strays = sorted(f for f in files if not f.startswith(("usr/bin/", "usr/share/")))
    checks.equal("files outside usr/bin and usr/share", strays, [])
    extra_programs = sorted(f for f in files if f.startswith("usr/bin/") and f != program)
    checks.equal("other programs in usr/bin", extra_programs, [])

    # Each icon is the picture drawn for its size, not another size scaled.
    for size, path in icons.items():
        if path not in files:
            continue
        with Image.open(os.path.join(root, path)) as icon:
            checks.equal("size of the %dx%d icon" % (size, size), icon.size, (size, size))
        with open(os.path.join(root, path), "rb") as shipped, \
                open(os.path.join(source_dir, "pictures", "icon-%d.png" % size), "rb") as drawn:
            checks.true("the %dx%d icon is pictures/icon-%d.png" % (size, size, size), shipped.read() == drawn.read())

    # The program must find its libraries in the system, not in the build tree it was made in.
    dynamic = run("readelf", "-d", os.path.join(root, program))
    checks.true("the program has no RPATH or RUNPATH", "RPATH" not in dynamic and "RUNPATH" not in dynamic)

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(root, desktop), encoding="utf-8")
    section = entry["Desktop Entry"]
    checks.true("Exec %r starts the packaged program" % section.get("Exec"),
                "usr/bin/" + section.get("Exec", "").split(" ")[0] == program)
    checks.equal("Icon", section.get("Icon"), APP_ID)

    component = ElementTree.parse(os.path.join(root, metainfo)).getroot()
    checks.equal("metainfo id", component.findtext("id"), APP_ID)
    checks.equal("metainfo launchable", component.findtext("launchable"), os.path.basename(desktop))
    # The changelog and the metainfo are written from one history of releases, whose newest is this version.
    metainfo_releases = [(r.get("version"), r.get("date")) for r in component.iter("release")]
    checks.equal("newest release in the metainfo", metainfo_releases[0][0] if metainfo_releases else None, version)
    if changelog in files:
        checks.equal("releases in the changelog", changelog_releases(os.path.join(root, changelog)),
                     metainfo_releases)

    # The metainfo, the desktop entry it launches and the tree together, as a software centre reads them.
    run("appstreamcli", "validate-tree", "--no-net", root)
    return section.get("StartupWMClass")


def check_start(checks, root, window_class):
    with Session(os.path.join(root, "usr", "bin", "tarvena")) as s:
        checks.true("caption is %r" % TITLE, ('"%s"' % TITLE) in s.property("_NET_WM_NAME"))
        # WM_CLASS holds the instance and the class name; a desktop matches StartupWMClass against the class.
        wm_class = [part.strip().strip('"') for part in s.property("WM_CLASS").partition("=")[2].split(",")]
        checks.equal("the window's class, as StartupWMClass names it", wm_class[-1], window_class)


def main(build_dir, scratch, version, source_dir):
    checks = Checks()
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    run("cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", scratch)
    debs = sorted(f for f in os.listdir(scratch) if f.endswith(".deb"))
    arch = run("dpkg", "--print-architecture").strip()
    checks.equal("packages made", debs, ["tarvena_%s_%s.deb" % (version, arch)])
    if not debs:
        checks.finish()
    deb = os.path.join(scratch, debs[0])

    check_control(checks, deb, version)
    root = os.path.join(scratch, "root")
    run("dpkg", "-x", deb, root)
    window_class = check_tree(checks, root, version, source_dir)
    check_start(checks, root, window_class)
    checks.finish()


if __name__ == "__main__":
    main(*sys.argv[1:5])
