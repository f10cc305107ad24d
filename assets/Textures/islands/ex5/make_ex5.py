#!/usr/bin/env python3
"""Writes the land island: its pictures (assets/Textures/islands/ex5/*.svg), the two level-only
templates it needs (assets/Prefabs/ex5/*.json) and the scene itself (assets/Scenes/ex5.json).

Run from anywhere: python3 assets/Textures/islands/ex5/make_ex5.py

The island is a spring meadow under a blue sky that turns pink at the horizon: rolling green
hills, two sandy stretches where the sand wind blows, a rock arch with loose stones, blossom
trees. Its creatures and props are the land, stones and breakables families' own templates; the
ground's outline is drawn once and is both the picture and the collider.

Pictures are 100 px to the unit, drawn in their own space (y up here, flipped when written), with
one outline weight and a base tone plus a soft shadow on every surface.
"""
import copy
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..")))
import islandkit  # noqa: E402  (the shared drawing kit, in assets/Textures)
from islandkit import INK, LINE, PX, blob, ellipse, rect, rounded, shade_below  # noqa: E402,F401
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
PREFABS = os.path.join(ASSETS, "Prefabs")
GRASS, GRASS_DARK, GRASS_LIGHT = "#7CCB4A", "#5EA836", "#9BDB6A"
SOIL, SOIL_DARK = "#B98552", "#956638"
SAND, SAND_DARK, SAND_LIGHT = "#F3D48B", "#D9B66A", "#FBE7B5"
ROCK, ROCK_DARK, ROCK_LIGHT = "#9A8F86", "#7C716A", "#B5ABA3"
PINK, PINK_DARK, PINK_LIGHT = "#FF8FC0", "#E06A9F", "#FFC4DD"
TEX = "Textures/islands/ex5/"


# ------------------------------------------------------------------------------------------------
# The ground: one outline for the whole island, cut into pieces no wider than 46 units (a wider
# picture would be rasterised past the renderer's largest raster on a big window).

BASE = -14.0  # the ground reaches this far down, so the camera never sees under it
OUTLINE = [(-40, -1.5), (-34, 0.2), (-30, 0.6), (-2, 0.6), (2, 1.4), (10, 1.4), (14, 0.6), (40, 0.6), (44, 1.8),
           (50, 2.2), (54, 1.2), (57, 0.6), (68, 0.6), (70, 0.4), (86, 0.4), (88, 0.6), (116, 0.6), (120, 1.6),
           (127, 1.6), (131, 0.6), (136, 0.6), (138, 0.4), (147, 0.4), (149, 0.6), (230, 0.6)]
# Sandy stretches (the sand wind blows over them): drawn in sand instead of grass.
SANDY = [(68, 88), (136, 149)]
CUTS = [-40, -2, 40, 68, 88, 116, 136, 149, 184, 230]


class Svg(islandkit.Svg):
    root = HERE


def surface(x):
    for (ax, ay), (bx, by) in zip(OUTLINE, OUTLINE[1:]):
        if ax <= x <= bx:
            return ay + (x - ax) / (bx - ax) * (by - ay)
    raise ValueError("no ground at x %.2f" % x)


def pieces():
    out = {}
    for k, (x0, x1) in enumerate(zip(CUTS, CUTS[1:])):
        tops = [(x0, surface(x0))] + [(x, y) for x, y in OUTLINE if x0 < x < x1] + [(x1, surface(x1))]
        sandy = any(a <= x0 and x1 <= b for a, b in SANDY)
        out["ground%d" % k] = (x0, [(0.0, 0.0)] + [(x - x0, y - BASE) for x, y in tops] + [(x1 - x0, 0.0)], sandy)
    return out


GROUND = pieces()


