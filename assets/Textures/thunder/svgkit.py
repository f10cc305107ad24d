"""Drawing helpers for the storm island's generators (make_thunder.py, ../wind/make_wind.py,
../islands/ex2/make_ex2.py): smooth outlines, two-tone shapes with one outline weight, eyes, and
skeleton files whose attachments are cut out around their own pictures.

Everything is drawn in world units (y up) and written at 100 px to the unit.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
PX = 100.0
LINE = 0.06
INK = "#3A2E3F"
WHITE = "#FFFFFF"
CHEEK = "#FF9FB0"
ZAP = "#FFE14D"
ZAP_DEEP = "#FFC21A"


def catmull(points, per_seg=14):
    """A smooth closed curve through `points`, sampled."""
    n = len(points)
    out = []
    for i in range(n):
        p_1, p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p0[0] + (p1[0] - p_1[0]) / 6, p0[1] + (p1[1] - p_1[1]) / 6)
        c2 = (p1[0] - (p2[0] - p0[0]) / 6, p1[1] - (p2[1] - p0[1]) / 6)
        for k in range(per_seg):
            t = k / per_seg
            u = 1 - t
            out.append((u ** 3 * p0[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p1[0],
                        u ** 3 * p0[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p1[1]))
    return out


def ellipse(cx, cy, rx, ry, rot=0.0, n=40):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + c * x - s * y, cy + s * x + c * y))
    return pts


def below(poly, y0, slope=0.0, x0=0.0):
    """The part of `poly` under the line y = y0 + slope * (x - x0)."""
    def side(p):
        return (y0 + slope * (p[0] - x0)) - p[1]

    out = []
    for i in range(len(poly)):
        p, q = poly[i - 1], poly[i]
        sp, sq = side(p), side(q)
        if sq >= 0:
            if sp < 0:
                t = sp / (sp - sq)
                out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
            out.append(q)
        elif sp >= 0:
            t = sp / (sp - sq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out


def darker(hex_colour, f=0.82):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


def lighter(hex_colour, f=0.35):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r + (255 - r) * f), int(g + (255 - g) * f), int(b + (255 - b) * f))


def cloud_circles(w, h, bumps=5):
    """Circles that make a cartoon cloud w x h round the origin: a row of round bumps on top of a
    flat-bottomed body."""
    out = []
    r_base = h * 0.32
    for k in range(bumps):
        t = (k + 0.5) / bumps
        x = -w / 2 + r_base + (w - 2 * r_base) * t
        r = r_base * (1.0 + 0.55 * math.sin(math.pi * t) + 0.12 * math.sin(2.7 * k))
        out.append((x, -h / 2 + r_base + (r - r_base) * 0.6 + r * 0.35, r))
    # the body along the bottom
    n = max(2, bumps - 1)
    for k in range(n):
        x = -w / 2 + r_base + (w - 2 * r_base) * k / (n - 1)
        out.append((x, -h / 2 + r_base, r_base))
    return out


def puffs(cx, cy, w, h, bumps=5, seed=0.0):
    """A cartoon cloud outline: a flat-ish bottom and round bumps on top, w x h around (cx, cy)."""
    pts = []
    for k in range(bumps):
        t = (k + 0.5) / bumps
        x = cx - w / 2 + w * t
        lift = math.sin(math.pi * t) * 0.55 + 0.45 + 0.08 * math.sin(3.1 * k + seed)
        pts.append((x, cy - h / 2 + h * lift))
        if k < bumps - 1:
            pts.append((cx - w / 2 + w * (k + 1) / bumps, cy - h / 2 + h * lift * 0.78))
    right = [(cx + w / 2, cy - h * 0.05), (cx + w * 0.42, cy - h / 2), (cx, cy - h * 0.52), (cx - w * 0.42, cy - h / 2),
             (cx - w / 2, cy - h * 0.05)]
    return catmull(pts + right, 10)


def zigzag(x0, y0, x1, y1, steps=5, amp=0.25, width=0.35):
    """A bolt from (x0, y0) to (x1, y1) as a filled zigzag band."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    centre = []
    for k in range(steps + 1):
        t = k / steps
        off = (amp if k % 2 else -amp) if 0 < k < steps else 0
        centre.append((x0 + dx * t + nx * off, y0 + dy * t + ny * off))
    left, right = [], []
    for k, (x, y) in enumerate(centre):
        w = width * (1 - 0.75 * k / steps) / 2
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    return left + list(reversed(right))


