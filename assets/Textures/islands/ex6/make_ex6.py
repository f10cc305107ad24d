#!/usr/bin/env python3
"""Writes the sky island: its pictures (assets/Textures/islands/ex6/*.svg) and the level itself
(assets/Scenes/ex6.json), from one outline of floating islands and the cloud banks between them.

Run from anywhere: python3 assets/Textures/islands/ex6/make_ex6.py

The island is a chain of grassy rocks floating in a high, clear sky, joined by thick cloud banks
that the velociraptors stand on as well. Everything the child meets hangs in the sky over it: the
rain clouds that split, the sad clouds the cannon cheers up, the blowing clouds, the UFOs, the face
clouds, drifting clouds, balloons on their hinged strings, the rainbows that blow puffs over a
velociraptor, the smoking chimneys of the cloud cottages and the star clouds that throw their stars.

Pictures are 100 px to the unit, drawn in their own space (y up here, flipped when written), with
one outline weight and a base tone plus a soft shadow on every surface.
"""
import json
import math
import os
import random

import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..", "..")))
import islandkit  # noqa: E402  (the shared drawing kit, in assets/Textures)
from islandkit import INK, LINE, PX, blob, ellipse, rect, rounded, shade_below  # noqa: E402,F401
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
TEX = "Textures/islands/ex6/"
GRASS, GRASS_DARK, GRASS_LIGHT = "#7CCB4A", "#5EA836", "#A5E07A"
ROCK, ROCK_DARK, ROCK_DEEP = "#9A8F86", "#7E7269", "#6A5F58"
CLOUD, CLOUD_SHADE, CLOUD_DEEP = "#FFFFFF", "#E3F1FA", "#C9E2F4"
SKY_TOP, SKY_BOTTOM = "#5DB4F0", "#D9F2FF"
WOOD, WOOD_DARK = "#C98F55", "#A06C3A"
BLUE, BLUE_DARK = "#4FA3E8", "#2F7FC4"


class Svg(islandkit.Svg):
    root = HERE


def puffs(s, lobes, base, shade, outline=True):
    """A cloud from round lobes (cx, cy, r): shaded undersides, one outline round the whole."""
    if outline:
        for cx, cy, r in lobes:
            s.circle((cx, cy), r + LINE * 0.5, INK, stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx, cy), r, base, stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx + r * 0.12, cy - r * 0.22), r * 0.78, shade, stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx - r * 0.12, cy + r * 0.12), r * 0.7, base, stroke=None)


# ------------------------------------------------------------------------------------------------
# The outline: floating rocks and the cloud banks between them. Each piece is (x0, x1, tops), the
# tops from left to right in world units; the pieces' pictures and colliders are made from it.

GROUND_Y = 0.6
BANK_Y = 0.25

ISLES = {
    "isle_start": (-40, 8, [(-40, -0.6), (-36, 0.3), (-33, GROUND_Y), (8, GROUND_Y)]),
    "isle_2": (16, 50, [(16, GROUND_Y), (30, GROUND_Y), (33, 1.3), (38, 1.5), (41, 1.0), (44, GROUND_Y), (50, GROUND_Y)]),
    "isle_3": (58, 96, [(58, GROUND_Y), (96, GROUND_Y)]),
    "isle_4": (104, 138, [(104, GROUND_Y), (112, GROUND_Y), (115, 1.4), (121, 1.6), (124, 0.9), (127, GROUND_Y), (138, GROUND_Y)]),
    "isle_5": (146, 168, [(146, GROUND_Y), (168, GROUND_Y)]),
    "isle_end": (176, 216, [(176, GROUND_Y), (216, GROUND_Y)]),
}
# The banks reach a little under the rocks on either side, so nothing falls between them.
BANKS = {"bank_%d" % (k + 1): (x0 - 1.2, x1 + 1.2) for k, (x0, x1) in
         enumerate([(8, 16), (50, 58), (96, 104), (138, 146), (168, 176)])}


def surface(x):
    """The height a dinosaur stands at over x (on the banks, their flat middle)."""
    for x0, x1, tops in ISLES.values():
        if x0 <= x <= x1:
            for (ax, ay), (bx, by) in zip(tops, tops[1:]):
                if ax <= x <= bx:
                    return ay + (by - ay) * (x - ax) / (bx - ax)
    return BANK_Y