def terrain(name, outline, sandy):
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    w = max(xs)
    s = Svg(0, 0, w, max(ys) + 0.3)
    top = outline[1:-1]
    s.poly(outline, SOIL, stroke=None)
    s.poly([(0.0, 0.0)] + [(x, y - 2.6) for x, y in top] + [(w, 0.0)], SOIL_DARK, stroke=None)
    s.poly(top + [(x, y - 1.2) for x, y in reversed(top)], "#C99A64", stroke=None)
    # Pebbles in the soil under the grass, the same every time the picture is written.
    for k in range(int(w // 2.2)):
        x = 0.9 + 2.2 * k + (k * 7 % 5) * 0.25
        y = surf_local(top, x) - 1.0 - (k * 5 % 7) * 0.45
        s.poly(ellipse(x, y, 0.26 + 0.08 * (k % 3), 0.17, 16), ROCK_LIGHT if k % 2 else ROCK, width=0.04)
    band, light = (SAND, SAND_LIGHT) if sandy else (GRASS, GRASS_LIGHT)
    s.poly(top + [(x, y - 0.55) for x, y in reversed(top)], band, stroke=None)
    s.poly(top + [(x, y - 0.22) for x, y in reversed(top)], light, stroke=None)
    if sandy:
        # Ripples the wind has combed into the sand.
        for k in range(int(w // 1.6)):
            x = 0.5 + 1.6 * k
            y = outline[1][1] - 0.38
            s.line((x, y), (x + 0.7, y + 0.06), stroke=SAND_DARK, width=0.05)
    else:
        # Tufts of grass along the edge.
        for k in range(int(w // 1.4)):
            x = 0.4 + 1.4 * k
            y = surf_local(top, x)
            s.poly([(x - 0.15, y - 0.05), (x - 0.05, y + 0.22), (x + 0.02, y - 0.05)], GRASS_DARK, stroke=None)
            s.poly([(x + 0.02, y - 0.05), (x + 0.14, y + 0.18), (x + 0.2, y - 0.05)], GRASS_DARK, stroke=None)
    # Only the top is outlined: the pieces meet side by side without a seam.
    for a, b in zip(top, top[1:]):
        s.line(a, b)
    s.write("%s.svg" % name)


def surf_local(top, x):
    for (ax, ay), (bx, by) in zip(top, top[1:]):
        if ax <= x <= bx and bx > ax:
            return ay + (x - ax) / (bx - ax) * (by - ay)
    return top[-1][1]


# ------------------------------------------------------------------------------------------------
# Scenery


def sky():
    s = Svg(0, 0, 8, 13)
    s.gradient_stops("g", [(0, "#8FD3FF"), (0.62, "#D9F2FF"), (1, "#FFE3EF")])
    s.write("sky.svg")


def far_hills():
    s = Svg(0, 0, 40, 9)
    back = [(0, 0), (0, 4.5), (5, 6.2), (11, 5.0), (17, 7.2), (23, 5.4), (29, 6.8), (35, 5.0), (40, 4.6), (40, 0)]
    s.poly(smooth(back), "#B7E3C6", stroke=None)
    front = [(0, 0), (0, 2.8), (6, 3.8), (13, 2.6), (20, 4.2), (27, 3.0), (33, 4.0), (40, 2.8), (40, 0)]
    s.poly(smooth(front), "#97D3A6", stroke=None)
    # Little round trees on the far hills.
    for x, y in ((4.5, 3.6), (7.0, 3.6), (19.5, 4.0), (21.5, 3.9), (32.0, 3.8), (12.5, 2.7)):
        s.poly(rect(x - 0.06, y - 0.3, x + 0.06, y + 0.05), "#7FB58E", stroke=None)
        s.circle((x, y + 0.35), 0.45, "#7CC08E", stroke=None)
    s.write("far_hills.svg")


def smooth(pts):
    """A polygon whose top runs through pts with round corners (for soft hills)."""
    out = [pts[0]]
    top = pts[1:-1]
    for a, b in zip(top, top[1:]):
        for k in range(8):
            t = k / 8
            e = (1 - math.cos(math.pi * t)) / 2
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * e))
    out.append(top[-1])
    out.append(pts[-1])
    return out


def cloud():
    s = Svg(0, 0, 4, 2)
    # Round puffs on a round belly, soft pink underneath: no flat edge to show from below.
    s.poly(ellipse(2.0, 0.62, 1.75, 0.42, 40), "#F6E4EE", stroke=None)
    for cx, cy, rx, ry in ((1.05, 0.9, 0.78, 0.55), (2.0, 1.2, 0.92, 0.72), (2.95, 0.9, 0.78, 0.55), (2.0, 0.78, 1.5, 0.4)):
        s.poly(ellipse(cx, cy, rx, ry, 40), "#FFFFFF", stroke=None)
    s.write("cloud.svg")


def platform():
    s = Svg(0, 0, 4.2, 1.0)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), PINK_LIGHT, stroke=None)
    s.poly(rect(0.1, 0.05, 4.1, 0.4), PINK, stroke=None)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), "none")
    s.circle((2.1, 0.55), 0.28, "#FFFFFF")
    s.line((1.98, 0.43), (1.98, 0.67), width=0.05)
    s.line((2.22, 0.43), (2.22, 0.67), width=0.05)
    s.line((1.98, 0.55), (2.22, 0.55), width=0.05)
    s.write("platform.svg")


