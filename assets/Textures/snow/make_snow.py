#!/usr/bin/env python3
"""Writes the snow island's pictures (assets/Textures/snow/**.svg) and the skeletons of the snow man
and the snow cloud that throws snowflakes (assets/Animations/snow/*.json).

Run from anywhere: python3 assets/Textures/snow/make_snow.py

Pictures are 100 px to the unit, drawn in their own space (y up in the code, flipped when written),
with one outline weight and a base tone plus a soft shadow on every surface.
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
ANIM = os.path.join(ASSETS, "Animations", "snow")
ICE, ICE_DARK = "#BFEFFF", "#8FD6F2"
SNOW, SNOW_SHADE = "#FFFFFF", "#D6ECF7"
ROCK, ROCK_DARK = "#9A8F86", "#7E746C"


class Svg(islandkit.Svg):
    root = HERE


def star(cx, cy, r_out, r_in, points=6, rot=90.0):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * k / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ------------------------------------------------------------------------------------------------
# Island scenery


def sky():
    s = Svg(0, 0, 8, 13)
    s.gradient_rect("g", "#9CC9F0", "#EAF6FF")
    s.write("island/sky.svg")


def far_hills():
    s = Svg(0, 0, 40, 9)
    peaks = [(0, 0), (0, 3.2), (4, 6.2), (7, 4.4), (11, 8.2), (15, 4.8), (19, 6.8), (23, 3.9), (27, 7.6), (31, 4.6),
             (35, 6.4), (40, 3.4), (40, 0)]
    s.poly(peaks, "#A9C7E0", stroke=None)
    # Snow caps: the upper part of every peak.
    for i in range(1, len(peaks) - 2):
        (x0, y0), (x1, y1), (x2, y2) = peaks[i - 1], peaks[i], peaks[i + 1]
        if y1 > y0 and y1 > y2:
            d = 1.4
            a = (x1 - (x1 - x0) * d / (y1 - y0), y1 - d)
            b = (x1 + (x2 - x1) * d / (y1 - y2), y1 - d)
            s.poly([a, (x1, y1), b, ((a[0] + b[0]) / 2 + 0.3, y1 - d + 0.35), ((a[0] + b[0]) / 2 - 0.4, y1 - d - 0.2)],
                   "#F4FAFF", stroke=None)
    s.write("island/far_hills.svg")


def terrain(name, outline):
    """A snowy ground piece: pivot at its lower-left corner (0, 0); the outline is also its collider.
    The body is packed snow and ice going blue with depth, with a few buried rocks; a band of fresh
    snow follows the top edge, and only the top edge is outlined, so pieces meet without a seam."""
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    top_y = max(ys)
    # The fill reaches a little past the right edge, under the next piece, so no hairline of sky
    # shows where the two pictures' edges meet.
    w = max(xs)
    s = Svg(0, 0, w + 0.06, top_y + 0.3)
    top = [p for p in outline if p[1] > 0.05]
    outline = [(x + 0.06 if x >= w - 1e-6 else x, y) for x, y in outline]
    s.poly(outline, "#D3E8F5", stroke=None)
    # The bands lie at the same scene heights in every piece, so neighbours meet without a step.
    for depth, colour in ((-3.4, "#BCDAEE"), (-7.5, "#A7CBE4")):
        band = shade_below(outline, depth - BASE)
        if len(band) >= 3:
            s.poly(band, colour, stroke=None)
    for i, x in enumerate(range(2, int(max(xs)) - 1, 5)):
        y = (-5.0 - BASE) - (i * 1.7) % 4.5
        s.poly(ellipse(x + 0.7 * (i % 2), y, 0.5 + 0.15 * (i % 3), 0.3, 16), ROCK, width=0.05)
    edge = top + [(w + 0.06, top[-1][1])]
    band = edge + [(x, max(0.0, y - 0.55)) for x, y in reversed(edge)]
    s.poly(band, SNOW, stroke=None)
    top = edge
    band2 = [(x, max(0.0, y - 0.4)) for x, y in top] + [(x, max(0.0, y - 0.55)) for x, y in reversed(top)]
    s.poly(band2, SNOW_SHADE, stroke=None)
    s.parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                   % (" ".join(s.pt(p) for p in top), INK, LINE * PX))
    s.write("island/%s.svg" % name)


def platform():
    s = Svg(-2.05, -0.45, 2.05, 0.45)
    slab = [(-2, -0.4), (2, -0.4), (2, 0.4), (-2, 0.4)]
    blob(s, slab, "#7FB3D5", "#5E93B8", -0.05)
    s.poly([(-1.9, 0.4), (1.9, 0.4), (1.9, 0.22), (-1.9, 0.22)], SNOW, stroke=None)
    for x in (-1.2, 0, 1.2):
        s.poly([(x - 0.25, -0.15), (x + 0.25, -0.15), (x + 0.25, 0.08), (x - 0.25, 0.08)], "#FFE14D", width=0.04)
    s.write("island/platform.svg")


def end_flag():
    s = Svg(-0.15, -0.05, 1.6, 2.9)
    s.poly([(-0.06, 0), (0.06, 0), (0.06, 2.8), (-0.06, 2.8)], "#EDEDED", width=0.04)
    s.poly([(0.06, 2.75), (1.5, 2.35), (0.06, 1.9)], "#FFD23F", width=0.05)
    s.circle((0.0, 2.82), 0.09, "#FFD23F", width=0.03)
    s.write("island/end_flag.svg")


def cloud():
    s = Svg(-2.1, -0.9, 2.1, 1.3)
    pts = []
    for cx, cy, r in [(-1.3, 0, 0.7), (-0.5, 0.45, 0.8), (0.5, 0.5, 0.75), (1.3, 0.05, 0.65)]:
        pts.append((cx, cy, r))
    for cx, cy, r in pts:
        s.circle((cx, cy), r, "#FFFFFF", stroke=None)
    s.poly([(-1.9, -0.5), (1.9, -0.5), (1.9, 0.1), (-1.9, 0.1)], "#FFFFFF", stroke=None)
    s.poly([(-1.9, -0.5), (1.9, -0.5), (1.9, -0.25), (-1.9, -0.25)], "#E3F1FA", stroke=None)
    s.write("island/cloud.svg")


def pine():
    s = Svg(-1.1, -0.1, 1.1, 3.3)
    s.poly([(-0.15, 0), (0.15, 0), (0.15, 0.6), (-0.15, 0.6)], "#8A5A3B", width=0.05)
    for i, (w, y) in enumerate([(1.0, 0.5), (0.8, 1.3), (0.55, 2.05)]):
        tri = [(-w, y), (w, y), (0, y + 1.2)]
        s.poly(tri, "#3E9D6A", width=0.06)
        s.poly([(-w * 0.55, y + 0.55), (0, y + 1.2), (w * 0.55, y + 0.55), (0, y + 0.75)], SNOW, stroke=None)
    s.write("island/pine.svg")


# ------------------------------------------------------------------------------------------------
# Hazards


def ice_ball():
    s = Svg(-0.45, -0.45, 0.45, 0.45)
    c = ellipse(0, 0, 0.4, 0.4)
    blob(s, c, ICE, ICE_DARK, -0.08)
    s.poly([(-0.2, 0.12), (-0.05, 0.27), (0.02, 0.2), (-0.12, 0.05)], "#FFFFFF", stroke=None)
    s.line((0.05, -0.05), (0.2, -0.2), stroke="#6CBFE0", width=0.035)
    s.write("iceball/ball.svg")
    sh = Svg(-0.2, -0.2, 0.2, 0.2)
    sh.poly([(-0.15, -0.1), (0.05, -0.17), (0.16, 0.08), (-0.02, 0.16)], ICE, width=0.03)
    sh.write("iceball/shard.svg")


def ice_cloud():
    s = Svg(-2.2, -1.3, 2.2, 1.3)
    for cx, cy, r in [(-1.3, 0, 0.7), (-0.5, 0.45, 0.8), (0.5, 0.5, 0.75), (1.3, 0.05, 0.65)]:
        s.circle((cx, cy), r + 0.05, INK, stroke=None)
    for cx, cy, r in [(-1.3, 0, 0.7), (-0.5, 0.45, 0.8), (0.5, 0.5, 0.75), (1.3, 0.05, 0.65)]:
        s.circle((cx, cy), r, "#C9D9E8", stroke=None)
    s.poly([(-1.9, -0.55), (1.9, -0.55), (1.9, 0.1), (-1.9, 0.1)], "#C9D9E8", stroke=None)
    s.poly([(-1.9, -0.55), (1.9, -0.55), (1.9, -0.3), (-1.9, -0.3)], "#AFC4D8", stroke=None)
    for x in (-1.4, -0.7, 0.0, 0.7, 1.4):
        s.poly([(x - 0.17, -0.52), (x + 0.17, -0.52), (x, -1.2)], ICE, width=0.04)
    # A sleepy face: this is the cloud that lets the ice fall.
    s.line((-0.55, 0.15), (-0.3, 0.1), width=0.07)
    s.line((0.3, 0.1), (0.55, 0.15), width=0.07)
    s.circle((0, -0.15), 0.1, "#FF9FB0", stroke=None)
    s.write("iceball/ice_cloud.svg")


def flakes():
    for i, (n, inner, colour) in enumerate([(6, 0.16, "#FFFFFF"), (6, 0.22, "#E4F7FF"), (8, 0.18, "#D2F1FF")], start=1):
        s = Svg(-0.5, -0.5, 0.5, 0.5)
        s.poly(star(0, 0, 0.45, inner, n), colour, width=0.05)
        s.circle((0, 0), 0.12, ICE, width=0.035)
        s.write("xuehua/flake%d.svg" % i)
    g = Svg(-0.12, -0.12, 0.12, 0.12)
    g.poly(star(0, 0, 0.11, 0.04, 4, 45), "#FFFFFF", stroke=None)
    g.write("xuehua/glitter.svg")


def snow_cloud_parts():
    """The snow cloud that throws the flakes: a fat friendly cloud with cheeks (body) and two puffs
    (its hands) on bones of their own."""
    s = Svg(-2.1, -1.1, 2.1, 1.4)
    circles = [(-1.2, 0, 0.75), (-0.4, 0.5, 0.85), (0.5, 0.45, 0.8), (1.25, 0, 0.7)]
    for cx, cy, r in circles:
        s.circle((cx, cy), r + 0.06, INK, stroke=None)
    for cx, cy, r in circles:
        s.circle((cx, cy), r, "#FFFFFF", stroke=None)
    s.poly([(-1.8, -0.6), (1.8, -0.6), (1.8, 0.2), (-1.8, 0.2)], "#FFFFFF", stroke=None)
    s.poly([(-1.8, -0.6), (1.8, -0.6), (1.8, -0.3), (-1.8, -0.3)], "#E0EEF8", stroke=None)
    s.circle((-0.45, 0.2), 0.13, INK, stroke=None)
    s.circle((0.45, 0.2), 0.13, INK, stroke=None)
    s.circle((-0.41, 0.25), 0.04, "#FFFFFF", stroke=None)
    s.circle((0.49, 0.25), 0.04, "#FFFFFF", stroke=None)
    s.circle((-0.85, -0.1), 0.15, "#FF9FB0", stroke=None)
    s.circle((0.85, -0.1), 0.15, "#FF9FB0", stroke=None)
    s.poly([(-0.25, -0.15), (0.25, -0.15), (0, -0.38)], "#E0596A", width=0.04)
    s.write("thrower/body.svg")
    p = Svg(-0.42, -0.42, 0.42, 0.42)
    p.circle((0, 0), 0.36, "#FFFFFF")
    p.write("thrower/puff.svg")


def snowman_parts():
    b = Svg(-0.95, -0.05, 0.95, 1.75)
    body = ellipse(0, 0.85, 0.85, 0.8)
    blob(b, body, SNOW, SNOW_SHADE, 0.5)
    for y in (1.25, 0.9, 0.55):
        b.circle((0, y), 0.07, INK, stroke=None)
    b.poly([(-0.62, 1.5), (0.62, 1.5), (0.55, 1.3), (-0.55, 1.3)], "#E0596A", width=0.04)
    b.poly([(0.25, 1.35), (0.5, 1.35), (0.55, 0.85), (0.3, 0.85)], "#E0596A", width=0.04)
    b.write("snowman/body.svg")
    h = Svg(-0.62, -0.62, 0.62, 0.62)
    head = ellipse(0, 0, 0.55, 0.55)
    blob(h, head, SNOW, SNOW_SHADE, -0.25)
    h.circle((-0.2, 0.1), 0.07, INK, stroke=None)
    h.circle((0.2, 0.1), 0.07, INK, stroke=None)
    h.circle((-0.32, -0.12), 0.09, "#FF9FB0", stroke=None)
    h.circle((0.32, -0.12), 0.09, "#FF9FB0", stroke=None)
    h.poly([(-0.06, 0.0), (-0.06, -0.12), (0.45, -0.1)], "#FF7A2E", width=0.035)
    h.poly([(-0.18, -0.25), (0.18, -0.25), (0, -0.33)], INK, stroke=None)
    h.write("snowman/head.svg")
    t = Svg(-0.55, -0.05, 0.55, 0.8)
    t.poly([(-0.5, 0), (0.5, 0), (0.5, 0.12), (-0.5, 0.12)], "#3D4A8C", width=0.04)
    t.poly([(-0.3, 0.12), (0.3, 0.12), (0.28, 0.75), (-0.28, 0.75)], "#3D4A8C", width=0.04)
    t.poly([(-0.3, 0.15), (0.3, 0.15), (0.3, 0.27), (-0.3, 0.27)], "#FFD23F", stroke=None)
    t.write("snowman/hat.svg")
    a = Svg(-0.05, -0.2, 0.95, 0.2)
    a.line((0, 0), (0.85, 0.0), stroke="#8A5A3B", width=0.08)
    a.line((0.6, 0), (0.85, 0.15), stroke="#8A5A3B", width=0.06)
    a.line((0.6, 0), (0.85, -0.12), stroke="#8A5A3B", width=0.06)
    a.write("snowman/arm.svg")


def igloo():
    s = Svg(-1.9, -0.05, 1.9, 1.9)
    dome = [(1.8 * math.cos(math.pi * k / 40), 1.7 * math.sin(math.pi * k / 40)) for k in range(41)]
    blob(s, dome, "#F4FBFF", "#D6ECF7", 0.6)
    for y in (0.55, 1.1):
        w = 1.8 * math.sqrt(max(0.0, 1 - (y / 1.7) ** 2))
        s.line((-w, y), (w, y), stroke="#A9CBE0", width=0.04)
    for x, y in [(-1.0, 0.28), (0.0, 0.28), (1.0, 0.28), (-0.5, 0.83), (0.5, 0.83), (0.0, 1.38)]:
        s.line((x, y - 0.27), (x, y + 0.27), stroke="#A9CBE0", width=0.04)
    door = [(0.55 * math.cos(math.pi * k / 20), 0.75 * math.sin(math.pi * k / 20)) for k in range(21)]
    s.poly(door, "#5E93B8")
    s.write("house/igloo.svg")


# ------------------------------------------------------------------------------------------------
# Skeletons

CURVE = [0.42, 0, 0.58, 1]


def key_r(t, a):
    return {"time": t, "angle": a, "curve": CURVE}


def key_t(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": CURVE}


def key_s(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": CURVE}


def write_skeleton(name, data):
    os.makedirs(ANIM, exist_ok=True)
    with open(os.path.join(ANIM, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def snowman_skeleton():
    tex = "Textures/snow/snowman/"
    data = {
        "bones": [
            {"name": "root", "length": 0},
            {"name": "body", "parent": "root", "x": 0, "y": 0, "length": 1.6},
            {"name": "head", "parent": "body", "x": 0, "y": 2.05, "length": 0.5},
            {"name": "hat", "parent": "head", "x": 0, "y": 0.45, "length": 0.6},
            {"name": "armL", "parent": "body", "x": -0.7, "y": 1.05, "rotation": 160, "length": 0.85},
            {"name": "armR", "parent": "body", "x": 0.7, "y": 1.05, "rotation": 20, "length": 0.85},
        ],
        "slots": [
            {"name": "armL", "bone": "armL", "attachment": "arm"},
            {"name": "armR", "bone": "armR", "attachment": "arm"},
            {"name": "body", "bone": "body", "attachment": "body"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "hat", "bone": "hat", "attachment": "hat"},
        ],
        "skins": {"default": {
            "armL": {"arm": {"path": tex + "arm.svg", "x": 0.45, "y": 0, "width": 1.0, "height": 0.4}},
            "armR": {"arm": {"path": tex + "arm.svg", "x": 0.45, "y": 0, "width": 1.0, "height": 0.4}},
            "body": {"body": {"path": tex + "body.svg", "x": 0, "y": 0.85, "width": 1.9, "height": 1.8}},
            "head": {"head": {"path": tex + "head.svg", "x": 0, "y": 0, "width": 1.24, "height": 1.24}},
            "hat": {"hat": {"path": tex + "hat.svg", "x": 0, "y": 0.375, "width": 1.1, "height": 0.85}},
        }},
        "animations": {
            # Idle: a slow breath and a little wave of the arms.
            "daiji": {"duration": 2.0, "bones": {
                "body": {"scale": [key_s(0, 1, 1), key_s(1.0, 1.03, 0.97), key_s(2.0, 1, 1)]},
                "head": {"rotate": [key_r(0, -3), key_r(1.0, 3), key_r(2.0, -3)]},
                "armL": {"rotate": [key_r(0, 0), key_r(1.0, -10), key_r(2.0, 0)]},
                "armR": {"rotate": [key_r(0, 0), key_r(1.0, 10), key_r(2.0, 0)]},
            }},
            # The jump: crouch, up with the arms high, land with a squash (2.133 s).
            "dianji4": {"duration": 2.133, "bones": {
                "root": {"translate": [key_t(0, 0, 0), key_t(0.3, 0, -0.05), key_t(0.9, 0, 1.4), key_t(1.75, 0, 0),
                                       key_t(2.133, 0, 0)]},
                "body": {"scale": [key_s(0, 1, 1), key_s(0.3, 1.12, 0.85), key_s(0.6, 0.94, 1.08), key_s(1.75, 1.15, 0.85),
                                   key_s(2.133, 1, 1)]},
                "armL": {"rotate": [key_r(0, 0), key_r(0.6, -60), key_r(1.4, -60), key_r(2.133, 0)]},
                "armR": {"rotate": [key_r(0, 0), key_r(0.6, 60), key_r(1.4, 60), key_r(2.133, 0)]},
                "hat": {"translate": [key_t(0, 0, 0), key_t(0.9, 0, 0.25), key_t(1.75, 0, 0), key_t(2.133, 0, 0)]},
            }},
            # The hat: lifted high by its brim and set back (0.833 s).
            "dianji": {"duration": 0.833, "bones": {
                "hat": {"translate": [key_t(0, 0, 0), key_t(0.3, 0.1, 0.6), key_t(0.55, 0.1, 0.6), key_t(0.833, 0, 0)],
                        "rotate": [key_r(0, 0), key_r(0.3, -18), key_r(0.55, -18), key_r(0.833, 0)]},
                "armR": {"rotate": [key_r(0, 0), key_r(0.3, 70), key_r(0.55, 70), key_r(0.833, 0)]},
                "head": {"rotate": [key_r(0, 0), key_r(0.3, 6), key_r(0.833, 0)]},
            }},
        },
    }
    write_skeleton("snowman", data)


def snowcloud_skeleton():
    tex = "Textures/snow/thrower/"
    data = {
        "bones": [
            {"name": "root", "length": 0},
            {"name": "body", "parent": "root", "length": 1},
            {"name": "handL", "parent": "body", "x": -1.9, "y": -0.2, "length": 0.3},
            {"name": "handR", "parent": "body", "x": 1.9, "y": -0.2, "length": 0.3},
        ],
        "slots": [
            {"name": "handL", "bone": "handL", "attachment": "puff"},
            {"name": "handR", "bone": "handR", "attachment": "puff"},
            {"name": "body", "bone": "body", "attachment": "body"},
        ],
        "skins": {"default": {
            "handL": {"puff": {"path": tex + "puff.svg", "x": 0, "y": 0, "width": 0.84, "height": 0.84}},
            "handR": {"puff": {"path": tex + "puff.svg", "x": 0, "y": 0, "width": 0.84, "height": 0.84}},
            "body": {"body": {"path": tex + "body.svg", "x": 0, "y": 0.15, "width": 4.2, "height": 2.5}},
        }},
        "animations": {
            # Tossing: the hands swing up in turn, a third of a second each, as the flakes fly.
            "throw": {"duration": 0.6665, "bones": {
                "body": {"translate": [key_t(0, 0, 0), key_t(0.333, 0, 0.12), key_t(0.6665, 0, 0)]},
                "handR": {"translate": [key_t(0, 0, 0), key_t(0.166, 0.1, 0.5), key_t(0.333, 0, 0), key_t(0.6665, 0, 0)]},
                "handL": {"translate": [key_t(0, 0, 0), key_t(0.333, 0, 0), key_t(0.5, -0.1, 0.5), key_t(0.6665, 0, 0)]},
            }},
        },
    }
    write_skeleton("snowcloud", data)


def main():
    sky()
    far_hills()
    platform()
    end_flag()
    cloud()
    pine()
    ice_ball()
    ice_cloud()
    flakes()
    snow_cloud_parts()
    snowman_parts()
    igloo()
    snowman_skeleton()
    snowcloud_skeleton()
    # Ground pieces of ex3 (their outlines are also their colliders in the scene).
    for name, (x0, outline) in GROUND.items():
        terrain(name, outline)



# ------------------------------------------------------------------------------------------------
# The level: ground pieces (their outlines are also their colliders) and the scene ex3.

BASE = -14.0  # the ground reaches this far down, so the camera never sees under it


def piece(x0, x1, tops):
    """An outline for the ground from x0 to x1 (scene x), its top through (x, y) scene points."""
    pts = [(0.0, 0.0)] + [(x - x0, y - BASE) for x, y in tops] + [(x1 - x0, 0.0)]
    return x0, pts


GROUND = {
    "ground_start": piece(-40, -4, [(-40, -1.5), (-34, 0.2), (-30, 0.6), (-8, 0.6), (-6, 0.0), (-4, -1.2)]),
    "valley1": piece(-4, 10, [(-4, -1.2), (-2, -2.2), (8, -2.2), (10, -1.0)]),
    "ground_mid1": piece(10, 34, [(10, -1.0), (11.5, 0.3), (20, 0.3), (24, 0.6), (31, 0.6), (32.5, 0.0), (34, -1.2)]),
    "valley2": piece(34, 44, [(34, -1.2), (35.5, -2.2), (42.5, -2.2), (44, -1.0)]),
    "ground_mid2": piece(44, 70, [(44, -1.0), (45.5, 0.4), (50, 0.4), (53, 2.2), (55, 3.0), (57.5, 3.0), (60, 1.6), (62, 0.4),
                                  (68, 0.4), (70, -1.2)]),
    "valley3": piece(70, 80, [(70, -1.2), (71.5, -2.2), (78.5, -2.2), (80, -1.0)]),
    "ground_end": piece(80, 136, [(80, -1.0), (81.5, 0.5), (136, 0.5)]),
}


def surface(x):
    for name, (x0, pts) in GROUND.items():
        if x0 <= x <= x0 + pts[-1][0]:
            top = pts[1:-1]
            for (ax, ay), (bx, by) in zip(top, top[1:]):
                if ax <= x - x0 <= bx:
                    t = (x - x0 - ax) / (bx - ax) if bx > ax else 0
                    return BASE + ay + t * (by - ay)
    raise ValueError("no ground at x %.2f" % x)


IGLOO_TOP = 1.7
IGLOOS = [18.0, 40.0, 86.0, 108.0]
# (x, on an igloo's roof)
DINOS = [(-19.0, False), (13.5, False), (18.0, True), (27.5, False), (48.0, False), (56.2, False), (65.0, False),
         (86.0, True), (94.0, False), (102.0, False)]
ICE_CLOUDS = [(3.0, 9.0), (39.0, 9.5), (75.0, 9.0)]
THROWERS = [(60.0, 10.0), (97.0, 9.5)]
SNOWMEN = [7.0, 51.0, 90.0, 123.0]
PINES = [-36.0, -27.0, -24.5, 11.0, 22.0, 33.0, 46.0, 62.5, 68.5, 82.5, 99.0, 116.0, 128.0]
BORN = (-12.0, 1.9)
END_X = 112.0
SKINS = ["1", "2", "3", "4", "5"]


vec = islandkit.vec


def scene():
    objs = []
    for i, (x, y, s) in enumerate([(-30, 14, 2.2), (-6, 16.5, 1.6), (16, 12.5, 2.0), (34, 16, 1.8), (50, 10.5, 1.5),
                                   (68, 15.5, 2.4), (88, 14.5, 1.7), (110, 16, 2.2), (126, 12.5, 1.8)]):
        objs.append({"name": "Cloud%d" % i, "position": vec(x, y, 0), "scale": vec(s, s, 1),
                     "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/cloud.svg", "sortingOrder": -95}]})
    for i, x in enumerate([-42, -2, 38, 78, 118]):
        objs.append({"name": "FarHills%d" % i, "position": vec(x, -3.0, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/far_hills.svg", "sortingOrder": -90,
                                     "pivot": [0, 0]}]})
    for name, (x0, pts) in GROUND.items():
        objs.append({"name": name, "tag": "Terrain", "position": vec(x0, BASE, 0),
                     "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/%s.svg" % name, "sortingOrder": -50,
                                     "pivot": [0, 0]},
                                    {"type": "PolygonCollider2D", "points": [vec(x, y) for x, y in pts]}]})
    for i, x in enumerate(PINES):
        objs.append({"name": "Pine%d" % i, "position": vec(x, surface(x) - 0.05, 0),
                     "scale": vec(0.9 + 0.1 * (i % 3), 0.9 + 0.1 * (i % 3), 1),
                     "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/pine.svg", "sortingOrder": -48,
                                     "pivot": [0.5, 0.03]}]})
    for i, x in enumerate(IGLOOS):
        objs.append({"name": "SnowHouse%d" % (i + 1), "template": "snow/igloo", "position": vec(x, surface(x) - 0.02, 0)})
    helpers = []
    for i, (x, roof) in enumerate(DINOS):
        y = surface(x) + (IGLOO_TOP - 0.02 if roof else 0)
        name = "jialong%d" % (i + 1)
        helpers.append({"ref": name})
        objs.append({"name": name, "template": "dinosaur-jialong", "position": vec(x, y, 0),
                     "overrides": {":SkeletonAnimation.initialSkinName": SKINS[i % len(SKINS)]}})
    for i, (x, y) in enumerate(ICE_CLOUDS):
        objs.append({"name": "IceCloud%d" % (i + 1), "template": "snow/icecloud", "position": vec(x, y, 0)})
    for i, (x, y) in enumerate(THROWERS):
        objs.append({"name": "SnowCloud%d" % (i + 1), "template": "snow/snowcloud", "position": vec(x, y, 0)})
    for i, x in enumerate(SNOWMEN):
        # A longer rest than the template's, so the hat can be lifted for a while after each landing.
        objs.append({"name": "SnowMan%d" % (i + 1), "template": "snow/snowman", "position": vec(x, surface(x) - 0.02, 0),
                     "overrides": {":SnowManControl.jumpTime": 4}})
    objs.append({"name": "StartPlatform", "tag": "startPlatform", "position": vec(BORN[0], surface(BORN[0]) - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/platform.svg", "sortingOrder": -45},
                                {"type": "BoxCollider2D", "size": [4.0, 0.8]}]})
    objs.append({"name": "born", "tag": "born", "position": vec(*BORN, 0)})
    objs.append({"name": "EndPad", "position": vec(END_X, surface(END_X) - 0.05, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/platform.svg", "sortingOrder": -45}]})
    objs.append({"name": "End", "tag": "end", "position": vec(END_X, BORN[1], 0),
                 "children": [{"name": "Flag", "position": vec(2.4, -1.35, 0),
                               "components": [{"type": "SpriteRenderer", "sprite": "Textures/snow/island/end_flag.svg",
                                               "sortingOrder": -44, "pivot": [0.0857, 0.0169]}]}]})
    objs.append(islandkit.camera_rig(BORN, "Textures/snow/island/sky.svg", [0.61, 0.79, 0.94, 1]))
    objs.append({"name": "FingerGesture", "components": [{"type": "GestureRecognizer"}, {"type": "FingerHelper"}]})
    objs.append(islandkit.arrow_canvas("jialong"))
    # In a level the back key asks first (the confirm dialog), as on the other islands.
    objs.append({"name": "BackKey", "template": "dialogs/QuitApp-EXP"})
    # The button's circle is solid: on the rope layer the helicopter passes through it (the two
    # layers never collide) and a tap still finds it.
    objs.append({"name": "GuideButton", "template": "dialogs/GuideButton", "layer": 9,
                 "position": vec(BORN[0] + 3.6, surface(BORN[0] + 3.6) + 0.9, 0)})
    objs.append(islandkit.end_zone(END_X, surface(END_X)))
    end_targets = [[END_X, 3.2, 0], [END_X, 3.2, 0], [END_X, 3.44, 0], [END_X, 3.2, 0], [END_X, 2.99, 0], [END_X, 4.24, 0],
                   [END_X, 2.96, 0], [END_X, 2.56, 0], [END_X, 3.1, 0], [END_X, 3.16, 0], [END_X, 2.86, 0], [END_X, 3.2, 0]]
    objs.append({"name": "GameController", "components": [{
        "type": "GameController", "BGM": "snow_music", "endDebugPrint": "End_Exp3", "dragonIndex": 2, "helpers": helpers,
        "cameraLimitRange": [25.8, -11.8, -32, 132], "helicopterCorners": [[-18, 16, 0], [118, -1.0, 0]],
        "savePostionInScene": [[0, 0.12, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0]],
        "bornPositionInScene": [[0, 0, 0]] * 12, "endTargetPosition": end_targets, "endPosition": [END_X] * 12}]})
    path = os.path.join(ASSETS, "Scenes", "ex3.json")
    with open(path, "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
    scene()
