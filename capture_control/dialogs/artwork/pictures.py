"""Everything but the hands: step bands, status icon, press slots, return button, the state
pictures of the verification dialog, the popup background, the press prompt animation and the
small pictures of the control itself. Each function returns an SVG document of its own size.
"""

import shapes
import style
from shapes import num


def _doc(w, h, body):
    return shapes.document((0, 0, w, h), (w, h), body)


# Ridges of a fingerprint in a 24 by 24 design box: loops around a core, open and uneven below
# as real ridges are. Small sizes leave out the outermost ridge (`rings` 4) or the core too (3).
_RIDGES = [
    "M5.2,7.6 C6.9,5 9.3,3.7 12,3.7 C14.7,3.7 17.1,5 18.8,7.6",
    "M4.6,16.4 C4.3,15.5 4.2,14.6 4.2,13.6 C4.2,9.5 7.7,6.5 12,6.5 C16.3,6.5 19.8,9.5 19.8,13.6",
    "M7.4,19.6 C7.1,18.4 7,17.2 7,15.4 L7,14 C7,11.3 9.2,9.3 12,9.3 C14.8,9.3 17,11.3 17,14 "
    "C17,16.3 16.6,18.3 15.8,20.1",
    "M10.2,20.8 C9.8,19.1 9.8,17.4 9.8,15.4 L9.8,14.5 C9.8,13 10.8,12 12,12 C13.2,12 14.2,13 14.2,14.5 "
    "C14.2,16.8 14,18.8 13.3,20.9",
    "M12,14.6 L12,16.4 C12,17.9 11.9,19.1 11.7,20.2",
]
_RIDGE_RINGS = {5: _RIDGES, 4: _RIDGES[1:], 3: _RIDGES[1:4]}


def fingerprint(c, size, colour, width, rings=5):
    """A fingerprint centred on c, `size` pixels high, drawn with lines `width` wide."""
    k = size / 18.0  # the ridges span about 18 units of the box
    tx, ty = c[0] - 12 * k, c[1] - 12.4 * k
    return ('<path d="%s" transform="translate(%s %s) scale(%s)" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
            % (" ".join(_RIDGE_RINGS[rings]), num(tx), num(ty), num(k), colour, num(width / k)))


# Step bands under the step labels: a hairline across and an accent bar under the active step.
def _band(w, h, y, active):
    x0, x1 = active
    return _doc(w, h, shapes.path("M2,%s L%s,%s" % (num(y), num(w - 2), num(y)), stroke=style.QUIET_LINE, width=1)
                + shapes.path("M%s,%s L%s,%s" % (num(x0), num(y), num(x1), num(y)), stroke=style.ACCENT, width=3))


def select_band():
    # Under the selection panel's labels: step 1 is the active one.
    return _band(315, 15, 7.5, (4, 114))


def press_band():
    # Across the top of the press panel, below its labels: step 2 is the active one.
    return _band(312, 29, 24.5, (122, 261))


def verify_band():
    # Under the single label of the verification variant.
    return _band(312, 29, 4.5, (60, 198))


def status_icon():
    return _doc(13, 13, shapes.circle((6.5, 6.5), 6.1, fill=style.ACCENT)
                + shapes.circle((6.5, 3.9), 1.05, fill=style.WHITE)
                + shapes.path("M6.5,6 L6.5,9.6", stroke=style.WHITE, width=1.7))


# Press slots, 51 by 51: the press to make now, an idle slot, a good and a bad press.
SLOT = 51
SLOT_C = (25.5, 25.5)
SLOT_R = 20.5


def slot_prompt(n):
    return _doc(SLOT, SLOT, shapes.circle(SLOT_C, SLOT_R, fill=style.ACCENT_PALE, stroke=style.ACCENT, width=2)
                + shapes.digit(n, SLOT_C, 17, style.ACCENT, 2.6))


def slot_empty():
    return _doc(SLOT, SLOT, shapes.circle(SLOT_C, SLOT_R, fill=style.QUIET, stroke=style.QUIET_LINE, width=1.5))


def slot_good():
    return _doc(SLOT, SLOT, shapes.circle(SLOT_C, SLOT_R + 1, fill=style.ACCENT)
                + shapes.path(shapes.check_mark(SLOT_C, 18), stroke=style.WHITE, width=3.2))


def slot_bad():
    return _doc(SLOT, SLOT, shapes.circle(SLOT_C, SLOT_R + 1, fill=style.ALERT)
                + shapes.path(shapes.cross_mark(SLOT_C, 12), stroke=style.WHITE, width=3.2))


