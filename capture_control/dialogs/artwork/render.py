#!/usr/bin/env python3
"""Draws the capture control's pictures into a folder, ready for the resource compiler.

    render.py --out DIR [--rsvg rsvg-convert] [--magick convert]   render everything
    render.py --list                                                 print the files it writes

Besides the pictures it writes artwork.rc (the resource statements, by symbol),
artwork_ids.h (the symbols), artwork_table.inc (id, size and type of each, for C++) and
artwork.tsv (id, symbol, size, file, content, place).
The same sources give the same bytes: SVG text with fixed decimals, rsvg-convert for the
drawing, and BMP files written here. A hand whose pieces overlap or run out of their
rectangles stops the run.
"""

import argparse
import os
import subprocess
import sys

import catalogue
import composites
import hands
import pictures
import raster
import shapes
import style

MASK_LEVEL = 48        # coverage from which a pixel belongs to a button's window region
BLEED_LEVEL = 4        # coverage outside its rectangle that a piece may leave (rounding)


class Renderer:
    def __init__(self, out, rsvg, magick):
        self.out, self.rsvg, self.magick = out, rsvg, magick
        self.work = os.path.join(out, "svg")
        os.makedirs(self.work, exist_ok=True)
        self.cache = {}

    def draw(self, svg, name):
        """Renders SVG text to a straight-alpha raster (kept by name for reuse)."""
        return self.draw_file(svg, name)[0]

    def draw_file(self, svg, name):
        """As draw, and the PNG file that holds the drawing."""
        if svg not in self.cache:
            src = os.path.join(self.work, name + ".svg")
            png = os.path.join(self.work, name + ".png")
            with open(src, "w", encoding="utf-8", newline="\n") as f:
                f.write(svg)
            subprocess.run([self.rsvg, "-f", "png", "-o", png, src], check=True)
            self.cache[svg] = (raster.read_png(png), png)
        return self.cache[svg]

    def path(self, file):
        return os.path.join(self.out, file)


def _check_size(entry, image):
    if (image.width, image.height) != tuple(entry.size):
        sys.exit("%s: drawn %dx%d, needs %dx%d" % (entry.file, image.width, image.height, *entry.size))


def _check_inside(r, entry, svg, name):
    """Draws the piece with a border around it: nothing may show outside its rectangle."""
    pad = 3
    image = r.draw(shapes.widened(svg, pad), name + "_bleed")
    w, h = image.width, image.height
    for y in range(h):
        for x in range(w):
            inside = pad <= x < w - pad and pad <= y < h - pad
            if not inside and image.alpha(x, y) > BLEED_LEVEL:
                sys.exit("%s: the drawing runs out of its rectangle at %d,%d" % (entry.file, x - pad, y - pad))


def mask_raster(images):
    """Black where any of the images covers the pixel enough, white elsewhere."""
    w, h = images[0].width, images[0].height
    out = raster.fill(w, h, (255, 255, 255))
    for y in range(h):
        for x in range(w):
            if max(im.alpha(x, y) for im in images) >= MASK_LEVEL:
                i = (y * w + x) * 4
                out.rgba[i:i + 3] = b"\x00\x00\x00"
    return out


def region_of(mask):
    return {(x, y) for y in range(mask.height) for x in range(mask.width) if mask.pixel(x, y)[0] < 128}


def check_hands(written):
    """No two pieces of a hand may claim the same panel pixel, or the buttons would fight over it."""
    for scale in ("large", "small"):
        owner = {}
        pieces = [(code, hands.FINGER_RECTS[scale][code]) for code in hands.FINGERS]
        pieces += [(side + " palm", hands.PALM_RECTS[scale][side]) for side in ("R", "L")]
        for name, rect in pieces:
            mask = written[(scale, name)]
            for x, y in region_of(mask):
                key = (rect[0] + x, rect[1] + y)
                if key in owner:
                    sys.exit("%s hand: %s and %s overlap at %d,%d" % (scale, owner[key], name, *key))
                owner[key] = name


