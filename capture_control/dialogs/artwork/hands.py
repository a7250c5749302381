"""The two hands: a palm picture and five finger skins each, in two scales.

Each finger is a separate button whose window region is its mask, so a hand is cut into
pieces that never share a pixel: every finger is a tapered outline that stays a small gap
away from its neighbours and from the palm, and the palm's upper edge follows the finger
bases. The pieces are laid out in the coordinates of the panel that shows them; every
bitmap is the rectangle of its control cut out of that layout, so the pieces fit wherever
the panel puts them.

Geometry is written for a right hand seen from the back (thumb to the left). The left hand
uses the same recipe in mirrored coordinates, from its own rectangles.
"""

import math

import shapes
import style

MIRROR_X = 351  # local x of a left-hand point is MIRROR_X - panel x

FINGERS = ("R1", "R2", "R3", "R4", "R5", "L1", "L2", "L3", "L4", "L5")

# Panel rectangles (x, y, w, h) of the buttons: the finger selection panel ("large") and the
# small hands of the press panel ("small").
PALM_RECTS = {
    "large": {"R": (225, 109, 82, 69), "L": (41, 109, 84, 69)},
    "small": {"R": (128, 83, 41, 35), "L": (39, 83, 42, 35)},
}
FINGER_RECTS = {
    "large": {
        "R1": (179, 125, 48, 33), "R2": (197, 68, 39, 54), "R3": (222, 52, 34, 62),
        "R4": (251, 52, 27, 57), "R5": (278, 63, 23, 46),
        "L1": (122, 125, 48, 33), "L2": (111, 68, 39, 55), "L3": (87, 52, 35, 62),
        "L4": (65, 52, 29, 57), "L5": (42, 63, 23, 46),
    },
    "small": {
        "R1": (105, 96, 24, 17), "R2": (111, 65, 20, 27), "R3": (123, 55, 17, 31),
        "R4": (138, 55, 14, 29), "R5": (153, 60, 12, 23),
        "L1": (78, 96, 24, 17), "L2": (77, 65, 18, 26), "L3": (66, 55, 18, 31),
        "L4": (54, 55, 15, 29), "L5": (42, 60, 12, 23),
    },
}

# Finger shape in its rectangle, by finger number 1 (thumb) to 5 (little finger):
# tip radius, base radius, and where tip and base sit across the free width of the
# rectangle (0 toward the thumb side, 1 away from it), and how far the base stays above the
# bottom of the rectangle. Tips touch the top of the rectangle; the thumb lies across its
# rectangle from the upper outer corner to the lower inner one.
FINGER_FORM = {
    "large": {1: (9.5, 11.0, 0.0, 1.0, 0), 2: (9.5, 10.0, 0.0, 0.9, 0), 3: (9.5, 10.0, 0.25, 1.0, 0),
              4: (9.0, 9.5, 0.7, 1.0, 0), 5: (7.5, 8.0, 1.0, 0.4, 0)},
    "small": {1: (4.6, 5.4, 0.0, 1.0, 0), 2: (4.6, 5.0, 0.0, 0.6, 4), 3: (4.6, 5.0, 0.3, 1.0, 0),
              4: (4.3, 4.6, 0.6, 1.0, 0), 5: (3.6, 3.9, 1.0, 0.3, 0)},
}

MARGIN = {"large": 1.0, "small": 0.8}  # free border inside each rectangle
GAP = {"large": 2.6, "small": 1.6}     # space between two pieces of a hand

# Finger states: (fill, line, nail fill, nail line, mark).
STATES = {
    "open": (style.SKIN, style.SKIN_LINE, style.NAIL, style.NAIL_LINE, None),
    "open_hover": (style.ACCENT_PALE, style.ACCENT, style.WHITE, style.ACCENT_NAIL, None),
    "marked": (style.ACCENT, style.ACCENT_DARK, style.ACCENT_NAIL, style.ACCENT_DARK, "check"),
    "marked_hover": (style.ACCENT_LIGHT, style.ACCENT_DARK, style.ACCENT_NAIL, style.ACCENT_DARK, "check"),
}


def _local_rect(side, rect):
    x, y, w, h = rect
    return (MIRROR_X - x - w, y, w, h) if side == "L" else rect


