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

# Bottom to top. Modules on one line share a height and may not include
# each other.
ORDER = [
    ["platform"],
    ["console"],
    ["config"],
    ["audio"],
    ["zorna"],
    ["voices"],
    ["speech/core"],
    ["reading", "diphone"],
    ["speech/router"],
    ["review"],
    ["speech/launch"],
    ["speech/lineinput"],
    ["grid"],
    ["tools"],
]
HEIGHT = {m: h for h, row in enumerate(ORDER) for m in row}
BACKENDS = ("platform/sdl/", "platform/headless/", "platform/real/", "platform/terminal/")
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


def check(root):
    faults = []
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