def render_all(r):
    hand_masks = {}
    entries = catalogue.entries()
    for e in entries:
        stem = os.path.splitext(e.file)[0]
        if e.kind == "bitmap":
            image = r.draw(e.source(), stem)
            _check_size(e, image)
            raster.write_bmp(r.path(e.file), image.on_background(style.PANEL_RGB))
        elif e.kind == "mask":
            images = []
            for i, src in enumerate(e.source):
                svg, name = src(), "%s_%d" % (stem, i)
                images.append(r.draw(svg, name))
                _check_size(e, images[-1])
                if e.piece:
                    _check_inside(r, e, svg, name)
            mask = mask_raster(images)
            raster.write_bmp(r.path(e.file), mask)
            if e.piece:
                hand_masks[e.piece] = mask
        elif e.kind == "still":
            image = r.draw(e.source(), stem)
            _check_size(e, image)
            raster.write_bmp(r.path(e.file), image.on_background(style.PANEL_RGB))
        elif e.kind == "animation":
            write_animation(r, e)
        elif e.kind == "icon":
            write_icon(r, e)
    check_hands(hand_masks)
    # The design-time panel is put together from the pieces just written.
    for e in entries:
        if e.kind == "panel":
            raster.write_bmp(r.path(e.file), composites.design_panel(r.out, e.size))
    write_resource_files(r.out, entries)


def write_animation(r, e):
    frames = []
    for i in range(pictures.ANIMATION_FRAMES):
        frames.append(r.draw_file(e.source(i), "frame_%02d" % i)[1])
    palette = os.path.join(r.work, "frame_palette.png")
    # One palette for all frames, without dithering: flat colours stay flat and the frames
    # do not shimmer against each other.
    subprocess.run([r.magick, *frames, "-background", "white", "-alpha", "remove", "+append",
                    "-dither", "None", "-colors", "96", "-unique-colors", palette], check=True)
    subprocess.run([r.magick, "-delay", str(pictures.ANIMATION_DELAY), "-loop", "0", "-dispose", "None",
                    *frames, "-background", "white", "-alpha", "remove", "-dither", "None",
                    "-remap", palette, "+set", "date:create", "+set", "date:modify", r.path(e.file)],
                   check=True)


def write_icon(r, e):
    pngs = []
    for size in (16, 32, 48):
        pngs.append(r.draw_file(e.source(size), "icon_%d" % size)[1])
    subprocess.run([r.magick, *pngs, r.path(e.file)], check=True)


def write_resource_files(out, entries):
    resources = [e for e in entries if e.rid is not None]
    with open(os.path.join(out, "artwork_ids.h"), "w", newline="\n") as f:
        f.write("// Resource ids of the capture control's pictures. Written by the artwork renderer.\n")
        f.write("#pragma once\n\n")
        for e in sorted(resources, key=lambda e: e.rid):
            f.write("#define %-34s %d  // %dx%d %s\n" % (e.symbol, e.rid, e.size[0], e.size[1], e.what))
    with open(os.path.join(out, "artwork.rc"), "w", newline="\n") as f:
        f.write("// The capture control's pictures. Written by the artwork renderer.\n")
        f.write('#include "artwork_ids.h"\n\n')
        for e in sorted(resources, key=lambda e: e.rid):
            full = os.path.abspath(os.path.join(out, e.file)).replace("\\", "/")
            f.write('%-34s %-6s "%s"\n' % (e.symbol, e.rtype, full))
    with open(os.path.join(out, "artwork_table.inc"), "w", newline="\n") as f:
        f.write("// {id, width, height, resource type, is a mask} of every picture. Written by the artwork renderer.\n")
        for e in sorted(resources, key=lambda e: e.rid):
            f.write('{%s, %d, %d, L"%s", %s},\n' % (e.symbol, e.size[0], e.size[1], e.rtype,
                                                    "true" if e.kind == "mask" else "false"))
    with open(os.path.join(out, "artwork.tsv"), "w", newline="\n") as f:
        f.write("id\tsymbol\ttype\tsize\tfile\tshows\tdrawn at\n")
        for e in entries:
            f.write("%s\t%s\t%s\t%dx%d\t%s\t%s\t%s\n" % (e.rid if e.rid is not None else "-", e.symbol or "-",
                                                       e.rtype, e.size[0], e.size[1], e.file, e.what, e.where))


def files():
    return [e.file for e in catalogue.entries()] + ["artwork.rc", "artwork_ids.h", "artwork_table.inc", "artwork.tsv"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out")
    ap.add_argument("--rsvg", default="rsvg-convert")
    ap.add_argument("--magick", default="convert")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()
    if args.list:
        print(";".join(files()), end="")
        return
    if not args.out:
        ap.error("--out is needed")
    os.makedirs(args.out, exist_ok=True)
    render_all(Renderer(args.out, args.rsvg, args.magick))


if __name__ == "__main__":
    main()
