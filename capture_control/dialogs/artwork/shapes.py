"""SVG building blocks: documents, tapered finger outlines, rounded polygons, stroke digits.

Every coordinate is written with two decimals, so the same geometry always gives the same file.
"""

import math
import re


def num(v):
    text = "%.2f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def pt(p):
    return "%s,%s" % (num(p[0]), num(p[1]))


def document(view, size, body):
    """An SVG document showing the area `view` = (x, y, w, h) at `size` = (w, h) pixels."""
    x, y, w, h = view
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">\n'
            '%s\n</svg>\n' % (size[0], size[1], num(x), num(y), num(w), num(h), body))


def widened(svg, pad):
    """The same document with `pad` more pixels of its drawing on every side."""
    head, rest = svg.split(">", 1)
    w, h = (int(v) for v in re.search(r'width="(\d+)" height="(\d+)"', head).groups())
    x, y, vw, vh = (float(v) for v in re.search(r'viewBox="([^"]+)"', head).group(1).split())
    head = re.sub(r'width="\d+" height="\d+" viewBox="[^"]+"',
                  'width="%d" height="%d" viewBox="%s %s %s %s"'
                  % (w + 2 * pad, h + 2 * pad, num(x - pad), num(y - pad), num(vw + 2 * pad), num(vh + 2 * pad)),
                  head)
    return head + ">" + rest


def attrs(fill=None, stroke=None, width=None):
    parts = ['fill="%s"' % (fill or "none")]
    if stroke:
        parts.append('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
                     % (stroke, num(width)))
    return " ".join(parts)


def path(d, **style):
    return '<path d="%s" %s/>' % (d, attrs(**style))


def circle(c, r, **style):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (num(c[0]), num(c[1]), num(r), attrs(**style))


def rounded_rect(x, y, w, h, r, **style):
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
            % (num(x), num(y), num(w), num(h), num(r), attrs(**style)))


def group(body, transform=None, opacity=None, filter_id=None):
    head = "<g"
    if transform:
        head += ' transform="%s"' % transform
    if filter_id:
        head += ' filter="url(#%s)"' % filter_id
    if opacity is not None:
        head += ' opacity="%s"' % num(opacity)
    return head + ">" + body + "</g>"


def unit(a):
    return (math.cos(a), math.sin(a))


def add(p, v, k=1.0):
    return (p[0] + v[0] * k, p[1] + v[1] * k)


def capsule(tip, tip_r, base, base_r):
    """Outline of a finger: two circles joined by their outer tangents (the tip narrower)."""
    dx, dy = base[0] - tip[0], base[1] - tip[1]
    d = math.hypot(dx, dy)
    theta = math.atan2(dy, dx)
    alpha = math.acos(max(-1.0, min(1.0, (tip_r - base_r) / d)))
    p1 = add(tip, unit(theta + alpha), tip_r)
    p2 = add(base, unit(theta + alpha), base_r)
    p3 = add(base, unit(theta - alpha), base_r)
    p4 = add(tip, unit(theta - alpha), tip_r)
    big_base = 1 if 2 * alpha > math.pi else 0
    return ("M%s L%s A%s %s 0 %d 0 %s L%s A%s %s 0 %d 0 %s Z"
            % (pt(p1), pt(p2), num(base_r), num(base_r), big_base, pt(p3), pt(p4),
               num(tip_r), num(tip_r), 1 - big_base, pt(p1)))


def rounded_polygon(points, radii):
    """A closed outline through `points` whose corners are rounded by quadratic fillets."""
    n = len(points)
    parts = []
    for i in range(n):
        v, prev, nxt = points[i], points[i - 1], points[(i + 1) % n]
        lp = math.hypot(prev[0] - v[0], prev[1] - v[1])
        ln = math.hypot(nxt[0] - v[0], nxt[1] - v[1])
        t = min(radii[i], lp / 2, ln / 2)
        q1 = add(v, ((prev[0] - v[0]) / lp, (prev[1] - v[1]) / lp), t)
        q2 = add(v, ((nxt[0] - v[0]) / ln, (nxt[1] - v[1]) / ln), t)
        parts.append(("M" if i == 0 else "L") + pt(q1) + " Q" + pt(v) + " " + pt(q2))
    return " ".join(parts) + " Z"


def ellipse_on_axis(centre, along, across, theta, **style):
    """An ellipse whose long axis follows the direction theta (radians)."""
    return ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)" %s/>'
            % (num(centre[0]), num(centre[1]), num(along), num(across),
               num(math.degrees(theta)), num(centre[0]), num(centre[1]), attrs(**style)))


def check_mark(c, size):
    """A tick centred on c, `size` wide."""
    s = size / 2
    return "M%s L%s L%s" % (pt((c[0] - s * 0.95, c[1] + s * 0.02)), pt((c[0] - s * 0.28, c[1] + s * 0.62)),
                            pt((c[0] + s * 0.98, c[1] - s * 0.62)))


def cross_mark(c, size):
    s = size / 2
    return "M%s L%s M%s L%s" % (pt((c[0] - s, c[1] - s)), pt((c[0] + s, c[1] + s)),
                                pt((c[0] + s, c[1] - s)), pt((c[0] - s, c[1] + s)))


# Digits as single strokes in a box 10 wide and 16 high, drawn with round caps: the slot
# numbers carry no font, so they look the same on every machine.
_DIGITS = {
    1: "M2.6,3.6 L5.8,0.8 L5.8,15.2",
    2: "M1.2,4.2 C1.2,1.9 3,0.6 5,0.6 C7.3,0.6 8.8,2.1 8.8,4.2 C8.8,6.6 6.6,8.3 1.2,15.2 L9,15.2",
    3: "M1.4,2.4 C2.2,1.2 3.5,0.6 5,0.6 C7.2,0.6 8.6,1.9 8.6,3.9 C8.6,6 7,7.4 4.6,7.4 "
       "C7.4,7.4 9,8.9 9,11.2 C9,13.6 7.2,15.4 4.8,15.4 C3.2,15.4 1.8,14.6 1,13.3",
    4: "M6.9,15.2 L6.9,0.8 L0.8,10.8 L9.4,10.8",
    5: "M8.6,0.8 L2.4,0.8 L1.8,7.2 C2.6,6.5 3.7,6.1 4.9,6.1 C7.4,6.1 9,7.9 9,10.6 "
       "C9,13.4 7.2,15.4 4.7,15.4 C3.1,15.4 1.8,14.7 1,13.5",
    6: "M8.2,2 C7.5,1.1 6.5,0.6 5.2,0.6 C2.6,0.6 1,3.2 1,8 C1,12.6 2.6,15.4 5.1,15.4 "
       "C7.4,15.4 9,13.6 9,11 C9,8.4 7.4,6.7 5.2,6.7 C3.3,6.7 1.8,7.8 1.1,9.6",
}


def digit(n, centre, height, colour, width):
    """Digit n drawn as a stroke, centred on `centre`, `height` pixels high."""
    k = height / 16.0
    tx, ty = centre[0] - 5 * k, centre[1] - 8 * k
    return ('<path d="%s" transform="translate(%s %s) scale(%s)" fill="none" stroke="%s" '
            'stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"/>'
            % (_DIGITS[n], num(tx), num(ty), num(k), colour, num(width / k)))
