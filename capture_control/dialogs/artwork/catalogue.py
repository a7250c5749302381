"""Every picture of the capture control: resource id, symbol, file, size, and how it is drawn.

This table is the one place that ties the artwork to the resources; the renderer writes the
files, the resource script fragment and the id header from it.
"""

import hands
import pictures

FINGER_NAMES = {1: "thumb", 2: "index finger", 3: "middle finger", 4: "ring finger", 5: "little finger"}
HAND_NAMES = {"R": "right", "L": "left"}

# Base ids of the five skins of each finger on the finger selection panel; the five are
# enrolled, enrolled when hovered or disabled, mask, not enrolled, not enrolled when hovered.
LARGE_FINGER_BASE = {"R1": 232, "R2": 237, "R3": 252, "R4": 242, "R5": 247,
                     "L1": 205, "L2": 210, "L3": 225, "L4": 215, "L5": 220}


class Entry:
    """kind: "bitmap" (an SVG drawn to a 24-bit BMP), "mask" (a window region made from the
    union of the listed SVGs), "animation" (GIF frames), "still" (a BMP stored as a GIF
    resource), "panel" (composed from other entries), "icon"."""

    def __init__(self, rid, symbol, file, kind, size, what, where, source=None, rtype="BITMAP", piece=None):
        self.rid, self.symbol, self.file, self.kind = rid, symbol, file, kind
        self.size, self.what, self.where, self.source, self.rtype = size, what, where, source, rtype
        self.piece = piece  # (scale, name) of the hand piece whose window region a mask gives


def _finger_entries():
    out = []
    for code in hands.FINGERS:
        side, number = code[0], int(code[1])
        name = "%s %s" % (HAND_NAMES[side], FINGER_NAMES[number])
        for scale in ("large", "small"):
            rect = hands.FINGER_RECTS[scale][code]
            size = rect[2:]
            if scale == "large":
                b = LARGE_FINGER_BASE[code]
                sym = "IDB_FINGER_%s" % code
                where = "finger selection panel, button %d at %d,%d" % (200 + hands.FINGERS.index(code) + 1,
                                                                        rect[0], rect[1])
                looks = (("", "open", "not enrolled"), ("_HOVER", "open_hover", "not enrolled, hovered or disabled"),
                         ("_ENROLLED", "marked", "enrolled"),
                         ("_ENROLLED_HOVER", "marked_hover", "enrolled, hovered or disabled"))
                ids = {"": b + 3, "_HOVER": b + 4, "_ENROLLED": b, "_ENROLLED_HOVER": b + 1}
            else:
                b = 261 + 5 * hands.FINGERS.index(code)
                sym = "IDB_SMALL_FINGER_%s" % code
                where = "press panel, button %d at %d,%d" % (200 + hands.FINGERS.index(code) + 1, rect[0], rect[1])
                looks = (("", "open", "not selected"), ("_HOVER", "open_hover", "not selected, hovered or disabled"),
                         ("_SELECTED", "marked", "being enrolled"),
                         ("_SELECTED_HOVER", "marked_hover", "being enrolled, hovered or disabled"))
                ids = {"": b + 3, "_HOVER": b + 4, "_SELECTED": b, "_SELECTED_HOVER": b + 1}
            stem = ("finger_" if scale == "large" else "small_finger_") + code.lower()
            svgs = []
            for suffix, state, label in looks:
                src = (lambda s=scale, c=code, st=state: hands.finger_svg(s, c, st))
                svgs.append(src)
                out.append(Entry(ids[suffix], sym + suffix, "%s%s.bmp" % (stem, suffix.lower()), "bitmap", size,
                                 "%s, %s" % (name, label), where, src))
            out.append(Entry(b + 2, sym + "_MASK", "%s_mask.bmp" % stem, "mask", size,
                             "%s, window region" % name, where, svgs, piece=(scale, code)))
    return out


def _hand_entries():
    out = []
    ids = {("large", "R"): (230, 231), ("large", "L"): (204, 203),
           ("small", "R"): (259, 260), ("small", "L"): (258, 257)}
    for (scale, side), (pic, mask) in ids.items():
        rect = hands.PALM_RECTS[scale][side]
        big = scale == "large"
        sym = "IDB_%s%s_HAND" % ("" if big else "SMALL_", HAND_NAMES[side].upper())
        stem = "%s%s_hand" % ("" if big else "small_", HAND_NAMES[side])
        where = "%s, button %d at %d,%d" % ("finger selection panel" if big else "press panel",
                                            211 if side == "R" else 212, rect[0], rect[1])
        src = (lambda s=scale, d=side: hands.palm_svg(s, d))
        name = "%s palm" % HAND_NAMES[side]
        out.append(Entry(pic, sym, stem + ".bmp", "bitmap", rect[2:], name, where, src))
        out.append(Entry(mask, sym + "_MASK", stem + "_mask.bmp", "mask", rect[2:], name + ", window region",
                         where, [src], piece=(scale, side + " palm")))
    return out


