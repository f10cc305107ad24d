#!/usr/bin/env python3
"""Writes the sea creatures' pictures (assets/Textures/sea/<animal>/*.svg), their skeleton files
(assets/Animations/sea/<animal>.json) and the pufferfish's animator (assets/Animations/sea/
hetun_controller.json).

Run from anywhere: python3 assets/Textures/sea/make_sea.py

Every part is drawn in its skeleton's own space (units, y up, facing right unless noted) and cut out
around itself, so the picture, its attachment rectangle and its bone agree. Pictures are 100 px to
the unit, with one outline weight (6 px) everywhere; each surface has a base tone and a soft shadow
(the lower part of the shape, cut off along a line) and the animals get white eyes with a shine.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = os.path.join(ASSETS, "Animations", "sea")
PX = 100.0
LINE = 0.06
INK = "#3A2E3F"
WHITE = "#FFFFFF"
CHEEK = "#FF9FB0"
SEA_TOP, SEA_DEEP = "#2E9BD6", "#1B6FA8"

# ---------------------------------------------------------------------------------------------
# Geometry


def catmull(points, per_seg=16):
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
    """The part of `poly` under the line y = y0 + slope * (x - x0) (Sutherland-Hodgman, one edge)."""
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


def mirror_x(poly):
    return [(-x, y) for x, y in reversed(poly)]


def darker(hex_colour, f=0.82):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * f), int(g * f), int(b * f))


# ---------------------------------------------------------------------------------------------
# Pictures


class Part:
    """One picture: filled shapes (each optionally outlined) and lines, in skeleton units."""

    def __init__(self):
        self.items = []

    def shape(self, poly, fill, outline=True, shadow=None):
        """A filled shape; `shadow` = (y0, slope) darkens what lies under that line."""
        self.items.append(("fill", poly, fill))
        if shadow is not None:
            sh = below(poly, shadow[0], shadow[1] if len(shadow) > 1 else 0.0,
                       poly[0][0] * 0 + (shadow[2] if len(shadow) > 2 else 0.0))
            if len(sh) >= 3:
                self.items.append(("fill", sh, darker(fill)))
        if outline:
            self.items.append(("stroke", poly, None))
        return self

    def eye(self, cx, cy, r, look=(0.25, 0.0)):
        self.shape(ellipse(cx, cy, r, r * 1.08), WHITE)
        pr = r * 0.55
        px, py = cx + look[0] * r, cy + look[1] * r
        self.items.append(("fill", ellipse(px, py, pr, pr * 1.08), INK))
        self.items.append(("fill", ellipse(px + pr * 0.35, py + pr * 0.4, pr * 0.35, pr * 0.35), WHITE))
        return self

    def closed_eye(self, cx, cy, r):
        pts = [(cx - r + 2 * r * k / 12, cy - 0.35 * r * math.sin(math.pi * k / 12)) for k in range(13)]
        self.items.append(("line", pts, None))
        return self

    def cross_eye(self, cx, cy, r):
        self.items.append(("line", [(cx - r, cy + r * 0.7), (cx + r * 0.4, cy), (cx - r, cy - r * 0.7)], None))
        return self

    def line(self, pts):
        self.items.append(("line", pts, None))
        return self

    def bounds(self):
        xs = [x for _, poly, _ in self.items for x, _ in poly]
        ys = [y for _, poly, _ in self.items for _, y in poly]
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
        for kind, poly, fill in self.items:
            d = "M" + " L".join(pt(p) for p in poly)
            if kind == "fill":
                out.append('  <path d="%s Z" fill="%s"/>' % (d, fill))
            elif kind == "stroke":
                out.append('  <path d="%s Z" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                           % (d, INK, LINE * PX))
            else:
                out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
                           'stroke-linejoin="round"/>' % (d, INK, LINE * PX))
        out.append("</svg>")
        full = os.path.join(ASSETS, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("\n".join(out) + "\n")
        return x0, y0, x1, y1


class Skeleton:
    def __init__(self, animal):
        self.animal = animal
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
        """Writes the picture and hangs it on `bone` (which must be unrotated) as attachment `name`."""
        path = "Textures/sea/%s/%s.svg" % (self.animal, name)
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
        os.makedirs(ANIM, exist_ok=True)
        with open(os.path.join(ANIM, self.animal + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


def wave(times, values, key="angle"):
    """Rotate (or other single-value) keys with eased curves."""
    return [{"time": t, key: v, "curve": [0.42, 0, 0.58, 1]} for t, v in zip(times, values)]


def rot(times, angles):
    return wave(times, angles, "angle")


def move(times, pts):
    return [{"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]} for t, (x, y) in zip(times, pts)]


def scl(times, pts):
    return [{"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]} for t, (x, y) in zip(times, pts)]


# ---------------------------------------------------------------------------------------------
# Dolphin: 2.6 long, centred on its origin, facing right.

def dolphin():
    sk = Skeleton("dolphin")
    blue = "#7EC8E3"
    body = catmull([(1.3, -0.02), (1.05, 0.2), (0.55, 0.42), (-0.1, 0.45), (-0.75, 0.28), (-1.05, 0.1),
                    (-1.05, -0.06), (-0.6, -0.26), (0.1, -0.36), (0.8, -0.24), (1.2, -0.14)])
    fin = catmull([(-0.2, 0.4), (-0.05, 0.78), (-0.35, 0.86), (-0.55, 0.36)], 10)
    flipper = catmull([(0.25, -0.2), (0.05, -0.55), (-0.12, -0.6), (-0.05, -0.22)], 10)
    fluke = catmull([(-0.98, 0.04), (-1.35, 0.4), (-1.5, 0.36), (-1.32, 0.02), (-1.5, -0.3), (-1.35, -0.36)], 10)
    belly = catmull([(1.1, -0.1), (0.6, -0.2), (0.0, -0.3), (-0.5, -0.18), (0.0, -0.12), (0.6, -0.06)], 10)
    sk.bone("body", "root", (0, 0), 1.0)
    sk.bone("tail", "body", (-0.95, 0.02), 0.5)
    sk.bone("flipper", "body", (0.1, -0.22), 0.3)
    sk.attach("fin", "body", "fin", Part().shape(fin, darker(blue, 0.9)), "dolphin: dorsal fin")
    sk.attach("tail", "tail", "fluke", Part().shape(fluke, blue, shadow=(0.0,)), "dolphin: tail fluke")
    p = Part().shape(body, blue, shadow=(-0.1, 0.08))
    p.items.append(("fill", belly, "#E8F7FF"))
    p.eye(0.72, 0.12, 0.1, (0.3, 0.0)).line([(1.02, -0.08), (1.12, -0.11), (1.22, -0.08)])
    p.items.append(("fill", ellipse(0.62, -0.04, 0.07, 0.045), CHEEK))
    sk.attach("body", "body", "body", p, "dolphin: body with eye and smile")
    sk.attach("flipper", "flipper", "flipper", Part().shape(flipper, darker(blue, 0.9)), "dolphin: flipper")
    sk.animations["animation"] = {  # swimming
        "duration": 1.2,
        "bones": {"tail": {"rotate": rot([0, 0.3, 0.6, 0.9, 1.2], [0, 16, 0, -16, 0])},
                  "body": {"rotate": rot([0, 0.6, 1.2], [2, -2, 2]),
                           "translate": move([0, 0.6, 1.2], [(0, 0), (0, 0.06), (0, 0)])},
                  "flipper": {"rotate": rot([0, 0.6, 1.2], [-10, 12, -10])}}}
    # The jump, played at a quarter speed and a bit (0.4): nose up out of the water, over the top and
    # nose down into it again over the 2.45 s of the arc.
    sk.animations["animation2"] = {
        "duration": 0.98,
        "bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.1, "angle": 38, "curve": [0.3, 0, 0.7, 1]},
                                      {"time": 0.9, "angle": -48}, {"time": 0.98, "angle": -50}]},
                  "tail": {"rotate": rot([0, 0.2, 0.4, 0.6, 0.8, 0.98], [0, 20, -10, 12, -8, 0])},
                  "flipper": {"rotate": rot([0, 0.49, 0.98], [0, 30, 0])}}}
    sk.write()


# ---------------------------------------------------------------------------------------------
# Fish: 0.9 long, facing LEFT (mirroring turns it right), centred.

def fish():
    sk = Skeleton("fish")
    orange = "#FF9F43"
    body = catmull([(-0.45, 0.0), (-0.3, 0.2), (0.05, 0.26), (0.3, 0.14), (0.36, 0.0), (0.3, -0.12),
                    (0.05, -0.22), (-0.3, -0.17)])
    tail = catmull([(0.3, 0.0), (0.55, 0.22), (0.62, 0.16), (0.52, 0.0), (0.62, -0.16), (0.55, -0.22)], 8)
    fin = catmull([(0.0, 0.22), (0.15, 0.36), (0.25, 0.3), (0.22, 0.16)], 8)
    sk.bone("body", "root", (0, 0), 0.4)
    sk.bone("tail", "body", (0.32, 0.0), 0.3)
    sk.attach("tail", "tail", "tail", Part().shape(tail, "#FFC15E", shadow=(0.0,)), "fish: tail")
    sk.attach("fin", "body", "fin", Part().shape(fin, "#FFC15E"), "fish: top fin")
    p = Part().shape(body, orange, shadow=(-0.05, 0.05))
    p.items.append(("fill", catmull([(0.08, 0.22), (0.16, 0.0), (0.08, -0.2), (0.0, 0.0)], 8), "#FFE0B0"))
    p.eye(-0.22, 0.06, 0.075, (-0.3, 0.0)).line([(-0.42, -0.06), (-0.36, -0.09)])
    sk.attach("body", "body", "body", p, "fish: body, facing left")
    sk.animations["you"] = {"duration": 0.6, "bones": {
        "tail": {"rotate": rot([0, 0.15, 0.3, 0.45, 0.6], [0, 18, 0, -18, 0])},
        "body": {"rotate": rot([0, 0.3, 0.6], [-2, 2, -2])}}}
    sk.animations["tiao"] = {"duration": 0.3, "bones": {
        "tail": {"rotate": rot([0, 0.075, 0.15, 0.225, 0.3], [0, 28, 0, -28, 0])},
        "body": {"scale": scl([0, 0.15, 0.3], [(1, 1), (1.05, 0.95), (1, 1)])}}}
    sk.write()


# ---------------------------------------------------------------------------------------------
# Whale: 6 long, feet... its belly on y = -0.6 below the origin (the water line), facing left; the
# blowhole at (-0.9, 1.2) and the spout above it.

def whale():
    sk = Skeleton("whale")
    blue = "#4A7FC1"
    body = catmull([(-3.0, 0.0), (-2.7, 0.95), (-1.6, 1.35), (0.2, 1.3), (1.6, 0.85), (2.4, 0.4), (2.55, 0.1),
                    (2.2, -0.3), (0.6, -0.7), (-1.2, -0.8), (-2.5, -0.55)])
    belly = catmull([(-2.9, -0.1), (-2.3, -0.35), (-1.0, -0.62), (0.4, -0.55), (1.8, -0.2), (0.4, -0.35),
                     (-1.0, -0.4), (-2.3, -0.2)], 10)
    fluke = catmull([(2.3, 0.2), (2.9, 0.9), (3.3, 1.05), (3.1, 0.55), (3.35, 0.0), (2.95, 0.05)], 10)
    flipper = catmull([(-1.0, -0.3), (-0.6, -0.95), (-0.25, -1.0), (-0.35, -0.4)], 10)
    spout = []
    for k in range(9):  # a fountain: narrow at the hole, opening into a cloud of drops at the top
        a = k / 8
        spout.append((-0.12 - 0.35 * a ** 2, 4.0 * a))
    spout += [(-0.9, 4.3), (-0.7, 4.75), (-0.25, 4.85), (0.0, 5.0), (0.25, 4.85), (0.7, 4.75), (0.9, 4.3)]
    spout += [(0.12 + 0.35 * (k / 8) ** 2, 4.0 * (k / 8)) for k in range(8, -1, -1)]
    sk.bone("body", "root", (0, 0), 2.5)
    sk.bone("tail", "body", (2.3, 0.2), 0.8)
    sk.bone("flipper", "body", (-0.7, -0.35), 0.5)
    sk.bone("spout", "body", (-0.9, 1.25), 4.0, 0)
    sp = Part().shape(spout, "#BFEFFF", shadow=(2.0, 0.0))
    for cx, cy, r in ((-0.55, 4.55, 0.12), (0.5, 4.6, 0.1), (0.0, 4.7, 0.08)):
        sp.items.append(("fill", ellipse(cx, cy, r, r), WHITE))
    sk.attach("spout", "spout", "spout", sp, "whale: water spout, hole at the bottom", setup=False)
    sk.attach("tail", "tail", "fluke", Part().shape(fluke, blue, shadow=(0.5, -0.3, 2.3)), "whale: tail fluke")
    p = Part().shape(body, blue, shadow=(0.1, 0.05))
    p.items.append(("fill", belly, "#CFE6F7"))
    p.line([(-2.2, -0.35), (-1.2, -0.55)]).line([(-2.0, -0.22), (-1.0, -0.42)])
    p.eye(-2.0, 0.35, 0.16, (-0.3, 0.0))
    p.items.append(("fill", ellipse(-2.25, 0.05, 0.13, 0.08), CHEEK))
    p.line([(-2.95, -0.05), (-2.75, -0.2), (-2.5, -0.22)])
    p.items.append(("fill", ellipse(-0.9, 1.28, 0.12, 0.05), INK))
    sk.attach("body", "body", "body", p, "whale: body, facing left")
    sk.attach("flipper", "flipper", "flipper", Part().shape(flipper, darker(blue, 0.9)), "whale: flipper")
    breathe = {"body": {"scale": scl([0, 1.25, 2.5], [(1, 1), (1.015, 1.03), (1, 1)])},
               "tail": {"rotate": rot([0, 1.25, 2.5], [-6, 8, -6])},
               "flipper": {"rotate": rot([0, 1.25, 2.5], [0, 14, 0])}}
    sk.animations["daiji"] = {"duration": 2.5, "bones": breathe,
                              "slots": {"spout": {"attachment": [{"time": 0, "name": None}]}}}
    sk.animations["animation3"] = {  # the spout bursts out of the hole
        "duration": 0.42,
        "bones": {"spout": {"scale": [{"time": 0, "x": 0.3, "y": 0.05}, {"time": 0.42, "x": 1.0, "y": 1.0, "curve": [0.2, 0.8, 0.4, 1]}]},
                  "body": {"scale": scl([0, 0.2, 0.42], [(1, 1), (1.03, 0.94), (1, 1)])}},
        "slots": {"spout": {"attachment": [{"time": 0, "name": "spout"}]}}}
    sk.animations["animation2"] = {  # spouting on
        "duration": 0.6,
        "bones": {"spout": {"scale": scl([0, 0.3, 0.6], [(1.0, 1.0), (1.12, 0.94), (1.0, 1.0)])},
                  "tail": {"rotate": rot([0, 0.3, 0.6], [-4, 4, -4])}},
        "slots": {"spout": {"attachment": [{"time": 0, "name": "spout"}]}}}
    sk.write()


# ---------------------------------------------------------------------------------------------
# Octopus: 2 wide, 2.3 high, its origin at the middle of its head.

def octopus():
    sk = Skeleton("octopus")
    red = "#FF6F91"
    head = catmull([(0.0, 1.05), (0.62, 0.85), (0.8, 0.25), (0.6, -0.3), (0.0, -0.42), (-0.6, -0.3),
                    (-0.8, 0.25), (-0.62, 0.85)])
    sk.bone("head", "root", (0, 0), 1.0, 0)
    arms = [(-0.55, -0.28, -1), (-0.2, -0.38, -1), (0.2, -0.38, 1), (0.55, -0.28, 1)]
    for i, (x, y, side) in enumerate(arms):
        name = "arm%d" % (i + 1)
        sk.bone(name, "head", (x, y), 0.8, 0)
        s = side
        arm = catmull([(x - 0.14, y + 0.05), (x + 0.14, y + 0.05), (x + 0.1 + 0.12 * s, y - 0.45),
                       (x + 0.3 * s, y - 0.75), (x + 0.38 * s, y - 0.72), (x + 0.16 * s, y - 0.85),
                       (x - 0.02 + 0.05 * s, y - 0.55), (x - 0.14, y - 0.25)], 8)
        part = Part().shape(arm, darker(red, 0.92), shadow=(y - 0.45,))
        for k in range(3):
            part.items.append(("fill", ellipse(x + 0.04 * s + 0.05 * k * s, y - 0.2 - 0.16 * k, 0.04, 0.04), "#FFD1DC"))
        sk.attach(name, name, "arm%d" % (i + 1), part, "octopus: arm %d" % (i + 1))
    p = Part().shape(head, red, shadow=(0.05, 0.0))
    for cx, cy, r in ((-0.35, 0.75, 0.08), (0.4, 0.6, 0.06), (0.05, 0.9, 0.05)):
        p.items.append(("fill", ellipse(cx, cy, r, r), "#FF9FB4"))
    p.items.append(("fill", ellipse(-0.5, -0.05, 0.11, 0.07), CHEEK))
    p.items.append(("fill", ellipse(0.5, -0.05, 0.11, 0.07), CHEEK))
    sk.attach("head", "head", "head", p, "octopus: head")
    sk.bone("face", "head", (0, 0.1), 0.2)
    sk.attach("eyes", "face", "eyes_open", Part().eye(-0.25, 0.15, 0.14, (0, -0.2)).eye(0.25, 0.15, 0.14, (0, -0.2))
              .line([(-0.12, -0.18), (0.0, -0.25), (0.12, -0.18)]), "octopus: eyes open")
    sk.attach("eyes", "face", "eyes_hurt", Part().cross_eye(-0.2, 0.15, 0.12).cross_eye(0.2, 0.15, -0.12)
              .line([(-0.12, -0.22), (0.0, -0.14), (0.12, -0.22)]), "octopus: eyes squeezed shut")
    idle = {"head": {"translate": move([0, 0.8, 1.6], [(0, 0), (0, 0.1), (0, 0)]),
                     "scale": scl([0, 0.8, 1.6], [(1, 1), (0.97, 1.04), (1, 1)])}}
    for i in range(4):
        ph = 0.2 * i
        idle["arm%d" % (i + 1)] = {"rotate": rot([0, 0.8, 1.6], [-8 + 4 * i, 10 - 4 * i, -8 + 4 * i]),
                                   "scale": scl([0, 0.8 - ph / 2, 1.6], [(1, 1), (1, 0.92), (1, 1)])}
    sk.animations["wanneng2"] = {"duration": 1.6, "bones": idle,
                                 "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}]}}}
    hurt = {"head": {"scale": scl([0, 0.15, 0.5], [(1, 1), (1.15, 0.82), (1.08, 0.9)]),
                     "translate": move([0, 0.15, 0.5], [(0, 0), (0, -0.12), (0, -0.08)])}}
    for i in range(4):
        side = -1 if i < 2 else 1
        hurt["arm%d" % (i + 1)] = {"rotate": rot([0, 0.15, 0.5], [0, -40 * side, -30 * side])}
    sk.animations["wutou"] = {"duration": 0.5, "bones": hurt,
                              "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_hurt"}]}}}
    hurt2 = {"head": {"rotate": rot([0, 0.1, 0.2, 0.3, 0.4], [0, 8, 0, -8, 0]),
                      "scale": scl([0, 0.2, 0.4], [(1.1, 0.86), (1.16, 0.8), (1.1, 0.86)])}}
    for i in range(4):
        side = -1 if i < 2 else 1
        hurt2["arm%d" % (i + 1)] = {"rotate": rot([0, 0.2, 0.4], [-45 * side, -25 * side, -45 * side])}
    sk.animations["wutou2"] = {"duration": 0.4, "bones": hurt2,
                               "slots": {"eyes": {"attachment": [{"time": 0, "name": "eyes_hurt"}]}}}
    sk.write()


# ---------------------------------------------------------------------------------------------
# Crocodile: 4.6 long, facing left; the water line is at local y 2.16, so it lies with its back just
# above it and its open jaws up to y 3.9.

def crocodile():
    sk = Skeleton("crocodile")
    green = "#6FBF4A"
    body = catmull([(-0.9, 2.55), (-0.2, 2.75), (1.0, 2.7), (2.0, 2.45), (2.8, 2.25), (2.1, 2.0),
                    (0.8, 1.75), (-0.5, 1.8), (-1.0, 2.1)])
    bumps = []
    for k in range(5):
        x = -0.2 + 0.5 * k
        bumps.append(catmull([(x - 0.14, 2.6 - 0.04 * k), (x, 2.86 - 0.05 * k), (x + 0.14, 2.6 - 0.04 * k)], 6))
    upper = catmull([(-0.75, 2.62), (-1.3, 2.72), (-2.1, 2.68), (-2.38, 2.62), (-2.3, 2.48), (-1.4, 2.42),
                     (-0.85, 2.3)], 10)
    lower = catmull([(-0.8, 2.2), (-1.4, 2.15), (-2.2, 2.1), (-2.35, 2.2), (-2.25, 2.3), (-1.4, 2.35),
                     (-0.75, 2.45)], 10)
    sk.bone("body", "root", (0, 2.2), 1.5)
    sk.bone("jawLow", "body", (-0.8, 2.3), 1.4)
    sk.bone("jawUp", "body", (-0.8, 2.4), 1.4)
    sk.bone("eye", "body", (-0.62, 2.78), 0.2)
    lp = Part().shape(lower, green, shadow=(2.18,))
    lp.items.append(("fill", catmull([(-0.9, 2.33), (-2.15, 2.22), (-2.2, 2.26), (-0.9, 2.4)], 6), "#FF8FA3"))
    for k in range(5):
        x = -1.1 - 0.25 * k
        lp.items.append(("fill", [(x - 0.06, 2.33 - 0.012 * k), (x, 2.45 - 0.012 * k), (x + 0.06, 2.33 - 0.012 * k)], WHITE))
    sk.attach("jawLow", "jawLow", "jaw_low", lp, "crocodile: lower jaw with teeth")
    bp = Part()
    for b in bumps:
        bp.shape(b, darker(green, 0.85))
    bp.shape(body, green, shadow=(2.15, -0.05))
    bp.items.append(("fill", catmull([(-0.6, 1.95), (0.6, 1.85), (2.0, 2.1), (0.6, 2.0)], 8), "#D9E8A0"))
    sk.attach("body", "body", "body", bp, "crocodile: back and tail")
    up = Part().shape(upper, green, shadow=(2.55,))
    for k in range(5):
        x = -1.15 - 0.24 * k
        y = 2.44
        up.items.append(("fill", [(x - 0.06, y + 0.02), (x, y - 0.1), (x + 0.06, y + 0.02)], WHITE))
    up.items.append(("fill", ellipse(-2.2, 2.62, 0.05, 0.035), INK))
    sk.attach("jawUp", "jawUp", "jaw_up", up, "crocodile: upper jaw with teeth")
    sk.attach("eye", "eye", "eye_open", Part().shape(ellipse(-0.62, 2.8, 0.22, 0.2), green).eye(-0.64, 2.84, 0.14, (-0.3, 0)),
              "crocodile: eye open")
    sk.attach("eye", "eye", "eye_shut", Part().shape(ellipse(-0.62, 2.8, 0.22, 0.2), green).closed_eye(-0.64, 2.84, 0.13),
              "crocodile: eye shut")
    breathe = {"body": {"scale": scl([0, 1, 2], [(1, 1), (1.01, 1.03), (1, 1)])},
               "jawUp": {"rotate": rot([0, 1, 2], [-12, -16, -12])},
               "jawLow": {"rotate": rot([0, 1, 2], [2, 3, 2])}}
    sk.animations["huxi2"] = {"duration": 2, "bones": breathe,
                              "slots": {"eye": {"attachment": [{"time": 0, "name": "eye_open"}]}}}
    sk.animations["zhangzui"] = {"duration": 1.0, "bones": {
        "jawUp": {"rotate": [{"time": 0, "angle": -26, "curve": [0.42, 0, 0.58, 1]}, {"time": 0.55, "angle": -30},
                             {"time": 0.7, "angle": 0, "curve": [0.2, 0, 0.4, 1]}, {"time": 0.82, "angle": -4}, {"time": 1.0, "angle": -26}]},
        "jawLow": {"rotate": rot([0, 0.55, 0.7, 1.0], [6, 8, 0, 6])},
        "body": {"translate": move([0, 0.7, 1.0], [(0, 0), (0, -0.04), (0, 0)])}},
        "slots": {"eye": {"attachment": [{"time": 0, "name": "eye_open"}]}}}
    sk.animations["huxizhayan"] = {"duration": 2, "bones": {
        "body": {"scale": scl([0, 1, 2], [(1, 1), (1.01, 1.03), (1, 1)])},
        "jawUp": {"rotate": rot([0, 1, 2], [0, -3, 0])}},
        "slots": {"eye": {"attachment": [{"time": 0, "name": "eye_open"}, {"time": 0.8, "name": "eye_shut"},
                                         {"time": 0.95, "name": "eye_open"}, {"time": 1.6, "name": "eye_shut"},
                                         {"time": 1.72, "name": "eye_open"}]}}}
    sk.animations["xiaqian"] = {"duration": 1.0, "bones": {
        "body": {"rotate": rot([0, 1.0], [0, 14]), "translate": move([0, 1.0], [(0, 0), (0, -0.6)])},
        "jawUp": {"rotate": rot([0, 0.3], [0, 0])}},
        "slots": {"eye": {"attachment": [{"time": 0, "name": "eye_shut"}]}}}
    sk.write()
    # The water in front of it: a band whose wavy top edge sits on the object's origin.
    water = Part()
    top = [(-3.6 + 0.36 * k, 0.06 * math.sin(k * 1.7)) for k in range(21)]
    band = top + [(3.6, -1.6), (-3.6, -1.6)]
    water.items.append(("fill", band, SEA_TOP))
    # No outline on its top: in front of the level's own water an extra dark line under the real
    # surface reads as a box.
    x0, y0, x1, y1 = water.write("Textures/sea/crocodile/water_front.svg", "crocodile: the water in front, top edge at the origin")
    return (x1 - x0, y1 - y0, (0 - x0) / (x1 - x0), (0 - y0) / (y1 - y0))


# ---------------------------------------------------------------------------------------------
# Pufferfish: 1.1 long thin, 1.6 round puffed; centred, facing left.

def hetun():
    sk = Skeleton("hetun")
    yellow = "#FFD34D"
    sk.bone("body", "root", (0, 0), 0.5)
    sk.bone("fin", "body", (0.1, -0.05), 0.2)
    sk.bone("tail", "body", (0.5, 0.0), 0.2)
    tail = catmull([(0.45, 0.0), (0.72, 0.2), (0.78, 0.1), (0.7, 0.0), (0.78, -0.1), (0.72, -0.2)], 8)
    sk.attach("tail", "tail", "tail", Part().shape(tail, "#FFB03B"), "pufferfish: tail")
    thin = Part().shape(ellipse(0, 0, 0.55, 0.36), yellow, shadow=(-0.08,))
    thin.items.append(("fill", ellipse(0.0, -0.2, 0.35, 0.1), "#FFF2C2"))
    thin.eye(-0.28, 0.08, 0.1, (-0.3, 0)).line([(-0.5, -0.06), (-0.44, -0.1)])
    for k in range(3):
        thin.items.append(("fill", ellipse(0.05 + 0.15 * k, 0.2 - 0.04 * k, 0.04, 0.04), "#E8A628"))
    sk.attach("body", "body", "thin", thin, "pufferfish: thin body, facing left")
    puffed = Part()
    spikes = []
    for k in range(16):
        a = 2 * math.pi * k / 16
        spikes.append((0.78 * math.cos(a), 0.78 * math.sin(a)))
        a2 = a + math.pi / 16
        spikes.append((0.64 * math.cos(a2), 0.64 * math.sin(a2)))
    puffed.shape(spikes, "#F2B53A")
    puffed.shape(ellipse(0, 0, 0.66, 0.66), yellow, shadow=(-0.15,))
    puffed.items.append(("fill", ellipse(0.0, -0.36, 0.4, 0.14), "#FFF2C2"))
    puffed.eye(-0.32, 0.14, 0.13, (-0.3, 0)).shape(ellipse(-0.58, -0.1, 0.07, 0.08), "#FF8FA3")
    puffed.items.append(("fill", ellipse(-0.15, -0.12, 0.1, 0.06), CHEEK))
    sk.attach("body", "body", "puffed", puffed, "pufferfish: puffed up, facing left")
    sk.attach("fin", "fin", "fin", Part().shape(catmull([(0.05, -0.02), (0.3, 0.12), (0.32, -0.12)], 6), "#FFB03B"),
              "pufferfish: side fin")
    sk.animations["thin"] = {"duration": 0.8, "bones": {
        "fin": {"rotate": rot([0, 0.4, 0.8], [-20, 20, -20])},
        "tail": {"rotate": rot([0, 0.4, 0.8], [10, -10, 10])},
        "body": {"translate": move([0, 0.4, 0.8], [(0, 0), (0, 0.04), (0, 0)])}},
        "slots": {"body": {"attachment": [{"time": 0, "name": "thin"}]}}}
    sk.animations["puffed"] = {"duration": 1.2, "bones": {
        "body": {"scale": [{"time": 0, "x": 0.7, "y": 0.7}, {"time": 0.2, "x": 1.08, "y": 1.08, "curve": [0.3, 0, 0.6, 1]},
                           {"time": 0.35, "x": 1.0, "y": 1.0}, {"time": 0.8, "x": 1.03, "y": 0.98}, {"time": 1.2, "x": 1.0, "y": 1.0}]},
        "fin": {"rotate": rot([0, 0.3, 0.6, 0.9, 1.2], [-30, 30, -30, 30, -30]), "translate": move([0, 0.2], [(0, 0), (0.15, -0.1)])},
        "tail": {"translate": move([0, 0.2], [(0, 0), (0.2, 0)])}},
        "slots": {"body": {"attachment": [{"time": 0, "name": "puffed"}]}}}
    sk.write()
    controller = {
        "parameters": [{"name": "change", "type": "trigger"}],
        "defaultState": "thin",
        "states": [{"name": "thin", "skeleton": {"animation": "thin", "loop": True}},
                   {"name": "puffed", "skeleton": {"animation": "puffed", "loop": True}}],
        "transitions": [{"from": "thin", "to": "puffed", "conditions": [{"parameter": "change"}], "duration": 0.1},
                        {"from": "puffed", "to": "thin", "conditions": [{"parameter": "change"}], "duration": 0.2}]}
    with open(os.path.join(ANIM, "hetun_controller.json"), "w") as f:
        json.dump(controller, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------------------------
# Sea bird: 0.9 wingspan, standing on y = 0, facing right.

def seabird():
    sk = Skeleton("seabird")
    body = catmull([(0.32, 0.42), (0.15, 0.5), (-0.2, 0.42), (-0.42, 0.3), (-0.2, 0.18), (0.2, 0.16)], 10)
    head = ellipse(0.3, 0.55, 0.15, 0.14)
    beak = [(0.42, 0.58), (0.62, 0.53), (0.42, 0.5)]
    wing = catmull([(0.0, 0.0), (-0.2, 0.12), (-0.55, 0.1), (-0.38, -0.02)], 8)
    legs = [(0.0, 0.2), (0.0, 0.02)]
    sk.bone("body", "root", (0, 0.3), 0.3)
    sk.bone("wingBack", "body", (-0.02, 0.42), 0.5)
    sk.bone("wingFront", "body", (0.02, 0.4), 0.5)
    sk.bone("head", "body", (0.22, 0.48), 0.2)
    sk.attach("wingBack", "wingBack", "wing", Part().shape([(x - 0.02, y + 0.42) for x, y in wing], "#D8E4EC"),
              "sea bird: wing", color="#C9D3DB")
    sk.attach("legs", "body", "legs", Part().line(legs).line([(-0.06, 0.02), (0.08, 0.02)]).line([(0.08, 0.2), (0.08, 0.02)]),
              "sea bird: legs")
    sk.attach("body", "body", "body", Part().shape(body, WHITE, shadow=(0.3, 0.1)), "sea bird: body")
    hp = Part().shape(head, WHITE).shape(beak, "#FFB03B").eye(0.34, 0.58, 0.05, (0.3, 0))
    sk.attach("head", "head", "head", hp, "sea bird: head")
    sk.attach("wingFront", "wingFront", "wing_front", Part().shape([(x + 0.02, y + 0.4) for x, y in wing], "#EEF3F7",
                                                                 shadow=(0.4,)), "sea bird: near wing")
    sk.animations["daiji"] = {"duration": 1.6, "bones": {
        "head": {"rotate": rot([0, 0.8, 1.6], [0, 8, 0])},
        "body": {"scale": scl([0, 0.8, 1.6], [(1, 1), (1.02, 1.04), (1, 1)])}}}
    sk.animations["qifei"] = {"duration": 0.5, "bones": {
        "body": {"translate": move([0, 0.15, 0.5], [(0, 0), (0, -0.08), (0, 0.35)]), "rotate": rot([0, 0.5], [0, 10])},
        "wingFront": {"rotate": rot([0, 0.15, 0.3, 0.5], [0, -70, 60, -40])},
        "wingBack": {"rotate": rot([0, 0.15, 0.3, 0.5], [0, -60, 70, -30])}},
        "slots": {"legs": {"attachment": [{"time": 0, "name": "legs"}, {"time": 0.3, "name": None}]}}}
    sk.animations["fei"] = {"duration": 0.4, "bones": {
        "body": {"translate": move([0, 0.2, 0.4], [(0, 0.35), (0, 0.42), (0, 0.35)]), "rotate": rot([0, 0.4], [10, 10])},
        "wingFront": {"rotate": rot([0, 0.2, 0.4], [-40, 60, -40])},
        "wingBack": {"rotate": rot([0, 0.2, 0.4], [-30, 70, -30])}},
        "slots": {"legs": {"attachment": [{"time": 0, "name": None}]}}}
    sk.write()


# ---------------------------------------------------------------------------------------------
# Sea stones: a stack in the sea (sprites, no skeleton): the base rising from the water, and the two
# loose stones on it.

def stones():
    rock = "#9A8F86"
    base = Part().shape(catmull([(-1.6, -1.0), (-1.4, 0.4), (-0.8, 1.0), (0.2, 1.15), (1.1, 0.9), (1.6, 0.2),
                                 (1.7, -1.0)], 10), rock, shadow=(0.0, 0.15))
    base.line([(-0.6, 0.3), (-0.2, -0.1), (0.1, -0.5)]).line([(0.8, 0.5), (0.95, 0.1)])
    moss = catmull([(-0.8, 0.95), (0.2, 1.12), (1.0, 0.92), (0.2, 1.0)], 8)
    base.items.append(("fill", moss, "#7CCB4A"))
    base.write("Textures/sea/stones/base.svg", "sea stones: the stack, water line at y -1")
    left = Part().shape(catmull([(-0.55, -0.35), (-0.6, 0.1), (-0.25, 0.4), (0.3, 0.38), (0.55, 0.0), (0.45, -0.35)], 8),
                        "#A89E95", shadow=(-0.05, 0.1))
    left.write("Textures/sea/stones/left.svg", "sea stones: the left loose stone")
    right = Part().shape(catmull([(-0.45, -0.3), (-0.5, 0.15), (-0.1, 0.35), (0.35, 0.3), (0.5, -0.05), (0.4, -0.3)], 8),
                         "#8F857C", shadow=(-0.05, -0.1))
    right.write("Textures/sea/stones/right.svg", "sea stones: the right loose stone")
    dust = Part().shape(ellipse(0, 0, 0.2, 0.2), "#C9BFB5", outline=False)
    dust.write("Textures/sea/stones/dust.svg", "sea stones: one grain of stone dust")


def backdrop():
    """The sandbox's sea: 34 wide, 12 deep, its wavy surface on y = 0."""
    sea = Part()
    top = [(-17 + 0.5 * k, 0.08 * math.sin(k * 1.3)) for k in range(69)]
    sea.items.append(("fill", top + [(17, -12), (-17, -12)], SEA_TOP))
    sea.items.append(("fill", [(x, y - 2.5) for x, y in top] + [(17, -12), (-17, -12)], SEA_DEEP))
    sea.items.append(("line", top, None))
    sea.write("Textures/sea/sandbox/sea_backdrop.svg", "the sea sandbox's water, surface at the origin")


if __name__ == "__main__":
    backdrop()
    dolphin()
    fish()
    whale()
    octopus()
    info = crocodile()
    hetun()
    seabird()
    stones()
    print("water front: size %.3f x %.3f, pivot (%.3f, %.3f)" % info)