class Part:
    """One picture: filled shapes (each optionally outlined) and lines, in units."""

    def __init__(self):
        self.items = []

    def shape(self, poly, fill, outline=True, shadow=None, opacity=None):
        self.items.append(("fill", poly, fill, opacity))
        if shadow is not None:
            sh = below(poly, shadow[0], shadow[1] if len(shadow) > 1 else 0.0, shadow[2] if len(shadow) > 2 else 0.0)
            if len(sh) >= 3:
                self.items.append(("fill", sh, darker(fill), opacity))
        if outline:
            self.items.append(("stroke", poly, None, None))
        return self

    def fill(self, poly, colour, opacity=None):
        self.items.append(("fill", poly, colour, opacity))
        return self

    def eye(self, cx, cy, r, look=(0.2, 0.0)):
        self.shape(ellipse(cx, cy, r, r * 1.1), WHITE)
        pr = r * 0.55
        px, py = cx + look[0] * r, cy + look[1] * r
        self.fill(ellipse(px, py, pr, pr * 1.1), INK)
        self.fill(ellipse(px + pr * 0.35, py + pr * 0.4, pr * 0.35, pr * 0.35), WHITE)
        return self

    def blob(self, circles, fill, shadow_y=None):
        """Overlapping circles (cx, cy, r) as one shape with one outline round the outside: the
        outlines go first at twice the weight, the fills over them hide the inner halves."""
        polys = [ellipse(cx, cy, r, r, 0, 48) for cx, cy, r in circles]
        for poly in polys:
            self.items.append(("ring", poly, 2 * LINE, None))
        for poly in polys:
            self.items.append(("fill", poly, fill, None))
        if shadow_y is not None:
            for poly in polys:
                sh = below(poly, shadow_y)
                if len(sh) >= 3:
                    self.items.append(("fill", sh, darker(fill, 0.88), None))
        return self

    def line(self, pts, width=None):
        self.items.append(("line", pts, width, None))
        return self

    def smile(self, cx, cy, w, h):
        return self.line([(cx - w / 2 + w * k / 10, cy - h * math.sin(math.pi * k / 10)) for k in range(11)])

    def frown(self, cx, cy, w, h):
        return self.line([(cx - w / 2 + w * k / 10, cy + h * math.sin(math.pi * k / 10)) for k in range(11)])

    def bounds(self):
        xs = [x for _, poly, _, _ in self.items for x, _ in poly]
        ys = [y for _, poly, _, _ in self.items for _, y in poly]
        m = LINE
        return min(xs) - m, min(ys) - m, max(xs) + m, max(ys) + m

    def write(self, path, note):
        x0, y0, x1, y1 = self.bounds()
        w, h = (x1 - x0) * PX, (y1 - y0) * PX

        def pt(p):
            return "%.1f %.1f" % ((p[0] - x0) * PX, (y1 - p[1]) * PX)

        out = ['<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %.0f %.0f" width="%.0f" height="%.0f">'
               % (math.ceil(w), math.ceil(h), math.ceil(w), math.ceil(h)),
               "  <!-- %s -->" % note]
        for kind, poly, fill, opacity in self.items:
            d = "M" + " L".join(pt(p) for p in poly)
            if kind == "fill":
                op = ' fill-opacity="%.2f"' % opacity if opacity is not None else ""
                out.append('  <path d="%s Z" fill="%s"%s/>' % (d, fill, op))
            elif kind == "ring":
                out.append('  <path d="%s Z" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (d, INK, INK, fill * PX))
            elif kind == "stroke":
                out.append('  <path d="%s Z" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                           % (d, INK, LINE * PX))
            else:
                width = fill if fill else LINE
                out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
                           'stroke-linejoin="round"/>' % (d, INK, width * PX))
        out.append("</svg>")
        full = os.path.join(ASSETS, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("\n".join(out) + "\n")
        return x0, y0, x1, y1


def write_sprite(part, path, note):
    """Writes a picture and returns (width, height, pivot x, pivot y) for a SpriteRenderer whose
    origin is the drawing's (0, 0)."""
    x0, y0, x1, y1 = part.write(path, note)
    return (round(x1 - x0, 4), round(y1 - y0, 4), round((0 - x0) / (x1 - x0), 4), round((0 - y0) / (y1 - y0), 4))


class Skeleton:
    def __init__(self, family, name):
        self.family = family
        self.name = name
        self.bones = [{"name": "root", "length": 0}]
        self.world = {"root": (0.0, 0.0)}
        self.slots = []
        self.skin = {}
        self.animations = {}

    def bone(self, name, parent, at, length=0.3, rotation=0):
        px, py = self.world[parent]
        self.bones.append({"name": name, "parent": parent, "x": round(at[0] - px, 4), "y": round(at[1] - py, 4),
                           "rotation": rotation, "length": length})
        self.world[name] = at

    def attach(self, slot, bone, name, part, note, setup=True, color=None):
        """Writes the picture and hangs it on `bone` (unrotated) as attachment `name` of `slot`."""
        path = "Textures/%s/%s/%s.svg" % (self.family, self.name, name)
        x0, y0, x1, y1 = part.write(path, note)
        bx, by = self.world[bone]
        if slot not in [s["name"] for s in self.slots]:
            s = {"name": slot, "bone": bone}
            if setup:
                s["attachment"] = name
            if color:
                s["color"] = color
            self.slots.append(s)
        self.skin.setdefault(slot, {})[name] = {
            "path": path, "x": round((x0 + x1) / 2 - bx, 4), "y": round((y0 + y1) / 2 - by, 4),
            "width": round(x1 - x0, 4), "height": round(y1 - y0, 4)}

    def write(self):
        data = {"bones": self.bones, "slots": self.slots, "skins": {"default": self.skin},
                "animations": self.animations}
        folder = os.path.join(ASSETS, "Animations", self.family)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, self.name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


EASE = [0.42, 0, 0.58, 1]


def keys(times, values, key):
    return [{"time": t, key: v, "curve": EASE} for t, v in zip(times, values)]


def rot(times, angles):
    return keys(times, angles, "angle")


def move(times, pts):
    return [{"time": t, "x": x, "y": y, "curve": EASE} for t, (x, y) in zip(times, pts)]


def scl(times, pts):
    return [{"time": t, "x": x, "y": y, "curve": EASE} for t, (x, y) in zip(times, pts)]


def colour(times, rgba):
    return [{"time": t, "color": list(c)} for t, c in zip(times, rgba)]


def show(*timed):
    """An attachment timeline: (time, name or None) pairs."""
    return [{"time": t, "name": n} for t, n in timed]
