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
    """Tiles with their labels under them, `columns` to a row, top-aligned."""
    bg = "#e4e8ec"
    labelled = []
    for i, (label, image) in enumerate(tiles):
        p = os.path.join(tmp, "%s_%03d.png" % (name, i))
        raster.write_png(p, image.scaled(scale) if scale > 1 else image)
        t = os.path.join(tmp, "%s_%03d_tile.png" % (name, i))
        subprocess.run([magick, p, "(", "-background", bg, "-fill", "#333333", "-font", LABEL_FONT,
                        "-pointsize", "11", "label:" + label, ")", "-background", bg, "-gravity", "center",
                        "-append", "-bordercolor", bg, "-border", "8", t], check=True)
        labelled.append(t)
    rows = []
    for r in range(0, len(labelled), columns):
        row = os.path.join(tmp, "%s_row_%02d.png" % (name, r // columns))
        subprocess.run([magick, *labelled[r:r + columns], "-background", bg, "-gravity", "north", "+append", row],
                       check=True)
        rows.append(row)
    out = os.path.join(tmp, name + ".png")
    subprocess.run([magick, *rows, "-background", bg, "-gravity", "west", "-append", out], check=True)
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

    groups = {}
    for e in catalogue.entries():
        if not e.file.endswith(".bmp"):
            continue
        if e.symbol.startswith("IDB_FINGER_"):
            group = "fingers"
        elif e.symbol.startswith("IDB_SMALL_FINGER_"):
            group = "small_fingers"
        elif e.size[0] > 200 or e.symbol.startswith("IDB_STATE"):
            group = "large"
        else:
            group = "small"
        image = raster.read_bmp(os.path.join(args.art, e.file))
        groups.setdefault(group, []).append(("%s %s" % (e.rid, e.file[:-4]), image))
    frames = []
    svgdir = os.path.join(args.art, "svg")
    for f in sorted(os.listdir(svgdir)):
        if f.startswith("frame_") and f.endswith(".png") and "palette" not in f:
            frames.append((f[6:8], raster.read_png(os.path.join(svgdir, f)).on_background((255, 255, 255))))

    bands = [montage(args.magick, panels(files), tmp, "panels", 3),
             montage(args.magick, groups["fingers"], tmp, "fingers", 10, scale=2),
             montage(args.magick, groups["small_fingers"], tmp, "small_fingers", 10, scale=3),
             montage(args.magick, groups["small"], tmp, "small", 10, scale=2),
             montage(args.magick, groups["large"], tmp, "large", 5),
             montage(args.magick, frames, tmp, "frames", 14)]
    subprocess.run([args.magick, *bands, "-background", "#e4e8ec", "-append", args.out], check=True)


if __name__ == "__main__":
    main()