def end_flag():
    s = Svg(0, 0, 2.0, 3.0)
    s.poly(rect(0.12, 0.05, 0.24, 2.9), "#FFFFFF")
    s.poly([(0.24, 2.85), (1.9, 2.4), (0.24, 1.95)], PINK)
    s.write("end_flag.svg")


def blossom_tree():
    s = Svg(-2.0, 0, 2.0, 4.6)
    trunk = [(-0.25, 0), (0.25, 0), (0.2, 1.6), (0.55, 2.3), (0.35, 2.45), (0.0, 1.9), (-0.4, 2.4), (-0.55, 2.25), (-0.2, 1.6)]
    blob(s, trunk, SOIL, SOIL_DARK, 0.7)
    crown = [(-1.8, 2.9), (-1.5, 3.9), (-0.6, 4.45), (0.5, 4.45), (1.5, 3.95), (1.85, 2.95), (1.2, 2.2), (-1.1, 2.2)]
    blob(s, smooth_closed(crown), PINK_LIGHT, PINK, 2.9)
    for x, y in ((-1.0, 3.4), (0.2, 3.9), (1.1, 3.2), (-0.3, 2.8), (0.7, 2.6)):
        s.circle((x, y), 0.13, "#FFFFFF", stroke=None)
    s.write("tree.svg")


def smooth_closed(pts, n=6):
    out = []
    m = len(pts)
    for i in range(m):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % m], pts[(i + 2) % m]
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    return out


def bush():
    s = Svg(-1.3, 0, 1.3, 1.3)
    pts = smooth_closed([(-1.2, 0.05), (-1.1, 0.7), (-0.5, 1.15), (0.3, 1.2), (1.0, 0.85), (1.2, 0.05)])
    blob(s, pts, GRASS, GRASS_DARK, 0.4)
    for x, y in ((-0.6, 0.7), (0.1, 0.95), (0.7, 0.6)):
        s.circle((x, y), 0.11, PINK, width=0.03)
    s.write("bush.svg")


def flowers():
    s = Svg(-0.8, 0, 0.8, 0.9)
    for x, h, c in ((-0.5, 0.55, PINK), (0.0, 0.75, "#FFE14D"), (0.45, 0.5, "#FFFFFF")):
        s.line((x, 0), (x, h), stroke=GRASS_DARK, width=0.06)
        for k in range(5):
            a = 2 * math.pi * k / 5
            s.circle((x + 0.11 * math.cos(a), h + 0.11 * math.sin(a)), 0.08, c, width=0.02)
        s.circle((x, h), 0.06, "#FF9F40", stroke=None)
    s.write("flowers.svg")


