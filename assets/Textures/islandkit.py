"""What the island and sky generators (fire/make_fire.py, snow/make_snow.py, islands/ex5/make_ex5.py,
islands/ex6/make_ex6.py, clouds/make_clouds.py, sky/make_sky.py) draw with: 100 px to the unit, one outline weight, shapes as point lists in
the picture's own space (y up, flipped when written), a base tone plus a soft shadow under a line."""
import math
import os

PX = 100.0
INK = "#3A2E3F"
LINE = 0.06


def ellipse(cx, cy, rx, ry, n=48):
    return [(cx + rx * math.cos(2 * math.pi * k / n), cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded(x0, y0, x1, y1, r, n=8):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90.0 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Svg:
    """A picture over [x0, x1] x [y0, y1] in units, y up, written under `root` (a generator's own
    folder: each generator subclasses this with its folder)."""

    root = os.path.dirname(os.path.abspath(__file__))

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.parts = []
        self.defs = []

    def pt(self, p):
        return "%.1f,%.1f" % ((p[0] - self.x0) * PX, (self.y1 - p[1]) * PX)

    def poly(self, pts, fill, stroke=INK, width=LINE, opacity=1.0):
        s = 'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width * PX) if stroke else 'stroke="none"'
        self.parts.append('<polygon points="%s" fill="%s" %s fill-opacity="%.2f"/>' % (" ".join(self.pt(p) for p in pts), fill, s, opacity))

    def polyline(self, pts, stroke=INK, width=LINE):
        self.parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
                          'stroke-linejoin="round"/>' % (" ".join(self.pt(p) for p in pts), stroke, width * PX))

    def line(self, a, b, stroke=INK, width=LINE):
        self.parts.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                          % (*self.pt(a).split(","), *self.pt(b).split(","), stroke, width * PX))

    def circle(self, c, r, fill, stroke=INK, width=LINE, opacity=1.0):
        x, y = self.pt(c).split(",")
        s = 'stroke="%s" stroke-width="%.1f"' % (stroke, width * PX) if stroke else 'stroke="none"'
        self.parts.append('<circle cx="%s" cy="%s" r="%.1f" fill="%s" %s fill-opacity="%.2f"/>' % (x, y, r * PX, fill, s, opacity))

    def arc(self, c, r, a0, a1, width=LINE * 1.4):
        """An outline-coloured arc of radius r round c from a0 to a1 degrees (a smile, a closed eye)."""
        pts = [(c[0] + r * math.cos(math.radians(a)), c[1] + r * math.sin(math.radians(a))) for a in
               [a0 + (a1 - a0) * k / 16 for k in range(17)]]
        self.parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                          % (" ".join(self.pt(p) for p in pts), INK, width * PX))

    def gradient_stops(self, name, stops):
        """The whole picture filled top to bottom through (offset, colour) stops."""
        self.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>'
                         % (name, "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)))
        self.parts.append('<rect x="0" y="0" width="%.1f" height="%.1f" fill="url(#%s)"/>'
                          % ((self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX, name))

    def gradient_rect(self, name, top, bottom):
        self.gradient_stops(name, [(0, top), (1, bottom)])

    def write(self, rel):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h = (self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %.1f %.1f">\n' % (round(w), round(h), w, h))
            if self.defs:
                f.write("<defs>%s</defs>\n" % "".join(self.defs))
            f.write("\n".join(self.parts) + "\n</svg>\n")


def shade_below(pts, y):
    """The part of a shape under the line at height y (a soft shadow)."""
    out = []
    n = len(pts)
    for i in range(n):
        p, q = pts[i - 1], pts[i]
        if q[1] <= y:
            if p[1] > y:
                t = (p[1] - y) / (p[1] - q[1])
                out.append((p[0] + t * (q[0] - p[0]), y))
            out.append(q)
        elif p[1] <= y:
            t = (y - p[1]) / (q[1] - p[1])
            out.append((p[0] + t * (q[0] - p[0]), y))
    return out


def blob(svg, pts, base, shadow, y_shadow):
    svg.poly(pts, base, stroke=None)
    sh = shade_below(pts, y_shadow)
    if len(sh) >= 3:
        svg.poly(sh, shadow, stroke=None)
    svg.poly(pts, "none")
