#!/usr/bin/env python3
"""The program's texts are written as they read: no escape in src/ stands
for a letter (\\xE7 for c-cedilla in code page 1252, \\xC3\\xA7 in UTF-8,
\\u00e7). Bytes that are not letters (a byte-order mark, control codes)
may stay escaped. Prints file:line of each escaped letter; exit 1 if any."""
import os
import re
import sys
import unicodedata

ESCAPES = re.compile(r"(?:\\x[0-9a-fA-F]{1,2}|\\u[0-9a-fA-F]{4}|\\U[0-9a-fA-F]{8})+")


def letters_in(run):
    """The letters an escape run spells, read as UTF-8 where it is UTF-8,
    else byte by byte as code page 1252."""
    chars, raw = [], bytearray()
    for esc in re.findall(r"\\x[0-9a-fA-F]{1,2}|\\u[0-9a-fA-F]{4}|\\U[0-9a-fA-F]{8}", run):
        if esc[1] == "x":
            raw.append(int(esc[2:], 16))
        else:
            chars.append(chr(int(esc[2:], 16)))
    try:
        chars += raw.decode("utf-8")
    except UnicodeDecodeError:
        chars += raw.decode("cp1252", errors="replace")
    return [c for c in chars if unicodedata.category(c).startswith("L")]


def faults(root):
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    for run in ESCAPES.findall(code):
                        found = letters_in(run)
                        if found:
                            rel = os.path.relpath(path, root)
                            yield f"{rel}:{number}: {run} is the letter(s) {''.join(found)}: write them as they read"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    found = list(faults(root))
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
