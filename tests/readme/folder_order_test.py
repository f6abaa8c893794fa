#!/usr/bin/env python3
"""The READMEs' code map lists the folders of src/ in the module order.

  folder_order_test.py LAYERS README...

LAYERS is src/layers.txt (bottom to top, folders on one line share a
height). In each README the rows of the code map that name a folder of
src/ must go up the order (folders of one height in any order), and every
folder of the order must have a row. Prints each fault; exit 1 if any.
"""
import re
import sys


def heights(layers_path):
    height = {}
    with open(layers_path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                level = len(set(height.values()))
                for folder in line:
                    height[folder] = level
    return height


def faults(readme_path, height):
    rows = []
    with open(readme_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = re.match(r"\|\s*`src/([^/`]+)/", line)
            if m:
                rows.append((number, m.group(1)))
    name = readme_path.rsplit("/", 1)[-1]
    highest, above = -1, None
    for number, folder in rows:
        if folder not in height:
            yield f"{name}:{number}: src/{folder}/ is not in the module order"
            continue
        if height[folder] < highest:
            yield f"{name}:{number}: src/{folder}/ comes after src/{above}/, which is above it in the module order"
        elif height[folder] > highest:
            highest, above = height[folder], folder
    listed = {folder for _, folder in rows}
    for folder in sorted(set(height) - listed, key=lambda f: height[f]):
        yield f"{name}: src/{folder}/ has no row in the code map"


def main():
    height = heights(sys.argv[1])
    found = [fault for readme in sys.argv[2:] for fault in faults(readme, height)]
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
