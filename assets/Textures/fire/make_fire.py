#!/usr/bin/env python3
"""Writes the fire island's pictures (assets/Textures/fire/**.svg), the skeletons of its props
(assets/Animations/fire/*.json), their templates (assets/Prefabs/fire/*.json), the sandbox scene
(assets/Scenes/sandbox/fire.json) and the island itself (assets/Scenes/ex4.json).

Run from anywhere: python3 assets/Textures/fire/make_fire.py

Pictures are 100 px to the unit, drawn in their own space (y up here, flipped when written), with
one outline weight and a base tone plus a soft shadow on every surface.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..")))
import islandkit  # noqa: E402  (the shared drawing kit, in assets/Textures)
from islandkit import INK, LINE, PX, blob, ellipse, rect, rounded, shade_below  # noqa: E402,F401
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = os.path.join(ASSETS, "Animations", "fire")
PREFABS = os.path.join(ASSETS, "Prefabs", "fire")
FIRE, FIRE_DARK, FIRE_LIGHT = "#FF7A2E", "#E0561A", "#FFD24D"
WATER, WATER_DARK, FOAM = "#5EC8F2", "#3AA6DA", "#E8F8FF"
ROCK, ROCK_DARK = "#8A7A72", "#6E5F58"
BASALT, BASALT_DARK = "#6B5A57", "#54443F"
GRASS, GRASS_DARK = "#7CCB4A", "#5EA836"
RED, RED_DARK = "#E8443A", "#B92E27"
METAL, METAL_DARK = "#B8C2CC", "#8E9AA6"
TEX = "Textures/fire/"


class Svg(islandkit.Svg):
    root = HERE


def simple_flame(cx, cy, w, h, lean=0.0, n=28):
    """A flame: a round base of width w on (cx, cy) drawing up to a tip h above it."""
    pts = []
    for k in range(n + 1):
        t = k / n  # 0 → 1 round the right side from the tip down to the bottom and up the left
        a = math.pi * t
        x = cx + math.sin(a) * w / 2
        y = cy + h - (1 - math.cos(a)) / 2 * h
        pts.append((x, y))
    pts = [(cx + lean, cy + h)]
    for k in range(1, n):
        a = math.pi * k / n
        r = w / 2 * math.sin(a) ** 0.8
        y = cy + h * (1 - a / math.pi) ** 1.0
        pts.append((cx + r + lean * (1 - a / math.pi), y - h * 0.0))
    for k in range(n, 0, -1):
        a = math.pi * k / n
        r = w / 2 * math.sin(a) ** 0.8
        y = cy + h * (1 - a / math.pi)
        pts.append((cx - r + lean * (1 - a / math.pi), y))
    return pts


# ------------------------------------------------------------------------------------------------
# Island scenery


def sky():
    s = Svg(0, 0, 8, 13)
    s.gradient_rect("g", "#FFC08A", "#FFF0DC")
    s.write("island/sky.svg")


def far_hills():
    s = Svg(0, 0, 40, 9)
    pts = [(0, 0), (0, 3), (4, 4.2), (8, 6.8), (9.2, 6.6), (10.5, 7.0), (14, 4.0), (19, 3.2), (24, 5.2), (27, 8.4),
           (28.2, 8.1), (29.5, 8.5), (33, 5.0), (37, 3.6), (40, 3.0), (40, 0)]
    s.poly(pts, "#C98E7A", stroke=None)
    # Glowing tips on the far peaks: the island's old volcanoes.
    s.poly([(8.6, 6.75), (9.2, 6.6), (10.5, 7.0), (10.0, 6.3), (9.3, 6.2)], "#E8A070", stroke=None)
    s.poly([(27.4, 8.2), (28.2, 8.1), (29.5, 8.5), (28.9, 7.8), (28.0, 7.7)], "#E8A070", stroke=None)
    s.write("island/far_hills.svg")


def smoke_cloud():
    s = Svg(0, 0, 4, 2)
    pts = ellipse(1.2, 0.9, 0.8, 0.6) 
    for cx, cy, rx, ry in ((1.1, 0.85, 0.8, 0.55), (2.0, 1.1, 0.9, 0.75), (2.9, 0.85, 0.8, 0.55)):
        s.poly(ellipse(cx, cy, rx, ry), "#FFF6EE", stroke=None)
    s.poly(rect(0.35, 0.3, 3.65, 0.8), "#FFF6EE", stroke=None)
    s.poly(rect(0.5, 0.3, 3.5, 0.55), "#F2DDD0", stroke=None)
    s.write("island/cloud.svg")


def terrain(name, outline):
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    s = Svg(0, 0, max(xs), max(ys) + 0.3)
    s.poly(outline, BASALT, stroke=None)
    s.poly([(p[0], p[1] * 0.55) for p in outline], BASALT_DARK, stroke=None)
    # The grass along the top: a band following the top edge.
    top = outline[1:-1]
    band = top + [(x, y - 0.45) for x, y in reversed(top)]
    s.poly(band, GRASS, stroke=None)
    s.poly(top + [(x, y - 0.2) for x, y in reversed(top)], "#9BDB6A", stroke=None)
    # A few glowing cracks in the rock.
    for k in range(int(max(xs) // 7)):
        x = 3 + 7 * k
        y = max(1.0, min(ys[1:-1]) - 3.0 - (k % 3))
        s.line((x, y), (x + 0.8, y - 0.7), stroke=FIRE, width=0.08)
        s.line((x + 0.8, y - 0.7), (x + 0.5, y - 1.4), stroke=FIRE, width=0.08)
    # Only the top is outlined: the pieces meet side by side without a seam.
    for a, b in zip(top, top[1:]):
        s.line(a, b)
    s.write("island/%s.svg" % name)


def platform():
    s = Svg(0, 0, 4.2, 1.0)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), "#F3D48B", stroke=None)
    s.poly(rect(0.1, 0.05, 4.1, 0.4), "#D9B66A", stroke=None)
    s.poly(rounded(0.05, 0.05, 4.15, 0.95, 0.2), "none")
    s.circle((2.1, 0.55), 0.28, "#FFFFFF")
    s.line((1.98, 0.43), (1.98, 0.67), width=0.05)
    s.line((2.22, 0.43), (2.22, 0.67), width=0.05)
    s.line((1.98, 0.55), (2.22, 0.55), width=0.05)
    s.write("island/platform.svg")


def end_flag():
    s = Svg(0, 0, 2.0, 3.0)
    s.poly(rect(0.12, 0.05, 0.24, 2.9), "#FFFFFF")
    s.poly([(0.24, 2.85), (1.9, 2.4), (0.24, 1.95)], GRASS)
    s.write("island/end_flag.svg")


def palm():
    s = Svg(-1.6, 0, 1.6, 4.0)
    trunk = [(-0.18, 0), (0.18, 0), (0.32, 1.5), (0.28, 3.0), (0.0, 3.1), (-0.02, 1.6)]
    blob(s, trunk, "#B98552", "#956638", 1.0)
    for ang, ln in ((160, 1.5), (120, 1.3), (60, 1.3), (20, 1.5), (90, 1.0)):
        a = math.radians(ang)
        tip = (0.15 + ln * math.cos(a), 3.05 + ln * math.sin(a) - 0.4 * abs(math.cos(a)))
        mid = (0.15 + ln * 0.5 * math.cos(a), 3.05 + ln * 0.5 * math.sin(a) + 0.25)
        n = (-math.sin(a) * 0.22, math.cos(a) * 0.22)
        s.poly([(0.15, 3.05), (mid[0] + n[0], mid[1] + n[1]), tip, (mid[0] - n[0], mid[1] - n[1])], GRASS)
    s.write("island/palm.svg")


# ------------------------------------------------------------------------------------------------
# Props


def volcano_parts():
    # The big volcano: a wide cone with a lava crater; its pivot is at the bottom middle.
    s = Svg(-5.2, 0, 5.2, 4.0)
    cone = [(-5.1, 0), (-1.2, 3.2), (-0.9, 3.45), (0.9, 3.45), (1.2, 3.2), (5.1, 0)]
    blob(s, cone, ROCK, ROCK_DARK, 1.2)
    lava = [(-0.95, 3.4), (-0.5, 3.05), (-0.7, 2.3), (-0.2, 1.6), (0.1, 2.4), (0.4, 2.9), (0.95, 3.4)]
    s.poly(lava, FIRE, stroke=None)
    s.poly([(-0.6, 3.35), (-0.2, 3.1), (0.3, 3.15), (0.7, 3.35)], FIRE_LIGHT, stroke=None)
    s.poly(rounded(-1.0, 3.3, 1.0, 3.6, 0.12), FIRE_DARK)
    s.write("volcano/cone.svg")
    # Eruption particles and the smoke puff.
    s = Svg(0, 0, 1, 1)
    s.circle((0.5, 0.5), 0.42, FIRE_LIGHT, stroke=None)
    s.circle((0.5, 0.5), 0.25, "#FFFFFF", stroke=None, opacity=0.8)
    s.write("volcano/spark.svg")
    s = Svg(0, 0, 1, 1)
    s.circle((0.5, 0.5), 0.45, "#9E918C", stroke=None)
    s.circle((0.42, 0.58), 0.28, "#B9AEA9", stroke=None)
    s.write("volcano/smoke.svg")


def fireball_parts():
    s = Svg(-0.6, -0.6, 0.6, 0.6)
    s.circle((0, 0), 0.52, FIRE)
    s.circle((0.06, -0.06), 0.36, FIRE_DARK, stroke=None, opacity=0.5)
    s.circle((-0.1, 0.12), 0.26, FIRE_LIGHT, stroke=None)
    s.circle((-0.16, 0.2), 0.1, "#FFFFFF", stroke=None)
    s.write("fireball/ball.svg")
    # The trail behind it (the ball flies along its up vector, so the trail points down).
    s = Svg(-0.5, -1.4, 0.5, 0.1)
    s.poly([(-0.42, 0.05), (0.42, 0.05), (0.2, -0.6), (0.0, -1.35), (-0.2, -0.6)], FIRE_LIGHT, stroke=None, opacity=0.9)
    s.poly([(-0.22, 0.05), (0.22, 0.05), (0.0, -0.8)], "#FFFFFF", stroke=None, opacity=0.7)
    s.write("fireball/tail.svg")
    s = Svg(-1, -1, 1, 1)
    for k in range(8):
        a = 2 * math.pi * k / 8
        s.poly([(0.3 * math.cos(a - 0.3), 0.3 * math.sin(a - 0.3)), (0.95 * math.cos(a), 0.95 * math.sin(a)),
                (0.3 * math.cos(a + 0.3), 0.3 * math.sin(a + 0.3))], FIRE_LIGHT)
    s.circle((0, 0), 0.4, FIRE)
    s.write("fireball/burst.svg")


def small_volcano_parts():
    s = Svg(-3.0, 0, 3.0, 2.0)
    cone = [(-2.9, 0), (-0.7, 1.6), (-0.45, 1.75), (0.45, 1.75), (0.7, 1.6), (2.9, 0)]
    blob(s, cone, BASALT, BASALT_DARK, 0.6)
    s.poly([(-0.5, 1.72), (-0.2, 1.2), (0.15, 1.45), (0.5, 1.72)], FIRE, stroke=None)
    s.poly(rounded(-0.55, 1.62, 0.55, 1.85, 0.1), FIRE_DARK)
    # Two friendly eyes: the small volcano is a little creature of the island.
    for x in (-0.55, 0.55):
        s.circle((x, 0.9), 0.17, "#FFFFFF")
        s.circle((x + 0.03, 0.88), 0.08, INK, stroke=None)
    s.write("smallvolcano/cone.svg")
    s = Svg(-0.8, 0, 0.8, 2.0)
    s.poly(simple_flame(0, 0, 1.4, 1.9), FIRE)
    s.poly(simple_flame(0, 0.05, 0.8, 1.1), FIRE_LIGHT, stroke=None)
    s.write("smallvolcano/puff.svg")


def cannon_tower_parts():
    s = Svg(-1.5, 0, 1.5, 6.0)
    tower = [(-1.3, 0), (1.3, 0), (1.0, 5.0), (-1.0, 5.0)]
    blob(s, tower, ROCK, ROCK_DARK, 2.0)
    for y in (1.2, 2.4, 3.6):
        s.line((-1.1 + y * 0.05, y), (1.1 - y * 0.05, y), width=0.04)
    s.poly(rect(-1.25, 4.9, 1.25, 5.4), ROCK_DARK)
    for x in (-1.25, -0.45, 0.35):
        s.poly(rect(x, 5.4, x + 0.5, 5.9), ROCK_DARK)
    s.poly(rounded(-0.35, 2.6, 0.35, 3.6, 0.3), INK, stroke=None)
    s.write("cannontower/tower.svg")
    # The target on top of the tower: a grumpy fire cannon that the helicopter can shoot at.
    s = Svg(-1.4, -0.9, 1.4, 0.9)
    s.poly(rounded(-1.0, -0.7, 1.0, 0.7, 0.5), RED)
    s.poly(rounded(-0.95, -0.65, 0.95, -0.05, 0.3), RED_DARK, stroke=None)
    s.poly(rounded(-1.0, -0.7, 1.0, 0.7, 0.5), "none")
    s.poly(rect(-1.38, -0.28, -0.9, 0.28), METAL_DARK)
    for x in (-0.35, 0.35):
        s.circle((x, 0.18), 0.17, "#FFFFFF")
        s.circle((x - 0.04, 0.15), 0.08, INK, stroke=None)
    s.line((-0.55, 0.45), (-0.2, 0.33), width=0.07)
    s.line((0.55, 0.45), (0.2, 0.33), width=0.07)
    s.write("cannontower/target.svg")


def hydrant_parts():
    s = Svg(-0.8, 0, 0.8, 2.0)
    body = [(-0.55, 0), (0.55, 0), (0.5, 1.4), (0.35, 1.7), (-0.35, 1.7), (-0.5, 1.4)]
    blob(s, body, RED, RED_DARK, 0.6)
    s.poly(rounded(-0.7, 0, 0.7, 0.25, 0.08), RED_DARK)
    s.poly(rounded(-0.78, 0.85, -0.45, 1.15, 0.08), METAL)
    s.poly(rounded(0.45, 0.85, 0.78, 1.15, 0.08), METAL)
    s.poly(rounded(-0.2, 1.65, 0.2, 1.95, 0.08), METAL)
    for x in (-0.2, 0.2):
        s.circle((x, 1.05), 0.1, "#FFFFFF")
        s.circle((x, 1.03), 0.05, INK, stroke=None)
    s.write("hydrant/body.svg")
    jet_picture("hydrant/jet.svg", 1.0, 6.0)


def jet_picture(rel, w, h):
    s = Svg(-w / 2 - 0.1, 0, w / 2 + 0.1, h + 0.4)
    col = [(-w / 2 * 0.6, 0), (w / 2 * 0.6, 0), (w / 2, h), (-w / 2, h)]
    s.poly(col, WATER, opacity=0.85)
    s.poly([(-w / 2 * 0.25, 0), (w / 2 * 0.25, 0), (w / 2 * 0.4, h * 0.95), (-w / 2 * 0.4, h * 0.95)], FOAM, stroke=None, opacity=0.6)
    for k in range(5):
        s.circle(((k - 2) * w * 0.22, h + 0.05), w * 0.2, FOAM)
    s.write(rel)


def spray_parts():
    s = Svg(-1.2, 0, 1.2, 0.7)
    vent = [(-1.1, 0), (1.1, 0), (0.6, 0.55), (-0.6, 0.55)]
    blob(s, vent, ROCK, ROCK_DARK, 0.25)
    s.poly(rounded(-0.5, 0.4, 0.5, 0.62, 0.1), WATER_DARK)
    s.write("spray/vent.svg")
    jet_picture("spray/mist.svg", 1.4, 5.0)


def waterfall_parts():
    # The ledge the water pours from, high above the flight area.
    s = Svg(-6, 0, 6, 4.0)
    ledge = [(-6, 4.0), (-6, 1.6), (-4.5, 0.8), (-2.2, 1.0), (-1.5, 0.4), (1.5, 0.4), (2.2, 1.0), (4.5, 0.6), (6, 1.4), (6, 4.0)]
    blob(s, ledge, BASALT, BASALT_DARK, 1.2)
    s.poly(rounded(-1.6, 0.3, 1.6, 0.75, 0.2), WATER)
    s.write("waterfall/ledge.svg")
    s = Svg(-1.2, 0, 1.2, 10.0)
    s.poly(rect(-1.1, 0, 1.1, 10.0), WATER, stroke=None, opacity=0.9)
    for x, y0, y1 in ((-0.6, 0.5, 4.0), (0.3, 2.0, 7.5), (-0.2, 6.0, 9.5), (0.7, 0.2, 2.2), (-0.8, 7.0, 9.8)):
        s.poly(rounded(x - 0.07, y0, x + 0.07, y1, 0.06), FOAM, stroke=None, opacity=0.8)
    s.line((-1.1, 0), (-1.1, 10.0), stroke=WATER_DARK, width=0.08)
    s.line((1.1, 0), (1.1, 10.0), stroke=WATER_DARK, width=0.08)
    s.write("waterfall/strip.svg")
    s = Svg(-2.4, 0, 2.4, 1.2)
    for cx, cy, r in ((-1.5, 0.4, 0.5), (-0.6, 0.6, 0.6), (0.4, 0.6, 0.6), (1.4, 0.4, 0.5)):
        s.circle((cx, cy), r, FOAM, stroke=WATER_DARK, width=0.04)
    s.write("waterfall/foam.svg")
    s = Svg(0, 0, 1, 1)
    s.circle((0.5, 0.5), 0.42, FOAM, stroke=WATER_DARK, width=0.05)
    s.write("waterfall/drop.svg")


# ------------------------------------------------------------------------------------------------
# Skeletons


def key_r(t, a):
    return {"time": t, "angle": a, "curve": [0.42, 0, 0.58, 1]}


def key_t(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]}


def key_s(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]}


def key_c(t, rgba):
    return {"time": t, "color": rgba}


def write_skeleton(name, data):
    os.makedirs(ANIM, exist_ok=True)
    with open(os.path.join(ANIM, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def fireball_skeleton():
    tex = TEX + "fireball/"
    write_skeleton("fireball", {
        "bones": [{"name": "root", "length": 0}, {"name": "ball", "parent": "root", "length": 0.5},
                  {"name": "tail", "parent": "ball", "length": 1.2}, {"name": "burst", "parent": "root", "length": 0.5}],
        "slots": [{"name": "tail", "bone": "tail", "attachment": "tail"}, {"name": "ball", "bone": "ball", "attachment": "ball"},
                  {"name": "burst", "bone": "burst", "attachment": None}],
        "skins": {"default": {
            "tail": {"tail": {"path": tex + "tail.svg", "x": 0, "y": -0.65, "width": 1.0, "height": 1.5}},
            "ball": {"ball": {"path": tex + "ball.svg", "x": 0, "y": 0, "width": 1.2, "height": 1.2}},
            "burst": {"burst": {"path": tex + "burst.svg", "x": 0, "y": 0, "width": 2.0, "height": 2.0}}}},
        "animations": {
            # Burning in flight: the ball throbs and the trail flickers.
            "zha3": {"duration": 0.4, "bones": {
                "ball": {"scale": [key_s(0, 1, 1), key_s(0.2, 1.1, 1.1), key_s(0.4, 1, 1)]},
                "tail": {"scale": [key_s(0, 1, 1), key_s(0.1, 1.2, 0.8), key_s(0.2, 0.9, 1.25), key_s(0.4, 1, 1)]}}},
            # Dying out: it shrinks away.
            "zha2": {"duration": 1.0, "bones": {
                "ball": {"scale": [key_s(0, 1, 1), key_s(1.0, 0.1, 0.1)]},
                "tail": {"scale": [key_s(0, 1, 1), key_s(0.6, 0.1, 0.1)]}},
                "slots": {"ball": {"color": [key_c(0, "#FFFFFFFF"), key_c(1.0, "#FFFFFF00")]}}},
            # Bursting on the helicopter: a flash of sparks, and the ball is gone.
            "zha1": {"duration": 0.5, "bones": {"burst": {"scale": [key_s(0, 0.4, 0.4), key_s(0.3, 1.3, 1.3), key_s(0.5, 1.5, 1.5)]}},
                     "slots": {"burst": {"attachment": [{"time": 0, "name": "burst"}, {"time": 0.5, "name": None}],
                                         "color": [key_c(0, "#FFFFFFFF"), key_c(0.5, "#FFFFFF00")]},
                               "ball": {"attachment": [{"time": 0, "name": None}]},
                               "tail": {"attachment": [{"time": 0, "name": None}]}}},
        }})


def small_volcano_skeleton():
    tex = TEX + "smallvolcano/"
    write_skeleton("smallvolcano", {
        "bones": [{"name": "root", "length": 0}, {"name": "cone", "parent": "root", "length": 1.7},
                  {"name": "puff", "parent": "cone", "x": 0, "y": 1.6, "length": 1.8}],
        "slots": [{"name": "puff", "bone": "puff", "attachment": None}, {"name": "cone", "bone": "cone", "attachment": "cone"}],
        "skins": {"default": {
            "cone": {"cone": {"path": tex + "cone.svg", "x": 0, "y": 1.0, "width": 6.0, "height": 2.0}},
            "puff": {"puff": {"path": tex + "puff.svg", "x": 0, "y": 0.95, "width": 1.6, "height": 2.0}}}},
        "animations": {
            "normal": {"duration": 2.4, "bones": {"cone": {"scale": [key_s(0, 1, 1), key_s(1.2, 1.02, 0.96), key_s(2.4, 1, 1)]}}},
            # The puff: a squash, then a flame jumps out of the crater and sinks back.
            "penfa": {"duration": 2.0, "bones": {
                "cone": {"scale": [key_s(0, 1, 1), key_s(0.25, 1.08, 0.85), key_s(0.45, 0.96, 1.1), key_s(0.8, 1, 1), key_s(2.0, 1, 1)]},
                "puff": {"scale": [key_s(0, 0.2, 0.1), key_s(0.45, 1.1, 1.3), key_s(1.4, 1, 1), key_s(2.0, 0.3, 0.1)],
                         "translate": [key_t(0, 0, -0.3), key_t(0.45, 0, 0.2), key_t(2.0, 0, -0.3)]}},
                "slots": {"puff": {"attachment": [{"time": 0, "name": "puff"}, {"time": 1.95, "name": None}]}}},
        }})


def cannon_target_skeleton():
    tex = TEX + "cannontower/"
    write_skeleton("cannontarget", {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1.0}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
        "skins": {"default": {"body": {"body": {"path": tex + "target.svg", "x": 0, "y": 0, "width": 2.8, "height": 1.8}}}},
        "animations": {
            "daiji": {"duration": 1.6, "bones": {"body": {"rotate": [key_r(0, -4), key_r(0.8, 4), key_r(1.6, -4)],
                                                          "scale": [key_s(0, 1, 1), key_s(0.8, 1.04, 0.96), key_s(1.6, 1, 1)]}}}}})


def hydrant_skeleton():
    tex = TEX + "hydrant/"
    write_skeleton("hydrant", {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1.8},
                  {"name": "jet", "parent": "body", "x": 0, "y": 1.85, "length": 6}],
        "slots": [{"name": "jet", "bone": "jet", "attachment": None}, {"name": "body", "bone": "body", "attachment": "body"}],
        "skins": {"default": {
            "body": {"body": {"path": tex + "body.svg", "x": 0, "y": 1.0, "width": 1.6, "height": 2.0}},
            "jet": {"jet": {"path": tex + "jet.svg", "x": 0, "y": 3.2, "width": 1.2, "height": 6.4}}}},
        "animations": {
            "daiji": {"duration": 2.0, "bones": {"body": {"scale": [key_s(0, 1, 1), key_s(1.0, 1.03, 0.97), key_s(2.0, 1, 1)]}}},
            # The jet bursts out: the hydrant jumps and the water shoots up.
            "Erupt": {"duration": 1.0, "bones": {
                "body": {"scale": [key_s(0, 1, 1), key_s(0.15, 1.15, 0.85), key_s(0.35, 0.95, 1.08), key_s(1.0, 1, 1)]},
                "jet": {"scale": [key_s(0, 0.4, 0.05), key_s(0.4, 1.1, 1.05), key_s(1.0, 1, 1)]}},
                "slots": {"jet": {"attachment": [{"time": 0, "name": "jet"}]}}},
            # The steady jet: it wavers a little.
            "Erupt2": {"duration": 0.6, "bones": {"jet": {"scale": [key_s(0, 1, 1), key_s(0.3, 1.12, 0.97), key_s(0.6, 1, 1)]}},
                       "slots": {"jet": {"attachment": [{"time": 0, "name": "jet"}]}}},
        }})


def spray_skeleton():
    tex = TEX + "spray/"
    write_skeleton("spray", {
        "bones": [{"name": "root", "length": 0}, {"name": "vent", "parent": "root", "length": 0.6},
                  {"name": "mist", "parent": "vent", "x": 0, "y": 0.5, "length": 5}],
        "slots": [{"name": "mist", "bone": "mist", "attachment": None}, {"name": "vent", "bone": "vent", "attachment": "vent"}],
        "skins": {"default": {
            "vent": {"vent": {"path": tex + "vent.svg", "x": 0, "y": 0.35, "width": 2.4, "height": 0.7}},
            "mist": {"mist": {"path": tex + "mist.svg", "x": 0, "y": 2.7, "width": 1.6, "height": 5.4}}}},
        "animations": {
            # One spray, 1.083 s: the water shoots up, hangs and drops back into the vent.
            "animation": {"duration": 1.083, "bones": {
                "mist": {"scale": [key_s(0, 0.5, 0.05), key_s(0.2, 1.1, 1.1), key_s(0.7, 1, 1), key_s(1.083, 0.6, 0.05)]},
                "vent": {"scale": [key_s(0, 1, 1), key_s(0.1, 1.1, 0.8), key_s(0.3, 1, 1)]}},
                "slots": {"mist": {"attachment": [{"time": 0, "name": "mist"}, {"time": 1.06, "name": None}]}}},
        }})


# ------------------------------------------------------------------------------------------------
# Templates


def write_prefab(name, data):
    os.makedirs(PREFABS, exist_ok=True)
    with open(os.path.join(PREFABS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def sparks(name, colour, texture, count_rate, speed, life, size, radius, gravity=-0.2, active=False, y=0.0):
    return {"name": name, "active": active, "position": [0, y, 0], "components": [{
        "type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True, "startLifetime": life,
        "startSpeed": speed, "startSize": size, "startRotation": [0, 360], "gravityModifier": gravity,
        "rateOverTime": count_rate, "shape": "Cone", "angle": 25, "radius": radius, "startColor": colour,
        "texture": texture, "simulationSpace": "World", "maxParticles": 80,
        "colorOverLifetime": [{"t": 0, "color": "#FFFFFFFF"}, {"t": 0.7, "color": "#FFFFFFCC"}, {"t": 1, "color": "#FFFFFF00"}],
        "sortingOrder": 3}]}


def prefabs():
    write_prefab("fireball", {
        "name": "fireball", "layer": 2,
        "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/fire/fireball", "animationName": "zha3", "loop": True,
             "sortingOrder": 12},
            {"type": "Rigidbody2D", "gravityScale": 1.2, "mass": 0.2, "freezeRotation": True},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.5},
            {"type": "fireBallScript", "isLerp": False}]})
    # The scripted objects carry their own trigger (static colliders tell only their own object).
    # The cones stand behind the flight, like the far hills: a child flying low along the ground
    # passes in front of them instead of getting caught on their slopes.
    write_prefab("volcano", {
        "name": "volcano",
        "components": [
            {"type": "SpriteRenderer", "sprite": TEX + "volcano/cone.svg", "sortingOrder": -40, "pivot": [0.5, 0]},
            # Flying over or past the crater wakes it.
            {"type": "BoxCollider2D", "isTrigger": True, "size": [9, 8], "offset": [0, 7.5]},
            {"type": "huoqiuScript", "shootPosition": {"ref": "Crater"}, "fireBallPrefab": "fire/fireball",
             "fireLizi": {"ref": "Crater/Sparks"}},
            {"type": "fireTrigger"}],
        "children": [
            {"name": "Crater", "position": [0, 3.6, 0],
             "children": [sparks("Sparks", FIRE_LIGHT, TEX + "volcano/spark.svg", 30, [3, 7], [0.5, 1.1], [0.15, 0.35], 0.5),
                          sparks("Smoke", "#FFFFFFAA", TEX + "volcano/smoke.svg", 2, [0.6, 1.2], [2.5, 4.0], [0.4, 0.9], 0.4,
                                 gravity=-0.05, active=True)]}]})
    write_prefab("smallvolcano", {
        "name": "smallvolcano",
        "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/fire/smallvolcano", "animationName": "normal", "loop": True,
             "sortingOrder": -39},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [6, 6], "offset": [0, 4.0]},
            {"type": "smallFireMoutainScirpt", "fireMoutainName": "penfa", "lizi": {"ref": "Sparks"}},
            {"type": "fireTrigger"}],
        "children": [
            sparks("Sparks", FIRE_LIGHT, TEX + "volcano/spark.svg", 25, [2, 5], [0.4, 0.9], [0.12, 0.28], 0.35, y=1.7)]})
    write_prefab("cannontower", {
        "name": "cannontower",
        "components": [
            # Stands back from the flight: a child flying low passes in front of it.
            {"type": "SpriteRenderer", "sprite": TEX + "cannontower/tower.svg", "sortingOrder": -38, "pivot": [0.5, 0]}],
        "children": [
            # The tower's target: on screen, the helicopter may fire at it.
            {"name": "Target", "tag": "enemy", "position": [0, 6.6, 0],
             "components": [{"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/fire/cannontarget", "animationName": "daiji",
                             "loop": True, "sortingOrder": -37},
                            # A trigger: taps and shells find it, and a helicopter flying
                            # past is never caught on top of the tower.
                            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.85},
                            {"type": "fangpaotongScript"}]},
            {"name": "AimPoint", "position": [0, 6.6, 0]},
            # The zone before the tower where the helicopter's cannon swings towards it.
            {"name": "Zone", "position": [-8, 8, 0],
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [12, 16]},
                            {"type": "fangpaotongInterval", "enterObject": {"ref": "AimPoint"}, "fs": {"ref": "Target"}}]}]})
    write_prefab("hydrant", {
        "name": "hydrant",
        "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/fire/hydrant", "animationName": "daiji", "loop": True,
             "sortingOrder": -36},
            # The jet's column, from the ground up: a helicopter coming along low is lifted over
            # the hydrant rather than caught on it.
            {"type": "BoxCollider2D", "isTrigger": True, "size": [1.8, 4.5], "offset": [0, 2.5]},
            # The level names the object whose leaving the screen calms it (usually the hydrant itself).
            {"type": "xiangfangshuanScript"}]})
    write_prefab("spray", {
        "name": "spray",
        "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/fire/spray", "sortingOrder": -36},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [2.0, 6.0], "offset": [0, 3.4]},
            {"type": "injectionScript"}]})
    write_prefab("splash", {
        "name": "splash",
        "components": [{"type": "ParticleSystem", "duration": 0.6, "looping": False, "playOnAwake": True, "startLifetime": [0.5, 0.9],
                        "startSpeed": [3, 6], "startSize": [0.2, 0.45], "gravityModifier": 0.8, "rateOverTime": 0,
                        "bursts": [{"time": 0, "count": 26}], "shape": "Circle", "radius": 0.5, "startColor": "#FFFFFFFF",
                        "texture": TEX + "waterfall/drop.svg", "simulationSpace": "World", "sortingOrder": 14,
                        "colorOverLifetime": [{"t": 0, "color": "#FFFFFFFF"}, {"t": 1, "color": "#FFFFFF00"}]}]})
    strips = [{"name": "Strip%d" % k, "position": [0, -9.34 + 10 * k, 0],
               "components": [{"type": "SpriteRenderer", "sprite": TEX + "waterfall/strip.svg", "sortingOrder": -55},
                              {"type": "pubuScript", "Speed": 8}]} for k in range(3)]
    write_prefab("waterfall", {
        "name": "waterfall",
        "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [2.4, 18], "offset": [0, 9]},
                       {"type": "pubuDownScript", "rightPis": "fire/splash", "leftPis": "fire/splash"}],
        "children": [
            # The strips slide up their own y; turned upside down they fall. They are drawn behind
            # the ground, so the fall ends in its pool of foam.
            {"name": "Fall", "position": [0, 8.0, 0], "rotation": [0, 0, 180], "children": strips},
            {"name": "Ledge", "position": [0, 17.0, 0],
             "components": [{"type": "SpriteRenderer", "sprite": TEX + "waterfall/ledge.svg", "sortingOrder": -41, "pivot": [0.5, 0]}]},
            {"name": "Foam", "position": [0, -0.2, 0],
             "components": [{"type": "SpriteRenderer", "sprite": TEX + "waterfall/foam.svg", "sortingOrder": -30, "pivot": [0.5, 0]}]}]})


def main():
    sky()
    far_hills()
    smoke_cloud()
    platform()
    end_flag()
    palm()
    volcano_parts()
    fireball_parts()
    small_volcano_parts()
    cannon_tower_parts()
    hydrant_parts()
    spray_parts()
    waterfall_parts()
    fireball_skeleton()
    small_volcano_skeleton()
    cannon_target_skeleton()
    hydrant_skeleton()
    spray_skeleton()
    prefabs()
    for name, (x0, outline) in GROUND.items():
        terrain(name, outline)
    sandbox()
    scene()


# ------------------------------------------------------------------------------------------------
# The level and the sandbox

BASE = -14.0


def piece(x0, x1, tops):
    pts = [(0.0, 0.0)] + [(x - x0, y - BASE) for x, y in tops] + [(x1 - x0, 0.0)]
    return x0, pts


GROUND = {
    "ground_start": piece(-40, 0, [(-40, -1.5), (-34, 0.2), (-30, 0.6), (0, 0.6)]),
    "ground_mid1": piece(0, 46, [(0, 0.6), (46, 0.6)]),
    "ground_mid2": piece(46, 92, [(46, 0.6), (92, 0.6)]),
    "ground_mid3": piece(92, 138, [(92, 0.6), (138, 0.6)]),
    "ground_mid4": piece(138, 184, [(138, 0.6), (184, 0.6)]),
    "ground_end": piece(184, 216, [(184, 0.6), (216, 0.6)]),
}
GROUND_Y = 0.6
DINOS = [-19.0, 4.0, 22.0, 44.0, 70.0, 100.0, 120.0, 149.0, 168.0, 181.0]
VOLCANOES = [12.0, 110.0]
SMALL_VOLCANOES = [-4.0, 76.0, 160.0, 174.0]
HYDRANTS = [27.0, 125.0]
SPRAYS = [53.0, 154.0]
WATERFALLS = [82.0, 132.0]
TOWERS = [58.0, 104.0]
PALMS = [-36.0, -28.0, -15.0, 1.0, 19.5, 33.0, 40.0, 64.0, 90.0, 96.0, 117.0, 137.0, 155.0, 160.0, 184.0, 200.0]
BORN = (-12.0, 1.9)
END_X = 190.0
SKINS = ["1", "2", "3", "4", "5"]


vec = islandkit.vec


def level_frame(objs, born, end_x, helpers, controller):
    """Cameras, touch input, the arrow canvas, the home and guide buttons, back key, start and end."""
    objs.append({"name": "StartPlatform", "tag": "startPlatform", "position": vec(born[0], GROUND_Y - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/platform.svg", "sortingOrder": -45},
                                {"type": "BoxCollider2D", "size": [4.0, 0.8]}]})
    objs.append({"name": "born", "tag": "born", "position": vec(*born, 0)})
    objs.append(islandkit.camera_rig(born, TEX + "island/sky.svg", [1.0, 0.8, 0.62, 1]))
    objs.append({"name": "FingerGesture", "components": [{"type": "GestureRecognizer"}, {"type": "FingerHelper"}]})
    objs.append(islandkit.arrow_canvas("jianlong"))
    objs.append({"name": "BackKey", "template": "dialogs/QuitApp-EXP"})
    objs.append({"name": "GuideButton", "template": "dialogs/GuideButton", "layer": 9,
                 "position": vec(born[0] + 3.6, GROUND_Y + 0.9, 0)})
    if end_x is not None:
        objs.append({"name": "EndPad", "position": vec(end_x, GROUND_Y - 0.05, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/platform.svg", "sortingOrder": -45}]})
        objs.append({"name": "End", "tag": "end", "position": vec(end_x, born[1], 0),
                     "children": [{"name": "Flag", "position": vec(2.4, -1.35, 0),
                                   "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/end_flag.svg",
                                                   "sortingOrder": -44, "pivot": [0.06, 0.017]}]}]})
        objs.append(islandkit.end_zone(end_x, GROUND_Y))
    gc = {"type": "GameController", "BGM": "fire_music", "helpers": helpers,
          "savePostionInScene": [[0, 0.12, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0]],
          "bornPositionInScene": [[0, 0, 0]] * 12}
    gc.update(controller)
    objs.append({"name": "GameController", "components": [gc]})


def scenery(objs, x0, x1):
    for i, (x, y, s) in enumerate([(-30, 14, 2.2), (-6, 16.5, 1.6), (16, 12.5, 2.0), (34, 16, 1.8), (50, 10.5, 1.5),
                                   (68, 15.5, 2.4), (88, 14.5, 1.7), (110, 16, 2.2), (126, 12.5, 1.8), (146, 15, 2.0),
                                   (162, 13, 1.6), (180, 16, 2.1), (198, 12.5, 1.7)]):
        if x0 - 10 <= x <= x1 + 10:
            objs.append({"name": "Cloud%d" % i, "position": vec(x, y, 0), "scale": vec(s, s, 1),
                         "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/cloud.svg", "sortingOrder": -95}]})
    for i, x in enumerate(range(-42, 210, 40)):
        if x0 - 40 <= x <= x1:
            objs.append({"name": "FarHills%d" % i, "position": vec(x, -3.0, 0),
                         "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/far_hills.svg", "sortingOrder": -90,
                                         "pivot": [0, 0]}]})
    for name, (gx, pts) in GROUND.items():
        if gx + pts[-1][0] >= x0 and gx <= x1:
            objs.append({"name": name, "tag": "Terrain", "position": vec(gx, BASE, 0),
                         "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/%s.svg" % name, "sortingOrder": -50,
                                         "pivot": [0, 0]},
                                        {"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in pts]}]})
    for i, x in enumerate(PALMS):
        if x0 <= x <= x1:
            s = 0.9 + 0.1 * (i % 3)
            objs.append({"name": "Palm%d" % i, "position": vec(x, GROUND_Y - 0.05, 0), "scale": vec(s, s, 1),
                         "components": [{"type": "SpriteRenderer", "sprite": TEX + "island/palm.svg", "sortingOrder": -48,
                                         "pivot": [0.5, 0.0]}]})


def scene():
    objs = []
    scenery(objs, -40, 216)
    for i, x in enumerate(VOLCANOES):
        objs.append({"name": "Volcano%d" % (i + 1), "template": "fire/volcano", "position": vec(x, GROUND_Y - 0.05, 0)})
    for i, x in enumerate(SMALL_VOLCANOES):
        objs.append({"name": "SmallVolcano%d" % (i + 1), "template": "fire/smallvolcano",
                     "position": vec(x, GROUND_Y - 0.05, 0)})
    for i, x in enumerate(TOWERS):
        objs.append({"name": "CannonTower%d" % (i + 1), "template": "fire/cannontower", "position": vec(x, GROUND_Y - 0.05, 0)})
    for i, x in enumerate(HYDRANTS):
        objs.append({"name": "Hydrant%d" % (i + 1), "template": "fire/hydrant", "position": vec(x, GROUND_Y - 0.05, 0),
                     "overrides": {":xiangfangshuanScript.VRVisit": {"ref": "Hydrant%d" % (i + 1)}}})
    for i, x in enumerate(SPRAYS):
        objs.append({"name": "SprayJet%d" % (i + 1), "template": "fire/spray", "position": vec(x, GROUND_Y - 0.1, 0)})
    for i, x in enumerate(WATERFALLS):
        objs.append(waterfall_object(x, "Waterfall%d" % (i + 1)))
    helpers = []
    for i, x in enumerate(DINOS):
        name = "jianlong%d" % (i + 1)
        helpers.append({"ref": name})
        objs.append({"name": name, "template": "dinosaur-jianlong", "position": vec(x, GROUND_Y, 0),
                     "overrides": {":SkeletonAnimation.initialSkinName": SKINS[i % len(SKINS)]}})
    end_targets = [[END_X, 3.2, 0], [END_X, 3.2, 0], [END_X, 3.44, 0], [END_X, 3.2, 0], [END_X, 2.99, 0], [END_X, 4.24, 0],
                   [END_X, 2.96, 0], [END_X, 2.56, 0], [END_X, 3.1, 0], [END_X, 3.16, 0], [END_X, 2.86, 0], [END_X, 3.2, 0]]
    level_frame(objs, BORN, END_X, helpers, {
        "endDebugPrint": "End_Exp4", "dragonIndex": 3,
        "cameraLimitRange": [25.8, -11.8, -32, 204], "helicopterCorners": [[-18, 15, 0], [194, -1.0, 0]],
        "endTargetPosition": end_targets, "endPosition": [END_X] * 12})
    with open(os.path.join(ASSETS, "Scenes", "ex4.json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


def waterfall_object(x, name="Waterfall"):
    # The hold and the splashes sit where this waterfall stands: under the fall, and a little
    # out on either side of its pool.
    return {"name": name, "template": "fire/waterfall", "position": vec(x, GROUND_Y - 0.05, 0),
            "overrides": {":pubuDownScript.holdX": x, ":pubuDownScript.rightPenWater": x + 2.56,
                          ":pubuDownScript.leftPenWater": x - 4.48, ":pubuDownScript.lowY": GROUND_Y + 1.6,
                          ":pubuDownScript.lowHoldY": GROUND_Y + 2.2, ":pubuDownScript.highY": 13.0}}


def sandbox():
    """Every prop of the family side by side on one stretch of ground, with no helicopter: each
    one can be looked at (and the level frame lets one fly in with --helicopter)."""
    objs = []
    scenery(objs, -40, 46)
    objs.append({"name": "Volcano", "template": "fire/volcano", "position": vec(-2, GROUND_Y - 0.05, 0)})
    objs.append({"name": "SmallVolcano", "template": "fire/smallvolcano", "position": vec(8, GROUND_Y - 0.05, 0)})
    objs.append({"name": "Hydrant", "template": "fire/hydrant", "position": vec(14, GROUND_Y - 0.05, 0),
                 "overrides": {":xiangfangshuanScript.VRVisit": {"ref": "Hydrant"}}})
    objs.append({"name": "SprayJet", "template": "fire/spray", "position": vec(19, GROUND_Y - 0.1, 0)})
    objs.append({"name": "CannonTower", "template": "fire/cannontower", "position": vec(36, GROUND_Y - 0.05, 0)})
    objs.append(waterfall_object(25.0))
    level_frame(objs, (-12.0, 1.9), None, [], {
        "endDebugPrint": "End_Sandbox", "dragonIndex": 3,
        "cameraLimitRange": [25.8, -11.8, -32, 46], "helicopterCorners": [[-18, 15, 0], [44, -1.0, 0]],
        "endTargetPosition": [[40, 3, 0]] * 12, "endPosition": [40] * 12})
    os.makedirs(os.path.join(ASSETS, "Scenes", "sandbox"), exist_ok=True)
    with open(os.path.join(ASSETS, "Scenes", "sandbox", "fire.json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