class Finger:
    def __init__(self, scale, code):
        self.scale, self.code = scale, code
        self.side, number = code[0], int(code[1])
        self.rect = FINGER_RECTS[scale][code]
        x, y, w, h = _local_rect(self.side, self.rect)
        tip_r, base_r, tip_at, base_at, lift = FINGER_FORM[scale][number]
        m = MARGIN[scale]
        self.tip_r, self.base_r = tip_r, base_r
        self.tip = (x + m + tip_r + tip_at * (w - 2 * m - 2 * tip_r), y + m + tip_r)
        self.base = (x + m + base_r + base_at * (w - 2 * m - 2 * base_r), y + h - m - base_r - lift)

    def axis(self):
        dx, dy = self.base[0] - self.tip[0], self.base[1] - self.tip[1]
        return math.atan2(dy, dx), math.hypot(dx, dy)

    def body(self, state):
        fill, line, nail_fill, nail_line, mark = STATES[state]
        width = style.LINE[self.scale] if state == "open" else style.FOCUS_LINE[self.scale]
        theta, length = self.axis()
        out = [shapes.path(shapes.capsule(self.tip, self.tip_r, self.base, self.base_r),
                           fill=fill, stroke=line, width=width)]
        nail_c = shapes.add(self.tip, shapes.unit(theta), self.tip_r * 0.3)
        out.append(shapes.ellipse_on_axis(nail_c, self.tip_r * 0.62, self.tip_r * 0.5, theta,
                                          fill=nail_fill, stroke=nail_line,
                                          width=style.LINE[self.scale] * 0.8))
        return "".join(out)

    def marks(self, state):
        """What must not be mirrored with a left hand, in panel coordinates: the tick of an
        enrolled finger."""
        if STATES[state][4] != "check" or self.scale != "large":
            return ""
        theta, length = self.axis()
        c = shapes.add(self.tip, shapes.unit(theta), length * 0.62)
        if self.side == "L":
            c = (MIRROR_X - c[0], c[1])
        return shapes.path(shapes.check_mark(c, self.tip_r * 1.15), stroke=style.WHITE, width=2.0)


class Hand:
    def __init__(self, scale, side):
        self.scale, self.side = scale, side
        self.rect = PALM_RECTS[scale][side]
        self.fingers = [Finger(scale, "%s%d" % (side, n)) for n in range(1, 6)]

    def palm_outline(self):
        x, y, w, h = _local_rect(self.side, self.rect)
        m, g = MARGIN[self.scale], GAP[self.scale]
        k = 1.0 if self.scale == "large" else 0.5
        thumb, *others = self.fingers
        left = max(x + m, thumb.base[0] + thumb.base_r + g)
        top = [(f.base[0], max(y + m, f.base[1] + f.base_r + g)) for f in others]
        index_x, index_y = top[0]
        right, bottom = x + w - m, y + h - m
        # Under each finger base that lies over the palm; the index base may overhang its
        # thumb-side edge, and then the palm's top corner sits under it.
        top = [(max(left + 3 * k, bx), by) for bx, by in top]
        points = [(left, top[0][1] + 3 * k), *top,
                  (right - 1 * k, top[-1][1] + 6 * k),
                  (right, y + h * 0.45),
                  (right - 4 * k, bottom - 10 * k),
                  (right - 11 * k, bottom),
                  (left + 9 * k, bottom),
                  (left, bottom - 16 * k)]
        radii = [5 * k] + [9 * k] * len(top) + [9 * k, 20 * k, 12 * k, 7 * k, 9 * k, 14 * k]
        return shapes.rounded_polygon(points, radii)

    def palm_body(self):
        return shapes.path(self.palm_outline(), fill=style.SKIN, stroke=style.SKIN_LINE,
                           width=style.LINE[self.scale])


def _in_panel(side, body):
    return shapes.group(body, "matrix(-1 0 0 1 %d 0)" % MIRROR_X) if side == "L" else body


def finger_svg(scale, code, state):
    f = Finger(scale, code)
    x, y, w, h = f.rect
    return shapes.document(f.rect, (w, h), _in_panel(f.side, f.body(state)) + f.marks(state))


def palm_svg(scale, side):
    hand = Hand(scale, side)
    x, y, w, h = hand.rect
    return shapes.document(hand.rect, (w, h), _in_panel(side, hand.palm_body()))
