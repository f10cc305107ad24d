#!/usr/bin/env python3
"""Writes the sky island's emitter pictures (assets/Textures/sky/**.svg), the rainbow's skeleton
(assets/Animations/sky/rainbow.json) and the templates (assets/Prefabs/sky/*.json): the rainbow and
its four puffs, the chimney and its smoke puff with its particle burst, the star cloud and its stars.

Run from anywhere: python3 assets/Textures/sky/make_sky.py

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
from islandkit import INK, LINE, PX, ellipse  # noqa: E402,F401
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = os.path.join(ASSETS, "Animations", "sky")
PREFABS = os.path.join(ASSETS, "Prefabs", "sky")
WHITE, WHITE_SHADE = "#FFFFFF", "#E3F1FA"
BANDS = ["#FF6B6B", "#FFA94D", "#FFE14D", "#7CCB4A", "#5EC8F2", "#9B7BFF"]
SMOKE, SMOKE_SHADE = "#EEF0F4", "#C9CED8"
BRICK, BRICK_SHADE, ROOF = "#D9735B", "#B95A45", "#8C5A7A"
NIGHT, NIGHT_SHADE = "#5B5FA8", "#464A8C"
STAR, STAR_SHADE = "#FFE14D", "#FFC12E"
BLUSH = "#FFB8C6"
CURVE = [0.42, 0, 0.58, 1]


class Svg(islandkit.Svg):
    root = HERE



def puffy(s, lobes, base, shade, floor):
    """A cloud of round lobes on a flat floor: outline first, fill over it, then the shade band."""
    for cx, cy, r in lobes:
        s.circle((cx, cy), r + LINE / 2, INK, stroke=None)
    xs = [cx - r for cx, cy, r in lobes] + [cx + r for cx, cy, r in lobes]
    left, right = min(xs) + 0.3, max(xs) - 0.3
    s.poly([(left, floor - LINE / 2), (right, floor - LINE / 2), (right, floor + 0.4), (left, floor + 0.4)], INK, stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx, cy), r, base, stroke=None)
    s.poly([(left, floor), (right, floor), (right, floor + 0.4), (left, floor + 0.4)], base, stroke=None)
    s.poly([(left, floor), (right, floor), (right, floor + 0.16), (left, floor + 0.16)], shade, stroke=None)


def face(s, cx, cy, size=1.0, blowing=False):
    for ex in (-0.22, 0.22):
        s.circle((cx + ex * size, cy + 0.05 * size), 0.06 * size, INK, stroke=None)
    for ex in (-0.36, 0.36):
        s.circle((cx + ex * size, cy - 0.08 * size), 0.08 * size, BLUSH, stroke=None)
    if blowing:
        s.circle((cx, cy - 0.2 * size), 0.07 * size, "#FF8FA3")
    else:
        s.arc((cx, cy - 0.05 * size), 0.12 * size, 200, 340, LINE * size)


# ------------------------------------------------------------------------------------------------
# Pictures


def rainbow():
    # The arc stands on its two feet at y = 0, its middle at x = 0; each foot sits in a little cloud.
    s = Svg(-5.2, -0.2, 5.2, 5.2)
    outer, width = 4.9, 0.34
    s.poly([(outer * math.cos(math.radians(a)), outer * math.sin(math.radians(a))) for a in range(0, 181, 4)] +
           [((outer - width * 6) * math.cos(math.radians(a)), (outer - width * 6) * math.sin(math.radians(a))) for a in range(180, -1, -4)],
           INK, stroke=INK, width=LINE * 2)
    for k, colour in enumerate(BANDS):
        r0, r1 = outer - width * k, outer - width * (k + 1)
        s.poly([(r0 * math.cos(math.radians(a)), r0 * math.sin(math.radians(a))) for a in range(0, 181, 4)] +
               [(r1 * math.cos(math.radians(a)), r1 * math.sin(math.radians(a))) for a in range(180, -1, -4)],
               colour, stroke=None)
    # A soft shine along the top band.
    r = outer - width * 0.35
    s.poly([(r * math.cos(math.radians(a)), r * math.sin(math.radians(a))) for a in range(40, 141, 4)] +
           [((r - 0.08) * math.cos(math.radians(a)), (r - 0.08) * math.sin(math.radians(a))) for a in range(140, 39, -4)],
           "#FFFFFF", stroke=None, opacity=0.5)
    s.write("rainbow/arc.svg")
    for side in ("left", "right"):
        c = Svg(-1.1, -0.7, 1.1, 0.9)
        puffy(c, [(-0.5, 0, 0.45), (0, 0.25, 0.55), (0.5, 0, 0.45)], WHITE, WHITE_SHADE, -0.45)
        face(c, 0, 0.05, 1.0, blowing=True)
        c.write("rainbow/%sfoot.svg" % side)


def puffs():
    p = Svg(-0.8, -0.65, 0.8, 0.75)
    puffy(p, [(-0.35, 0, 0.38), (0.05, 0.22, 0.48), (0.4, -0.02, 0.36)], WHITE, WHITE_SHADE, -0.4)
    p.write("puff/puff.svg")
    b = Svg(-0.3, -0.3, 0.3, 0.3)
    b.circle((0, 0), 0.24, WHITE)
    b.circle((0.06, 0.07), 0.08, WHITE_SHADE, stroke=None)
    b.write("puff/bit.svg")
    sm = Svg(-0.9, -0.7, 0.9, 0.8)
    puffy(sm, [(-0.4, 0, 0.42), (0.05, 0.25, 0.52), (0.45, 0, 0.4)], SMOKE, SMOKE_SHADE, -0.42)
    sm.write("smoke/puff.svg")
    sb = Svg(-0.3, -0.3, 0.3, 0.3)
    sb.circle((0, 0), 0.22, SMOKE)
    sb.write("smoke/bit.svg")


def chimney():
    # A roof corner with a chimney; the root sits at the roof's foot, the chimney's mouth 2.2 up.
    s = Svg(-1.4, -0.1, 1.4, 2.5)
    s.poly([(-1.3, 0), (1.3, 0), (1.3, 0.5), (-1.3, 1.2)], ROOF)
    s.poly([(-1.25, 0.95), (1.25, 0.35), (1.25, 0.5), (-1.25, 1.15)], "#A9739A", stroke=None)
    s.poly([(0.1, 0.6), (0.9, 0.45), (0.9, 2.1), (0.1, 2.1)], BRICK)
    s.poly([(0.65, 0.5), (0.9, 0.45), (0.9, 2.1), (0.65, 2.1)], BRICK_SHADE, stroke=None)
    s.poly([(0.0, 2.05), (1.0, 2.05), (1.0, 2.35), (0.0, 2.35)], BRICK_SHADE)
    for y in (1.0, 1.45, 1.85):
        s.poly([(0.15, y), (0.85, y), (0.85, y + 0.04), (0.15, y + 0.04)], BRICK_SHADE, stroke=None)
    s.write("smoke/chimney.svg")


def star_points(r_out, r_in, n=5, cx=0, cy=0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(90 + 180.0 / n * k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def stars():
    c = Svg(-2.9, -1.1, 2.9, 1.6)
    puffy(c, [(-2.0, 0, 0.75), (-0.9, 0.45, 0.95), (0.4, 0.5, 0.95), (1.6, 0.15, 0.85), (2.15, -0.1, 0.55)],
          NIGHT, NIGHT_SHADE, -0.8)
    for x, y, r in ((-1.4, 0.7, 0.12), (0.0, 0.95, 0.09), (1.3, 0.6, 0.11), (-0.4, 0.1, 0.07)):
        c.poly(star_points(r, r * 0.45, 4, x, y), "#FFF6B0", stroke=None)
    face(c, 0.1, 0.0, 1.5)
    c.write("stars/cloud.svg")
    s = Svg(-0.45, -0.45, 0.45, 0.45)
    s.poly(star_points(0.4, 0.18), STAR)
    s.poly(star_points(0.22, 0.1, 5, 0.03, -0.03), STAR_SHADE, stroke=None)
    s.circle((-0.08, 0.06), 0.035, INK, stroke=None)
    s.circle((0.08, 0.06), 0.035, INK, stroke=None)
    s.write("stars/star.svg")


# ------------------------------------------------------------------------------------------------
# Skeleton


def key_t(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": CURVE}


def key_s(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": CURVE}


def write_json(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def att(path, w, h, x=0, y=0):
    return {"path": "Textures/sky/" + path, "x": x, "y": y, "width": w, "height": h}


FOOT_X = 4.3  # where the arc's feet (and the puffs' ends) are, from its middle


def rainbow_skeleton():
    data = {
        "bones": [{"name": "root", "length": 0}, {"name": "arc", "parent": "root", "length": 1},
                  {"name": "leftFoot", "parent": "root", "x": -FOOT_X, "y": 0.1, "length": 0.5},
                  {"name": "rightFoot", "parent": "root", "x": FOOT_X, "y": 0.1, "length": 0.5}],
        "slots": [{"name": "arc", "bone": "arc", "attachment": "arc"},
                  {"name": "leftFoot", "bone": "leftFoot", "attachment": "foot"},
                  {"name": "rightFoot", "bone": "rightFoot", "attachment": "foot"}],
        "skins": {"default": {"arc": {"arc": att("rainbow/arc.svg", 10.4, 5.4, 0, 2.5)},
                              "leftFoot": {"foot": att("rainbow/leftfoot.svg", 2.2, 1.6, 0, 0.1)},
                              "rightFoot": {"foot": att("rainbow/rightfoot.svg", 2.2, 1.6, 0, 0.1)}}},
        "animations": {
            # Resting between bursts: the feet breathe slowly.
            "animation": {"duration": 2.0, "bones": {
                "leftFoot": {"scale": [key_s(0, 1, 1), key_s(1.0, 1.04, 0.97), key_s(2.0, 1, 1)]},
                "rightFoot": {"scale": [key_s(0, 1, 1), key_s(1.0, 1.04, 0.97), key_s(2.0, 1, 1)]},
                "arc": {"translate": [key_t(0, 0, 0), key_t(1.0, 0, 0.06), key_t(2.0, 0, 0)]}}},
            # Blowing: the feet puff up and squeeze out, two puffs a second.
            "animation2": {"duration": 0.5, "bones": {
                "leftFoot": {"scale": [key_s(0, 1, 1), key_s(0.2, 1.15, 1.12), key_s(0.35, 0.92, 0.9), key_s(0.5, 1, 1)]},
                "rightFoot": {"scale": [key_s(0, 1, 1), key_s(0.2, 1.15, 1.12), key_s(0.35, 0.92, 0.9), key_s(0.5, 1, 1)]},
                "arc": {"scale": [key_s(0, 1, 1), key_s(0.25, 1.01, 1.02), key_s(0.5, 1, 1)]}}},
        },
    }
    write_json(ANIM, "rainbow", data)


# ------------------------------------------------------------------------------------------------
# Templates


def sprite(path, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": "Textures/sky/" + path, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def trigger_circle(r):
    return {"type": "CircleCollider2D", "isTrigger": True, "radius": r}


def spray(picture, n, radius, order, color=None):
    """The hidden pieces a puff bursts into, round its centre."""
    pieces = []
    for k in range(n):
        a = 2 * math.pi * (k + 0.5) / n
        pieces.append({"name": "Bit%d" % (k + 1), "position": [round(radius * math.cos(a), 3), round(radius * math.sin(a), 3), 0],
                       "components": [sprite(picture, order, color)]})
    return {"name": "Spray", "children": pieces}


# The rainbow's puffs take the colours of its bands; the fourth (plain white) is the spare the
# rainbow never picks.
PUFF_TINTS = [[1.0, 0.84, 0.86, 1], [1.0, 0.95, 0.75, 1], [0.8, 0.93, 1.0, 1], [1, 1, 1, 1]]


def templates():
    for k, tint in enumerate(PUFF_TINTS, start=1):
        write_json(PREFABS, "rainbowpuff%d" % k, {
            "name": "rainbowpuff%d" % k,
            "components": [trigger_circle(0.6),
                           {"type": "rainBowCloud", "smokeFront": {"ref": "Front"}, "smokeChildAll": {"ref": "Spray"}}],
            "children": [{"name": "Front", "components": [sprite("puff/puff.svg", 3, tint)]},
                         spray("puff/bit.svg", 6, 0.35, 3, tint)]})
    write_json(PREFABS, "rainbow", {
        "name": "rainbow",
        "components": [{"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/sky/rainbow", "animationName": "animation",
                        "loop": True, "sortingOrder": -15}],
        "children": [{"name": "Blower", "components": [{
            "type": "rainBowCreateCloud", "leftTran": {"ref": "Blower/Left"}, "rightTran": {"ref": "Blower/Right"},
            "smokePrefabs": ["sky/rainbowpuff%d" % k for k in range(1, len(PUFF_TINTS) + 1)], "startWait": 1.0}],
            "children": [{"name": "Left", "position": [-FOOT_X, -0.3, 0]}, {"name": "Right", "position": [FOOT_X, -0.3, 0]}]}]})
    write_json(PREFABS, "smokelizi", {
        "name": "smokelizi",
        "components": [{"type": "ParticleSystem", "startLifetime": [0.6, 1.0], "startSpeed": [1.5, 3], "startSize": [0.2, 0.35],
                        "rateOverTime": 40, "shape": "Circle", "radius": 0.3, "texture": "Textures/sky/smoke/bit.svg", "sortingOrder": 4}]})
    write_json(PREFABS, "smokepuff", {
        "name": "smokepuff", "scale": [0.3, 0.3, 1],
        "components": [trigger_circle(0.65), {"type": "smokeInt", "smokeFront": {"ref": "Front"}, "smokeChildAll": {"ref": "Spray"},
                                              "cloudLizi": "sky/smokelizi"}],
        "children": [{"name": "Front", "components": [sprite("smoke/puff.svg", 2)]}, spray("smoke/bit.svg", 5, 0.35, 2)]})
    write_json(PREFABS, "chimney", {
        "name": "chimney",
        # The picture starts 0.1 below the roof's foot (of its 2.6): pinned there, the root is the foot.
        "components": [dict(sprite("smoke/chimney.svg", -5), pivot=[0.5, round(0.1 / 2.6, 4)])],
        "children": [{"name": "Mouth", "position": [0.5, 2.3, 0], "components": [{"type": "createSmoke", "smokePrefabs": "sky/smokepuff"}]}]})
    star_spots = [(-1.5, 0.1), (-0.5, 0.35), (0.6, 0.3), (1.6, 0.0)]
    star_children = []
    for k, (x, y) in enumerate(star_spots, start=1):
        star_children.append({
            "name": "Star%d" % k, "position": [x, y, 0],
            "components": [sprite("stars/star.svg", -20), trigger_circle(0.35), {"type": "starTween", "cloud": {"ref": "."}}],
            "children": [{"name": "Trail", "components": [{
                "type": "TrailRenderer", "time": 0.45, "startWidth": 0.5, "endWidth": 0, "minVertexDistance": 0.1,
                "startColor": [1.0, 0.88, 0.3, 0.9], "endColor": [1.0, 0.95, 0.7, 0], "sortingOrder": -21}]}]})
    # The trigger reaches well below and to the sides of the cloud: the helicopter flies under it.
    write_json(PREFABS, "starcloud", {
        "name": "starcloud",
        "components": [sprite("stars/cloud.svg", -10), {"type": "BoxCollider2D", "isTrigger": True, "size": [16, 12], "offset": [0, -4]},
                       {"type": "shootStar", "starList": [{"ref": "Star%d" % k} for k in range(1, len(star_spots) + 1)]}],
        "children": star_children})


def main():
    rainbow()
    puffs()
    chimney()
    stars()
    rainbow_skeleton()
    templates()


if __name__ == "__main__":
    main()
