#!/usr/bin/env python3
"""Fails when a translation unit outside the GUI shell is compiled with a GUI include path.

Usage: check-gui-include-paths.py COMPILE_COMMANDS SOURCE_DIR [GUI_INCLUDE_DIR...]

Only src/shell/gtk, the desktop runner and the GUI probes of tests and benchmarks may see the
toolkit (GTK, GDK, WebKit, X11, AppIndicator, keybinder, libnotify). The GUI directories are the
ones pkg-config gives for those libraries; a path naming one of them counts too.
"""
import json
import os
import re
import shlex
import sys

GUI_ONLY = ("src/shell/gtk/", "src/lib/run.cpp", "tests/e2e/shell_probe/", "tests/e2e/helpers/", "bench/shell/")
GUI_NAME = re.compile(r"gtk|gdk|webkit|x11|appindicator|keybinder|libnotify|glib|atk|pango|cairo", re.I)
INCLUDE_FLAGS = ("-isystem", "-iquote", "-idirafter", "-I")


def include_dirs(entry):
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    for i, word in enumerate(words):
        flag = next((f for f in INCLUDE_FLAGS if word.startswith(f)), None)
        if flag is None:
            continue
        out.append(word[len(flag):] if word != flag else (words[i + 1] if i + 1 < len(words) else ""))
    return [os.path.normpath(d) for d in out if d]


def is_gui_dir(path, gui_dirs, source_dir):
    if path == source_dir or path.startswith(source_dir + os.sep):
        return "gtk" in os.path.relpath(path, source_dir)
    if any(path == d or path.startswith(d + os.sep) for d in gui_dirs):
        return True
    return GUI_NAME.search(path) is not None


def main():
    commands_path, source_dir = sys.argv[1], os.path.normpath(sys.argv[2])
    generic = ("/usr/include", "/usr/local/include")
    gui_dirs = [d for d in map(os.path.normpath, sys.argv[3:]) if d not in generic]
    with open(commands_path, encoding="utf-8") as f:
        entries = json.load(f)
    checked, offenders = 0, []
    for entry in entries:
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(source, source_dir)
        if rel.startswith("..") or rel.startswith(GUI_ONLY):
            continue
        checked += 1
        bad = sorted({d for d in include_dirs(entry) if is_gui_dir(d, gui_dirs, source_dir)})
        if bad:
            offenders.append(f"{rel}: {' '.join(bad)}")
    if checked == 0:
        print(f"no translation unit of ours in {commands_path}")
        return 1
    for line in offenders:
        print(line)
    if offenders:
        print(f"{len(offenders)} of {checked} translation units see a GUI include path")
        return 1
    print(f"{checked} translation units, none with a GUI include path")
    return 0


if __name__ == "__main__":
    sys.exit(main())
