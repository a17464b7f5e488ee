#!/usr/bin/env python3
"""Checks the shared libraries of an unpacked Debian package against its Depends.

Every ELF file under ROOT is read for the libraries it needs (its NEEDED entries). Each library is
looked up as the dynamic linker finds it on this machine and then the package that installed it;
that package must be in the closure of DEPENDS (the packages named there, the packages they
depend on, and so on, virtual names through the packages that provide them). A library that the
package itself carries needs nothing. Prints what is missing and exits 1 when anything is.

Usage: check-package-libraries.py ROOT DEPENDS
"""

import os
import re
import subprocess
import sys


def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True)


def elf_files(root):
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


def needed_libraries(path):
    out = run("readelf", "-d", "-W", path)
    if out.returncode != 0:
        raise RuntimeError(f"readelf {path}: {out.stderr.strip()}")
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out.stdout)


def linker_cache():
    """Library file name -> path, for this machine's architecture, as ldconfig caches them."""
    out = run("/sbin/ldconfig", "-p")
    found = {}
    for name, kind, path in re.findall(r"^\s*(\S+) \(([^)]*)\) => (\S+)$", out.stdout, re.M):
        if "x86-64" in kind and name not in found:
            found[name] = path
    return found


def owning_package(path):
    """The package that installed the file (under /usr or its /lib alias), None when none did."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for p in (path, real):
        if p.startswith("/usr/lib/"):
            candidates.append(p[len("/usr"):])
        elif p.startswith("/lib/"):
            candidates.append("/usr" + p)
    for candidate in candidates:
        out = run("dpkg-query", "-S", candidate)
        if out.returncode == 0:
            return out.stdout.split(":", 1)[0].split(",")[0].strip()
    return None


def alternatives(field):
    """A Depends field as lists of alternative package names (versions and qualifiers dropped)."""
    groups = []
    for part in field.split(","):
        names = [re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", a).strip().split(":")[0] for a in part.split("|")]
        names = [n for n in names if n]
        if names:
            groups.append(names)
    return groups


def installed_packages():
    """name -> (Depends and Pre-Depends field), and virtual name -> packages providing it."""
    out = run("dpkg-query", "-W", "-f", "${Package}\t${Provides}\t${Depends}, ${Pre-Depends}\t${Status}\n")
    depends, provides = {}, {}
    for line in out.stdout.splitlines():
        name, provided, field, status = (line.split("\t") + ["", "", ""])[:4]
        if not status.endswith(" installed"):
            continue
        depends[name] = depends.get(name, "") + ", " + field
        for group in alternatives(provided):
            for virtual in group:
                provides.setdefault(virtual, set()).add(name)
    return depends, provides


def closure(field):
    depends, provides = installed_packages()
    seen, todo = set(), [n for group in alternatives(field) for n in group]
    while todo:
        name = todo.pop()
        for real in {name} | provides.get(name, set()):
            if real in seen or real not in depends:
                continue
            seen.add(real)
            todo.extend(n for group in alternatives(depends[real]) for n in group)
    return seen


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, field = sys.argv[1], sys.argv[2]
    files = list(elf_files(root))
    carried = {os.path.basename(f) for f in files}
    cache = linker_cache()
    brought = closure(field)
    missing = []
    for path in files:
        shown = os.path.relpath(path, root)
        for library in needed_libraries(path):
            if library in carried:
                continue
            found = cache.get(library)
            package = owning_package(found) if found else None
            if package is None:
                missing.append(f"{shown}: needs {library}, which no installed package provides")
            elif package not in brought:
                missing.append(f"{shown}: needs {library} from {package}, which Depends does not bring")
    for line in missing:
        print(line, file=sys.stderr)
    if missing:
        print(f"Depends: {field}", file=sys.stderr)
        return 1
    print(f"{len(files)} ELF files: every library they need comes with Depends")
    return 0


if __name__ == "__main__":
    sys.exit(main())