# The return button: a pill with a back arrow; no words, so it serves every language.
RETURN_SIZE = (65, 23)


def _return_arrow(colour):
    return (shapes.path("M41.5,15.5 C41.5,10.8 38.8,8.5 34,8.5 L24.5,8.5", stroke=colour, width=1.8)
            + shapes.path("M28.5,4.5 L24.5,8.5 L28.5,12.5", stroke=colour, width=1.8))


def return_button(hover):
    w, h = RETURN_SIZE
    fill, line, ink = ((style.ACCENT_PALE, style.ACCENT, style.ACCENT) if hover
                       else (style.QUIET, style.QUIET_LINE, style.INK))
    return _doc(w, h, shapes.rounded_rect(0.75, 0.75, w - 1.5, h - 1.5, (h - 1.5) / 2, fill=fill, stroke=line,
                                          width=1.3) + _return_arrow(ink))


# State pictures of the verification dialog, 97 by 104. The state text is drawn over the
# bottom rows, so the drawing keeps to the upper 86 rows.
STATE_SIZE = (97, 104)
STATE_C = (48.5, 44)


def _pad(active):
    fill, ring = (style.ACCENT_PALE, style.ACCENT_TINT) if active else (style.QUIET, style.QUIET_LINE)
    return shapes.circle(STATE_C, 37, fill=fill, stroke=ring, width=1.5)


def _badge(kind):
    c = (72, 67)
    colour = style.ACCENT if kind == "check" else style.ALERT
    out = shapes.circle(c, 12, fill=colour, stroke=style.WHITE, width=2.5)
    if kind == "check":
        out += shapes.path(shapes.check_mark(c, 11), stroke=style.WHITE, width=2.4)
    elif kind == "cross":
        out += shapes.path(shapes.cross_mark(c, 8), stroke=style.WHITE, width=2.4)
    else:
        out += shapes.path("M%s,%s L%s,%s" % (num(c[0] - 5.5), num(c[1]), num(c[0] + 5.5), num(c[1])),
                           stroke=style.WHITE, width=2.6)
    return out


def _sensor(c, colour, fill):
    """A desktop fingerprint reader seen from above, its cable unplugged."""
    x, y = c
    return (shapes.rounded_rect(x - 17, y - 13, 34, 38, 10, fill=fill, stroke=colour, width=1.6)
            + shapes.rounded_rect(x - 10.5, y - 6, 21, 23, 6.5, fill=style.WHITE, stroke=colour, width=1.3)
            + fingerprint((x, y + 5.5), 15, colour, 1.1, rings=4)
            # The cable leaves the reader; its plug lies a little apart from the socket.
            + shapes.path("M%s,%s L%s,%s" % (num(x), num(y - 13), num(x), num(y - 21)), stroke=colour, width=1.6)
            + shapes.rounded_rect(x - 4, y - 29, 8, 6, 1.5, fill=fill, stroke=colour, width=1.3)
            + shapes.path("M%s,%s L%s,%s M%s,%s L%s,%s" % (num(x - 2), num(y - 29), num(x - 2), num(y - 32),
                                                       num(x + 2), num(y - 29), num(x + 2), num(y - 32)),
                          stroke=colour, width=1.2))


def state_picture(kind):
    w, h = STATE_SIZE
    if kind == "ready":
        body = _pad(True) + fingerprint(STATE_C, 44, style.ACCENT, 2.2)
    elif kind == "got_feature":
        body = _pad(True) + fingerprint(STATE_C, 44, style.ACCENT, 2.2) + _badge("check")
    elif kind == "bad_press":
        body = _pad(False) + fingerprint(STATE_C, 44, style.SKIN_LINE, 2.2) + _badge("cross")
    elif kind == "in_use":
        body = _pad(False) + fingerprint(STATE_C, 44, style.SKIN_LINE, 2.2) + _badge("bar")
    else:  # no device
        body = _pad(False) + _sensor((STATE_C[0], STATE_C[1] + 2), style.SKIN_LINE, style.SKIN) + _badge("cross")
    return _doc(w, h, body)


# The popup's background, 519 by 400: a quiet page with a white card. The hosted dialog
# covers the card's middle; the user label, the status line and the buttons sit on it, the
# label beside an emblem and above a hairline.
POPUP_SIZE = (519, 400)


