#!/usr/bin/env python3
"""Writes a contact sheet of the rendered artwork for review.

    sheet.py --art DIR --out SHEET.png [--magick convert]

The sheet has three bands: the panels and the popup put together from the files as the
dialogs lay them out (actual size), every picture enlarged twice, and the frames of the
press animation.
"""

import argparse
import os
import subprocess

import catalogue
import composites
import raster


def panels(files):
    enrolled = {"R2": "_ENROLLED", "R3": "_ENROLLED", "L2": "_ENROLLED", "L3": "_ENROLLED_HOVER", "R4": "_HOVER"}
    select = composites.select_panel(files, enrolled)
    verify = composites.select_panel(files, {"R2": "_ENROLLED", "L3": "_ENROLLED"}, verify=True)
    return [
        ("selection panel, nothing enrolled", composites.select_panel(files, {})),
        ("R2 R3 L2 enrolled, L3 enrolled+hover, R4 hover", select),
        ("verification variant, R2 L3 enrolled", verify),
        ("press panel, R2, press 1", composites.press_panel(
            files, "R2", ("IDB_PRESS_PROMPT_1", "IDB_PRESS_EMPTY", "IDB_PRESS_EMPTY"))),
        ("press panel, L3, press 3 after a bad one; hovers", composites.press_panel(
            files, "L3", ("IDB_PRESS_GOOD", "IDB_PRESS_BAD", "IDB_PRESS_PROMPT_3"),
            looks={"L3": "_SELECTED_HOVER", "R5": "_HOVER"}, hover_return=True)),
        ("press panel, R1, press 5", composites.press_panel(
            files, "R1", ("IDB_PRESS_GOOD", "IDB_PRESS_PROMPT_5", "IDB_PRESS_EMPTY"))),
        ("popup, enrolment", composites.popup(files, select, verify=False)),
        ("popup, verification", composites.popup(files, verify, verify=True)),
        ("verification dialog, ready", composites.verify_dialog(files, "IDB_STATE_READY")),
    ]


LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def montage(magick, tiles, tmp, name, columns, scale=1):
    paths = []
    for i, (label, image) in enumerate(tiles):
        p = os.path.join(tmp, "%s_%03d.png" % (name, i))
        raster.write_png(p, image.scaled(scale) if scale > 1 else image)
        paths.append((label, p))
    out = os.path.join(tmp, name + ".png")
    args = [magick.replace("convert", "montage")]
    for label, p in paths:
        args += ["-label", label, p]
    args += ["-tile", "%dx" % columns, "-geometry", "+10+10", "-font", LABEL_FONT, "-pointsize", "11", "-background", "#e4e8ec", out]
    subprocess.run(args, check=True)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--art", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--magick", default="convert")
    args = ap.parse_args()
    tmp = os.path.join(args.art, "sheet")
    os.makedirs(tmp, exist_ok=True)
    files = composites.Files(args.art)

    parts = []
    for e in catalogue.entries():
        if e.file.endswith(".bmp"):
            parts.append(("%s %s" % (e.rid, e.file[:-4]), raster.read_bmp(os.path.join(args.art, e.file))))
    frames = []
    svgdir = os.path.join(args.art, "svg")
    for f in sorted(os.listdir(svgdir)):
        if f.startswith("frame_") and f.endswith(".png") and "palette" not in f:
            frames.append((f[6:8], raster.read_png(os.path.join(svgdir, f)).on_background((255, 255, 255))))

    bands = [montage(args.magick, panels(files), tmp, "panels", 3),
             montage(args.magick, parts, tmp, "parts", 10, scale=2),
             montage(args.magick, frames, tmp, "frames", 14, scale=1)]
    subprocess.run([args.magick, *bands, "-background", "#e4e8ec", "-append", args.out], check=True)


if __name__ == "__main__":
    main()
