#!/usr/bin/env python3
"""Lists the rasters a run made, biggest first, with the pictures they came from.

    raster_sizes.py DATA_FOLDER [ASSETS_FOLDER]

DATA_FOLDER is a run's --data-dir: its PictureCache holds one file per raster ("<hash>-<w>x<h>.raster",
the hash taken over the SVG's bytes as the texture cache takes it). Each SVG under ASSETS_FOLDER
(default: the assets folder beside this script's repository) is hashed the same way to name them.
"""
import os
import re
import sys


def picture_hash(data: bytes) -> int:
    h = 1469598103934665603
    for c in data:
        h ^= c
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h ^ len(data)


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    cache = os.path.join(sys.argv[1], "PictureCache")
    assets = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    if not os.path.isdir(cache):
        print(f"{cache}: no picture cache there", file=sys.stderr)
        return 1
    names = {}
    for root, _, files in os.walk(assets):
        for f in files:
            if f.endswith(".svg"):
                p = os.path.join(root, f)
                with open(p, "rb") as fh:
                    names[picture_hash(fh.read())] = os.path.relpath(p, assets)
    rows = []
    for f in os.listdir(cache):
        m = re.fullmatch(r"([0-9a-f]{16})-(\d+)x(\d+)\.raster", f)
        if m:
            w, h = int(m.group(2)), int(m.group(3))
            rows.append((w * h * 4, w, h, names.get(int(m.group(1), 16), "? " + m.group(1))))
    rows.sort(reverse=True)
    total = sum(r[0] for r in rows)
    print(f"{len(rows)} rasters, {total / 2**20:.1f} MiB")
    for b, w, h, name in rows:
        print(f"{b / 2**20:8.2f} MiB  {w:5d} x {h:<5d} {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
