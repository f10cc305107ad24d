#!/usr/bin/env python3
"""Writes the six island dinosaurs: their SVG parts (assets/Textures/dinosaurs/<name>/), their
skeleton files (assets/Animations/dinosaurs/<name>.json) and their templates
(assets/Prefabs/dinosaur-<name>.json).

Run from anywhere: python3 assets/Textures/dinosaurs/make_dinosaurs.py

Everything is drawn in the skeleton's own space (units, y up, feet on y = 0, facing right) and each
picture is cut out around its part, so a picture, its attachment rectangle and its bone always agree.
Pictures are 100 px to the unit; the outline is 6 px (0.06 units, about 3 % of a two-unit dinosaur)
on every part, so the whole figure has one line weight.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
PX = 100.0           # pixels per unit in the pictures
LINE = 0.06          # outline width, units
INK = "#3A2E3F"
WHITE = "#FFFFFF"
CHEEK = "#FF9FB0"

# ---------------------------------------------------------------------------------------------
# Geometry: smooth closed shapes through a few points, sampled for clipping and bounds.


def catmull(points):
    """Cubic segments of a closed Catmull-Rom curve through `points`: [(p0, c1, c2, p1), ...]."""
    n = len(points)
    segs = []
    for i in range(n):
        p_1, p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p0[0] + (p1[0] - p_1[0]) / 6, p0[1] + (p1[1] - p_1[1]) / 6)
        c2 = (p1[0] - (p2[0] - p0[0]) / 6, p1[1] - (p2[1] - p0[1]) / 6)
        segs.append((p0, c1, c2, p1))
    return segs


def sample(points, per_seg=24):
    out = []
    for p0, c1, c2, p1 in catmull(points):
        for k in range(per_seg):
            t = k / per_seg
            u = 1 - t
            out.append((u * u * u * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * p1[0],
                        u * u * u * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * p1[1]))
    return out


def circle(cx, cy, r, n=48):
    return [(cx + r * math.cos(2 * math.pi * k / n), cy + r * math.sin(2 * math.pi * k / n)) for k in range(n)]


def ellipse(cx, cy, rx, ry, rot=0.0, n=48):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + c * x - s * y, cy + s * x + c * y))
    return pts


def area(poly):
    return 0.5 * sum(poly[i - 1][0] * poly[i][1] - poly[i][0] * poly[i - 1][1] for i in range(len(poly)))


def ccw(poly):
    return poly if area(poly) > 0 else list(reversed(poly))


def clip(subject, clipper):
    """Sutherland-Hodgman: `subject` (any simple polygon) cut to the convex `clipper`."""
    clipper = ccw(clipper)
    out = subject
    for i in range(len(clipper)):
        a, b = clipper[i - 1], clipper[i]
        inp, out = out, []
        if not inp:
            break

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def cross(p, q):
            dx1, dy1 = q[0] - p[0], q[1] - p[1]
            dx2, dy2 = b[0] - a[0], b[1] - a[1]
            den = dx1 * dy2 - dy1 * dx2
            t = ((a[0] - p[0]) * dy2 - (a[1] - p[1]) * dx2) / den
            return (p[0] + t * dx1, p[1] + t * dy1)

        for j in range(len(inp)):
            p, q = inp[j - 1], inp[j]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
    return out


def moved(points, dx=0.0, dy=0.0):
    return [(x + dx, y + dy) for x, y in points]


def scaled(points, sx, sy, ox=0.0, oy=0.0):
    return [(ox + (x - ox) * sx, oy + (y - oy) * sy) for x, y in points]


def band(x0, y0, x1, y1, w0, w1):
    """A convex strip from (x0, y0) to (x1, y1), w0 wide at the start and w1 at the end."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    nx, ny = -dy / L, dx / L
    return [(x0 + nx * w0 / 2, y0 + ny * w0 / 2), (x0 - nx * w0 / 2, y0 - ny * w0 / 2),
            (x1 - nx * w1 / 2, y1 - ny * w1 / 2), (x1 + nx * w1 / 2, y1 + ny * w1 / 2)]


# ---------------------------------------------------------------------------------------------
# Pictures: a list of drawing items in skeleton units, written out cut to their bounds.


class Picture:
    def __init__(self):
        self.items = []  # (kind, points, colour) with kind "smooth" (Catmull-Rom) or "poly"
        self.bottom = None  # a fixed lower edge (the feet touch the ground at y = 0)

    def surface(self, pts, base, shade, light=(1, 1), shadow=0.26, outline=True):
        """A shape in two tones: the base, and a soft shadow on the side away from the light."""
        self.items.append(("smooth", pts, base, None))
        self.shadow(pts, shade, light, shadow)
        if outline:
            self.items.append(("smooth", pts, None, INK))

    def shadow(self, pts, shade, light=(1, 1), depth=0.26):
        s = sample(pts)
        xs, ys = [p[0] for p in s], [p[1] for p in s]
        cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        size = max(max(xs) - min(xs), max(ys) - min(ys))
        lx, ly = light
        L = math.hypot(lx, ly)
        lx, ly = lx / L, ly / L
        R = size * 1.6
        # A big disc reaching in from the shadow side: its edge crosses the shape as a gentle curve.
        off = R + size * (0.5 - depth)
        disc = circle(cx - lx * off, cy - ly * off, R, 96)
        cut = clip(s, disc)
        if len(cut) >= 3:
            self.items.append(("poly", cut, shade, None))

    def fill(self, pts, colour, smooth=True):
        self.items.append(("smooth" if smooth else "poly", pts, colour, None))

    def fill_inside(self, pts, colour, shape, smooth=True):
        """`pts` (convex) cut to `shape`, so a pattern never spills over the outline."""
        cut = clip(sample(shape), pts if not smooth else sample(pts))
        if len(cut) >= 3:
            self.items.append(("poly", cut, colour, None))

    def outline(self, pts):
        self.items.append(("smooth", pts, None, INK))

    def solid(self, pts, colour):
        """A filled and outlined shape of one tone (small parts: eyes, teeth, claws)."""
        self.items.append(("smooth", pts, colour, INK))

    def line(self, pts, colour=INK, width=LINE):
        self.items.append(("line", pts, None, colour, width))

    def bounds(self):
        xs, ys = [], []
        for it in self.items:
            pts = sample(it[1]) if it[0] == "smooth" else it[1]
            pad = LINE / 2 + 0.01 if (it[3] is not None) else 0.01
            if it[0] == "line":
                pad = it[4] / 2 + 0.01
            xs += [p[0] - pad for p in pts] + [p[0] + pad for p in pts]
            ys += [p[1] - pad for p in pts] + [p[1] + pad for p in pts]
        x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
        if self.bottom is not None:
            y0 = self.bottom
        w = math.ceil((x1 - x0) * PX)
        h = math.ceil((y1 - y0) * PX)
        return x0, y0, w, h

    def svg(self, comment):
        x0, y0, w, h = self.bounds()
        top = y0 + h / PX

        def P(p):
            return "%.1f %.1f" % ((p[0] - x0) * PX, (top - p[1]) * PX)

        lines = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d">' % (w, h, w, h),
                 "  <!-- %s -->" % comment]
        for it in self.items:
            kind, pts = it[0], it[1]
            if kind == "smooth":
                segs = catmull(pts)
                d = "M" + P(segs[0][0]) + "".join(" C" + P(c1) + " " + P(c2) + " " + P(p1) for _, c1, c2, p1 in segs) + " Z"
            elif kind == "poly":
                d = "M" + " L".join(P(p) for p in pts) + " Z"
            else:
                d = "M" + " L".join(P(p) for p in pts)
            if kind == "line":
                lines.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
                             'stroke-linejoin="round"/>' % (d, it[3], it[4] * PX))
                continue
            fill, stroke = it[2], it[3]
            attrs = 'fill="%s"' % (fill or "none")
            if stroke:
                attrs += ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, LINE * PX)
            lines.append('  <path d="%s" %s/>' % (d, attrs))
        lines.append("</svg>")
        return "\n".join(lines) + "\n", (x0 + w / PX / 2, y0 + h / PX / 2, w / PX, h / PX)


