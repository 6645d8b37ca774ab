#!/usr/bin/env python3
"""Compares the pictures of two runs of take_drawing_screenshots.py pixel by
pixel, outside the areas that move on their own, and prints a Markdown table:

    python3 docs/screenshots/compare_drawing.py before after

Masked: the web view's rectangle of either run (the pages animate on their
own clocks) and, on the splash, the rectangles named in SCENE_MASKS below.
Outside them, a pixel "differs" when any of its channels differs at all, and
"differs visibly" when one differs by more than TOLERANCE of 255 (smoothing
that lands a fraction of a pixel apart); a lost element (a sprite, a text,
an outline) shows as thousands of visibly differing pixels.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from simulator import Screenshot  # noqa: E402

SCENES = ["splash", "home", "portrait-options", "landscape", "preloader"]
TOLERANCE = 48
# [x, y, width, height] in device pixels. The splash's logo group pulses and
# its sparkles twinkle while it is up; the rest of it (background, banner) is compared.
SCENE_MASKS = {"splash": [[180, 560, 720, 700]]}


def masks_of(label, scene):
    with open(os.path.join(HERE, f"drawing-{label}-{scene}.json"), encoding="utf-8") as f:
        return json.load(f)["masks"]


def inside(x, y, masks):
    return any(m[0] <= x < m[0] + m[2] and m[1] <= y < m[1] + m[3] for m in masks)


def compare(a, b, scene, masks):
    if (a.width, a.height) != (b.width, b.height):
        return None
    compared = differ = visible = 0
    box = None  # bounds of the visibly differing pixels
    for y in range(a.height):
        row_a, row_b = a._row(y), b._row(y)
        if row_a == row_b:
            compared += sum(1 for x in range(a.width) if not inside(x, y, masks)) if masks else a.width
            continue
        bpp_a, bpp_b = a._bpp, b._bpp
        for x in range(a.width):
            if inside(x, y, masks):
                continue
            compared += 1
            pa, pb = row_a[x * bpp_a:x * bpp_a + 3], row_b[x * bpp_b:x * bpp_b + 3]
            if pa == pb:
                continue
            differ += 1
            if max(abs(p - q) for p, q in zip(pa, pb)) > TOLERANCE:
                visible += 1
                box = [x, y, x, y] if box is None else [min(box[0], x), min(box[1], y), max(box[2], x),
                                                        max(box[3], y)]
    return compared, differ, visible, box


def main(before, after):
    print(f"| scene | compared pixels | differ | differ by more than {TOLERANCE}/255 | where those are |")
    print("|---|---|---|---|---|")
    for scene in SCENES:
        paths = [os.path.join(HERE, f"drawing-{label}-{scene}.png") for label in (before, after)]
        if not all(os.path.exists(p) for p in paths):
            print(f"| {scene} | missing | - | - | - |")
            continue
        masks = masks_of(before, scene) + masks_of(after, scene) + SCENE_MASKS.get(scene, [])
        result = compare(Screenshot(paths[0]), Screenshot(paths[1]), scene, masks)
        if result is None:
            print(f"| {scene} | sizes differ | - | - | - |")
            continue
        compared, differ, visible, box = result
        where = "-" if box is None else f"x {box[0]}-{box[2]}, y {box[1]}-{box[3]}"
        print(f"| {scene} | {compared} | {differ} ({100.0 * differ / max(1, compared):.2f} %) | {visible} | {where} |")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
