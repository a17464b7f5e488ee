#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder that does not sit below its own.

Usage: check-include-layers.py SOURCE_DIR

The folders of src/ stand in layers, lowest first; a file may include headers of its own folder
and of the layers below it, never of its own layer's other folders or of a layer above. The
files directly under src/ (the entry) form the top layer, "main". A folder missing from the
order fails too, so a new one is placed on purpose.
"""
import os
import re
import sys

LAYERS = (
    ("support",),
    ("db", "shell"),
    ("ai_service",),
    ("api_server", "window", "cli", "mcp_server"),
    ("commands",),
    ("lib",),
    ("main",),
)
RANK = {folder: rank for rank, layer in enumerate(LAYERS) for folder in layer}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(rel):
    """The src/ folder a path below src/ belongs to; files directly under src/ are "main"."""
    parts = rel.split(os.sep)
    return parts[0] if len(parts) > 1 else "main"


def resolve(include, including_dir, src):
    """The included file below src/ (relative to src/), or None for one found elsewhere."""
    for base in (including_dir, src):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            rel = os.path.relpath(candidate, src)
            return None if rel.startswith("..") else rel
    # Not on disk (a generated header): judged by the folder its path names.
    return include if "/" in include else None


def sources(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def main():
    src = os.path.join(os.path.normpath(sys.argv[1]), "src")
    files, includes, offenders = 0, 0, []
    unplaced = set()
    for path in sources(src):
        files += 1
        rel = os.path.relpath(path, src)
        here = folder_of(rel)
        if here not in RANK:
            unplaced.add(here)
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = QUOTED_INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(match.group(1), os.path.dirname(path), src)
                if target is None:
                    continue
                includes += 1
                there = folder_of(target)
                if there == here:
                    continue
                if there not in RANK:
                    unplaced.add(there)
                elif RANK[there] >= RANK[here]:
                    side = "beside" if RANK[there] == RANK[here] else "above"
                    offenders.append(f"src/{rel}:{number}: {here} includes {match.group(1)} ({there} sits {side} {here})")
    for folder in sorted(unplaced):
        print(f"src/{folder}: a folder with no place in the layer order of {os.path.basename(__file__)}")
    for line in offenders:
        print(line)
    if files == 0:
        print(f"no source file under {src}")
        return 1
    if unplaced or offenders:
        print(f"{len(offenders)} of {includes} includes cross a layer the wrong way")
        return 1
    order = " -> ".join("{" + ", ".join(layer) + "}" if len(layer) > 1 else layer[0] for layer in LAYERS)
    print(f"{includes} includes in {files} files, each within its folder or downward: {order}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