def popup_background():
    w, h = POPUP_SIZE
    defs = ('<defs><linearGradient id="page" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#f7f9fa"/><stop offset="1" stop-color="#e9edf1"/></linearGradient>'
            '<filter id="soft" x="-10%" y="-10%" width="120%" height="120%">'
            '<feGaussianBlur stdDeviation="4"/></filter></defs>')
    x, y, cw, ch = 72, 22, 375, 354  # the card
    body = (defs + '<rect width="%d" height="%d" fill="url(#page)"/>' % (w, h)
            + shapes.group(shapes.rounded_rect(x, y + 3, cw, ch, 10, fill="#aeb8c2"), opacity=0.35, filter_id="soft")
            + shapes.rounded_rect(x, y, cw, ch, 10, fill=style.WHITE, stroke="#dde3e8", width=1)
            # The header: an emblem beside the user label, and a hairline under both.
            + shapes.circle((129, 55), 13.5, fill=style.ACCENT)
            + fingerprint((129, 55.5), 18, style.WHITE, 1.4, rings=4)
            + shapes.path("M92,66.5 L427,66.5", stroke="#e6eaee", width=1))
    return _doc(w, h, body)


# The press prompt: a finger comes down onto a reader, the reader answers, the finger lifts.
ANIMATION_SIZE = (100, 115)
ANIMATION_FRAMES = 28
ANIMATION_DELAY = 8  # hundredths of a second per frame


def _ease(t):
    return t * t * (3 - 2 * t)


def animation_frame(i):
    w, h = ANIMATION_SIZE
    # Phases in frames: lower 0-7, rest 8-17 (ripples), lift 18-24, wait 25-27.
    if i < 8:
        drop = _ease(i / 7)
    elif i < 18:
        drop = 1.0
    elif i < 25:
        drop = 1 - _ease((i - 18) / 6)
    else:
        drop = 0.0
    touching = 8 <= i < 18
    tip_y = 58 + 27 * drop  # lowest point of the fingertip
    glass = style.ACCENT if touching else "#5f6b77"
    body = ['<rect width="%d" height="%d" fill="#ffffff"/>' % (w, h)]
    # Ripples spread from the point of contact while the finger rests.
    if touching:
        for k in range(2):
            t = ((i - 8) / 10 + k * 0.5) % 1.0
            rx, ry = 20 + 22 * t, 5 + 6 * t
            body.append('<ellipse cx="50" cy="88" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="1.6" '
                        'opacity="%s"/>' % (num(rx), num(ry), style.ACCENT, num(0.75 * (1 - t))))
    # The reader.
    body.append(shapes.rounded_rect(16, 88, 68, 16, 6, fill=style.SKIN, stroke=style.SKIN_LINE, width=1.4))
    body.append(shapes.rounded_rect(30, 86, 40, 5, 2.5, fill=glass, stroke=glass, width=1))
    # The finger, from above the frame down to its tip, seen from the back: the nail at its end.
    tip_r = 14
    tip_c = (50, tip_y - tip_r)
    finger = shapes.capsule(tip_c, tip_r, (50, -40), tip_r + 1.5)
    body.append(shapes.path(finger, fill=style.SKIN, stroke=style.SKIN_LINE, width=1.4))
    body.append(shapes.path(shapes.capsule((50, tip_c[1] + 3), 7, (50, tip_c[1] - 9), 7.5), fill=style.NAIL,
                            stroke=style.NAIL_LINE, width=1.1))
    body.append(shapes.path("M43,%s Q50,%s 57,%s" % (num(tip_c[1] - 27), num(tip_c[1] - 24.5), num(tip_c[1] - 27)),
                            stroke=style.NAIL_LINE, width=1.1))
    # While the finger is up, a quiet chevron beside it says where to go.
    if not touching:
        a = 0.25 + 0.6 * (1 - drop)
        yy = 40 + 14 * drop
        body.append(shapes.group(shapes.path("M78,%s L83,%s L88,%s" % (num(yy), num(yy + 5), num(yy)),
                                             stroke=style.ACCENT, width=1.8)
                                 + shapes.path("M78,%s L83,%s L88,%s" % (num(yy - 7), num(yy - 2), num(yy - 7)),
                                               stroke=style.ACCENT, width=1.8), opacity=a))
    return _doc(w, h, "".join(body))


def toolbox_picture():
    return _doc(16, 16, '<rect width="16" height="16" fill="#ffffff"/>'
                + shapes.rounded_rect(0.5, 0.5, 15, 15, 3.5, fill=style.ACCENT)
                + fingerprint((8, 8.4), 11, style.WHITE, 1.1, rings=3))


def control_icon(size):
    k = size / 32.0
    return shapes.document((0, 0, 32, 32), (size, size),
                           shapes.rounded_rect(1, 1, 30, 30, 7, fill=style.ACCENT)
                           + fingerprint((16, 16.6), 21, style.WHITE, 2.0 if k < 1 else 1.7, rings=4))