def underside(x0, x1, top_left, top_right, seed):
    """The rock under a floating island: it narrows in ledges to a point far below."""
    rnd = random.Random(seed)
    w = x1 - x0
    depth = 6.5 + 0.04 * w
    pts = [(x1, top_right - 0.9)]
    steps = max(4, int(w / 4))
    for k in range(1, steps):
        t = k / steps
        x = x1 - w * t
        # A rounded V with uneven ledges.
        y = top_right - 0.9 - depth * math.sin(math.pi * t) ** 0.7 + rnd.uniform(-0.35, 0.35)
        pts.append((x, y))
    pts.append((x0, top_left - 0.9))
    return pts


def isle_outline(name):
    x0, x1, tops = ISLES[name]
    rel = [(x - x0, y) for x, y in tops]
    under = [(x - x0, y) for x, y in underside(x0, x1, tops[0][1], tops[-1][1], sum(map(ord, name)))]
    return x0, rel, under


def isle_picture(name):
    x0, tops, under = isle_outline(name)
    w = tops[-1][0]
    ys = [p[1] for p in tops + under]
    s = Svg(0, min(ys) - 0.2, w, max(ys) + 0.3)
    body = tops + under
    s.poly(body, ROCK, stroke=None)
    # The shadowed underside, and ledges of darker rock.
    top_y = min(p[1] for p in tops)
    s.poly([(x, min(y + 2.2, top_y - 1.1)) for x, y in reversed(under)] + under, ROCK_DARK, stroke=None)
    s.poly([(x, min(y + 0.9, top_y - 1.4)) for x, y in reversed(under)] + under, ROCK_DEEP, stroke=None)
    rnd = random.Random(len(name))
    for k in range(int(w // 5)):
        x = 2 + 5 * k + rnd.uniform(-1, 1)
        y = tops[0][1] - 1.6 - rnd.uniform(0, 1.6)
        s.polyline([(x - 0.7, y), (x, y - 0.25), (x + 0.8, y - 0.05)], stroke=ROCK_DEEP, width=0.08)
    # Grass along the top with a lighter lip.
    band = tops + [(x, y - 0.5) for x, y in reversed(tops)]
    s.poly(band, GRASS, stroke=None)
    s.poly(tops + [(x, y - 0.2) for x, y in reversed(tops)], GRASS_LIGHT, stroke=None)
    # Tufts hanging over the edge of the grass.
    for k in range(int(w // 1.6)):
        x = 0.8 + 1.6 * k
        y = top_at(tops, x)
        s.poly([(x - 0.35, y - 0.45), (x, y - 0.8), (x + 0.35, y - 0.45)], GRASS_DARK, stroke=None)
    s.poly(body, "none")
    s.write("%s.svg" % name)
    return s


def top_at(tops, x):
    for (ax, ay), (bx, by) in zip(tops, tops[1:]):
        if ax <= x <= bx:
            return ay + (by - ay) * (x - ax) / (bx - ax)
    return tops[-1][1]


def isle_collider(name):
    x0, tops, under = isle_outline(name)
    return x0, tops + under


def bank_shape(x0, x1):
    """A cloud bank's collider: flat on top at BANK_Y, round underneath."""
    w = x1 - x0
    # At each end the top rises a little over the rock's corner, so a helicopter sliding along the
    # ground glides from the bank onto the rock instead of catching on its edge.
    lip = GROUND_Y + 0.04
    pts = [(0, lip), (1.2, lip), (3.4, BANK_Y), (w - 3.4, BANK_Y), (w - 1.2, lip), (w, lip)]
    for k in range(1, 8):
        t = k / 8
        pts.append((w * (1 - t), BANK_Y - 0.6 - 1.8 * math.sin(math.pi * t)))
    return pts


def bank_picture(name, x0, x1):
    w = x1 - x0
    rnd = random.Random(name)
    s = Svg(-0.8, BANK_Y - 3.4, w + 0.8, BANK_Y + 1.0)
    lobes = []
    n = max(3, int(w / 1.6))
    for k in range(n + 1):
        x = w * k / n
        lobes.append((x, BANK_Y - 0.35 + rnd.uniform(-0.1, 0.1), 0.75 + rnd.uniform(-0.05, 0.1)))
    for k in range(n):
        x = w * (k + 0.5) / n
        lobes.append((x, BANK_Y - 1.4 - 0.7 * math.sin(math.pi * (k + 0.5) / n), 1.0 + rnd.uniform(0, 0.3)))
    puffs(s, lobes, CLOUD, CLOUD_SHADE)
    s.write("%s.svg" % name)


def sky():
    s = Svg(0, 0, 8, 13)
    s.gradient_rect("g", SKY_TOP, SKY_BOTTOM)
    s.write("sky.svg")


def sun():
    s = Svg(-2.2, -2.2, 2.2, 2.2)
    for k in range(12):
        a = 2 * math.pi * k / 12
        s.poly([(1.1 * math.cos(a - 0.16), 1.1 * math.sin(a - 0.16)), (2.1 * math.cos(a), 2.1 * math.sin(a)),
                (1.1 * math.cos(a + 0.16), 1.1 * math.sin(a + 0.16))], "#FFE89A", stroke=None, opacity=0.8)
    s.circle((0, 0), 1.2, "#FFE14D")
    s.circle((0.15, -0.15), 0.9, "#FFD23A", stroke=None)
    s.circle((-0.25, 0.3), 0.55, "#FFF3B0", stroke=None)
    s.write("sun.svg")


def far_clouds():
    """The sea of clouds far below and behind the island."""
    rnd = random.Random(6)
    s = Svg(0, 0, 40, 5)
    lobes = [(x, 2.2 + rnd.uniform(-0.4, 0.6), 1.2 + rnd.uniform(0, 0.8)) for x in [k * 1.9 for k in range(22)]]
    s.poly(rect(0, 0, 40, 2.2), "#EAF6FF", stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx, cy), r, "#F4FAFF", stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx + 0.2, cy - 0.45), r * 0.8, "#DCEEFB", stroke=None)
    s.write("far_clouds.svg")


def far_isle():
    """A small island far off, pale with distance."""
    s = Svg(-3, -3.5, 3, 1.2)
    tops = [(-2.8, 0.4), (-1.5, 0.7), (0.5, 0.8), (2.8, 0.4)]
    under = [(2.8, 0.2), (1.5, -1.2), (0.3, -3.3), (-1.0, -1.6), (-2.8, 0.2)]
    s.poly(tops + under, "#B9C9DA", stroke=None)
    s.poly(tops + [(2.8, 0.1), (-2.8, 0.1)], "#A9D6A0", stroke=None)
    s.circle((-0.8, 1.0), 0.45, "#A9D6A0", stroke=None)
    s.circle((0.2, 1.05), 0.35, "#A9D6A0", stroke=None)
    s.write("far_isle.svg")


def pebble():
    """A little floating rock (scenery, no collider)."""
    s = Svg(-1.0, -1.2, 1.0, 0.6)
    tops = [(-0.9, 0.25), (0.0, 0.4), (0.9, 0.25)]
    under = [(0.8, 0.0), (0.3, -0.7), (0.0, -1.1), (-0.4, -0.6), (-0.8, 0.0)]
    blob(s, tops + under, ROCK, ROCK_DARK, -0.3)
    s.poly(tops + [(0.9, 0.05), (-0.9, 0.05)], GRASS)
    s.write("pebble.svg")


def tree():
    s = Svg(-1.4, 0, 1.4, 3.6)
    trunk = [(-0.16, 0), (0.16, 0), (0.2, 1.6), (-0.2, 1.6)]
    blob(s, trunk, WOOD, WOOD_DARK, 0.6)
    lobes = [(0, 2.4, 0.95), (-0.7, 1.9, 0.6), (0.7, 1.95, 0.6), (0.1, 3.05, 0.55)]
    puffs(s, lobes, "#5FC27A", "#44A362")
    s.write("tree.svg")


def flowers():
    s = Svg(-0.9, 0, 0.9, 0.8)
    for x, c in ((-0.55, "#FF8FA3"), (0.0, "#FFE14D"), (0.55, "#B58CFF")):
        s.line((x, 0), (x, 0.45), stroke=GRASS_DARK, width=0.06)
        for k in range(5):
            a = 2 * math.pi * k / 5
            s.circle((x + 0.13 * math.cos(a), 0.5 + 0.13 * math.sin(a)), 0.1, c, width=0.03)
        s.circle((x, 0.5), 0.07, "#FFFFFF", stroke=None)
    s.write("flowers.svg")


def platform():
    s = Svg(0, 0, 4.2, 1.0)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), "#FFFFFF", stroke=None)
    s.poly(rect(0.1, 0.05, 4.1, 0.4), CLOUD_DEEP, stroke=None)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), "none")
    s.circle((2.1, 0.55), 0.28, BLUE)
    s.line((1.98, 0.43), (1.98, 0.67), stroke="#FFFFFF", width=0.05)
    s.line((2.22, 0.43), (2.22, 0.67), stroke="#FFFFFF", width=0.05)
    s.line((1.98, 0.55), (2.22, 0.55), stroke="#FFFFFF", width=0.05)
    s.write("platform.svg")