# ---------------------------------------------------------------------------------------------
# The dinosaurs. A shared upright, big-headed build; each kind changes its proportions and adds
# the feature a child knows it by (crest, big jaw, armour and club, plates, dome, feathers).

SPECIES = {
    "fujielong": dict(kind="parasaurolophus", word="purple", cry="purple_cry1",
                      base="#A77BD9", shade="#8660BD", belly="#EBDDF8", bellyShade="#D3BFEE", pattern="#7A50B0",
                      accent="#C9A6F2", accentShade="#A884DA", belly2="#FFE3EC", scarf="#FFD34D", scarfShade="#E8B52E",
                      bow="#FF7FAF", bowShade="#E0608F"),
    "bawanglong": dict(kind="tyrannosaurus", word="orange", cry="orange_cry1",
                       base="#FF9A3C", shade="#E27A20", belly="#FFE2BC", bellyShade="#F7C98F", pattern="#D0661A",
                       accent="#FFC27A", accentShade="#EFA457", belly2="#FFF3C4", scarf="#4FB8F0", scarfShade="#3596D0",
                       bow="#FF5E86", bowShade="#DC4068"),
    "jialong": dict(kind="ankylosaurus", word="yellow", cry="yellow_cry1",
                    base="#FFD24A", shade="#E9B22A", belly="#FFF3C2", bellyShade="#F7E09A", pattern="#D69A1E",
                    accent="#E8A93A", accentShade="#C98A22", belly2="#FFE6D0", scarf="#F2605A", scarfShade="#D2443F",
                    bow="#5AA8F0", bowShade="#3F8AD6"),
    "jianlong": dict(kind="stegosaurus", word="green", cry="green_cry1",
                     base="#7CCB4A", shade="#5EA835", belly="#DDF2B8", bellyShade="#C4E594", pattern="#4A9428",
                     accent="#C6E86A", accentShade="#A5CC48", belly2="#FFF0BE", scarf="#F2605A", scarfShade="#D2443F",
                     bow="#FF8FC0", bowShade="#E86FA5"),
    "zhongtoulong": dict(kind="pachycephalosaurus", word="pink", cry="pink_cry1",
                         base="#FF8FC0", shade="#E86DA3", belly="#FFE3F0", bellyShade="#FBC8DF", pattern="#DA5C95",
                         accent="#FFC4DE", accentShade="#F3A3C6", belly2="#FFF2C8", scarf="#5AC8FA", scarfShade="#3AA6DA",
                         bow="#A77BD9", bowShade="#8660BD"),
    "xunmenglong": dict(kind="velociraptor", word="blue", cry="blue_cry1",
                        base="#5AA8F0", shade="#3E88D2", belly="#D8EDFF", bellyShade="#BBDCF8", pattern="#2F6FBE",
                        accent="#8ED4FF", accentShade="#6AB8EE", belly2="#E8E2FF", scarf="#FFB03B", scarfShade="#E6921E",
                        bow="#FF8FC0", bowShade="#E86FA5"),
}


