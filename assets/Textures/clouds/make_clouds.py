#!/usr/bin/env python3
"""Writes the sky island's cloud pictures (assets/Textures/clouds/**.svg), the skeletons of the cloud
face, the sad cloud, the small blowing cloud and the UFO (assets/Animations/clouds/*.json), and the
cloud templates (assets/Prefabs/clouds/*.json).

Run from anywhere: python3 assets/Textures/clouds/make_clouds.py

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
ANIM = os.path.join(ASSETS, "Animations", "clouds")
PREFABS = os.path.join(ASSETS, "Prefabs", "clouds")
WHITE, WHITE_SHADE = "#FFFFFF", "#E3F1FA"
RAIN, RAIN_SHADE = "#B9C6D6", "#97A7BC"
SAD, SAD_SHADE = "#A7B2C4", "#8793A8"
PINK, BLUSH = "#FF8FA3", "#FFB8C6"
UFO, UFO_SHADE, DOME = "#9FE07A", "#74C257", "#CFF3FF"
CURVE = [0.42, 0, 0.58, 1]


class Svg(islandkit.Svg):
    root = HERE



def puffy(s, lobes, base, shade, floor):
    """A cloud of round lobes on a flat floor: outline first, fill over it, then the shade band."""
    for cx, cy, r in lobes:
        s.circle((cx, cy), r + LINE / 2, INK, stroke=None)
    xs = [cx - r for cx, cy, r in lobes] + [cx + r for cx, cy, r in lobes]
    left, right = min(xs) + 0.35, max(xs) - 0.35
    s.poly([(left, floor - LINE / 2), (right, floor - LINE / 2), (right, floor + 0.5), (left, floor + 0.5)], INK, stroke=None)
    for cx, cy, r in lobes:
        s.circle((cx, cy), r, base, stroke=None)
    s.poly([(left, floor), (right, floor), (right, floor + 0.5), (left, floor + 0.5)], base, stroke=None)
    s.poly([(left, floor), (right, floor), (right, floor + 0.22), (left, floor + 0.22)], shade, stroke=None)


def drift_clouds():
    for i, lobes in enumerate([[(-1.3, 0, 0.7), (-0.4, 0.45, 0.85), (0.55, 0.4, 0.75), (1.35, 0, 0.6)],
                               [(-0.9, 0, 0.6), (0, 0.35, 0.75), (0.9, 0, 0.6)]], start=1):
        s = Svg(-2.2, -0.8, 2.2, 1.4)
        puffy(s, lobes, WHITE, WHITE_SHADE, -0.6)
        s.write("drift/cloud%d.svg" % i)


def eyes_and_mouth(s, cx, cy, mood):
    for ex in (-0.35, 0.35):
        if mood == "happy":
            s.arc((cx + ex, cy + 0.05), 0.13, 20, 160)
        elif mood == "sad":
            s.arc((cx + ex, cy + 0.2), 0.13, 200, 340)
            s.circle((cx + ex + 0.05, cy - 0.1), 0.06, "#7FC8FF", stroke=None)
        else:
            s.circle((cx + ex, cy + 0.05), 0.09, INK, stroke=None)
    for ex in (-0.58, 0.58):
        s.circle((cx + ex, cy - 0.15), 0.12, BLUSH, stroke=None)
    if mood == "sad":
        s.arc((cx, cy - 0.45), 0.18, 30, 150)
    else:
        s.arc((cx, cy - 0.12), 0.18, 200, 340)


def face_cloud():
    s = Svg(-3.2, -1.0, 3.2, 1.8)
    puffy(s, [(-2.3, 0, 0.8), (-1.2, 0.55, 1.0), (0.1, 0.65, 1.05), (1.3, 0.5, 0.95), (2.35, 0, 0.75)], WHITE, WHITE_SHADE, -0.8)
    s.write("face/bigcloud.svg")
    # The five faces that pop out under the helicopter: the same puff, five expressions.
    moods = ["plain", "happy", "plain", "happy", "plain"]
    tints = [WHITE, "#FFF6D8", "#E8F6FF", "#FFEFF5", "#F0FFE8"]
    for k in range(5):
        f = Svg(-1.0, -0.9, 1.0, 0.9)
        puffy(f, [(-0.45, -0.1, 0.5), (0, 0.2, 0.6), (0.45, -0.1, 0.5)], tints[k], WHITE_SHADE, -0.6)
        eyes_and_mouth(f, 0, 0, moods[k])
        if k == 4:
            f.circle((0, -0.3), 0.1, PINK, stroke=INK)  # a little tongue out
        f.write("face/face%d.svg" % (k + 1))


def rain_cloud():
    parts = {"left": [(-0.6, 0, 0.7), (0.3, 0.3, 0.75)], "center": [(-0.5, 0.1, 0.75), (0.5, 0.1, 0.75)],
             "right": [(-0.3, 0.3, 0.75), (0.6, 0, 0.7)]}
    for name, lobes in parts.items():
        s = Svg(-1.5, -0.9, 1.5, 1.3)
        puffy(s, lobes, RAIN, RAIN_SHADE, -0.6)
        s.write("rain/%s.svg" % name)
    s = Svg(-0.4, -0.4, 0.4, 0.4)
    puffy(s, [(0, 0, 0.3)], WHITE, WHITE_SHADE, -0.25)
    s.write("rain/bit.svg")
    d = Svg(-0.1, -0.2, 0.1, 0.2)
    d.poly(ellipse(0, 0, 0.07, 0.17), "#7FC8FF", stroke=None)
    d.write("rain/drop.svg")


def sad_cloud():
    for mood in ("sad", "happy"):
        s = Svg(-2.2, -1.0, 2.2, 1.5)
        puffy(s, [(-1.4, 0, 0.75), (-0.4, 0.45, 0.9), (0.65, 0.4, 0.85), (1.45, 0, 0.65)],
              SAD if mood == "sad" else WHITE, SAD_SHADE if mood == "sad" else WHITE_SHADE, -0.7)
        eyes_and_mouth(s, 0, 0.1, mood)
        s.write("sad/%s.svg" % mood)
    st = Svg(-0.5, -0.5, 0.5, 0.5)
    pts = []
    for k in range(10):
        r = 0.45 if k % 2 == 0 else 0.2
        a = math.radians(90 + 36 * k)
        pts.append((r * math.cos(a), r * math.sin(a)))
    st.poly(pts, "#FFE066")
    st.write("sad/hit.svg")


def small_cloud():
    s = Svg(-1.1, -0.8, 1.1, 0.9)
    puffy(s, [(-0.5, 0, 0.5), (0.1, 0.25, 0.6), (0.6, 0, 0.45)], WHITE, WHITE_SHADE, -0.55)
    # Puffed cheeks and pursed lips, facing right (the cloud turns to face left).
    s.circle((0.3, 0.15), 0.08, INK, stroke=None)
    s.circle((0.55, -0.1), 0.13, BLUSH, stroke=None)
    s.circle((0.85, -0.05), 0.09, PINK)
    s.write("small/body.svg")
    b = Svg(-0.6, -0.3, 0.6, 0.3)
    for x, r in ((-0.35, 0.12), (0, 0.18), (0.35, 0.24)):
        b.circle((x, 0), r, WHITE, stroke=INK)
    b.write("small/breath.svg")


def ufo():
    s = Svg(-1.6, -0.6, 1.6, 0.4)
    s.poly(ellipse(0, -0.1, 1.5, 0.42), UFO)
    s.poly(ellipse(0, -0.22, 1.3, 0.2), UFO_SHADE, stroke=None)
    for x in (-0.9, -0.3, 0.3, 0.9):
        s.circle((x, -0.08), 0.09, "#FFE066")
    s.write("ufo/saucer.svg")
    d = Svg(-0.8, -0.1, 0.8, 0.9)
    d.poly([(0.7 * math.cos(math.radians(a)), 0.75 * math.sin(math.radians(a))) for a in range(0, 181, 10)], DOME, opacity=0.9)
    d.circle((-0.2, 0.4), 0.08, INK, stroke=None)
    d.circle((0.2, 0.4), 0.08, INK, stroke=None)
    d.arc((0, 0.3), 0.15, 200, 340)
    d.write("ufo/dome.svg")


def snow_cloud():
    s = Svg(-2.2, -0.8, 2.2, 1.4)
    puffy(s, [(-1.3, 0, 0.7), (-0.4, 0.45, 0.85), (0.55, 0.4, 0.75), (1.35, 0, 0.6)], "#F4FBFF", "#D6ECF7", -0.6)
    for x, y in ((-0.9, 0.3), (0.2, 0.6), (1.0, 0.2)):
        s.circle((x, y), 0.07, "#BFEFFF", stroke=None)
    s.write("snow/cloud.svg")


# ------------------------------------------------------------------------------------------------
# Skeletons


def key_r(t, a):
    return {"time": t, "angle": a, "curve": CURVE}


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
    return {"path": "Textures/clouds/" + path, "x": x, "y": y, "width": w, "height": h}


def face_skeleton():
    skins = {"default": {"face": {"face": att("face/face1.svg", 2.0, 1.8)}}}
    for k in range(1, 6):
        skins[str(k)] = {"face": {"face": att("face/face%d.svg" % k, 2.0, 1.8)}}
    data = {
        "bones": [{"name": "root", "length": 0}, {"name": "face", "parent": "root", "length": 1}],
        "slots": [{"name": "face", "bone": "face", "attachment": "face"}],
        "skins": skins,
        "animations": {
            # Peeking out from under the cloud: up from hiding with a little overshoot.
            "maochu": {"duration": 0.5, "bones": {"face": {
                "translate": [key_t(0, 0, 1.2), key_t(0.35, 0, -0.15), key_t(0.5, 0, 0)],
                "scale": [key_s(0, 0.3, 0.3), key_s(0.35, 1.1, 0.95), key_s(0.5, 1, 1)]}}},
            # Waiting under the helicopter: a slow bob.
            "daiji": {"duration": 1.6, "bones": {"face": {
                "translate": [key_t(0, 0, 0), key_t(0.8, 0, -0.12), key_t(1.6, 0, 0)]}}},
            # Saying goodbye: a wobble and back up into the cloud.
            "shuohui": {"duration": 0.9, "bones": {"face": {
                "rotate": [key_r(0, 0), key_r(0.2, 8), key_r(0.4, -8), key_r(0.55, 0)],
                "translate": [key_t(0, 0, 0), key_t(0.55, 0, 0), key_t(0.9, 0, 1.2)],
                "scale": [key_s(0, 1, 1), key_s(0.55, 1, 1), key_s(0.9, 0.3, 0.3)]}}},
        },
    }
    write_json(ANIM, "face", data)


def sad_skeleton():
    skins = {"default": {"body": {"sad": att("sad/sad.svg", 4.4, 2.5), "happy": att("sad/happy.svg", 4.4, 2.5)},
                         "hit": {"hit": att("sad/hit.svg", 1.0, 1.0)}}}
    data = {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1},
                  {"name": "hit", "parent": "body", "x": 0, "y": 0.4, "length": 0.3}],
        "slots": [{"name": "body", "bone": "body", "attachment": "sad"}, {"name": "hit", "bone": "hit", "attachment": None}],
        "skins": skins,
        "animations": {
            "wuyunxiayudaiji": {"duration": 2.0, "bones": {"body": {
                "scale": [key_s(0, 1, 1), key_s(1.0, 1.03, 0.96), key_s(2.0, 1, 1)]}}},
            # The shot lands: a star, a squash and a shake (0.833 s).
            "dazhongxiaoguo": {"duration": 0.833, "slots": {"hit": {"attachment": [
                {"time": 0, "name": "hit"}, {"time": 0.6, "name": None}]}},
                "bones": {"body": {"scale": [key_s(0, 1, 1), key_s(0.15, 1.15, 0.8), key_s(0.4, 0.95, 1.05), key_s(0.833, 1, 1)],
                                   "rotate": [key_r(0, 0), key_r(0.2, 6), key_r(0.4, -6), key_r(0.6, 3), key_r(0.833, 0)]}}},
            # Cheered up: the sad face turns into a smile and it bounces (0.833 s).
            "kaixin": {"duration": 0.833, "slots": {"body": {"attachment": [{"time": 0, "name": "happy"}]}},
                       "bones": {"body": {"translate": [key_t(0, 0, 0), key_t(0.3, 0, 0.4), key_t(0.6, 0, 0), key_t(0.833, 0, 0)]}}},
            # Happy idle after the rain has stopped.
            "wuyunxiayudaiji2": {"duration": 2.0, "slots": {"body": {"attachment": [{"time": 0, "name": "happy"}]}},
                                 "bones": {"body": {"translate": [key_t(0, 0, 0), key_t(1.0, 0, 0.15), key_t(2.0, 0, 0)]}}},
        },
    }
    write_json(ANIM, "sadcloud", data)


def small_skeleton():
    data = {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1},
                  {"name": "breath", "parent": "body", "x": 1.5, "y": -0.1, "length": 0.3}],
        "slots": [{"name": "breath", "bone": "breath", "attachment": None}, {"name": "body", "bone": "body", "attachment": "body"}],
        "skins": {"default": {"body": {"body": att("small/body.svg", 2.2, 1.7)}, "breath": {"breath": att("small/breath.svg", 1.2, 0.6)}}},
        "animations": {
            # Floating about, nobody near.
            "animation2": {"duration": 2.0, "bones": {"body": {
                "translate": [key_t(0, 0, 0), key_t(1.0, 0, 0.15), key_t(2.0, 0, 0)]}}},
            # Breathing in and blowing, once every 1.6 s while the helicopter is inside.
            "animation5": {"duration": 1.6, "slots": {"breath": {"attachment": [
                {"time": 0, "name": None}, {"time": 0.8, "name": "breath"}, {"time": 1.3, "name": None}]}},
                "bones": {"body": {"scale": [key_s(0, 1, 1), key_s(0.8, 1.15, 1.15), key_s(1.0, 0.9, 0.95), key_s(1.6, 1, 1)]},
                          "breath": {"translate": [key_t(0, 0, 0), key_t(0.8, 0, 0), key_t(1.3, 1.0, 0), key_t(1.6, 0, 0)]}}},
        },
    }
    write_json(ANIM, "smallcloud", data)


def ufo_skeleton():
    data = {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1},
                  {"name": "dome", "parent": "body", "x": 0, "y": 0.1, "length": 0.5}],
        "slots": [{"name": "dome", "bone": "dome", "attachment": "dome"}, {"name": "saucer", "bone": "body", "attachment": "saucer"}],
        "skins": {"default": {"saucer": {"saucer": att("ufo/saucer.svg", 3.2, 1.0, 0, -0.1)},
                              "dome": {"dome": att("ufo/dome.svg", 1.6, 1.0, 0, 0.4)}}},
        "animations": {
            "animation": {"duration": 2.0, "bones": {"body": {
                "translate": [key_t(0, 0, 0), key_t(1.0, 0, 0.25), key_t(2.0, 0, 0)],
                "rotate": [key_r(0, -3), key_r(1.0, 3), key_r(2.0, -3)]}}},
            # A spin of surprise (1.533 s).
            "animation2": {"duration": 1.533, "bones": {"body": {
                "rotate": [key_r(0, 0), key_r(0.4, 25), key_r(0.8, -25), key_r(1.2, 10), key_r(1.533, 0)],
                "scale": [key_s(0, 1, 1), key_s(0.4, 1.15, 0.85), key_s(1.533, 1, 1)]}}},
            # A hop and a dive (2.367 s).
            "animation3": {"duration": 2.367, "bones": {"body": {
                "translate": [key_t(0, 0, 0), key_t(0.6, 0, 1.2), key_t(1.4, 0, -0.6), key_t(2.367, 0, 0)]},
                "dome": {"translate": [key_t(0, 0, 0), key_t(0.6, 0, 0.3), key_t(1.4, 0, 0), key_t(2.367, 0, 0)]}}},
        },
    }
    write_json(ANIM, "ufo", data)


# ------------------------------------------------------------------------------------------------
# Templates


def sprite(path, order, w=None):
    return {"type": "SpriteRenderer", "sprite": "Textures/clouds/" + path, "sortingOrder": order}


def skeleton(name, anim, order, loop=True):
    return {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/clouds/" + name, "animationName": anim,
            "loop": loop, "sortingOrder": order}


def trigger_box(w, h, ox=0.0, oy=0.0):
    return {"type": "BoxCollider2D", "isTrigger": True, "size": [w, h], "offset": [ox, oy]}


def rain_emitter(name, width):
    return {"name": name, "position": [0, -0.5, 0], "rotation": [0, 0, 180], "components": [{
        "type": "ParticleSystem", "startLifetime": [1.2, 1.2], "startSpeed": [6, 7], "startSize": [0.25, 0.3],
        "rateOverTime": 30, "shape": "Cone", "angle": 3, "radius": width, "texture": "Textures/clouds/rain/drop.svg", "sortingOrder": 4}]}


def templates():
    write_json(PREFABS, "drift", {"name": "drift", "components": [sprite("drift/cloud1.svg", -30), {"type": "CloudSmartMove"}]})
    write_json(PREFABS, "drift2", {"name": "drift2", "components": [sprite("drift/cloud2.svg", -30), {"type": "cloudMove"}]})
    write_json(PREFABS, "snowcloud", {"name": "snowcloud", "components": [sprite("snow/cloud.svg", -25), {"type": "snowCloudScript"}]})
    write_json(PREFABS, "facecloud", {
        "name": "facecloud",
        "components": [sprite("face/bigcloud.svg", 5), trigger_box(6.0, 6.0, 0, -2.0),
                       {"type": "cloudSpriteScript", "cloudSprite": {"ref": "Face"}, "leftRightLimit": [-1000, 1000]}],
        "children": [{"name": "Face", "position": [0, -1.3, 0], "components": [skeleton("face", "daiji", 4)]}]})
    write_json(PREFABS, "raincloud", {
        "name": "raincloud",
        "components": [trigger_box(4.4, 1.8),
                       {"type": "rainCloudDisappear", "rainLeft": {"ref": "Left"}, "rainCenter": {"ref": "Center"},
                        "rainRight": {"ref": "Right"}, "particleSystemObject": {"ref": "Rain"},
                        "rcdList": [{"ref": "Bit1"}, {"ref": "Bit2"}, {"ref": "Bit3"}]}],
        "children": [
            {"name": "Left", "position": [-1.2, 0, 0], "components": [sprite("rain/left.svg", 5)]},
            {"name": "Center", "position": [0, 0.2, 0], "components": [sprite("rain/center.svg", 6)]},
            {"name": "Right", "position": [1.2, 0, 0], "components": [sprite("rain/right.svg", 5)]},
            rain_emitter("Rain", 1.8),
            {"name": "Bit1", "position": [-2.2, 0.6, 0], "components": [sprite("rain/bit.svg", 7)]},
            {"name": "Bit2", "position": [0.3, 1.3, 0], "components": [sprite("rain/bit.svg", 7)]},
            {"name": "Bit3", "position": [2.3, 0.5, 0], "components": [sprite("rain/bit.svg", 7)]}]})
    # A cannon target: the helicopter's cannon aims at tags containing "enemy".
    write_json(PREFABS, "sadcloud", {
        "name": "sadcloud", "tag": "enemy",
        "components": [skeleton("sadcloud", "wuyunxiayudaiji", 5),
                       {"type": "PolygonCollider2D", "points": [[-2.0, -0.7], [2.0, -0.7], [1.9, 0.6], [0.6, 1.2], [-0.6, 1.2], [-1.9, 0.5]]},
                       {"type": "sadCloudShoot"}],
        "children": [rain_emitter("Rain", 1.8)]})
    write_json(PREFABS, "smallcloud", {
        "name": "smallcloud",
        "components": [trigger_box(7.0, 4.0), {"type": "smallCloudBlow", "smallCloud": {"ref": "Cloud"}}],
        "children": [{"name": "Cloud", "components": [skeleton("smallcloud", "animation2", 6)]}]})
    write_json(PREFABS, "ufo", {
        "name": "ufo",
        "components": [skeleton("ufo", "animation", 6), trigger_box(3.0, 1.6, 0, 0.1), {"type": "UFOControl"}]})


def main():
    drift_clouds()
    face_cloud()
    rain_cloud()
    sad_cloud()
    small_cloud()
    ufo()
    snow_cloud()
    face_skeleton()
    sad_skeleton()
    small_skeleton()
    ufo_skeleton()
    templates()


if __name__ == "__main__":
    main()