def end_flag():
    s = Svg(0, 0, 2.0, 3.0)
    s.poly(rect(0.12, 0.05, 0.24, 2.9), "#FFFFFF")
    s.poly([(0.24, 2.85), (1.9, 2.4), (0.24, 1.95)], BLUE)
    s.write("end_flag.svg")


def cloud_raft():
    """The small cloud that carries a dinosaur to and fro."""
    s = Svg(-2.0, -0.9, 2.0, 0.5)
    lobes = [(-1.3, -0.2, 0.5), (-0.5, -0.05, 0.6), (0.4, -0.05, 0.6), (1.3, -0.2, 0.5), (0, -0.45, 0.45)]
    puffs(s, lobes, CLOUD, CLOUD_SHADE)
    s.write("cloud_raft.svg")


def cottage():
    """A cloud-white cottage under a lean-to roof; the chimney's roof sits on it."""
    s = Svg(-1.45, 0, 1.45, 2.1)
    walls = [(-1.3, 0), (1.3, 0), (1.3, 1.95), (-1.3, 1.95)]
    blob(s, walls, "#F4FAFF", CLOUD_DEEP, 0.5)
    s.poly(rounded(-0.95, 0, -0.25, 1.2, 0.3), BLUE)
    s.circle((-0.4, 0.6), 0.06, "#FFE14D", width=0.03)
    s.poly(rounded(0.25, 0.75, 1.0, 1.5, 0.12), "#BFEFFF")
    s.line((0.625, 0.75), (0.625, 1.5), width=0.05)
    s.line((0.25, 1.125), (1.0, 1.125), width=0.05)
    s.write("cottage.svg")