def layout(name):
    """Joint positions (skeleton space) and shape points of one dinosaur."""
    L = dict(
        hip=(0.0, 0.62), legFront=(0.12, 0.62), legBack=(-0.12, 0.64),
        shoulder=(0.24, 1.10), shoulderBack=(0.10, 1.14), armLen=0.44, armWidth=0.14,
        neck=(0.08, 1.30), eyes=(0.46, 1.72), mouth=(0.66, 1.47), mouthSize=1.0,
        tailBase=(-0.26, 0.72), tailMid=(-0.82, 0.62), tailTip=(-1.25, 0.68),
        scarf=(0.10, 1.30), bowAt=(0.10, 2.02),
    )
    L["body"] = [(0.04, 1.44), (0.30, 1.32), (0.43, 1.02), (0.38, 0.68), (0.18, 0.44), (-0.12, 0.42),
                 (-0.36, 0.58), (-0.42, 0.92), (-0.30, 1.26)]
    L["belly"] = [(0.14, 1.20), (0.31, 1.04), (0.33, 0.74), (0.18, 0.53), (0.02, 0.54), (-0.02, 0.86)]
    L["head"] = [(0.04, 2.00), (0.34, 2.04), (0.60, 1.90), (0.80, 1.72), (0.84, 1.52), (0.70, 1.36), (0.40, 1.30),
                 (0.08, 1.32), (-0.12, 1.50), (-0.12, 1.80)]
    L["cheek"] = (0.50, 1.50)
    L["leg"] = [(-0.02, 0.70), (0.22, 0.70), (0.30, 0.46), (0.22, 0.24), (0.30, 0.16), (0.42, 0.12), (0.44, 0.05),
                (0.30, 0.03), (0.00, 0.03), (-0.10, 0.07), (-0.06, 0.22), (-0.10, 0.46)]
    L["tail1"] = [(-0.14, 0.98), (-0.50, 0.84), (-0.88, 0.72), (-0.92, 0.56), (-0.70, 0.48), (-0.36, 0.48),
                  (-0.14, 0.56)]
    L["tail2"] = [(-0.78, 0.74), (-1.04, 0.70), (-1.30, 0.72), (-1.34, 0.64), (-1.06, 0.52), (-0.78, 0.50)]

    if name == "fujielong":
        # duck bill: a longer, flatter snout; the tube crest sweeps back from the head
        L["head"] = [(0.04, 1.98), (0.32, 2.02), (0.56, 1.88), (0.86, 1.68), (0.96, 1.56), (0.90, 1.42),
                     (0.60, 1.36), (0.36, 1.30), (0.06, 1.32), (-0.12, 1.50), (-0.12, 1.78)]
        L["crest"] = [(-0.02, 1.86), (-0.22, 2.12), (-0.46, 2.30), (-0.60, 2.26), (-0.52, 2.12), (-0.26, 1.90),
                      (-0.08, 1.66)]
        L["mouth"] = (0.74, 1.45)
        L["bowAt"] = (0.20, 2.04)
    elif name == "bawanglong":
        # a big head with a deep jaw, strong legs and tiny arms
        L["head"] = [(0.00, 2.06), (0.36, 2.12), (0.70, 2.00), (0.98, 1.82), (1.02, 1.56), (0.92, 1.36), (0.60, 1.26),
                     (0.24, 1.24), (-0.08, 1.30), (-0.22, 1.52), (-0.20, 1.84)]
        L["eyes"] = (0.48, 1.80)
        L["mouth"] = (0.78, 1.44)
        L["mouthSize"] = 1.15
        L["cheek"] = (0.52, 1.52)
        L["armLen"] = 0.32
        L["leg"] = scaled(L["leg"], 1.15, 1.0, 0.12, 0.03)
        L["bowAt"] = (0.06, 2.10)
    elif name == "jialong":
        # low and wide, armour bumps on the back, a club at the end of the tail
        sx = 1.22
        L["body"] = scaled(L["body"], sx, 0.88, 0.0, 0.42)
        L["belly"] = scaled(L["belly"], sx, 0.88, 0.0, 0.42)
        L["head"] = scaled(moved(L["head"], 0.12, -0.22), 0.92, 0.92, 0.3, 1.3)
        L["eyes"] = (0.60, 1.44)
        L["mouth"] = (0.78, 1.20)
        L["cheek"] = (0.62, 1.24)
        L["neck"] = (0.16, 1.10)
        L["shoulder"] = (0.30, 0.96)
        L["shoulderBack"] = (0.14, 1.00)
        L["armLen"] = 0.38
        L["scutes"] = [(-0.50, 0.84, 0.12), (-0.46, 1.04, 0.14), (-0.30, 1.20, 0.15), (-0.08, 1.28, 0.14),
                       (0.14, 1.28, 0.12)]
        L["tail1"] = [(-0.20, 0.86), (-0.56, 0.78), (-0.90, 0.66), (-0.92, 0.52), (-0.70, 0.46), (-0.36, 0.46),
                      (-0.18, 0.52)]
        L["tail2"] = [(-0.80, 0.66), (-1.00, 0.62), (-1.06, 0.54), (-0.98, 0.50), (-0.80, 0.50)]
        L["club"] = (-1.16, 0.60)
        L["scarf"] = (0.18, 1.10)
        L["bowAt"] = (0.30, 1.72)
    elif name == "jianlong":
        # plates along the back, spikes on the tail
        L["head"] = scaled(L["head"], 0.92, 0.92, 0.3, 1.3)
        L["eyes"] = (0.44, 1.66)
        L["mouth"] = (0.58, 1.46)
        L["plates"] = [(-0.46, 0.74, 0.26, 168), (-0.40, 1.00, 0.34, 145), (-0.24, 1.24, 0.36, 118),
                       (0.00, 1.38, 0.32, 92)]
        L["spikes"] = [(-1.10, 0.70, 0.26, 115), (-1.26, 0.68, 0.26, 150)]
        L["bowAt"] = (0.12, 1.90)
    elif name == "zhongtoulong":
        # the thick round dome on top of the head, with a ring of little knobs
        L["head"] = [(-0.02, 2.06), (0.20, 2.20), (0.46, 2.14), (0.62, 1.96), (0.78, 1.74), (0.82, 1.54),
                     (0.68, 1.38), (0.40, 1.30), (0.08, 1.32), (-0.14, 1.50), (-0.16, 1.82)]
        L["dome"] = [(-0.06, 2.02), (0.18, 2.18), (0.44, 2.12), (0.58, 1.96), (0.40, 1.92), (0.12, 1.90)]
        L["domeEdge"] = [(-0.06 + 0.64 * k / 16, 1.96 - 0.07 * math.sin(math.pi * k / 16)) for k in range(17)]
        L["eyes"] = (0.46, 1.68)
        L["bowAt"] = (0.66, 1.92)
    elif name == "xunmenglong":
        # slim and quick: a long snout, feathers on head, arms and tail tip, the big toe claw
        L["body"] = scaled(L["body"], 0.86, 1.0, 0.0, 0.42)
        L["belly"] = scaled(L["belly"], 0.86, 1.0, 0.0, 0.42)
        L["head"] = [(0.02, 1.94), (0.32, 1.98), (0.58, 1.86), (0.92, 1.68), (0.96, 1.56), (0.84, 1.46),
                     (0.50, 1.36), (0.10, 1.32), (-0.10, 1.48), (-0.10, 1.76)]
        L["feathers"] = [(0.00, 1.88, 0.30, 120), (-0.06, 1.80, 0.30, 148), (-0.08, 1.68, 0.26, 176)]
        L["armFeather"] = True
        L["tail1"] = [(-0.14, 0.92), (-0.50, 0.82), (-0.90, 0.76), (-0.94, 0.60), (-0.70, 0.54), (-0.36, 0.52),
                      (-0.14, 0.56)]
        L["tail2"] = [(-0.80, 0.78), (-1.10, 0.80), (-1.34, 0.84), (-1.36, 0.74), (-1.10, 0.60), (-0.80, 0.56)]
        L["tailFan"] = [(-1.24, 0.80, 0.30, 150), (-1.26, 0.74, 0.32, 180), (-1.24, 0.70, 0.28, 208)]
        L["mouth"] = (0.72, 1.48)
        L["eyes"] = (0.46, 1.70)
        L["bowAt"] = (0.22, 1.98)
    # the arm hangs down and forward; its hand is a round mitten
    a = math.radians(ARM_SETUP)
    sx, sy = L["shoulder"]
    n = L["armLen"]
    L["hand"] = (sx + n * math.cos(a), sy + n * math.sin(a))
    w, hr = L["armWidth"], L["armWidth"] * 0.68
    local = [(-0.05, 0), (0, w / 2), (n * 0.5, w * 0.42), (n - 0.06, hr * 0.9), (n + hr * 0.2, hr), (n + hr, hr * 0.2),
             (n + hr * 0.7, -hr * 0.75), (n - 0.02, -hr), (n - 0.08, -hr * 0.7), (n * 0.5, -w * 0.42), (0, -w / 2)]
    c, s_ = math.cos(a), math.sin(a)
    L["arm"] = [(sx + c * u - s_ * v, sy + s_ * u + c * v) for u, v in local]
    # the mouth sits a little inside the snout's lower edge, so its outline does not merge with it
    L["mouth"] = (L["mouth"][0] - 0.02, L["mouth"][1] + 0.04)
    # the feet stand on y = 0: the outline's outer edge touches the ground
    low = min(q[1] for q in sample(L["leg"]))
    L["leg"] = moved(L["leg"], 0, LINE / 2 - low)
    return L


ARM_SETUP = -62  # degrees: how the arms hang in the setup pose


