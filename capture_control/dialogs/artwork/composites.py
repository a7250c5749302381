"""Panels put together from the rendered files, the way the dialogs lay them out: each skin
is clipped by its mask as a button's window region clips it. Used for the control's
design-time picture and for the contact sheet that shows the artwork for review.
"""

import os

import catalogue
import hands
import raster
import style

SELECT_PANEL = (351, 250)
PRESS_PANEL = (351, 250)


class Files:
    def __init__(self, folder):
        self.folder = folder
        self.by_symbol = {e.symbol: e for e in catalogue.entries() if e.symbol}
        self.loaded = {}

    def bmp(self, symbol):
        if symbol not in self.loaded:
            self.loaded[symbol] = raster.read_bmp(os.path.join(self.folder, self.by_symbol[symbol].file))
        return self.loaded[symbol]

    def region(self, mask_symbol):
        key = ("region", mask_symbol)
        if key not in self.loaded:
            m = self.bmp(mask_symbol)
            self.loaded[key] = {(x, y) for y in range(m.height) for x in range(m.width) if m.pixel(x, y)[0] < 128}
        return self.loaded[key]

    def button(self, canvas, symbol, mask_symbol, at):
        canvas.paste(self.bmp(symbol), at[0], at[1], self.region(mask_symbol))

    def picture(self, canvas, symbol, at):
        canvas.paste(self.bmp(symbol), at[0], at[1])


def _hands(files, canvas, scale, looks):
    prefix = "IDB_FINGER_" if scale == "large" else "IDB_SMALL_FINGER_"
    for side, name in (("R", "RIGHT"), ("L", "LEFT")):
        sym = "IDB_%s%s_HAND" % ("" if scale == "large" else "SMALL_", name)
        files.button(canvas, sym, sym + "_MASK", hands.PALM_RECTS[scale][side][:2])
    for code in hands.FINGERS:
        files.button(canvas, prefix + code + looks.get(code, ""), prefix + code + "_MASK",
                     hands.FINGER_RECTS[scale][code][:2])


def select_panel(files, looks, verify=False):
    """The finger selection panel; looks maps a finger code to a skin suffix ("_ENROLLED", ...)."""
    canvas = raster.fill(*SELECT_PANEL, style.PANEL_RGB)
    files.picture(canvas, "IDB_VERIFY_BAND" if verify else "IDB_SELECT_BAND", (14, 19))
    files.picture(canvas, "IDB_STATUS_ICON", (2, 185))
    _hands(files, canvas, "large", looks)
    return canvas


def press_panel(files, finger, slots, looks=None, hover_return=False):
    """The press panel while `finger` is enrolled; slots are three slot symbols."""
    canvas = raster.fill(*PRESS_PANEL, style.PANEL_RGB)
    files.picture(canvas, "IDB_PRESS_BAND", (14, 0))
    looks = dict(looks or {})
    looks.setdefault(finger, "_SELECTED")
    _hands(files, canvas, "small", looks)
    for sym, x in zip(slots, (20, 77, 134)):
        files.picture(canvas, sym, (x, 140))
    files.picture(canvas, "IDR_PRESS_STILL", (212, 50))
    files.button(canvas, "IDB_RETURN_HOVER" if hover_return else "IDB_RETURN", "IDB_RETURN_MASK", (239, 182))
    files.picture(canvas, "IDB_STATUS_ICON", (18, 203))
    return canvas


def popup(files, panel, verify):
    """The popup with a hosted dialog's panel at the place and size the popup gives it."""
    canvas = files.bmp("IDB_POPUP_BACKGROUND")
    canvas = raster.Raster(canvas.width, canvas.height, canvas.rgba)
    x, y, w, h = (100, 90, 319, 207) if verify else (100, 70, 319, 227)
    clip = raster.Raster(w, h)
    for yy in range(h):
        row = panel.rgba[yy * panel.width * 4:(yy * panel.width + w) * 4]
        clip.rgba[yy * w * 4:(yy + 1) * w * 4] = row
    canvas.paste(clip, x, y)
    return canvas


def verify_dialog(files, state_symbol):
    canvas = raster.fill(351, 241, style.PANEL_RGB)
    files.picture(canvas, state_symbol, (0, 0))
    return canvas


def design_panel(folder, size):
    panel = select_panel(Files(folder), {})
    out = raster.Raster(*size)
    for y in range(size[1]):
        out.rgba[y * size[0] * 4:(y + 1) * size[0] * 4] = panel.rgba[y * panel.width * 4:(y * panel.width + size[0]) * 4]
    return out