def balloon_post():
    """The little post a bunch of balloons is tied to."""
    s = Svg(-0.3, 0, 0.3, 1.4)
    blob(s, rect(-0.1, 0, 0.1, 1.2), WOOD, WOOD_DARK, 0.4)
    s.circle((0, 1.2), 0.16, WOOD_DARK)
    s.write("post.svg")


# ------------------------------------------------------------------------------------------------
# The level

BORN = (-12.0, 1.9)
END_X = 190.0
SKINS = ["1", "2", "3", "4", "5"]
# The dinosaurs on the rocks and banks; one more rides the cloud raft.
DINOS = [-20.0, 11.5, 26.0, 44.0, 68.0, 86.0, 108.0, 130.0, 156.0]
RAFT = (172.0, 1.7)
FACE_CLOUDS = [20.0, 117.0, 160.0]
RAIN_CLOUDS = [36.0, 78.0, 142.0]
BLOW_CLOUDS = [58.0, 120.0]
UFOS = [2.0, 96.0, 182.0]
SAD_CLOUDS = [48.0, 134.0]
BALLOON_GROUPS = [-28.0, 61.0, 148.0]
FREE_BALLOONS = [-17.0, -5.0]
# The sky props: rainbows that blow puffs over a velociraptor, cloud cottages whose chimneys smoke
# while the helicopter is near, and night clouds that throw their stars at it.
RAINBOWS = [68.0, 108.0]
COTTAGES = [-32.0, 19.5, 90.0, 136.0, 163.0]
STAR_CLOUDS = [30.0, 146.0]
TREES = [-37.0, -16.0, 4.0, 23.5, 40.0, 47.0, 61.0, 73.0, 83.0, 112.0, 126.0, 152.0, 166.0, 180.0, 200.0, 208.0]
FLOWERS = [-26.0, -9.0, 0.0, 18.0, 34.0, 60.0, 82.0, 98.0, 118.0, 148.0, 164.0, 196.0]