def leaf(x, y, length, angle, width_ratio=0.45):
    """A rounded leaf shape from (x, y) out `length` at `angle` degrees (plates, feathers, spikes)."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    w = length * width_ratio / 2
    return [(x, y), (x + ux * length * 0.35 + nx * w, y + uy * length * 0.35 + ny * w),
            (x + ux * length, y + uy * length),
            (x + ux * length * 0.35 - nx * w, y + uy * length * 0.35 - ny * w)]


def spike(x, y, length, angle, width=0.12):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    return [(x + nx * width / 2, y + ny * width / 2), (x + ux * length * 0.75 + nx * width * 0.18, y + uy * length * 0.75 + ny * width * 0.18),
            (x + ux * length, y + uy * length),
            (x + ux * length * 0.75 - nx * width * 0.18, y + uy * length * 0.75 - ny * width * 0.18),
            (x - nx * width / 2, y - ny * width / 2)]


def inside_spots(shape, spots):
    return [circle(x, y, r, 32) for x, y, r in spots]


def make_pictures(name):
    """{picture name: Picture} for one dinosaur, every picture in skeleton space."""
    S, L = SPECIES[name], layout(name)
    pics = {}

    def body(pattern):
        p = Picture()
        if "scutes" in L:  # armour bumps behind the back edge, so the outline goes bumpy
            for x, y, r in L["scutes"]:
                p.surface(circle(x, y, r, 24), S["accent"], S["accentShade"])
        p.surface(L["body"], S["base"], S["shade"], light=(1, 0.6))
        belly = S["belly2"] if pattern == "tint" else S["belly"]
        p.fill(L["belly"], belly)
        p.shadow(L["belly"], S["bellyShade"] if pattern != "tint" else S["accentShade"], light=(1, 0.8), depth=0.2)
        bx = [q[0] for q in L["body"]]
        cx = (min(bx) + max(bx)) / 2
        if pattern == "spots":
            for x, y, r in [(-0.24, 1.10, 0.07), (-0.30, 0.80, 0.06), (-0.10, 1.26, 0.05), (-0.18, 0.62, 0.05)]:
                p.fill_inside(circle(cx + x, y, r, 32), S["pattern"], L["body"], smooth=False)
        elif pattern == "dots":
            for x, y, r in [(-0.22, 1.08, 0.05), (-0.30, 0.84, 0.045), (-0.08, 1.28, 0.04), (-0.16, 0.66, 0.04),
                            (-0.02, 1.12, 0.035)]:
                p.fill_inside(circle(cx + x, y, r, 32), S["belly"], L["body"], smooth=False)
        elif pattern == "stripes":
            for y in (1.22, 1.00, 0.78):
                p.fill_inside(band(cx - 0.60, y + 0.10, cx - 0.10, y - 0.02, 0.10, 0.05), S["pattern"], L["body"],
                              smooth=False)
        p.outline(L["body"])
        return p

    for pat, pic in (("plain", "body"), ("spots", "body_spots"), ("stripes", "body_stripes"), ("tint", "body_tint"),
                     ("dots", "body_dots")):
        pics[pic] = body(pat)

    def head(pattern):
        p = Picture()
        if "crest" in L:
            p.surface(L["crest"], S["accent"], S["accentShade"])
        if "feathers" in L:
            for x, y, l, a in L["feathers"]:
                p.surface(leaf(x, y, l, a, 0.6), S["pattern"], S["shade"])
        if "knobs" in L:
            for x, y in L["knobs"]:
                p.surface(circle(x, y, 0.05, 16), S["accent"], S["accentShade"])
        p.surface(L["head"], S["base"], S["shade"], light=(1, 1), shadow=0.28)
        if "dome" in L:
            p.fill_inside(sample(L["dome"]), S["accent"], L["head"], smooth=False)
            p.line(L["domeEdge"], INK, LINE)
        if pattern == "spots":
            for x, y, r in [(0.02, 1.80, 0.06), (0.16, 1.94, 0.05), (-0.04, 1.58, 0.045)]:
                p.fill_inside(circle(x, y, r, 32), S["pattern"], L["head"], smooth=False)
        elif pattern == "dots":
            for x, y, r in [(0.02, 1.80, 0.045), (0.16, 1.94, 0.04), (-0.04, 1.60, 0.035)]:
                p.fill_inside(circle(x, y, r, 32), S["belly"], L["head"], smooth=False)
        cx, cy = L["cheek"]
        p.fill(circle(cx, cy, 0.065, 24), CHEEK)
        p.outline(L["head"])
        for tx, ty in L.get("teeth", []):
            p.solid([(tx - 0.04, ty + 0.01), (tx + 0.04, ty + 0.01), (tx, ty - 0.07)], WHITE)
        return p

    for pat, pic in (("plain", "head"), ("spots", "head_spots"), ("dots", "head_dots")):
        pics[pic] = head(pat)

    leg = Picture()
    leg.surface(L["leg"], S["base"], S["shade"], light=(1, 0.5))
    if "claw" in L:
        cx, cy = L["claw"]
        leg.solid(spike(cx + 0.02, cy - 0.02, 0.16, 105, 0.08), "#F6EEDC")
    for tx in (0.34, 0.22):
        leg.fill(ellipse(L["leg"][6][0] - (0.44 - tx), 0.09, 0.05, 0.035, 0, 20), "#F6EEDC")
    ys = [q[1] for q in sample(L["leg"])]
    leg.bottom = 0.0
    pics["leg"] = leg

    arm = Picture()
    if L.get("armFeather"):
        sx, sy = L["shoulder"]
        arm.surface(leaf(sx + 0.02, sy - 0.12, 0.30, ARM_SETUP - 150, 0.7), S["pattern"], S["shade"])
    arm.surface(L["arm"], S["base"], S["shade"], light=(1, 1))
    pics["arm"] = arm

    def tail1(pattern):
        p = Picture()
        p.surface(L["tail1"], S["base"], S["shade"], light=(0.3, 1))
        if pattern == "spots":
            for x, y, r in [(-0.46, 0.70, 0.06), (-0.70, 0.62, 0.05)]:
                p.fill_inside(circle(x, y, r, 32), S["pattern"], L["tail1"], smooth=False)
        elif pattern == "dots":
            for x, y, r in [(-0.46, 0.70, 0.045), (-0.70, 0.62, 0.04)]:
                p.fill_inside(circle(x, y, r, 32), S["belly"], L["tail1"], smooth=False)
        elif pattern == "stripes":
            for x in (-0.40, -0.62, -0.82):
                p.fill_inside(band(x + 0.04, 1.0, x - 0.04, 0.40, 0.08, 0.05), S["pattern"], L["tail1"], smooth=False)
        p.outline(L["tail1"])
        return p

    for pat, pic in (("plain", "tail1"), ("spots", "tail1_spots"), ("stripes", "tail1_stripes"), ("dots", "tail1_dots")):
        pics[pic] = tail1(pat)

    t2 = Picture()
    for x, y, l, a in L.get("spikes", []):
        t2.surface(spike(x, y, l, a, 0.17), S["accent"], S["accentShade"])
    for x, y, l, a in L.get("tailFan", []):
        t2.surface(leaf(x, y, l, a, 0.6), S["pattern"], S["shade"])
    t2.surface(L["tail2"], S["base"], S["shade"], light=(0.3, 1))
    if "club" in L:
        x, y = L["club"]
        t2.surface(ellipse(x, y, 0.17, 0.14, 0, 40), S["accent"], S["accentShade"])
    pics["tail2"] = t2

    if "plates" in L:
        pl = Picture()
        for x, y, l, a in L["plates"]:
            a_ = math.radians(a)
            pl.surface(leaf(x - 0.1 * math.cos(a_), y - 0.1 * math.sin(a_), l + 0.1, a, 0.8), S["accent"],
                       S["accentShade"], light=(1, 0.4))
        pics["plates"] = pl

    # accessories: a scarf round the neck, a bow on the head
    sc = Picture()
    x, y = L["scarf"]
    knot = [(x - 0.30, y + 0.06), (x + 0.22, y + 0.04), (x + 0.30, y - 0.06), (x - 0.02, y - 0.12), (x - 0.32, y - 0.06)]
    tailp = [(x - 0.20, y - 0.04), (x - 0.08, y - 0.06), (x - 0.12, y - 0.30), (x - 0.26, y - 0.28)]
    sc.surface(tailp, S["scarf"], S["scarfShade"])
    sc.surface(knot, S["scarf"], S["scarfShade"], light=(1, 1))
    pics["scarf"] = sc

    bw = Picture()
    x, y = L["bowAt"]
    bw.surface([(x, y), (x - 0.16, y + 0.12), (x - 0.20, y - 0.02), (x - 0.12, y - 0.10)], S["bow"], S["bowShade"])
    bw.surface([(x, y), (x + 0.16, y + 0.12), (x + 0.20, y - 0.02), (x + 0.12, y - 0.10)], S["bow"], S["bowShade"])
    bw.solid(circle(x, y, 0.05, 20), S["bow"])
    pics["bow"] = bw
    return pics


def face_pictures():
    """Eyes and mouths shared by all six, drawn about their own centre (0, 0)."""
    pics = {}
    near, far = (-0.02, 0.0, 0.125, 0.14), (0.20, 0.01, 0.10, 0.12)
    e = Picture()
    for cx, cy, rx, ry in (far, near):
        e.solid(ellipse(cx, cy, rx, ry, 0, 40), WHITE)
        e.fill(ellipse(cx + rx * 0.22, cy - ry * 0.05, rx * 0.55, ry * 0.62, 0, 32), INK)
        e.fill(circle(cx + rx * 0.38, cy + ry * 0.28, rx * 0.22, 20), WHITE)
    pics["eyes_open"] = e
    c = Picture()
    for cx, cy, rx, ry in (far, near):
        arc = [(cx + rx * 0.9 * math.cos(a), cy - ry * 0.15 - ry * 0.5 * math.sin(a))
               for a in [math.pi * k / 12 for k in range(13)]]
        c.line(arc)
    pics["eyes_closed"] = c
    h = Picture()
    for cx, cy, rx, ry in (far, near):
        arc = [(cx + rx * 0.9 * math.cos(a), cy - ry * 0.35 + ry * 0.6 * math.sin(a))
               for a in [math.pi * k / 12 for k in range(13)]]
        h.line(arc)
    pics["eyes_happy"] = h

    m = Picture()
    m.line([(-0.12 + 0.24 * k / 12, -0.07 * math.sin(math.pi * k / 12)) for k in range(13)])
    pics["mouth_smile"] = m
    o = Picture()
    shape = [(-0.14, 0.04), (0.0, 0.05), (0.14, 0.04), (0.10, -0.08), (0.0, -0.13), (-0.10, -0.08)]
    o.fill(shape, "#B23A48")
    o.fill_inside(ellipse(0.0, -0.10, 0.08, 0.05, 0, 24), "#FF8A9A", shape, smooth=False)
    o.outline(shape)
    pics["mouth_open"] = o
    return pics


# ---------------------------------------------------------------------------------------------
# Bones, slots, skins.

def bone_table(name):
    L = layout(name)
    # (name, parent, world position, world rotation, length)
    def ang(a, b):
        return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))

    hx, hy = L["hip"]
    bones = [
        ("root", None, (0, 0), 0, 0),
        ("hip", "root", L["hip"], 0, 0.2),
        ("legBack", "hip", L["legBack"], -90, L["legBack"][1]),
        ("legFront", "hip", L["legFront"], -90, L["legFront"][1]),
        ("tail1", "hip", L["tailBase"], ang(L["tailBase"], L["tailMid"]), math.dist(L["tailBase"], L["tailMid"])),
        ("tail2", "tail1", L["tailMid"], ang(L["tailMid"], L["tailTip"]), math.dist(L["tailMid"], L["tailTip"])),
        ("body", "hip", L["hip"], 90, L["neck"][1] - hy),
        ("armBack", "body", L["shoulderBack"], ang(L["shoulder"], L["hand"]), math.dist(L["shoulder"], L["hand"])),
        ("armFront", "body", L["shoulder"], ang(L["shoulder"], L["hand"]), math.dist(L["shoulder"], L["hand"])),
        ("head", "body", L["neck"], 0, 0.6),
        ("eyes", "head", L["eyes"], 0, 0.1),
        ("mouth", "head", L["mouth"], 0, 0.1),
    ]
    return bones


def to_local(world, bone):
    """A point and turn in skeleton space written in a bone's space (bones are never scaled here)."""
    (px, py), rot = bone
    x, y = world[0] - px, world[1] - py
    c, s = math.cos(math.radians(-rot)), math.sin(math.radians(-rot))
    return (c * x - s * y, s * x + c * y)