ARCH_SPAN = 9.0  # the arch's span hangs this high over the ground at its foot


def arch():
    """A rock arch far behind the play plane: the stones under its span drop on the helicopter."""
    s = Svg(-6.5, 0, 6.5, 12.0)
    outer = [(-6.2, 0), (-5.6, 6.0), (-5.0, 9.6), (-3.6, 11.4), (-1.2, 11.9), (1.4, 11.8), (3.8, 11.2), (5.1, 9.4), (5.7, 6.0),
             (6.2, 0)]
    inner = [(3.6, 0), (3.3, 5.0), (2.6, 7.6), (1.4, ARCH_SPAN - 0.1), (0, ARCH_SPAN), (-1.4, ARCH_SPAN - 0.1), (-2.6, 7.6),
             (-3.3, 5.0), (-3.6, 0)]
    shape = outer + inner
    s.poly(shape, ROCK, stroke=None)
    s.poly([(-6.2, 0), (-5.8, 3.5), (-3.4, 3.5), (-3.6, 0)], ROCK_DARK, stroke=None)
    s.poly([(3.6, 0), (3.4, 3.5), (5.9, 3.5), (6.2, 0)], ROCK_DARK, stroke=None)
    for a, b in (((-4.6, 8.0), (-3.6, 8.6)), ((3.2, 9.9), (4.3, 9.2)), ((-1.0, 10.6), (0.6, 10.9)), ((4.4, 5.0), (5.0, 5.8))):
        s.line(a, b, stroke=ROCK_DARK, width=0.08)
    s.poly(shape, "none")
    s.write("arch.svg")


def boulder():
    s = Svg(-1.0, 0, 1.0, 1.2)
    pts = smooth_closed([(-0.95, 0.02), (-0.8, 0.7), (-0.2, 1.1), (0.55, 1.0), (0.95, 0.45), (0.9, 0.02)])
    blob(s, pts, ROCK, ROCK_DARK, 0.4)
    s.circle((-0.3, 0.75), 0.12, ROCK_LIGHT, stroke=None)
    s.write("boulder.svg")


# ------------------------------------------------------------------------------------------------
# Level-only templates, derived from the families' own so they follow any change to them.