vec = islandkit.vec


def level_frame(objs, helpers):
    """Cameras, touch input, the arrow canvas, the home and guide buttons, back key, start and end."""
    born = BORN
    objs.append({"name": "StartPlatform", "tag": "startPlatform", "position": vec(born[0], GROUND_Y - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "platform.svg", "sortingOrder": -45},
                                {"type": "BoxCollider2D", "size": [4.0, 0.8]}]})
    objs.append({"name": "born", "tag": "born", "position": vec(*born, 0)})
    # The sun keeps its place in the sky whatever the camera does.
    sun = {"name": "Sun", "position": [7.5, 3.6, 10],
           "components": [{"type": "SpriteRenderer", "sprite": TEX + "sun.svg", "sortingOrder": -99}]}
    objs.append(islandkit.camera_rig(born, TEX + "sky.svg", [0.72, 0.88, 1.0, 1], [sun]))
    objs.append({"name": "FingerGesture", "components": [{"type": "GestureRecognizer"}, {"type": "FingerHelper"}]})
    objs.append(islandkit.arrow_canvas("xunmenglong"))
    objs.append({"name": "BackKey", "template": "dialogs/QuitApp-EXP"})
    objs.append({"name": "GuideButton", "template": "dialogs/GuideButton", "layer": 9,
                 "position": vec(born[0] + 3.6, GROUND_Y + 0.9, 0)})
    end_x = END_X
    objs.append({"name": "EndPad", "position": vec(end_x, GROUND_Y - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "platform.svg", "sortingOrder": -45}]})
    objs.append({"name": "End", "tag": "end", "position": vec(end_x, born[1], 0),
                 "children": [{"name": "Flag", "position": vec(2.4, -1.35, 0),
                               "components": [{"type": "SpriteRenderer", "sprite": TEX + "end_flag.svg",
                                               "sortingOrder": -44, "pivot": [0.06, 0.017]}]}]})
    objs.append(islandkit.end_zone(end_x, GROUND_Y))
    # The end targets as the fire island has them: the same pad height, each helicopter's own hover.
    end_targets = [[END_X, 3.2, 0], [END_X, 3.2, 0], [END_X, 3.44, 0], [END_X, 3.2, 0], [END_X, 2.99, 0], [END_X, 4.24, 0],
                   [END_X, 2.96, 0], [END_X, 2.56, 0], [END_X, 3.1, 0], [END_X, 3.16, 0], [END_X, 2.86, 0], [END_X, 3.2, 0]]
    objs.append({"name": "GameController", "components": [{
        "type": "GameController", "BGM": "sky_music", "helpers": helpers, "endDebugPrint": "End_Exp6", "dragonIndex": 5,
        "savePostionInScene": [[0, 0.12, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0]],
        "bornPositionInScene": [[0, 0, 0]] * 12,
        "cameraLimitRange": [25.8, -11.8, -32, 204], "helicopterCorners": [[-26, 15, 0], [198, -1.0, 0]],
        "endTargetPosition": end_targets, "endPosition": [END_X] * 12}]})