def dump(v, indent=0):
    """JSON with anything short on one line (keys, attachments), nested blocks indented."""
    flat = json.dumps(v)
    if len(flat) + indent <= 110 or not isinstance(v, (dict, list)):
        return flat
    pad = " " * (indent + 1)
    if isinstance(v, dict):
        inner = (",\n").join(pad + json.dumps(k) + ": " + dump(x, indent + 1) for k, x in v.items())
        return "{\n" + inner + "\n" + " " * indent + "}"
    inner = (",\n").join(pad + dump(x, indent + 1) for x in v)
    return "[\n" + inner + "\n" + " " * indent + "]"


def r3(v):
    return round(v, 4)


def build(name):
    L = layout(name)
    S = SPECIES[name]
    folder = os.path.join(ASSETS, "Textures", "dinosaurs", name)
    os.makedirs(folder, exist_ok=True)
    shared = os.path.join(ASSETS, "Textures", "dinosaurs", "shared")
    os.makedirs(shared, exist_ok=True)

    assert (L["legFront"][1], L["legBack"][1]) == (LEG_HEIGHT["legFront"], LEG_HEIGHT["legBack"])
    table = bone_table(name)
    world = {b[0]: (b[2], b[3]) for b in table}
    bones = []
    for bname, parent, pos, rot, length in table:
        e = {"name": bname}
        if parent:
            e["parent"] = parent
            lx, ly = to_local(pos, world[parent])
            e["x"], e["y"] = r3(lx), r3(ly)
            e["rotation"] = r3((rot - world[parent][1] + 180) % 360 - 180)
        e["length"] = r3(length)
        bones.append(e)

    def attach(path, rect, bone, dx=0.0, dy=0.0):
        cx, cy, w, h = rect
        lx, ly = to_local((cx + dx, cy + dy), world[bone])
        return {"path": path, "x": r3(lx), "y": r3(ly), "rotation": r3(-world[bone][1]), "width": r3(w), "height": r3(h)}

    rects = {}
    for pic_name, pic in make_pictures(name).items():
        text, rect = pic.svg("%s (%s): %s, drawn facing right" % (name, S["kind"], pic_name))
        with open(os.path.join(folder, pic_name + ".svg"), "w") as f:
            f.write(text)
        rects[pic_name] = ("Textures/dinosaurs/%s/%s.svg" % (name, pic_name), rect)
    for pic_name, pic in face_pictures().items():
        text, rect = pic.svg("dinosaur face part: %s" % pic_name)
        with open(os.path.join(shared, pic_name + ".svg"), "w") as f:
            f.write(text)
        rects[pic_name] = ("Textures/dinosaurs/shared/%s.svg" % pic_name, rect)

    back_dx = L["legBack"][0] - L["legFront"][0]
    back_dy = 0.0
    arm_dx = L["shoulderBack"][0] - L["shoulder"][0]
    arm_dy = L["shoulderBack"][1] - L["shoulder"][1]

    def pic(n, bone, dx=0.0, dy=0.0):
        return attach(rects[n][0], rects[n][1], bone, dx, dy)

    def face(n, bone, at, size=1.0):
        path, (cx, cy, w, h) = rects[n]
        return attach(path, (cx * size, cy * size, w * size, h * size), bone, at[0], at[1])


    # slots, back to front; the far limbs share the near limbs' pictures, a little darker
    slots = [("tail2", "tail2", "tail2", None), ("tail1", "tail1", "tail1", None),
             ("legBack", "legBack", "leg", "#C9C3CF"), ("armBack", "armBack", "arm", "#C9C3CF")]
    if "plates" in L:
        slots.append(("plates", "body", "plates", None))
    slots += [("body", "body", "body", None), ("legFront", "legFront", "leg", None),
              ("scarf", "body", "scarf", None), ("head", "head", "head", None), ("bow", "head", "bow", None),
              ("eyes", "eyes", "eyes_open", None), ("mouth", "mouth", "mouth_smile", None),
              ("armFront", "armFront", "arm", None)]
    slot_json = []
    for sname, bone, att, col in slots:
        e = {"name": sname, "bone": bone}
        if sname not in ("scarf", "bow"):
            e["attachment"] = att
        if col:
            e["color"] = col
        slot_json.append(e)

    default = {
        "tail2": {"tail2": pic("tail2", "tail2")},
        "tail1": {"tail1": pic("tail1", "tail1")},
        "legBack": {"leg": pic("leg", "legBack", back_dx, back_dy + (L["legBack"][1] - L["legFront"][1]) * 0)},
        "armBack": {"arm": pic("arm", "armBack", arm_dx, arm_dy)},
        "body": {"body": pic("body", "body")},
        "legFront": {"leg": pic("leg", "legFront")},
        "head": {"head": pic("head", "head")},
        "eyes": {n: face(n, "eyes", L["eyes"]) for n in ("eyes_open", "eyes_closed", "eyes_happy")},
        "mouth": {n: face(n, "mouth", L["mouth"], L["mouthSize"]) for n in ("mouth_smile", "mouth_open")},
        "armFront": {"arm": pic("arm", "armFront")},
    }
    if "plates" in L:
        default["plates"] = {"plates": pic("plates", "body")}

    def swap(slot, att, picture, bone):
        return {slot: {att: pic(picture, bone)}}

    skins = {"default": default, "1": {}}
    skins["2"] = {**swap("body", "body", "body_spots", "body"), **swap("head", "head", "head_spots", "head"),
                  **swap("tail1", "tail1", "tail1_spots", "tail1")}
    skins["3"] = {**swap("body", "body", "body_stripes", "body"), **swap("tail1", "tail1", "tail1_stripes", "tail1")}
    skins["4"] = {**swap("body", "body", "body_tint", "body"), "scarf": {"scarf": pic("scarf", "body")}}
    skins["5"] = {**swap("body", "body", "body_dots", "body"), **swap("head", "head", "head_dots", "head"),
                  **swap("tail1", "tail1", "tail1_dots", "tail1"), "bow": {"bow": pic("bow", "head")}}
    data = {"bones": bones, "slots": slot_json, "skins": skins, "animations": animations(name)}
    # the accessory slots name their picture as the setup attachment, which the skins without it
    # simply do not have, so they show nothing there
    for e in data["slots"]:
        if e["name"] in ("scarf", "bow"):
            e["attachment"] = e["name"]
    out = os.path.join(ASSETS, "Animations", "dinosaurs", name + ".json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        f.write(dump(data) + "\n")


# ---------------------------------------------------------------------------------------------
# Animations. Angles are added to the setup turn, moves to the setup place (in the parent's space).

EASE = [0.42, 0, 0.58, 1]
# height of each leg's joint above the feet (the same on all six)
LEG_HEIGHT = {"legFront": 0.62, "legBack": 0.64}


def keys(pairs, kind):
    out = []
    for p in pairs:
        if kind == "rotate":
            k = {"time": r3(p[0]), "angle": r3(p[1])}
        else:
            k = {"time": r3(p[0]), "x": r3(p[1]), "y": r3(p[2])}
        k["curve"] = EASE
        out.append(k)
    del out[-1]["curve"]
    return out


def wave(amp, period, duration, phase=0.0, offset=0.0, steps=8):
    """Sine keys (time, angle) over `duration`, `steps` a period, seamless when duration is whole periods."""
    n = int(round(duration / period * steps))
    return [(duration * k / n, offset + amp * math.sin(2 * math.pi * (duration * k / n) / period + phase)) for k in range(n + 1)]


class Anim:
    def __init__(self, duration):
        self.d = duration
        self.bones = {}
        self.slots = {}

    def rot(self, bone, pairs, linear=False):
        k = keys(pairs, "rotate")
        if linear:
            for e in k:
                e.pop("curve", None)
        self.bones.setdefault(bone, {})["rotate"] = k
        return self

    def move(self, bone, triples):
        self.bones.setdefault(bone, {})["translate"] = keys(triples, "translate")
        return self

    def hop(self, pairs):
        """The hip's height over time. Below its rest height the legs shorten by as much, so the feet
        stay on the ground in a crouch instead of sinking into it."""
        self.move("hip", [(t, 0, dy) for t, dy in pairs])
        for leg, h in LEG_HEIGHT.items():
            self.scale(leg, [(t, (h + min(dy, 0)) / h, 1) for t, dy in pairs])
        return self

    def scale(self, bone, triples):
        self.bones.setdefault(bone, {})["scale"] = keys(triples, "scale")
        return self

    def show(self, slot, pairs):
        self.slots.setdefault(slot, {})["attachment"] = [{"time": r3(t), "name": n} for t, n in pairs]
        return self

    def json(self):
        j = {"duration": self.d, "bones": self.bones}
        if self.slots:
            j["slots"] = self.slots
        return j


def face(a, eyes, mouth, blinks=()):
    ev = [(0, eyes)]
    for t in blinks:
        ev += [(t, "eyes_closed"), (t + 0.12, eyes)]
    a.show("eyes", ev)
    a.show("mouth", [(0, mouth)])
    return a


def breathe(d=2.4):
    a = Anim(d)
    h = d / 2
    a.scale("body", [(0, 1, 1), (h, 1.035, 0.985), (d, 1, 1)])
    a.rot("head", [(0, 0), (h, 2.5), (d, 0)])
    a.rot("armFront", [(0, 0), (h, -5), (d, 0)])
    a.rot("armBack", [(0, 0), (h, -4), (d, 0)])
    a.rot("tail1", [(0, 0), (h, 3), (d, 0)])
    a.rot("tail2", [(0, 0), (h, 5), (d, 0)])
    return face(a, "eyes_open", "mouth_smile", [d * 0.62])


def look():
    d = 3.2
    a = Anim(d)
    a.rot("head", [(0, 0), (0.6, 7), (1.4, 7), (2.0, -4), (2.6, -4), (3.2, 0)])
    a.move("eyes", [(0, 0, 0), (0.5, 0.025, 0.02), (1.4, 0.025, 0.02), (1.8, -0.035, 0), (2.6, -0.035, 0), (3.2, 0, 0)])
    a.rot("body", [(0, 0), (0.6, 3), (1.4, 3), (2.0, -2), (2.6, -2), (3.2, 0)])
    a.rot("tail1", [(0, 0), (1.0, 4), (2.2, -3), (3.2, 0)])
    a.rot("tail2", [(0, 0), (1.1, 6), (2.3, -4), (3.2, 0)])
    a.scale("body", [(0, 1, 1), (1.6, 1.03, 0.99), (3.2, 1, 1)])
    return face(a, "eyes_open", "mouth_smile", [1.6])


def waving():
    d = 1.6
    a = Anim(d)
    a.rot("armFront", [(0, 78), (0.4, 98), (0.8, 60), (1.2, 98), (1.6, 78)])
    a.rot("armBack", [(0, 0), (0.8, -6), (1.6, 0)])
    a.rot("body", [(0, 0), (0.4, -3), (0.8, 0), (1.2, -3), (1.6, 0)])
    a.rot("head", [(0, 0), (0.4, 5), (0.8, 0), (1.2, 5), (1.6, 0)])
    a.rot("tail1", wave(6, 0.8, d))
    a.rot("tail2", wave(9, 0.8, d, -0.8))
    return face(a, "eyes_open", "mouth_open", [1.0])


def tailwag():
    d = 1.2
    a = Anim(d)
    a.rot("tail1", wave(14, 0.6, d))
    a.rot("tail2", wave(20, 0.6, d, -1.0))
    a.rot("hip", wave(2, 1.2, d))
    a.rot("body", wave(-2, 1.2, d))
    a.rot("head", wave(3, 1.2, d, 0.5))
    a.scale("body", [(0, 1, 1), (0.6, 1.02, 0.99), (1.2, 1, 1)])
    return face(a, "eyes_happy", "mouth_smile")


def help_anim():
    d = 1.0
    a = Anim(d)
    a.hop([(0, 0), (0.12, -0.06), (0.32, 0.28), (0.5, 0.32), (0.74, 0), (0.86, -0.05), (1.0, 0)])
    a.scale("body", [(0, 1, 1), (0.12, 0.93, 1.05), (0.32, 1.06, 0.96), (0.7, 1, 1), (0.86, 0.94, 1.04), (1.0, 1, 1)])
    a.rot("armFront", [(0, 80), (0.25, 100), (0.5, 56), (0.75, 100), (1.0, 80)])
    a.rot("armBack", [(0, 84), (0.25, 60), (0.5, 104), (0.75, 60), (1.0, 84)])
    a.rot("legFront", [(0, 0), (0.12, 0), (0.34, 18), (0.56, 18), (0.74, 0), (1.0, 0)])
    a.rot("legBack", [(0, 0), (0.12, 0), (0.34, -12), (0.56, -12), (0.74, 0), (1.0, 0)])
    a.rot("tail1", [(0, 0), (0.32, -10), (0.62, 8), (1.0, 0)])
    a.rot("tail2", [(0, 0), (0.36, -14), (0.68, 10), (1.0, 0)])
    a.rot("head", [(0, 0), (0.32, 7), (0.74, 0), (1.0, 0)])
    return face(a, "eyes_open", "mouth_open")


HANG = dict(armFront=92, armBack=102, legFront=12, legBack=-6)


def jump():
    d = 0.8
    a = Anim(d)
    a.hop([(0, 0), (0.16, -0.1), (0.4, 0.22), (0.8, 0)])
    a.scale("body", [(0, 1, 1), (0.16, 0.9, 1.06), (0.4, 1.07, 0.95), (0.8, 1, 1)])
    a.rot("armFront", [(0, 0), (0.16, -15), (0.4, 100), (0.8, HANG["armFront"])])
    a.rot("armBack", [(0, 0), (0.16, -12), (0.4, 106), (0.8, HANG["armBack"])])
    a.rot("legFront", [(0, 0), (0.16, 0), (0.4, 25), (0.8, HANG["legFront"])])
    a.rot("legBack", [(0, 0), (0.16, 0), (0.4, -15), (0.8, HANG["legBack"])])
    a.rot("body", [(0, 0), (0.16, -6), (0.4, 4), (0.8, 0)])
    a.rot("tail1", [(0, 0), (0.16, 6), (0.4, -16), (0.8, 0)])
    a.rot("tail2", [(0, 0), (0.2, 8), (0.45, -20), (0.8, 0)])
    a.show("eyes", [(0, "eyes_open"), (0.16, "eyes_closed"), (0.3, "eyes_open"), (0.6, "eyes_happy")])
    a.show("mouth", [(0, "mouth_smile"), (0.3, "mouth_open")])
    return a


def rescue():
    d = 1.2
    a = Anim(d)
    a.rot("armFront", [(0, HANG["armFront"]), (0.6, HANG["armFront"] - 6), (1.2, HANG["armFront"])])
    a.rot("armBack", [(0, HANG["armBack"]), (0.6, HANG["armBack"] + 5), (1.2, HANG["armBack"])])
    a.rot("legFront", [(0, HANG["legFront"]), (0.6, -8), (1.2, HANG["legFront"])])
    a.rot("legBack", [(0, HANG["legBack"]), (0.6, 12), (1.2, HANG["legBack"])])
    a.rot("body", wave(3, 1.2, d))
    a.rot("head", wave(4, 1.2, d, 0.6))
    a.rot("tail1", wave(8, 0.6, d))
    a.rot("tail2", wave(12, 0.6, d, -0.9))
    return face(a, "eyes_happy", "mouth_open")


def hold():
    d = 1.0
    a = Anim(d)
    a.rot("armFront", [(0, 75), (0.5, 68), (1.0, 75)])
    a.rot("armBack", [(0, 85), (0.5, 92), (1.0, 85)])
    a.rot("legFront", [(0, 35), (0.5, 30), (1.0, 35)])
    a.rot("legBack", [(0, 25), (0.5, 30), (1.0, 25)])
    a.rot("body", [(0, -6), (0.5, -3), (1.0, -6)])
    a.rot("head", [(0, 4), (0.5, 1), (1.0, 4)])
    a.rot("tail1", wave(6, 1.0, d))
    a.rot("tail2", wave(9, 1.0, d, -0.8))
    return face(a, "eyes_open", "mouth_smile", [0.55])


def thanks():
    d = 1.4
    a = Anim(d)
    a.rot("body", [(0, 0), (0.35, -18), (0.7, -18), (1.0, 0), (1.4, 0)])
    a.rot("head", [(0, 0), (0.35, -14), (0.7, -14), (1.0, 4), (1.4, 0)])
    a.rot("armFront", [(0, 0), (0.35, 25), (0.7, 25), (0.95, 78), (1.15, 98), (1.4, 78)])
    a.rot("armBack", [(0, 0), (0.35, 20), (0.7, 20), (1.4, 0)])
    a.rot("tail1", [(0, 0), (0.35, 10), (0.7, 10), (1.0, -6), (1.4, 0)])
    a.show("eyes", [(0, "eyes_open"), (0.2, "eyes_happy"), (0.85, "eyes_open")])
    a.show("mouth", [(0, "mouth_smile"), (0.9, "mouth_open")])
    return a


def happy_jump(d=1.0):
    a = Anim(d)
    s = d / 1.0
    a.hop([(0, 0), (0.15 * s, -0.08), (0.45 * s, 0.45), (0.78 * s, 0), (0.88 * s, -0.05), (d, 0)])
    a.scale("body", [(0, 1, 1), (0.15 * s, 0.9, 1.06), (0.45 * s, 1.06, 0.96), (0.78 * s, 1, 1), (0.88 * s, 0.93, 1.05),
                     (d, 1, 1)])
    a.rot("armFront", [(0, 0), (0.15 * s, -10), (0.45 * s, 100), (0.78 * s, 45), (d, 0)])
    a.rot("armBack", [(0, 0), (0.15 * s, -8), (0.45 * s, 104), (0.78 * s, 40), (d, 0)])
    a.rot("legFront", [(0, 0), (0.15 * s, 0), (0.45 * s, 28), (0.78 * s, 0), (d, 0)])
    a.rot("legBack", [(0, 0), (0.15 * s, 0), (0.45 * s, -18), (0.78 * s, 0), (d, 0)])
    a.rot("tail1", [(0, 0), (0.15 * s, 8), (0.45 * s, -18), (0.78 * s, 6), (d, 0)])
    a.rot("tail2", [(0, 0), (0.2 * s, 10), (0.5 * s, -22), (0.82 * s, 8), (d, 0)])
    a.rot("head", [(0, 0), (0.15 * s, -6), (0.45 * s, 8), (d, 0)])
    return face(a, "eyes_happy", "mouth_open")


def happy_loop():
    d = 1.2
    a = Anim(d)
    a.hop([(0, 0), (0.3, 0.1), (0.6, 0), (0.9, 0.1), (1.2, 0)])
    a.scale("body", [(0, 0.96, 1.03), (0.3, 1.03, 0.98), (0.6, 0.96, 1.03), (0.9, 1.03, 0.98), (1.2, 0.96, 1.03)])
    a.rot("armFront", [(0, 96), (0.3, 64), (0.6, 96), (0.9, 64), (1.2, 96)])
    a.rot("armBack", [(0, 66), (0.3, 100), (0.6, 66), (0.9, 100), (1.2, 66)])
    a.rot("body", wave(4, 1.2, d))
    a.rot("head", wave(6, 1.2, d, 0.5))
    a.rot("tail1", wave(12, 0.6, d))
    a.rot("tail2", wave(18, 0.6, d, -1.0))
    return face(a, "eyes_happy", "mouth_open")


def appear():
    """The island select: the dinosaur pops up out of its island."""
    d = 0.6
    a = Anim(d)
    # it starts all but invisible: the island select holds each dinosaur on this first pose until
    # its turn to appear comes
    a.scale("root", [(0, 0.02, 0.02), (0.3, 1.12, 1.12), (0.45, 0.95, 0.95), (0.6, 1, 1)])
    return face(a, "eyes_happy", "mouth_open")


def blink_breath():
    """The island select's breath with a blink: it gets 0.833 s before breathing starts over, so
    the blink comes early and the pose is back at rest by the end."""
    d = 0.833
    a = Anim(d)
    h = d / 2
    a.scale("body", [(0, 1, 1), (h, 1.02, 0.99), (d, 1, 1)])
    a.rot("head", [(0, 0), (h, 1.5), (d, 0)])
    a.rot("tail2", [(0, 0), (h, 3), (d, 0)])
    return face(a, "eyes_open", "mouth_smile", [0.3])


def long_idle(first):
    # the island select gives a long idle 1.667 s before the dinosaur breathes again
    d = 1.667
    a = tailwag() if first else waving()
    b = Anim(d)
    for bone, ch in a.bones.items():
        for kind, ks in ch.items():
            period = a.d
            rep = []
            for r in range(int(round(d / period))):
                for i, k in enumerate(ks):
                    if r > 0 and i == 0:
                        continue
                    k2 = dict(k)
                    k2["time"] = r3(k["time"] + r * period)
                    if "curve" not in k2 and i == len(ks) - 1 and r < int(round(d / period)) - 1:
                        k2["curve"] = EASE
                    rep.append(k2)
            b.bones.setdefault(bone, {})[kind] = rep
    b.slots = a.slots
    return b


def animations(name):
    anims = {
        "idle01_breathe": breathe(),
        "idle02_look": look(),
        "idle03_wavinghands": waving(),
        "idle04_tailwag": tailwag(),
        "help": help_anim(),
        "jump": jump(),
        "idle07_rescue": rescue(),
        "idle08_hold sth": hold(),
        "thanks": thanks(),
        "1happy2": happy_jump(),
        "1happy": happy_loop(),
        # the island select's names for the same moods
        "chuxian": appear(),
        "huxi": breathe(2.0),
        "huxizhayan": blink_breath(),
        "changshijiandaiji1": long_idle(True),
        "changshijiandaiji2": long_idle(False),
        "dianjixiaoguo": happy_jump(0.8),
    }
    anims["huxi"].slots["eyes"]["attachment"] = [{"time": 0, "name": "eyes_open"}]
    return {k: v.json() for k, v in anims.items()}


# ---------------------------------------------------------------------------------------------
# Templates: one waiting dinosaur per island.


def template(name):
    S, L = SPECIES[name], layout(name)
    body = sample(L["body"])
    head = sample(L["head"])
    xs = [p[0] for p in body + head]
    ys = [p[1] for p in body + head] + [0.0]
    x0, x1 = min(xs), max(xs)
    y0, y1 = 0.0, max(ys)
    t = {
        "name": name,
        "tag": "Helper",
        "layer": 0,
        "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/dinosaurs/" + name, "initialSkinName": "1",
             "animationName": "idle01_breathe", "loop": True, "defaultMix": 0.15, "sortingOrder": 10},
            {"type": "dragonHelpControl2", "jumpForce": [2, 0, 0], "audioName": "dino_yay1",
             # the camera comes closer for a rescue, but not so close the tool and the dinosaur
             # under the helicopter leave the picture
             "cameraDistance": -9,
             "mThanklocalPosition": [[0, 2.4, 0]]},
            {"type": "dragonAnimation",
             "animation1Random": {"animationNames": ["idle01_breathe", "idle02_look"], "playTimeMin": 3, "playTimeMax": 6},
             "animation2Random": {"animationNames": ["idle03_wavinghands", "idle04_tailwag"], "playTimeMin": 3,
                                  "playTimeMax": 5},
             "helpJump": ["jump", "idle07_rescue"], "idleAnimation": "help", "jumpAnimation": "jump",
             "absorbAnimation": "idle03_wavinghands", "isAnimation": True},
            # a trigger: taps find it (queries see triggers), the helicopter flies through it, and it
            # adds nothing to the helicopter's body once the dinosaur rides along
            {"type": "BoxCollider2D", "isTrigger": True, "size": [r3(x1 - x0), r3(y1 - y0)],
             "offset": [r3((x0 + x1) / 2), r3((y0 + y1) / 2)]},
        ],
        "children": [
            # where the helicopter hovers for the rescue: high enough that a let-down ladder or
            # rope ends just above the feet and the beam has room
            {"name": "savePoint", "position": [0, 4.7, 0]},
            # the cry is heard only while the helicopter is near; on the ignore-raycast layer so
            # this wide zone never takes a tap meant for the dinosaur or anything behind it
            {"name": "CryZone", "layer": 2, "position": [0, 1, 0],
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [8, 6]},
                            {"type": "dragonVolume", "audioName": S["cry"]}]},
        ],
    }
    out = os.path.join(ASSETS, "Prefabs", "dinosaur-%s.json" % name)
    with open(out, "w") as f:
        f.write(dump(t) + "\n")


