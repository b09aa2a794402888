"""The same sources give the same Debian package, byte for byte: two copies of the source tree, made one after
the other (so every file of the second is newer), are each configured and built in a build folder of their
own, and the two packages `cmake --build --target package` writes must be identical. Every time in the
package is the time of the last commit. Where they differ, the members and files that differ are listed.

    test_reproducible.py SOURCE_DIR SCRATCH_DIR BUILD_TYPE CXX_COMPILER

Exits 77 (skipped) where a tool the package build needs is missing.
"""

import hashlib
import io
import os
import shutil
import subprocess
import sys
import tarfile
import time

SKIPPED = 77
# Besides CMake, Ninja and the compiler that built this build: what CPack needs to make a Debian package.
NEEDED_TOOLS = {
    "dpkg-shlibdeps": "dpkg-dev",
    "strip": "binutils",
    "gzip": "gzip",
}
# At most as many compilers at once as any one build here runs.
JOBS = "8"


def run(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        print(result.stdout.decode(errors="replace"))
        raise SystemExit("%s failed with status %d" % (" ".join(args), result.returncode))
    return result.stdout.decode(errors="replace")


def git(source_dir, *args):
    """git's answer in the source tree, or None where git or the checkout is not there."""
    if shutil.which("git") is None:
        return None
    result = subprocess.run(["git", "-C", source_dir] + list(args), stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    return result.stdout.decode() if result.returncode == 0 else None


def source_files(source_dir):
    """The files of the source tree as it stands, changes not yet committed included, without build folders."""
    toplevel = git(source_dir, "rev-parse", "--show-toplevel")
    if toplevel is not None and os.path.samefile(toplevel.strip(), source_dir):
        listed = git(source_dir, "ls-files", "-z", "--cached", "--others", "--exclude-standard")
        return sorted(name for name in listed.split("\0") if name and os.path.isfile(os.path.join(source_dir, name)))
    found = []
    for folder, folders, files in os.walk(source_dir):
        folders[:] = [f for f in folders if not f.startswith("build") and f != ".git"]
        found += [os.path.relpath(os.path.join(folder, name), source_dir) for name in files]
    return sorted(found)


def copy_sources(source_dir, files, copy):
    for name in files:
        target = os.path.join(copy, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # A plain copy: every file gets the time it is copied at, as in a fresh checkout.
        shutil.copyfile(os.path.join(source_dir, name), target)
        shutil.copymode(os.path.join(source_dir, name), target)
    # The copy reads the history of the tree it was copied from, the last commit's time among it.
    git_dir = git(source_dir, "rev-parse", "--absolute-git-dir")
    if git_dir is not None:
        with open(os.path.join(copy, ".git"), "w") as link:
            link.write("gitdir: %s\n" % git_dir.strip())


def build_package(source_dir, files, folder, build_type, compiler):
    copy = os.path.join(folder, "source")
    build = os.path.join(folder, "build")
    copy_sources(source_dir, files, copy)
    run(["cmake", "-S", copy, "-B", build, "-G", "Ninja", "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=" + build_type,
         "-DCMAKE_CXX_COMPILER=" + compiler])
    run(["cmake", "--build", build, "-j", JOBS, "--target", "package"])
    debs = sorted(name for name in os.listdir(build) if name.endswith(".deb"))
    if len(debs) != 1:
        raise SystemExit("%s: expected one package, found %r" % (build, debs))
    with open(os.path.join(build, debs[0]), "rb") as deb:
        return debs[0], deb.read()


def ar_members(data):
    """The members of an ar archive, as (name, mtime, contents)."""
    if not data.startswith(b"!<arch>\n"):
        raise SystemExit("not an ar archive")
    members = []
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60]
        name = header[0:16].decode().strip().rstrip("/")
        mtime = int(header[16:28].decode().strip())
        size = int(header[48:58].decode().strip())
        members.append((name, mtime, data[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return members


def tar_entries(contents):
    """A tar member of the package as {path: (mtime, mode, owner, digest of the contents)}."""
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(contents)) as archive:
        for entry in archive:
            digest = None
            if entry.isfile():
                digest = hashlib.sha256(archive.extractfile(entry).read()).hexdigest()
            entries[entry.name] = (entry.mtime, entry.mode, "%s/%s" % (entry.uname, entry.gname), digest)
    return entries


def differences(first, second):
    """What differs between two packages, member by member and, inside the tar members, file by file."""
    found = []
    a, b = ar_members(first), ar_members(second)
    if [m[0] for m in a] != [m[0] for m in b]:
        return ["the members differ: %r and %r" % ([m[0] for m in a], [m[0] for m in b])]
    for (name, mtime_a, contents_a), (_, mtime_b, contents_b) in zip(a, b):
        if mtime_a != mtime_b:
            found.append("%s: times %d and %d" % (name, mtime_a, mtime_b))
        if contents_a == contents_b:
            continue
        if ".tar" not in name:
            found.append("%s differs" % name)
            continue
        entries_a, entries_b = tar_entries(contents_a), tar_entries(contents_b)
        if list(entries_a) != list(entries_b):
            found.append("%s: the files or their order differ" % name)
        for path in sorted(set(entries_a) & set(entries_b)):
            if entries_a[path] != entries_b[path]:
                found.append("%s: %s differs: (time, mode, owner, sha256) %r and %r"
                             % (name, path, entries_a[path], entries_b[path]))
        if not found:
            found.append("%s differs in its compressed bytes alone" % name)
    return found


def package_times(data):
    """Every time the package holds: of its members, and of each file in its tar members."""
    times = set()
    for name, mtime, contents in ar_members(data):
        times.add(mtime)
        if ".tar" in name:
            times |= {entry[0] for entry in tar_entries(contents).values()}
    return times


def main(source_dir, scratch, build_type, compiler):
    source_dir = os.path.abspath(source_dir)
    missing = ["%s (%s)" % (tool, package) for tool, package in NEEDED_TOOLS.items() if shutil.which(tool) is None]
    if missing:
        print("SKIP: the package cannot be built without " + ", ".join(missing))
        return SKIPPED

    shutil.rmtree(scratch, ignore_errors=True)
    files = source_files(source_dir)
    print("building the package twice from copies of %d source files" % len(files))
    started = time.time()
    first_name, first = build_package(source_dir, files, os.path.join(scratch, "first"), build_type, compiler)
    # The second copy and build begin at a later second than the first, so no time can agree by chance.
    time.sleep(max(0.0, started + 1.1 - time.time()))
    second_name, second = build_package(source_dir, files, os.path.join(scratch, "second"), build_type, compiler)

    failures = []
    if first_name != second_name:
        failures.append("the packages are named %s and %s" % (first_name, second_name))
    print("%s  first/build/%s" % (hashlib.sha256(first).hexdigest(), first_name))
    print("%s  second/build/%s" % (hashlib.sha256(second).hexdigest(), second_name))
    if first != second:
        failures += ["the two packages differ"] + differences(first, second)

    # The times come from the sources, not the clock: those of the last commit where it is known.
    if "SOURCE_DATE_EPOCH" in os.environ:
        expected = int(os.environ["SOURCE_DATE_EPOCH"])
    else:
        expected = git(source_dir, "log", "-1", "--format=%ct")
        expected = int(expected) if expected else None
    if expected is not None:
        times = package_times(first)
        if times != {expected}:
            failures.append("the package's times are %s, not only the last commit's %d"
                            % (sorted(times), expected))

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        print("the two builds are left in %s" % scratch)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
