#!/usr/bin/env python3
"""Checks that every #include under a source tree follows the module order.

A file may include headers of its own module and of modules below it; the
system's own headers only from the platform layer; a platform backend's
headers only from the platform layer and the command-line tools. Prints one
line per fault (file:line: what) and exits 1 when there is any.
"""
import os
import re
import sys

LAYERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "layers.txt")


def read_order(path=LAYERS):
    """The one order list: a line per height, bottom first; '#' starts a comment."""
    order = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            names = line.split("#", 1)[0].split()
            if names:
                order.append(names)
    return order


ORDER = read_order()
HEIGHT = {m: h for h, row in enumerate(ORDER) for m in row}
# The platform's backends, chosen once at start, are reached only through the
# interfaces at its top; an engine's room (espeak/, speechd/, mbrola/) keeps
# its interface header in view.
BACKENDS = tuple(f"platform/{room}/" for room in ("sdl", "headless", "real", "terminal", "brlapi"))
# System interfaces that stay behind the platform layer.
SYSTEM = re.compile(
    r"^(sys/|unistd\.h|fcntl\.h|dirent\.h|strings\.h|spawn\.h|signal\.h|termios\.h|poll\.h|pthread\.h|"
    r"SDL|fontconfig/|espeak-ng/|libspeechd|speech-dispatcher/|soxr|curses|term\.h|termkey|tickit|X11/)"
)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of(path):
    best = None
    for m in HEIGHT:
        if path == m or path.startswith(m + "/"):
            if best is None or len(m) > len(best):
                best = m
    return best


def has_code(folder):
    for _, _, files in os.walk(folder):
        if any(f.endswith((".cpp", ".h")) for f in files):
            return True
    return False


def check(root):
    faults = []
    # Every folder of the tree holding code is a module of the order (or a
    # room inside one), so a new folder cannot sit outside it.
    for name in sorted(os.listdir(root)):
        full = os.path.join(root, name)
        if os.path.isdir(full) and name not in HEIGHT and has_code(full):
            faults.append(f"{name}/: folder not in the module order (src/layers.txt)")
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            mine = module_of(rel)
            if mine is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    where = f"{rel}:{n}"
                    if kind == "<":
                        if mine != "platform" and SYSTEM.match(target):
                            faults.append(f"{where}: {mine} includes the system header <{target}>; it belongs in platform")
                        continue
                    theirs = module_of(target)
                    if theirs is None or theirs == mine:
                        continue
                    if target.startswith(BACKENDS) and mine not in ("platform", "tools"):
                        faults.append(f"{where}: {mine} includes the backend header {target}")
                    elif HEIGHT[theirs] >= HEIGHT[mine]:
                        faults.append(f"{where}: {mine} includes {target} of {theirs}, which is not below it")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(root)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
