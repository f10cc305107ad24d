#!/usr/bin/env python3
"""Writes the storm island: its pictures (assets/Textures/islands/ex2/) and its level scene
(assets/Scenes/ex2.json), so the ground the child sees and the ground the helicopter touches come
from the same outline.

Run from anywhere: python3 assets/Textures/islands/ex2/make_ex2.py

The island is rolling green land under a slate storm sky, from the helipad on the left to the end
pad on the right. Nine tyrannosaurs ("bawanglong") wait on the hilltops; between them the storm's
hazards hang where a child flying over meets them: big storm clouds, small clouds, electric zones,
rows of big bolts, clouds full of electric balls, swinging electric balls on their frames,
pinwheels and windmills on the ground. None stands within reach of a dinosaur's rescue.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "thunder"))
from svgkit import ASSETS, INK, WHITE, Part, cloud_circles, darker, ellipse, lighter  # noqa: E402

TEX = "Textures/islands/ex2"
GRASS, GRASS_DEEP = "#7CCB4A", "#62B03A"
SOIL, SOIL_DEEP = "#B98A5E", "#9C7049"
ROCK = "#9A8F86"
BOTTOM = -12.5

# The ground's height along the level: hilltops where the dinosaurs wait, valleys between them.
DINOS = [(2, 0.9), (14, 2.0), (27, 1.6), (38, 2.2), (50, 1.4), (63, 1.5), (74, 2.0), (86, 1.2), (98, 1.8)]
PAD_L, PAD_R = -12, 112


def ground_height(x):
    # flat helipad plateau and end plateau
    if x <= -6:
        return 0.55 - 0.4 * 0.0
    if x >= 108:
        return 0.55
    h = -0.6
    for dx, dy in DINOS:
        # a hill round each dinosaur, flat on its top (2.4 wide) so it stands level
        d = abs(x - dx)
        top = dy
        if d < 1.4:
            v = top
        else:
            v = top - (top + 0.6) * min(1.0, ((d - 1.4) / 4.2)) ** 1.6 if top > -0.6 else top
        h = max(h, v)
    # the plateaus run down into the first and last valleys
    h = max(h, 0.55 - max(0.0, x + 6) * 0.35)
    h = max(h, 0.55 - max(0.0, 108 - x) * 0.35)
    return h


def profile(x0, x1, step=0.5):
    xs = [x0 + step * k for k in range(int(round((x1 - x0) / step)) + 1)]
    return [(x, ground_height(x)) for x in xs]


def write_svg(path, w, h, body):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d">\n'
                % (w, h, w, h))
        f.write(body)
        f.write("</svg>\n")


def ground_piece(name, x0, x1):
    """A stretch of ground from x0 to x1: its picture (origin at its bottom-left, BOTTOM high) and
    the collider outline in the object's space."""
    top = profile(x0, x1)
    pts = [(x - x0, y - BOTTOM) for x, y in top]
    W = x1 - x0
    H = max(y for _, y in pts) + 0.6
    px = 100.0

    def P(p):
        return "%.1f,%.1f" % (p[0] * px, (H - p[1]) * px)

    poly = [(0, 0)] + pts + [(W, 0)]
    d = "M" + " L".join(P(p) for p in poly) + " Z"
    soil_line = [(x, y - 0.9) for x, y in pts]
    deep = "M" + " L".join(P(p) for p in [(0, 0)] + [(x, max(0.0, y - 4.5)) for x, y in pts] + [(W, 0)]) + " Z"
    grass = "M" + " L".join(P(p) for p in pts)
    body = ['<path d="%s" fill="%s"/>' % (d, SOIL)]
    body.append('<path d="%s" fill="%s"/>' % (deep, SOIL_DEEP))
    # pebbles in the soil
    for k in range(int(W // 3)):
        x = 1.5 + 3 * k + (k % 3) * 0.4
        y = ground_height(x0 + x) - BOTTOM - 2.2 - (k % 4) * 0.9
        if y > 0.5:
            body.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="6"/>'
                        % (x * px, (H - y) * px, 28 + (k % 3) * 6, 16 + (k % 2) * 4, ROCK, INK))
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="150" stroke-linejoin="round" '
                'stroke-linecap="round" transform="translate(0,60)"/>' % (grass, GRASS_DEEP))
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="90" stroke-linejoin="round" '
                'stroke-linecap="round" transform="translate(0,36)"/>' % (grass, GRASS))
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (grass, INK))
    # tufts
    for k in range(int(W // 2.5)):
        x = 1.0 + 2.5 * k + (k % 2) * 0.7
        y = ground_height(x0 + x) - BOTTOM
        tx, ty = x * px, (H - y) * px
        body.append('<path d="M%.1f,%.1f l10,-26 l8,22 l10,-30 l8,34" fill="none" stroke="%s" stroke-width="6" '
                    'stroke-linecap="round" stroke-linejoin="round"/>' % (tx - 18, ty + 6, darker(GRASS_DEEP, 0.85)))
    write_svg("%s/%s.svg" % (TEX, name), int(math.ceil(W * px)), int(math.ceil(H * px)), "\n".join(body) + "\n")
    collider = [[round(x, 3), round(y, 3)] for x, y in [(0, 0)] + pts + [(W, 0)]]
    return {"name": name, "tag": "Terrain", "position": [x0, BOTTOM, 0], "components": [
        {"type": "SpriteRenderer", "sprite": "%s/%s.svg" % (TEX, name), "sortingOrder": -50, "pivot": [0, 0],
         "size": [round(W, 3), round(H, 3)]},
        {"type": "PolygonCollider2D", "points": collider}]}


def pictures():
    # the stormy sky: slate at the top to a pale light at the horizon
    rows = []
    top, bottom = (0x6F, 0x82, 0xB5), (0xD2, 0xDC, 0xEE)
    for k in range(40):
        t = k / 39
        c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        rows.append('<rect x="0" y="%d" width="200" height="11" fill="#%02X%02X%02X"/>' % (k * 10, *c))
    write_svg("%s/sky.svg" % TEX, 200, 400, "\n".join(rows) + "\n")
    # far hills: soft purple-blue humps
    hills = Part()
    pts = [(0, 0)] + [(x * 0.5, 1.6 + 0.9 * math.sin(x * 0.23) + 0.5 * math.sin(x * 0.61)) for x in range(0, 81)] + [(40, 0)]
    hills.fill(pts, "#8E9CC4")
    hills.fill([(0, 0)] + [(x * 0.5, 0.9 + 0.5 * math.sin(x * 0.37 + 1)) for x in range(0, 81)] + [(40, 0)], "#7D8BB3")
    hills.write("%s/far_hills.svg" % TEX, "storm island: far hills, 40 wide, foot at y 0")
    # background clouds
    c = Part().blob(cloud_circles(5, 2, 4), "#C2CBE3", shadow_y=-0.45)
    c.write("%s/cloud.svg" % TEX, "storm island: a drifting cloud")
    # helipad and end pad
    pad = Part().shape([(-2.0, -0.4), (2.0, -0.4), (2.0, 0.4), (-2.0, 0.4)], "#F3D48B", shadow=(-0.05,))
    pad.shape([(-0.9, 0.4), (-0.7, 0.4), (-0.7, -0.4), (-0.9, -0.4)], WHITE, outline=False)
    pad.shape([(0.7, 0.4), (0.9, 0.4), (0.9, -0.4), (0.7, -0.4)], WHITE, outline=False)
    pad.shape([(-0.7, -0.07), (0.7, -0.07), (0.7, 0.07), (-0.7, 0.07)], WHITE, outline=False)
    pad.write("%s/platform.svg" % TEX, "storm island: the helipad, 4 x 0.8")
    flag = Part().shape([(-0.06, 0), (0.06, 0), (0.06, 3.0), (-0.06, 3.0)], "#9C6B3F")
    flag.shape([(0.06, 3.0), (1.4, 2.6), (0.06, 2.2)], "#FF9A3D", shadow=(2.45,))
    flag.write("%s/end_flag.svg" % TEX, "storm island: the end flag, orange for the tyrannosaurs")


def dinos():
    out = []
    for i, (x, y) in enumerate(DINOS):
        out.append({"name": "bawanglong%d" % (i + 1), "template": "dinosaur-bawanglong", "position": [x, y, 0],
                    "overrides": {":SkeletonAnimation.initialSkinName": str(i % 5 + 1)}})
    return out


def hazards():
    g = ground_height
    H = []

    def at(name, template, x, y):
        H.append({"name": name, "template": template, "position": [x, round(y, 3), 0]})

    # Low ones meet a helicopter flying just over the hills, high ones a child who flies up.
    at("SmallCloud1", "thunder/SmallCloud", 8, 4.6)
    at("StormCloud1", "thunder/Cloud", 20, 8.5)
    at("Pinwheel1", "wind/Pinwheel", 31, g(31))
    at("ElectricZone1", "thunder/ElectricZone", 31.5, 11.5)
    at("BoltRow1", "thunder/BoltRow", 32, 17.5)
    at("Windmill1", "wind/Windmill", 44, g(44))
    at("ElectricZone2", "thunder/ElectricZone", 44, 12.5)
    at("BallCloud1", "thunder/BallCloud", -1, 12)
    at("SwingBalls1", "thunder/SwingBalls", 68, g(68))
    at("SmallCloud2", "thunder/SmallCloud", 68, 9.5)
    at("StormCloud2", "thunder/Cloud", 80, 8.5)
    at("Pinwheel2", "wind/Pinwheel", 92, g(92))
    at("ElectricZone3", "thunder/ElectricZone", 92, 4.8)
    at("StormCloud3", "thunder/Cloud", 92, 12)
    at("BoltRow2", "thunder/BoltRow", 106, 17.5)
    at("SmallCloud3", "thunder/SmallCloud", 104, 5.0)
    at("SwingBalls2", "thunder/SwingBalls", 20, g(20) - 0.05)
    at("Pinwheel3", "wind/Pinwheel", 56, g(56))
    at("BallCloud2", "thunder/BallCloud", 111, 13)
    at("Windmill2", "wind/Windmill", 104, g(104))
    return H


def scene():
    objects = []
    # drifting clouds far behind
    for i, (x, y, s) in enumerate([(-30, 14, 2.0), (-8, 17, 1.6), (14, 12, 2.2), (38, 16, 1.8), (58, 11, 2.0),
                                   (80, 15, 1.7), (102, 12, 2.1), (124, 16, 1.9), (26, 20, 1.5), (70, 21, 1.6)]):
        objects.append({"name": "Cloud%d" % i, "position": [x, y, 0], "scale": [s, s, 1],
                        "components": [{"type": "SpriteRenderer", "sprite": TEX + "/cloud.svg", "sortingOrder": -95}]})
    for i, x in enumerate((-30, 10, 50, 90)):
        objects.append({"name": "FarHills%d" % i, "position": [x, -1.2, 0], "components": [
            {"type": "SpriteRenderer", "sprite": TEX + "/far_hills.svg", "sortingOrder": -90, "pivot": [0, 0]}]})
    for i, (x0, x1) in enumerate(((-40, -6), (-6, 30), (30, 66), (66, 102), (102, 136))):
        objects.append(ground_piece("Ground%d" % i, x0, x1))
    objects += dinos()
    objects += hazards()
    objects.append({"name": "StartPlatform", "tag": "startPlatform", "position": [PAD_L, 0.55, 0], "components": [
        {"type": "SpriteRenderer", "sprite": TEX + "/platform.svg", "sortingOrder": -45},
        {"type": "BoxCollider2D", "size": [4.0, 0.8]}]})
    objects.append({"name": "born", "tag": "born", "position": [PAD_L, 1.9, 0]})
    objects.append({"name": "EndPad", "position": [PAD_R, 0.55, 0], "components": [
        {"type": "SpriteRenderer", "sprite": TEX + "/platform.svg", "sortingOrder": -45}]})
    objects.append({"name": "End", "tag": "end", "position": [PAD_R, 1.9, 0], "children": [
        {"name": "Flag", "position": [2.4, -0.95, 0], "components": [
            {"type": "SpriteRenderer", "sprite": TEX + "/end_flag.svg", "sortingOrder": -44, "pivot": [0.05, 0.0]}]}]})
    objects.append({"name": "CameraRig", "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [PAD_L, 1.9, -10], "components": [
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 200, "backgroundColor": [0.44, 0.51, 0.71, 1]},
            {"type": "MainCameraZuv", "isLate": False, "isOffset": False, "isReset": True, "shakeSwitch": False},
            {"type": "AudioListener"}],
         "children": [{"name": "Sky", "position": [0, 0, 10], "components": [
             {"type": "SpriteRenderer", "sprite": TEX + "/sky.svg", "sortingOrder": -100, "size": [23, 13]}]}]},
        {"name": "Late Camera", "tag": "LateCamera", "position": [PAD_L, 1.9, -10], "components": [
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 200, "depth": 1, "clearFlags": "Depth",
             "cullingMask": 1024},
            {"type": "MainCameraZuv", "isLate": False, "isOffset": False, "isReset": True, "shakeSwitch": False}]}]})
    objects.append({"name": "FingerGesture", "components": [{"type": "GestureRecognizer"}, {"type": "FingerHelper"}]})
    objects.append({"name": "Canvas", "components": [{"type": "UIRoot"}], "children": [
        {"name": "ArrowTip", "tag": "arrowTip", "position": [0, 0, 0], "components": [
            {"type": "UISprite", "picture": "Textures/helicopters/shared/arrow_outer.svg", "size": [170, 170],
             "color": [1, 1, 1, 0]}],
         "children": [{"name": "Inner", "components": [
             {"type": "UISprite", "picture": "Textures/helicopters/shared/arrow_inner.svg", "size": [100, 100], "depth": 1,
              "color": [1, 1, 1, 0]}],
             "children": [{"name": "Dino", "components": [
                 {"type": "UISprite", "picture": "Textures/dinosaurs/bawanglong/arrow_head.svg", "size": [96, 84],
                  "depth": 2, "color": [1, 1, 1, 0]}]}]}]},
        {"name": "Home", "template": "menu/Home"}]})
    # The back key asks first in a level; the guide button lies on the rope layer, which the
    # helicopter flies through, so its solid circle never catches the helicopter on its way.
    objects.append({"name": "BackKey", "template": "dialogs/QuitApp-EXP"})
    objects.append({"name": "GuideButton", "template": "dialogs/GuideButton", "layer": 9, "position": [-8.5, 4.2, 0]})
    ex1 = json.load(open(os.path.join(ASSETS, "Scenes", "ex1.json")))
    end_zone = next(o for o in ex1["objects"] if o.get("name") == "EndZone")
    end_zone = json.loads(json.dumps(end_zone))
    end_zone["position"] = [PAD_R + 2.5, 7.0, 0]
    objects.append(end_zone)
    variants = [0, 0, 0.24, 0, -0.21, 1.04, -0.24, -0.64, -0.1, -0.04, -0.34, 0]
    objects.append({"name": "GameController", "components": [{
        "type": "GameController", "BGM": "storm_music", "endDebugPrint": "End_Exp2", "dragonIndex": 1,
        "helpers": [{"ref": "bawanglong%d" % (i + 1)} for i in range(len(DINOS))],
        "cameraLimitRange": [25.8, -11.8, -32, 132],
        # The floor keeps the child's helicopter clear of the hilltops it flies between; a rescue
        # takes it down to a dinosaur on its own.
        "helicopterCorners": [[-18, 16, 0], [118, 3.4, 0]],
        "savePostionInScene": [[0, 0.12, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0], [-0.62, -1.3, 0]],
        "bornPositionInScene": [[0, 0, 0]] * 12,
        "endTargetPosition": [[PAD_R, 3.2 + v, 0] for v in variants],
        "endPosition": [float(PAD_R)] * 12}]})
    with open(os.path.join(ASSETS, "Scenes", "ex2.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    pictures()
    scene()
    print("storm island written")