def sandbox():
    """Scenes/sandbox/dinosaurs: all six side by side, each in a different mood, skin and facing."""
    shows = [  # (name, skin, animation, turned to face left)
        ("fujielong", "1", "idle01_breathe", False), ("bawanglong", "2", "help", False),
        ("jialong", "3", "idle03_wavinghands", False), ("jianlong", "4", "idle04_tailwag", False),
        ("zhongtoulong", "5", "1happy", False), ("xunmenglong", "1", "idle07_rescue", True),
        ("fujielong", "3", "jump", False), ("bawanglong", "4", "idle02_look", True),
        ("jialong", "5", "idle08_hold sth", False), ("jianlong", "2", "thanks", False),
        ("zhongtoulong", "1", "1happy2", False), ("xunmenglong", "4", "help", False),
    ]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.6,
                         "backgroundColor": "#D9F2FF"}]},
    ]
    for i, (n, skin, anim, left) in enumerate(shows):
        row, col = divmod(i, 6)
        o = {"name": "%s_%d" % (n, i + 1), "position": [r3(-8.0 + 3.2 * col + (-0.2 if left else 0.2)), 1.0 - 4.8 * row, 0],
             "components": [{"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/dinosaurs/" + n,
                             "initialSkinName": skin, "animationName": anim, "loop": True}]}
        if left:
            o["rotation"] = [0, 180, 0]
        objects.append(o)
    out = os.path.join(ASSETS, "Scenes", "sandbox", "dinosaurs.json")
    with open(out, "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in objects))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    for n in SPECIES:
        build(n)
        template(n)
    sandbox()
