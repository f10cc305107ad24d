#!/usr/bin/env python3
"""Writes the stone, fruit and balloon props' pictures (assets/Textures/stones/*.svg), the burst
animators (assets/Animations/stones/*_controller.json), their templates (assets/Prefabs/stones/*.json)
and the sandbox scene showing each (assets/Scenes/sandbox/stones.json).

Run from anywhere: python3 assets/Textures/stones/make_stones.py

Pictures are 100 px to the unit, drawn in their own space (y up here, flipped when written), with
one outline weight and a base tone plus a soft shadow on every surface.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = os.path.join(ASSETS, "Animations", "stones")
PREFABS = os.path.join(ASSETS, "Prefabs", "stones")
SCENE = os.path.join(ASSETS, "Scenes", "sandbox", "stones.json")
PX = 100.0
INK = "#3A2E3F"
LINE = 0.05
ROCK, ROCK_DARK, ROCK_LIGHT = "#9A8C84", "#7A6D66", "#B9ADA6"
BARK, BARK_DARK = "#9B6A43", "#7A4F30"
LEAF, LEAF_DARK = "#7CCB4A", "#5EA836"
APPLE, APPLE_DARK = "#E8443A", "#B92E27"
SAND, SAND_DARK = "#F2D48A", "#D9B568"
WOOD, WOOD_DARK = "#D9A066", "#B57D45"
BUBBLE, BUBBLE_LIGHT = "#9FE3FF", "#FFFFFF"
BALLOONS = {"red": ("#FF5A5A", "#D63C3C"), "yellow": ("#FFD24D", "#E3AE22"), "blue": ("#5EB6FF", "#3A8FDA")}
TEX = "Textures/stones/"


def ellipse(cx, cy, rx, ry, n=48):
    return [(cx + rx * math.cos(2 * math.pi * k / n), cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]


def rounded(x0, y0, x1, y1, r, n=6):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Svg:
    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.parts = []

    def pt(self, p):
        return "%.1f,%.1f" % ((p[0] - self.x0) * PX, (self.y1 - p[1]) * PX)

    def poly(self, pts, fill, stroke=INK, width=LINE, opacity=1.0):
        s = 'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width * PX) if stroke else 'stroke="none"'
        self.parts.append('<polygon points="%s" fill="%s" %s fill-opacity="%.2f"/>' % (" ".join(self.pt(p) for p in pts), fill, s, opacity))

    def line(self, a, b, stroke=INK, width=LINE):
        (ax, ay), (bx, by) = self.pt(a).split(","), self.pt(b).split(",")
        self.parts.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                          % (ax, ay, bx, by, stroke, width * PX))

    def write(self, name):
        path = os.path.join(HERE, name)
        w, h = (self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %.1f %.1f">\n' % (round(w), round(h), w, h))
            f.write("\n".join(self.parts) + "\n</svg>\n")


def lumpy(cx, cy, r, seed, n=12):
    """A rounded stone outline: a circle pushed in and out a little, the same every run."""
    pts = []
    for k in range(n * 4):
        a = 2 * math.pi * k / (n * 4)
        wob = 1 + 0.08 * math.sin(3 * a + seed) + 0.05 * math.cos(5 * a + 2 * seed)
        pts.append((cx + r * wob * math.cos(a), cy + r * 0.85 * wob * math.sin(a)))
    return pts


# ---- pictures -------------------------------------------------------------------------------------

def stone(name, seed):
    s = Svg(-0.6, -0.55, 0.6, 0.55)
    s.poly(lumpy(0, 0, 0.5, seed), ROCK)
    s.poly([(x, y) for x, y in lumpy(0, 0, 0.5, seed) if y < -0.1] or [(0, 0)], ROCK_DARK, stroke=None, opacity=0.6)
    s.poly(ellipse(-0.15, 0.18, 0.14, 0.07), ROCK_LIGHT, stroke=None)
    s.write(name)


def tree():
    s = Svg(-2.2, -3.0, 2.2, 2.4)
    s.poly([(-0.3, -3.0), (0.3, -3.0), (0.25, 0), (-0.25, 0)], BARK)
    s.poly([(0.05, -3.0), (0.3, -3.0), (0.25, 0), (0.05, 0)], BARK_DARK, stroke=None)
    s.poly(ellipse(0, 0.4, 2.0, 1.8), LEAF)
    s.poly(ellipse(0.3, -0.1, 1.4, 0.9), LEAF_DARK, stroke=None, opacity=0.5)
    s.write("tree.svg")


def apple():
    s = Svg(-0.35, -0.35, 0.35, 0.4)
    s.poly(ellipse(0, -0.02, 0.3, 0.28), APPLE)
    s.poly(ellipse(0.08, -0.1, 0.16, 0.12), APPLE_DARK, stroke=None, opacity=0.6)
    s.line((0, 0.24), (0.04, 0.36), stroke=BARK_DARK)
    s.write("apple.svg")


def leaf():
    s = Svg(-0.2, -0.12, 0.2, 0.12)
    s.poly([(-0.18, 0), (0, 0.09), (0.18, 0), (0, -0.09)], LEAF)
    s.write("leaf.svg")


def sand():
    s = Svg(-5, -3, 5, 3)
    for k, (y, r) in enumerate(((1.8, 0.9), (0.2, 1.1), (-1.5, 0.8))):
        pts = [(x / 10.0, y + r * 0.25 * math.sin(x / 10.0 * 1.3 + k)) for x in range(-48, 49, 4)]
        for a, b in zip(pts, pts[1:]):
            s.line(a, b, stroke=SAND_DARK, width=0.12)
    s.write("sandwind.svg")
    d = Svg(-2.5, -0.1, 2.5, 1.6)
    d.poly([(-2.4, 0)] + [(x / 10.0, 1.4 * math.cos(x / 10.0 / 2.4 * math.pi / 2) ** 1.5) for x in range(-23, 24)] + [(2.4, 0)], SAND)
    d.poly([(0.3, 0), (1.2, 0.8), (2.4, 0)], SAND_DARK, stroke=None, opacity=0.6)
    d.write("dune.svg")


def board():
    s = Svg(-1.6, -0.25, 1.6, 0.25)
    s.poly(rounded(-1.5, -0.18, 1.5, 0.18, 0.08), WOOD)
    s.poly(rounded(-1.5, -0.18, 1.5, -0.04, 0.05), WOOD_DARK, stroke=None, opacity=0.6)
    s.write("board.svg")


def bubble():
    s = Svg(-0.8, -0.8, 0.8, 0.8)
    s.poly(ellipse(0, 0, 0.7, 0.7), BUBBLE, opacity=0.45)
    s.poly(ellipse(-0.25, 0.3, 0.15, 0.09), BUBBLE_LIGHT, stroke=None)
    s.write("bubble.svg")
    p = Svg(-0.8, -0.8, 0.8, 0.8)
    for k in range(8):
        a = 2 * math.pi * k / 8
        p.line((0.45 * math.cos(a), 0.45 * math.sin(a)), (0.7 * math.cos(a), 0.7 * math.sin(a)), stroke=BUBBLE)
    p.write("bubble_pop.svg")


def balloons():
    for name, (base, dark) in BALLOONS.items():
        s = Svg(-0.55, -0.75, 0.55, 0.7)
        s.poly(ellipse(0, 0.05, 0.5, 0.62), base)
        s.poly(ellipse(0.12, -0.12, 0.3, 0.35), dark, stroke=None, opacity=0.5)
        s.poly(ellipse(-0.2, 0.3, 0.1, 0.16), "#FFFFFF", stroke=None, opacity=0.7)
        s.poly([(-0.08, -0.7), (0.08, -0.7), (0, -0.56)], dark)
        s.write("balloon_%s.svg" % name)
    p = Svg(-0.55, -0.55, 0.55, 0.55)
    for k in range(10):
        a = 2 * math.pi * k / 10
        p.line((0.2 * math.cos(a), 0.2 * math.sin(a)), (0.5 * math.cos(a), 0.5 * math.sin(a)), stroke="#FFD24D", width=0.07)
    p.write("balloon_pop.svg")
    st = Svg(-0.04, -0.22, 0.04, 0.22)
    st.line((0, -0.2), (0, 0.2), stroke=INK, width=0.03)
    st.write("string.svg")
    c = Svg(-0.6, -0.6, 0.6, 0.6)
    c.poly(rounded(-0.55, -0.55, 0.55, 0.55, 0.06), WOOD)
    c.line((-0.5, -0.5), (0.5, 0.5), stroke=WOOD_DARK, width=0.08)
    c.line((-0.5, 0.5), (0.5, -0.5), stroke=WOOD_DARK, width=0.08)
    c.write("crate.svg")


# ---- animators ------------------------------------------------------------------------------------

def burst_controller(trigger, pop):
    """Rests on the object's own picture (so one animator serves every colour); the trigger shows
    the burst for a moment, then nothing."""
    return {
        "parameters": [{"name": trigger, "type": "trigger"}],
        "defaultState": "idle",
        "states": [
            {"name": "idle"},
            {"name": "burst", "sprite": {"loop": False, "frames": [TEX + pop, None], "frameRate": 8}},
        ],
        "transitions": [{"from": "idle", "to": "burst", "conditions": [{"parameter": trigger}], "duration": 0}],
    }


# ---- templates ------------------------------------------------------------------------------------

def sprite(pic, order=0):
    return {"type": "SpriteRenderer", "sprite": TEX + pic, "sortingOrder": order}


def body(kind, **more):
    d = {"type": "Rigidbody2D", "bodyType": kind}
    d.update(more)
    return d


def still_stone(name, x, y, seed, extra=None):
    comps = [sprite("stone%d.svg" % (seed % 3), -10), body("Static"), {"type": "CircleCollider2D", "radius": 0.45}]
    if extra:
        comps.append(extra)
    return {"name": name, "position": [x, y, 0], "components": comps}


def balloon(name, colour, x, y, hinge_to_string=True):
    pieces = []
    for k in range(3):
        comps = [sprite("string.svg", -6), body("Dynamic", gravityScale=0, mass=0.05), {"type": "BoxCollider2D", "size": [0.06, 0.4]}]
        if k == 0 and hinge_to_string:
            comps.append({"type": "HingeJoint2D", "connectedBody": {"ref": "%s" % name, "component": "Rigidbody2D"}})
        pieces.append({"name": "S%d" % k, "position": [0, -0.9 - 0.4 * k, 0], "components": comps})
    return {"name": name, "layer": 20, "position": [x, y, 0],
            "components": [sprite("balloon_%s.svg" % colour, -5), body("Kinematic"),
                           {"type": "CircleCollider2D", "radius": 0.5},
                           {"type": "Animator", "controller": "Animations/stones/balloon_controller"}],
            "children": [{"name": "String", "children": pieces}]}


def fix_refs(obj, root):
    """Balloon strings hang on their balloon: the references name the balloon by its path in the file."""
    for c in obj.get("components", []):
        if c.get("type") == "HingeJoint2D" and "connectedBody" in c:
            c["connectedBody"]["ref"] = root + c["connectedBody"]["ref"]
    for ch in obj.get("children", []):
        fix_refs(ch, root)


def templates():
    t = {}
    t["stone"] = {"name": "stone", "components": [sprite("stone0.svg", -10), body("Dynamic"),
                                                  {"type": "CircleCollider2D", "radius": 0.45},
                                                  {"type": "StoneScript", "isVolume": True, "isjingya": True}]}
    heap = [still_stone("R%d" % k, x, y, k, {"type": "StoneScript"} if y > 0.5 else None)
            for k, (x, y) in enumerate(((-1.8, -0.5), (-0.9, -0.5), (0, -0.5), (0.9, -0.5), (1.8, -0.5),
                                        (-1.35, 0.35), (-0.45, 0.35), (0.45, 0.35), (1.35, 0.35), (-0.9, 1.2), (0, 1.2), (0.9, 1.2)))]
    t["stonepile"] = {"name": "stonepile",
                      "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [5, 3.5], "offset": [0, 0.4]},
                                     {"type": "centerStroneScript"}],
                      "children": [{"name": "Heap", "children": heap}]}
    ceiling = [still_stone("C%d" % k, -2 + k, 4, k) for k in range(5)]
    t["ceilingstones"] = {"name": "ceilingstones",
                          "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [5, 3], "offset": [0, 1]},
                                         {"type": "topStoneTrigger",
                                          "StonesRig": [{"ref": "C%d" % k, "component": "Rigidbody2D"} for k in range(5)]}],
                          "children": ceiling}
    fruit = []
    for k, (x, y) in enumerate(((-1.2, 0.6), (0.1, 1.2), (1.1, 0.3), (-0.4, -0.3))):
        fruit.append({"name": "Fruit%d" % k, "position": [x, y, 0],
                      "components": [sprite("apple.svg", -8), body("Static"),
                                     {"type": "CircleCollider2D", "radius": 0.28, "enabled": False}],
                      "children": [{"name": "Leaf", "position": [0.12, 0.34, 0], "components": [sprite("leaf.svg", -7)]}]})
    t["fruittree"] = {"name": "fruittree",
                      "components": [sprite("tree.svg", -12), {"type": "BoxCollider2D", "isTrigger": True, "size": [4, 3.6], "offset": [0, 0.4]},
                                     {"type": "fruitNewScript"}],
                      "children": fruit}
    t["fruit"] = {"name": "fruit", "components": [sprite("apple.svg", -8), body("Static"),
                                                  {"type": "CircleCollider2D", "radius": 0.3}, {"type": "fruitScript"}]}
    t["sandwind"] = {"name": "sandwind",
                     "components": [sprite("sandwind.svg", -20), {"type": "BoxCollider2D", "isTrigger": True, "size": [10, 6]},
                                    {"type": "sandScript", "sandObject": {"ref": "Dune"}, "XForce": 8, "sandVolume": "sand_wind"}],
                     "children": [{"name": "Dune", "position": [5.5, -3, 0], "components": [sprite("dune.svg", -19)]}]}
    t["board"] = {"name": "board", "components": [sprite("board.svg", -9), body("Dynamic", mass=2),
                                                  {"type": "BoxCollider2D", "size": [3, 0.36]}, {"type": "broadScript"}]}
    t["bubble"] = {"name": "bubble", "components": [sprite("bubble.svg", -4), {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.7},
                                                    {"type": "Animator", "controller": "Animations/stones/bubble_controller"},
                                                    {"type": "bubblebaozha"}]}
    bunch = [balloon("B%d" % k, c, x, 2.6 + 0.3 * (k % 2)) for k, (c, x) in enumerate((("red", -0.7), ("yellow", 0), ("blue", 0.7)))]
    for b in bunch:
        fix_refs(b, "")
    t["balloonbunch"] = {"name": "balloonbunch",
                         "components": [sprite("crate.svg", -7), body("Dynamic", gravityScale=1, mass=0.5),
                                        {"type": "BoxCollider2D", "size": [1.1, 1.1]},
                                        {"type": "HingeJoint2D", "anchor": [0, 0.55], "connectedAnchor": [0, 0]},
                                        {"type": "qiqiuScript"}],
                         "children": bunch}
    have = [balloon("H%d" % k, c, x, 0) for k, (c, x) in enumerate((("red", -1.2), ("blue", 0)))]
    none = [balloon("N%d" % k, c, x, 0.4) for k, (c, x) in enumerate((("yellow", 1.2), ("red", 2.4)))]
    for b in have:
        fix_refs(b, "Have/")
    for b in none:
        fix_refs(b, "NoHave/")
    t["balloongroup"] = {"name": "balloongroup",
                         "components": [{"type": "newqiqiuScript", "balloonHave": {"ref": "Have"}, "ballonNoHave": {"ref": "NoHave"}}],
                         "children": [{"name": "Have", "children": have}, {"name": "NoHave", "children": none}]}
    t["freeballoon"] = {"name": "freeballoon",
                        "components": [sprite("balloon_yellow.svg", -5), body("Kinematic", gravityScale=-0.3),
                                       {"type": "CircleCollider2D", "radius": 0.5},
                                       {"type": "Animator", "controller": "Animations/stones/balloon_controller"},
                                       {"type": "newqiqiuSeeScript"}]}
    return t


def sandbox(names):
    # Wide enough to show every prop side by side.
    objects = [{"name": "Main Camera", "tag": "MainCamera", "position": [5, 3, -10],
                "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 26, "backgroundColor": "#D9F2FF"}]}]
    for k, name in enumerate(names):
        objects.append({"name": name.capitalize(), "template": "stones/" + name, "position": [-40 + 9 * k, 0, 0]})
    objects.append({"name": "Ground", "tag": "Terrain", "position": [0, -4, 0],
                    "components": [sprite("ground.svg", -50), {"type": "BoxCollider2D", "size": [120, 1]}]})
    return {"objects": objects}


def main():
    for k in range(3):
        stone("stone%d.svg" % k, k * 1.7)
    g = Svg(-60, -0.5, 60, 0.5)
    g.poly([(-60, -0.5), (60, -0.5), (60, 0.5), (-60, 0.5)], SAND, stroke=None)
    g.line((-60, 0.5), (60, 0.5), stroke=SAND_DARK, width=0.1)
    g.write("ground.svg")
    tree(); apple(); leaf(); sand(); board(); bubble(); balloons()
    os.makedirs(ANIM, exist_ok=True)
    os.makedirs(PREFABS, exist_ok=True)
    for fname, data in (("balloon_controller.json", burst_controller("Boom", "balloon_pop.svg")),
                        ("bubble_controller.json", burst_controller("baozha", "bubble_pop.svg"))):
        with open(os.path.join(ANIM, fname), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
    t = templates()
    for name, data in t.items():
        with open(os.path.join(PREFABS, name + ".json"), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
    with open(SCENE, "w") as f:
        json.dump(sandbox(list(t)), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