def write_prefab(name, data):
    os.makedirs(os.path.join(PREFABS, "ex5"), exist_ok=True)
    with open(os.path.join(PREFABS, "ex5", name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def set_layer(obj, layer):
    obj["layer"] = layer
    for c in obj.get("children", []):
        set_layer(c, layer)


def billboard_template():
    """The billboard on short legs, the dinosaur standing on its board no higher than a helicopter
    skimming the meadow can reach (3 units); legs and board on the debris layer, so the helicopter
    flies past them instead of being caught on a leg, and the falling board still lands on the
    ground and in the kill zone laid under it."""
    with open(os.path.join(PREFABS, "breakables", "billboard.json")) as f:
        t = json.load(f)
    t["name"] = "billboard"
    # The chain picture on the root only marks the sandbox's billboard; nothing here watches it.
    t["components"] = [c for c in t["components"] if c["type"] != "SpriteRenderer"]
    for c in t["children"]:
        c["layer"] = 23
        sprite = next(k for k in c["components"] if k["type"] == "SpriteRenderer")
        box = next(k for k in c["components"] if k["type"] == "BoxCollider2D")
        if c["name"] in ("LeftLeg", "RightLeg"):
            c["position"] = [-1.1 if c["name"] == "LeftLeg" else 1.1, 0.65, 0]
            sprite["size"] = [0.3, 1.3]
            box["size"] = [0.3, 1.3]
        elif c["name"] == "Board":
            c["position"] = [0, 2.05, 0]
            sprite["size"] = [3.2, 1.5]
            box["size"] = [3.2, 1.5]
    write_prefab("billboard", t)


BILLBOARD_TOP = 2.8


# ------------------------------------------------------------------------------------------------
# The level

BORN = (-12.0, 1.9)
# The bears sit on the debris layer: cannon shots still hit them (and a tap still finds them), but a
# helicopter flying low along the meadow passes in front of a bear instead of being held up by it.
BEAR_LAYER = 23
END_X = 204.0
SKINS = ["1", "2", "3", "4", "5"]
DINO = "zhongtoulong"

# Where each waiting dinosaur stands, and what it stands on or is watched by.
#   ("ground", x) | ("house", x) | ("billboard", x) | ("plant", x, plant_x) | ("bear", x, bear_x)
DINOS = [
    ("ground", -19.0),
    ("plant", 8.0, 5.0),
    ("house", 38.0),
    ("bear", 61.0, 54.0),
    ("ground", 84.0),
    ("billboard", 108.0),
    ("ground", 124.0),
    ("plant", 156.0, 153.0),
    ("house", 172.0),
    ("bear", 192.0, 185.0),
]
HOUSES = [30.0]               # break apart when first seen
SHAKE_HOUSES = [146.0]        # shake the camera, then break
SIGNS = [22.0, 164.0]         # jointed signs whose plank drops
FREE_PLANTS = [33.5, 122.0, 198.0]
MONSTERS = [66.0, 115.5, 160.0]
BIRDS = [15.0, 100.5, 178.0]
STONE_PILES = [47.0, 131.5]
FRUIT_TREES = [18.0, 168.0]
TAP_FRUIT_TREES = [-26.0, 176.0]
SAND_WINDS = [77.0, 142.0]
ARCHES = [96.0]
ANIMATOR_BEARS = [112.0]
SWALLOWERS = [119.0]
BALLOON_BUNCHES = [(90.0, 10.0), (180.0, 10.4)]  # above the usual flight, for a tap
BALLOON_GROUPS = [(26.0, 11.6), (134.0, 12.0)]  # above the usual flight, for a tap
FREE_BALLOONS = [(70.0, 3.0), (150.0, 3.4)]
BUBBLES = [(58.0, 5.0), (104.0, 6.0), (188.0, 5.5)]
TREES = [-36.0, -30.5, -6.0, 12.0, 42.5, 52.0, 92.0, 127.0, 158.5, 201.0, 212.0, 220.0]
BUSHES = [-33.0, -23.0, 3.5, 27.5, 35.5, 63.0, 99.0, 110.5, 129.0, 151.0, 166.0, 181.0, 197.0, 208.0]
FLOWERS = [-28.0, -16.0, -8.5, 6.5, 16.5, 24.5, 44.0, 59.5, 102.0, 117.0, 125.5, 154.5, 170.0, 190.0, 206.5, 216.0]
BOULDERS = [-3.0, 64.5, 89.5, 139.0, 195.5]


vec = islandkit.vec


def sprite(name, at, picture, order, pivot=(0.5, 0.0), scale=1.0):
    o = {"name": name, "position": vec(*at, 0),
         "components": [{"type": "SpriteRenderer", "sprite": TEX + picture, "sortingOrder": order, "pivot": list(pivot)}]}
    if scale != 1.0:
        o["scale"] = vec(scale, scale, 1)
    return o


def scenery(objs):
    for i, (x, y, s) in enumerate([(-30, 14, 2.2), (-8, 16.5, 1.6), (14, 12.5, 2.0), (34, 16, 1.8), (52, 11, 1.5),
                                   (72, 15.5, 2.4), (94, 14.0, 1.7), (112, 16.5, 2.2), (130, 12.5, 1.8), (150, 15, 2.0),
                                   (168, 13, 1.6), (186, 16, 2.1), (204, 12.5, 1.7), (222, 15, 2.0)]):
        objs.append({"name": "Cloud%d" % i, "position": vec(x, y, 0), "scale": vec(s, s, 1),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "cloud.svg", "sortingOrder": -95}]})
    for i, x in enumerate(range(-42, 230, 40)):
        objs.append({"name": "FarHills%d" % i, "position": vec(x, -3.0, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "far_hills.svg", "sortingOrder": -90,
                                     "pivot": [0, 0]}]})
    for i, x in enumerate(ARCHES):
        objs.append(sprite("Arch%d" % (i + 1), (x, surface(x) - 0.05), "arch.svg", -60))
    for name, (x0, pts, _) in GROUND.items():
        objs.append({"name": name, "tag": "Terrain", "position": vec(x0, BASE, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "%s.svg" % name, "sortingOrder": -50,
                                     "pivot": [0, 0]},
                                    {"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in pts]}]})
    for i, x in enumerate(TREES):
        objs.append(sprite("Tree%d" % i, (x, surface(x) - 0.05), "tree.svg", -48, scale=0.9 + 0.1 * (i % 3)))
    for i, x in enumerate(BUSHES):
        objs.append(sprite("Bush%d" % i, (x, surface(x) - 0.08), "bush.svg", -47, scale=0.9 + 0.15 * (i % 2)))
    for i, x in enumerate(FLOWERS):
        objs.append(sprite("Flowers%d" % i, (x, surface(x) - 0.1), "flowers.svg", -46))
    for i, x in enumerate(BOULDERS):
        objs.append(sprite("Boulder%d" % i, (x, surface(x) - 0.1), "boulder.svg", -46, scale=1.0 + 0.2 * (i % 2)))


def clear_zone(objs, name, x, width):
    """A kill zone lying on the meadow where loose things land (the arch's stones, a balloon
    bunch's crate, tapped apples, a billboard's board): each is cleared a second after it lands,
    so nothing is left lying about for the helicopter to push along the ground and be caught on."""
    objs.append({"name": name, "template": "breakables/killzone", "position": vec(x, surface(x) + 0.3, 0),
                 "overrides": {":BoxCollider2D.size": [width, 0.6]}})


def props(objs):
    def put(name, template, x, y=None, **extra):
        o = {"name": name, "template": template, "position": vec(x, surface(x) - 0.05 if y is None else y, 0)}
        o.update(extra)
        objs.append(o)
        return o

    for i, x in enumerate(HOUSES):
        put("House%d" % (i + 1), "breakables/house-gone", x)
    for i, x in enumerate(SHAKE_HOUSES):
        # The pieces of a shaken house go too: nothing on the meadow to bob on.
        put("ShakeHouse%d" % (i + 1), "breakables/house-shake", x, overrides={":destoryHouse.notDestoryName": ["ALL"]})
    for i, x in enumerate(SIGNS):
        put("Sign%d" % (i + 1), "breakables/sign", x)
    for i, x in enumerate(FREE_PLANTS):
        put("Plant%d" % (i + 1), "land/plant", x)
    for i, x in enumerate(MONSTERS):
        put("Monster%d" % (i + 1), "land/monster", x)
    for i, x in enumerate(BIRDS):
        put("Bird%d" % (i + 1), "land/bird", x)
    for i, x in enumerate(STONE_PILES):
        put("StonePile%d" % (i + 1), "stones/stonepile", x, surface(x) + 0.95)
    for i, x in enumerate(FRUIT_TREES):
        put("FruitTree%d" % (i + 1), "stones/fruittree", x, surface(x) + 2.6)
    for i, x in enumerate(TAP_FRUIT_TREES):
        # A blossom tree with three apples a child can tap down (each apple's name is its own).
        objs.append(sprite("AppleTree%d" % (i + 1), (x, surface(x) - 0.05), "tree.svg", -13, scale=1.1))
        for k, (dx, dy) in enumerate(((-1.1, 3.2), (0.3, 4.2), (1.2, 3.0))):
            # On the debris layer: a finger still finds an apple, but a helicopter flying through
            # the crown is not held up by one (nor by one that has dropped).
            objs.append({"name": "Apple%d_%d" % (i + 1, k + 1), "template": "stones/fruit", "layer": 23,
                         "position": vec(x + dx, surface(x) + dy, 0)})
        clear_zone(objs, "AppleTree%dClear" % (i + 1), x, 4.0)
    for i, x in enumerate(SAND_WINDS):
        put("SandWind%d" % (i + 1), "stones/sandwind", x, surface(x) + 3.0)
    for i, x in enumerate(ARCHES):
        g = surface(x)
        # The stones hang under the span; the trigger is the whole passage under the arch, so
        # flying through anywhere lets them go.
        put("CeilingStones%d" % (i + 1), "stones/ceilingstones", x, g + ARCH_SPAN - 4.5,
            overrides={":BoxCollider2D.size": [6.0, ARCH_SPAN + 1.0],
                       ":BoxCollider2D.offset": [0, (ARCH_SPAN + 1.0) / 2 - (ARCH_SPAN - 4.5)]})
        # Everything that drops into the passage is gone a second later: on the meadow, or on the
        # helicopter it has landed on (which would otherwise carry it off and push it about).
        objs.append({"name": "Arch%dClear" % (i + 1), "template": "breakables/killzone",
                     "position": vec(x, g + (ARCH_SPAN - 1.0) / 2, 0),
                     "overrides": {":BoxCollider2D.size": [6.0, ARCH_SPAN - 1.0]}})
    for i, x in enumerate(ANIMATOR_BEARS):
        put("Bear%d" % (i + 1), "land/bear", x, layer=BEAR_LAYER)
    for i, x in enumerate(SWALLOWERS):
        put("Swallower%d" % (i + 1), "land/swallower", x)
    for i, (x, y) in enumerate(BALLOON_BUNCHES):
        put("BalloonBunch%d" % (i + 1), "stones/balloonbunch", x, y)
        clear_zone(objs, "BalloonBunch%dClear" % (i + 1), x, 3.0)
    for i, (x, y) in enumerate(BALLOON_GROUPS):
        put("BalloonGroup%d" % (i + 1), "stones/balloongroup", x, y)
    for i, (x, y) in enumerate(FREE_BALLOONS):
        put("FreeBalloon%d" % (i + 1), "stones/freeballoon", x, y)
    for i, (x, y) in enumerate(BUBBLES):
        put("Bubble%d" % (i + 1), "stones/bubble", x, y)


def dinosaurs(objs):
    helpers = []
    for i, d in enumerate(DINOS):
        kind, x = d[0], d[1]
        name = "%s%d" % (DINO, i + 1)
        g = surface(x)
        y = g
        over = {":SkeletonAnimation.initialSkinName": SKINS[i % len(SKINS)]}
        if kind == "house":
            house = "DinoHouse%d" % (i + 1)
            objs.append({"name": house, "template": "breakables/house-controlled", "position": vec(x, g - 0.05, 0),
                         "overrides": {":destoryHouse.notDestoryName": ["ALL"]}})
            y = g - 0.05 + 2.95
            over[":dragonHelpControl2.destoryCom"] = {"ref": house, "component": "destoryHouse"}
        elif kind == "billboard":
            board = "DinoBillboard%d" % (i + 1)
            objs.append({"name": board, "template": "ex5/billboard", "position": vec(x, g - 0.05, 0)})
            clear_zone(objs, board + "Clear", x, 5.0)
            y = g - 0.05 + BILLBOARD_TOP
            over[":dragonHelpControl2.dav"] = {"ref": board, "component": "destoryAdv"}
        elif kind == "plant":
            plant = "DinoPlant%d" % (i + 1)
            objs.append({"name": plant, "template": "land/plant", "position": vec(d[2], surface(d[2]) - 0.05, 0),
                         "overrides": {":fayaScript.isControl": True}})
            over[":dragonHelpControl2.fayaControl"] = [{"ref": plant, "component": "fayaScript"}]
        elif kind == "bear":
            bear = "DinoBear%d" % (i + 1)
            objs.append({"name": bear, "template": "land/bearshoot", "layer": BEAR_LAYER,
                         "position": vec(d[2], surface(d[2]) - 0.05, 0)})
            objs.append({"name": bear + "Zone", "template": "land/bearshootarea",
                         "position": vec(d[2], surface(d[2]) + 5.0, 0)})
            over[":dragonHelpControl2.bsc"] = {"ref": bear, "component": "bearShootControl"}
        helpers.append({"ref": name})
        objs.append({"name": name, "template": "dinosaur-" + DINO, "position": vec(x, y, 0), "overrides": over})
    return helpers


def level_frame(objs, helpers):
    """Cameras, touch input, the arrow canvas, the home and guide buttons, back key, start and end."""
    born = BORN
    objs.append({"name": "StartPlatform", "tag": "startPlatform", "position": vec(born[0], surface(born[0]) - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "platform.svg", "sortingOrder": -45},
                                {"type": "BoxCollider2D", "size": [4.0, 0.8]}]})
    objs.append({"name": "born", "tag": "born", "position": vec(*born, 0)})
    objs.append(islandkit.camera_rig(born, TEX + "sky.svg", [0.85, 0.94, 1.0, 1]))
    objs.append({"name": "FingerGesture", "components": [{"type": "GestureRecognizer"}, {"type": "FingerHelper"}]})
    objs.append(islandkit.arrow_canvas(DINO))
    # In a level the back key asks first (the confirm dialog), as on the other islands.
    objs.append({"name": "BackKey", "template": "dialogs/QuitApp-EXP"})
    # On the rope layer the helicopter passes through the button and a tap still finds it.
    objs.append({"name": "GuideButton", "template": "dialogs/GuideButton", "layer": 9,
                 "position": vec(born[0] + 3.6, surface(born[0] + 3.6) + 0.9, 0)})
    g_end = surface(END_X)
    objs.append({"name": "EndPad", "position": vec(END_X, g_end - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "platform.svg", "sortingOrder": -45}]})
    objs.append({"name": "End", "tag": "end", "position": vec(END_X, born[1], 0),
                 "children": [{"name": "Flag", "position": vec(2.4, -1.35, 0),
                               "components": [{"type": "SpriteRenderer", "sprite": TEX + "end_flag.svg",
                                               "sortingOrder": -44, "pivot": [0.06, 0.017]}]}]})
    objs.append(islandkit.end_zone(END_X, g_end))
    end_targets = [[END_X, 3.2, 0], [END_X, 3.2, 0], [END_X, 3.44, 0], [END_X, 3.2, 0], [END_X, 2.99, 0], [END_X, 4.24, 0],
                   [END_X, 2.96, 0], [END_X, 2.56, 0], [END_X, 3.1, 0], [END_X, 3.16, 0], [END_X, 2.86, 0], [END_X, 3.2, 0]]
    objs.append({"name": "GameController", "components": [{
        "type": "GameController", "BGM": "land_music", "endDebugPrint": "End_Exp5", "dragonIndex": 4, "helpers": helpers,
        "cameraLimitRange": [25.8, -11.8, -32, 218], "helicopterCorners": [[-18, 16, 0], [210, -1.0, 0]],
        "savePostionInScene": [[0, 0.12, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0]],
        "bornPositionInScene": [[0, 0, 0]] * 12, "endTargetPosition": end_targets, "endPosition": [END_X] * 12}]})


def scene():
    objs = []
    scenery(objs)
    props(objs)
    helpers = dinosaurs(objs)
    level_frame(objs, helpers)
    with open(os.path.join(ASSETS, "Scenes", "ex5.json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


def main():
    sky()
    far_hills()
    cloud()
    platform()
    end_flag()
    blossom_tree()
    bush()
    flowers()
    arch()
    boulder()
    for name, (x0, outline, sandy) in GROUND.items():
        terrain(name, outline, sandy)
    billboard_template()
    scene()


if __name__ == "__main__":
    main()