def _slot_entries():
    out = []
    prompt_ids = {1: 318, 2: 319, 3: 320, 4: 321, 5: 323, 6: 317}
    for n, rid in prompt_ids.items():
        out.append(Entry(rid, "IDB_PRESS_PROMPT_%d" % n, "press_prompt_%d.bmp" % n, "bitmap", (51, 51),
                         "press %d to make now" % n, "press panel, slot %d" % ((n - 1) % 3 + 1),
                         (lambda k=n: pictures.slot_prompt(k))))
    where = "press panel, slots 1 to 3 at 20,140 / 77,140 / 134,140"
    out.append(Entry(324, "IDB_PRESS_GOOD", "press_good.bmp", "bitmap", (51, 51), "good press", where,
                     pictures.slot_good))
    out.append(Entry(325, "IDB_PRESS_BAD", "press_bad.bmp", "bitmap", (51, 51), "bad press", where,
                     pictures.slot_bad))
    out.append(Entry(330, "IDB_PRESS_EMPTY", "press_empty.bmp", "bitmap", (51, 51), "slot still to come", where,
                     pictures.slot_empty))
    return out


def _other_entries():
    ret = "press panel, button 218 at 239,182"
    states = "verification dialog, picture 215 at 0,0"
    return [
        Entry(311, "IDB_SELECT_BAND", "select_band.bmp", "bitmap", (315, 15), "step bar, step 1 active",
              "finger selection panel, 227 at 14,19", pictures.select_band),
        Entry(337, "IDB_VERIFY_BAND", "verify_band.bmp", "bitmap", (312, 29), "bar under the single label",
              "finger selection panel (verification variant), 227 at 14,19", pictures.verify_band),
        Entry(312, "IDB_PRESS_BAND", "press_band.bmp", "bitmap", (312, 29), "step bar, step 2 active",
              "press panel, 213 at 14,0", pictures.press_band),
        Entry(313, "IDB_STATUS_ICON", "status_icon.bmp", "bitmap", (13, 13), "status line marker",
              "finger selection panel 214 at 2,185; press panel 219 at 18,203", pictures.status_icon),
        Entry(316, "IDB_RETURN", "return.bmp", "bitmap", pictures.RETURN_SIZE, "return button", ret,
              (lambda: pictures.return_button(False))),
        Entry(315, "IDB_RETURN_HOVER", "return_hover.bmp", "bitmap", pictures.RETURN_SIZE,
              "return button, hovered or disabled", ret, (lambda: pictures.return_button(True))),
        Entry(314, "IDB_RETURN_MASK", "return_mask.bmp", "mask", pictures.RETURN_SIZE, "return button, window region",
              ret, [lambda: pictures.return_button(False), lambda: pictures.return_button(True)]),
        Entry(331, "IDB_STATE_GOT_FEATURE", "state_got_feature.bmp", "bitmap", pictures.STATE_SIZE,
              "state 1: feature received", states, (lambda: pictures.state_picture("got_feature"))),
        Entry(332, "IDB_STATE_READY", "state_ready.bmp", "bitmap", pictures.STATE_SIZE,
              "states 3, 0, -2: press a finger (also the control's design-time picture)", states,
              (lambda: pictures.state_picture("ready"))),
        Entry(333, "IDB_STATE_NO_DEVICE", "state_no_device.bmp", "bitmap", pictures.STATE_SIZE,
              "states -4 and 2: no reader or no server", states, (lambda: pictures.state_picture("no_device"))),
        Entry(334, "IDB_STATE_BAD_PRESS", "state_bad_press.bmp", "bitmap", pictures.STATE_SIZE,
              "state -1: bad press", states, (lambda: pictures.state_picture("bad_press"))),
        Entry(336, "IDB_STATE_IN_USE", "state_in_use.bmp", "bitmap", pictures.STATE_SIZE,
              "state -3: the reader is used by another instance", states,
              (lambda: pictures.state_picture("in_use"))),
        Entry(322, "IDB_POPUP_BACKGROUND", "popup_background.bmp", "bitmap", pictures.POPUP_SIZE,
              "popup background", "popup, client area at 0,0", pictures.popup_background),
        Entry(327, "IDR_PRESS_ANIMATION", "press_animation.gif", "animation", pictures.ANIMATION_SIZE,
              "finger pressing a reader, looping", "press panel, 217 at 212,50", pictures.animation_frame, "GIF"),
        Entry(328, "IDR_PRESS_STILL", "press_still.bmp", "still", pictures.ANIMATION_SIZE,
              "the animation's resting frame as a BMP (second choice of the animation message)",
              "press panel, 217", (lambda: pictures.animation_frame(12)), "GIF"),
        Entry(340, "IDB_DESIGN_ENROL_PANEL", "design_enrol_panel.bmp", "panel", (343, 228),
              "finger selection panel", "control in a design tool, enrolment modes", None),
        Entry(1, "IDB_TOOLBOX", "toolbox.bmp", "bitmap", (16, 16), "the control in a toolbox",
              "design tool toolbox", pictures.toolbox_picture),
        Entry(None, None, "control.ico", "icon", (32, 32), "the control's icon (16, 32 and 48 pixels)",
              "about box", pictures.control_icon, "ICON"),
    ]


def entries():
    return _finger_entries() + _hand_entries() + _slot_entries() + _other_entries()