def scenery(objs):
    rnd = random.Random(66)
    for i in range(9):
        x = -30 + i * 27 + rnd.uniform(-4, 4)
        objs.append({"name": "FarClouds%d" % i, "position": vec(x - 20, -5.5, 6),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "far_clouds.svg", "sortingOrder": -92,
                                     "pivot": [0, 0]}]})
    for i, (x, y, s) in enumerate([(-22, 9, 1.0), (14, 11, 0.8), (52, 8.5, 1.2), (88, 10.5, 0.9), (124, 9, 1.1),
                                   (160, 11.5, 0.8), (196, 9.5, 1.0)]):
        objs.append({"name": "FarIsle%d" % i, "position": vec(x, y, 8), "scale": vec(s, s, 1),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "far_isle.svg", "sortingOrder": -91}]})
    for i, (x, y) in enumerate([(-8, 6.5), (12, -3.5), (54, -3.0), (70, 7.5), (100, -3.8), (142, -3.2), (150, 8.0), (172, -3.0)]):
        objs.append({"name": "Pebble%d" % i, "position": vec(x, y, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "pebble.svg", "sortingOrder": -52}]})
    for name in ISLES:
        x0, pts = isle_collider(name)
        under_min = min(p[1] for p in pts)
        top_max = max(p[1] for p in pts)
        objs.append({"name": name, "tag": "Terrain", "position": vec(x0, 0, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "%s.svg" % name, "sortingOrder": -50,
                                     "pivot": [0, round((0 - (under_min - 0.2)) / (top_max + 0.3 - (under_min - 0.2)), 5)]},
                                    {"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in pts]}]})
    for name, (x0, x1) in BANKS.items():
        # Drawn over the rocks' ends, so the bank seems to lap against them.
        objs.append({"name": name, "tag": "Terrain", "position": vec(x0, 0, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "%s.svg" % name, "sortingOrder": -49,
                                     "pivot": [round(0.8 / (x1 - x0 + 1.6), 5), round((3.4 - BANK_Y) / 4.4, 5)]},
                                    {"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in bank_shape(x0, x1)]}]})
    for i, x in enumerate(TREES):
        s = 0.85 + 0.1 * (i % 3)
        objs.append({"name": "Tree%d" % i, "position": vec(x, surface(x) - 0.05, 0), "scale": vec(s, s, 1),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "tree.svg", "sortingOrder": -48, "pivot": [0.5, 0.0]}]})
    for i, x in enumerate(FLOWERS):
        objs.append({"name": "Flowers%d" % i, "position": vec(x, surface(x) - 0.05, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "flowers.svg", "sortingOrder": -47, "pivot": [0.5, 0.0]}]})


def clouds(objs):
    # Clouds that drift round the camera all the way, and still ones deep in the sky.
    for i in range(5):
        objs.append({"name": "Drift%d" % (i + 1), "template": "clouds/drift", "position": vec(-30 + 12 * i, 9 + (i % 2) * 1.5, 0)})
    for i, (x, y) in enumerate([(-34, 12), (-4, 13.5), (26, 12.5), (62, 13), (96, 12), (128, 13.5), (166, 12.5), (200, 13)]):
        objs.append({"name": "StillCloud%d" % (i + 1), "template": "clouds/drift2", "position": vec(x, y, 0)})
    for i, x in enumerate(FACE_CLOUDS):
        objs.append({"name": "FaceCloud%d" % (i + 1), "template": "clouds/facecloud", "position": vec(x, surface(x) + 6.6, 0),
                     "overrides": {":cloudSpriteScript.leftRightLimit": [-30, 196]}})
    for i, x in enumerate(RAIN_CLOUDS):
        # Low enough for a helicopter skimming the grass to fly into it and split it.
        name = "RainCloud%d" % (i + 1)
        objs.append({"name": name, "template": "clouds/raincloud", "position": vec(x, surface(x) + 2.4, 0),
                     # Its drops last as long as they take to reach the grass, not fall on through the rock.
                     "overrides": {":rainCloudDisappear.controlAudio": {"ref": name + "Rain", "component": "audioControl"},
                                   "Rain:ParticleSystem.startLifetime": [0.26, 0.29]}})
        # Its rain is heard while the cloud is on screen, and fades when the cloud splits.
        objs.append({"name": name + "Rain", "position": vec(x, surface(x) + 2.4, 0),
                     "components": [{"type": "audioControl", "VRVisit": {"ref": name + "/Center"}, "audioName": "rain_loop",
                                     "maxVolume": 0.6}]})
    for i, x in enumerate(BLOW_CLOUDS):
        objs.append({"name": "BlowCloud%d" % (i + 1), "template": "clouds/smallcloud", "position": vec(x, surface(x) + 2.6, 0)})
    for i, x in enumerate(UFOS):
        objs.append({"name": "UFO%d" % (i + 1), "template": "clouds/ufo", "position": vec(x, surface(x) + 4.2, 0)})
    for i, x in enumerate(SAD_CLOUDS):
        objs.append({"name": "SadCloud%d" % (i + 1), "template": "clouds/sadcloud", "position": vec(x, surface(x) + 9.0, 0)})


def balloons(objs):
    for i, x in enumerate(BALLOON_GROUPS):
        y = surface(x)
        objs.append({"name": "BalloonPost%d" % (i + 1), "position": vec(x, y - 0.05, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "post.svg", "sortingOrder": -46, "pivot": [0.5, 0.0]}]})
        objs.append({"name": "BalloonGroup%d" % (i + 1), "template": "stones/balloongroup", "position": vec(x, y + 3.2, 0)})
    for i, x in enumerate(FREE_BALLOONS):
        objs.append({"name": "FreeBalloon%d" % (i + 1), "template": "stones/freeballoon", "position": vec(x, surface(x) + 1.0, 0)})


def sky_props(objs):
    for i, x in enumerate(RAINBOWS):
        name = "Rainbow%d" % (i + 1)
        # A rainbow blows only once it has been switched off and on: its visibility proxy (the arc
        # and the 15 units its puffs sink) switches it off out of view and on again when seen.
        objs.append({"name": name, "template": "sky/rainbow", "position": vec(x, surface(x) + 4.6, 0),
                     "children": [{"name": "Seen", "position": [0, -4.5, 0],
                                   "components": [{"type": "SpriteRenderer", "sprite": TEX + "pebble.svg", "size": [12, 20],
                                                   "color": [1, 1, 1, 0]},
                                                  {"type": "VisibleRange", "_Target": {"ref": name}}]}]})
    for i, x in enumerate(COTTAGES):
        y = surface(x) - 0.05
        objs.append({"name": "Cottage%d" % (i + 1), "position": vec(x, y, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "cottage.svg", "sortingOrder": -47,
                                     "pivot": [0.5, 0.0]}]})
        # The chimney's roof stands on the walls. Its template draws the picture centred on its
        # root, 1.2 lower than its smoke's mouth expects; pinned at the roof's foot (0.1 above the
        # picture's bottom edge) instead, the smoke comes out of the chimney's top.
        objs.append({"name": "Chimney%d" % (i + 1), "template": "sky/chimney", "position": vec(x, y + 1.95, 0),
                     "overrides": {":SpriteRenderer.pivot": [0.5, round(0.1 / 2.6, 4)]}})
    for i, x in enumerate(STAR_CLOUDS):
        objs.append({"name": "StarCloud%d" % (i + 1), "template": "sky/starcloud", "position": vec(x, surface(x) + 8.5, 0)})


def scene():
    objs = []
    scenery(objs)
    clouds(objs)
    balloons(objs)
    sky_props(objs)
    helpers = []
    for i, x in enumerate(DINOS):
        name = "xunmenglong%d" % (i + 1)
        helpers.append({"ref": name})
        objs.append({"name": name, "template": "dinosaur-xunmenglong", "position": vec(x, surface(x), 0),
                     "overrides": {":SkeletonAnimation.initialSkinName": SKINS[i % len(SKINS)]}})
    # The cloud raft drifts to and fro with its dinosaur aboard; the rescue stops it meanwhile.
    raft_dino = "xunmenglong%d" % (len(DINOS) + 1)
    helpers.append({"ref": "CloudRaft/" + raft_dino})
    # It is only a picture: the dinosaur is its child, and a helicopter flying low passes through
    # it (a solid raft would trap a helicopter that slipped under it, short of the save point).
    objs.append({"name": "CloudRaft", "position": vec(*RAFT, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "cloud_raft.svg", "sortingOrder": -44},
                                {"type": "randomMove", "moveT": "Rect",
                                 "rectData": {"widthMin": -2.5, "widthMax": 2.5, "heightMin": -0.3, "heightMax": 0.3},
                                 "waitTime": [1.5, 3.0], "speed": 0.6, "isUseTime": False, "loopType": "none",
                                 "isRotate": False, "realTurn": False}],
                 "children": [{"name": raft_dino, "template": "dinosaur-xunmenglong", "position": [0, 0.05, 0],
                               "overrides": {":SkeletonAnimation.initialSkinName": SKINS[len(DINOS) % len(SKINS)],
                                             ":dragonHelpControl2.targetTerrainControl": {"ref": "CloudRaft"}}}]})
    level_frame(objs, helpers)
    with open(os.path.join(ASSETS, "Scenes", "ex6.json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


def main():
    sky()
    sun()
    far_clouds()
    far_isle()
    pebble()
    tree()
    flowers()
    platform()
    end_flag()
    cloud_raft()
    balloon_post()
    cottage()
    for name in ISLES:
        isle_picture(name)
    for name, (x0, x1) in BANKS.items():
        bank_picture(name, x0, x1)
    scene()


if __name__ == "__main__":
    main()
