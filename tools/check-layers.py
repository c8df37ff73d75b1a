#!/usr/bin/env python3
"""The floors of the uninstaller's code and the includes each may make.

Every source file belongs to the floor of the folder it lives in. A floor may include its own headers and
those of the floors below it; an include of a floor above it (or of a folder no floor owns) is an error.
The floors, from the ground up, are listed in FLOORS: folder prefixes, longest first where they nest.

    tools/check-layers.py [SOURCE_ROOT]

prints one line per include that runs up a floor and exits 1 when there is any, 0 otherwise.
"""
import os
import re
import sys

# (floor, folders it owns), from the ground up. A floor may include itself and every floor before it.
FLOORS = [
    ("base", ["base/"]),
    ("crypto", ["crypto/"]),
    ("sysinfo", ["sysinfo/"]),
    ("trust", ["trust/"]),
    ("config", ["config/"]),
    ("engine", ["engine/"]),
    ("net", ["net/"]),
    # The UI framework's rooms: drawing routines and DPI, pictures, the control tree and its controls,
    # keyboard focus and accessibility, windows and the message box.
    ("drawing", ["ui/drawing/"]),
    ("pictures", ["ui/pictures/"]),
    ("controls", ["ui/controls/"]),
    ("access", ["ui/access/"]),
    ("window", ["ui/window/"]),
    ("screens", ["ui/screens/"]),
    ("startup", ["startup/"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")


def floor_of(path):
    """The floor a path inside the source tree belongs to, or None."""
    best = None
    for index, (name, folders) in enumerate(FLOORS):
        for folder in folders:
            if path.startswith(folder) and (best is None or len(folder) > best[1]):
                best = (index, len(folder))
    return FLOORS[best[0]][0] if best else None


def rank(floor):
    return [name for name, _ in FLOORS].index(floor)


def source_files(root):
    for name, folders in FLOORS:
        for folder in folders:
            top = os.path.join(root, folder)
            for directory, _, files in os.walk(top):
                for file in files:
                    if file.endswith(SOURCE_SUFFIXES):
                        yield os.path.relpath(os.path.join(directory, file), root).replace(os.sep, "/")


def violations(root):
    found = []
    for path in sorted(set(source_files(root))):
        floor = floor_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                target = floor_of(included)
                if target is None:
                    found.append(f"{path}:{number}: includes {included}, which no floor owns")
                elif rank(target) > rank(floor):
                    found.append(f"{path}:{number}: {floor} includes {included} of the {target} floor above it")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) run up a floor")
        return 1
    print("every include stays on its floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
