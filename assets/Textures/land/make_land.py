#!/usr/bin/env python3
"""Writes the land creatures' pictures (assets/Textures/land/**.svg), their skeletons and the
animator bear's state machine (assets/Animations/land/), their templates (assets/Prefabs/land/)
and the sandbox scene (assets/Scenes/sandbox/land.json).

Run from anywhere: python3 assets/Textures/land/make_land.py

Pictures are 100 px to the unit, drawn in their own space (y up here, flipped when written), with
one outline weight and a base tone plus a soft shadow on every surface.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
ANIM = os.path.join(ASSETS, "Animations", "land")
PREFABS = os.path.join(ASSETS, "Prefabs", "land")
SCENES = os.path.join(ASSETS, "Scenes", "sandbox")
PX = 100.0
INK = "#3A2E3F"
LINE = 0.06
TEX = "Textures/land/"
BROWN, BROWN_DARK, MUZZLE = "#B07A4A", "#8E5E36", "#E9C9A0"
GRASS, GRASS_DARK = "#7CCB4A", "#5EA836"
PINK, PINK_DARK = "#F29AC0", "#D9739E"
SKY_BLUE, SKY_BLUE_DARK = "#6FC3F0", "#4AA2D6"
YELLOW, ORANGE = "#FFD24D", "#FF9F3D"
WHITE, RED = "#FFFFFF", "#E8443A"
# The monster's five skins, one body colour each.
MONSTER_SKINS = [("1", "#9C7BE0", "#7B5BC2"), ("2", "#5FC9A8", "#3FA888"), ("3", "#F2875E", "#D4683F"),
                 ("4", "#F2C94C", "#D6A92E"), ("5", "#6FA8F0", "#4F88D2")]


def ellipse(cx, cy, rx, ry, n=40):
    return [(cx + rx * math.cos(2 * math.pi * k / n), cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]


class Svg:
    """A picture over [x0, x1] x [y0, y1] in units, y up."""

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.parts = []

    def pt(self, p):
        return "%.1f,%.1f" % ((p[0] - self.x0) * PX, (self.y1 - p[1]) * PX)

    def poly(self, pts, fill, stroke=INK, width=LINE):
        s = ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width * PX) if stroke else ""
        self.parts.append('<polygon points="%s" fill="%s"%s/>' % (" ".join(self.pt(p) for p in pts), fill, s))

    def blob(self, cx, cy, rx, ry, fill, shade):
        """An outlined oval with a soft shadow along its lower side."""
        self.poly(ellipse(cx, cy, rx, ry), fill)
        self.poly(ellipse(cx, cy - ry * 0.35, rx * 0.8, ry * 0.45), shade, stroke=None)

    def write(self, rel):
        path = os.path.join(HERE, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h = (self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h))
            f.write("\n".join(self.parts) + "\n</svg>\n")


def eyes(s, cx, cy, gap, r):
    for dx in (-gap, gap):
        s.poly(ellipse(cx + dx, cy, r, r * 1.15), WHITE)
        s.poly(ellipse(cx + dx + r * 0.2, cy - r * 0.1, r * 0.5, r * 0.6), INK, stroke=None)


def pictures():
    # Bear body and head (both bears share them; the skeletal one opens its jaw to roar).
    s = Svg(-1.3, 0, 1.3, 2.2)
    s.blob(0, 1.0, 1.15, 0.95, BROWN, BROWN_DARK)
    s.blob(-0.6, 0.2, 0.35, 0.22, BROWN, BROWN_DARK)
    s.blob(0.6, 0.2, 0.35, 0.22, BROWN, BROWN_DARK)
    s.poly(ellipse(0.05, 1.0, 0.6, 0.5), MUZZLE, stroke=None)
    s.write("bear/body.svg")
    s = Svg(-0.9, -0.8, 0.9, 0.9)
    s.poly(ellipse(-0.55, 0.55, 0.25, 0.25), BROWN)
    s.poly(ellipse(0.55, 0.55, 0.25, 0.25), BROWN)
    s.blob(0, 0, 0.75, 0.65, BROWN, BROWN_DARK)
    s.poly(ellipse(0.1, -0.25, 0.38, 0.28), MUZZLE)
    s.poly(ellipse(0.1, -0.12, 0.1, 0.07), INK, stroke=None)
    eyes(s, 0.05, 0.15, 0.25, 0.1)
    s.write("bear/head.svg")
    s = Svg(-0.4, -0.2, 0.4, 0.1)
    s.poly([(-0.3, 0.05), (0.3, 0.05), (0.1, -0.15), (-0.1, -0.15)], RED)
    s.write("bear/jaw.svg")
    # The swallower: a round green toad with a wide mouth.
    s = Svg(-1.6, 0, 1.6, 2.4)
    s.blob(0, 1.1, 1.5, 1.05, GRASS, GRASS_DARK)
    s.poly(ellipse(0.55, 1.25, 0.7, 0.35), RED)
    eyes(s, -0.2, 1.85, 0.35, 0.18)
    s.write("swallower/body.svg")
    # The bird: a small blue bird with a yellow beak, and its wing.
    s = Svg(-0.6, -0.5, 0.7, 0.5)
    s.blob(0, 0, 0.5, 0.38, SKY_BLUE, SKY_BLUE_DARK)
    s.poly([(-0.45, 0.05), (-0.7 + 0.1, 0.25), (-0.58, -0.05)], SKY_BLUE_DARK)
    s.poly([(-0.42, -0.05), (-0.6, 0.0), (-0.42, 0.1)], YELLOW)
    eyes(s, -0.22, 0.12, 0.0, 0.07)
    s.write("bird/body.svg")
    s = Svg(-0.4, -0.2, 0.4, 0.3)
    s.poly([(-0.35, 0.0), (0.35, 0.2), (0.25, -0.1)], SKY_BLUE_DARK)
    s.write("bird/wing.svg")
    # The monster, one picture per skin.
    for name, base, shade in MONSTER_SKINS:
        s = Svg(-0.9, 0, 0.9, 1.9)
        s.blob(0, 0.85, 0.8, 0.85, base, shade)
        s.poly([(-0.5, 1.55), (-0.3, 1.85), (-0.15, 1.6)], shade)
        s.poly([(0.5, 1.55), (0.3, 1.85), (0.15, 1.6)], shade)
        s.poly(ellipse(0, 0.55, 0.35, 0.18), INK, stroke=None)
        eyes(s, 0, 1.1, 0.28, 0.14)
        s.write("monster/body%s.svg" % name)
    s = Svg(-1.2, -0.3, 1.2, 0.3)
    s.poly(ellipse(0, 0, 1.1, 0.25), "#5A4A44")
    s.write("monster/hole.svg")
    # The plant: a stem and a flower head.
    s = Svg(-0.2, 0, 0.2, 1.6)
    s.poly([(-0.07, 0), (0.07, 0), (0.07, 1.6), (-0.07, 1.6)], GRASS_DARK)
    s.write("plant/stem.svg")
    s = Svg(-0.7, -0.5, 0.7, 0.5)
    for k in range(6):
        a = 2 * math.pi * k / 6
        s.poly(ellipse(0.3 * math.cos(a), 0.3 * math.sin(a), 0.22, 0.22), PINK)
    s.poly(ellipse(0, 0, 0.2, 0.2), YELLOW)
    s.write("plant/flower.svg")
    s = Svg(-0.5, -0.2, 0.5, 0.2)
    s.poly(ellipse(0, 0, 0.45, 0.15), GRASS)
    s.write("plant/leaf.svg")
    # UI frames: a star that turns, four frames side by side in one atlas picture.
    s = Svg(0, -0.64, 2.56, 0)
    for i in range(4):
        cx, cy, rot = 0.32 + 0.64 * i, -0.32, math.radians(18 * i)
        pts = []
        for k in range(10):
            r = 0.27 if k % 2 == 0 else 0.12
            a = rot + math.pi / 2 + math.pi * k / 5
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        s.poly(pts, YELLOW)
    s.write("ui/star_frames.svg")
    with open(os.path.join(HERE, "ui", "star_frames.json"), "w") as f:
        json.dump({"texture": TEX + "ui/star_frames.svg", "size": [256, 64],
                   "sprites": {"star%02d" % (i + 1): [64 * i, 0, 64, 64] for i in range(4)} | {"spark": [0, 0, 64, 64]}},
                  f, indent=1)
        f.write("\n")


def kr(t, a):
    return {"time": t, "angle": a, "curve": [0.42, 0, 0.58, 1]}


def ks(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]}


def kt(t, x, y):
    return {"time": t, "x": x, "y": y, "curve": [0.42, 0, 0.58, 1]}


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def bear_skeleton(name, animations):
    tex = TEX + "bear/"
    write(ANIM, name, {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1.0},
                  {"name": "head", "parent": "body", "x": 0.1, "y": 2.1, "length": 0.8},
                  {"name": "jaw", "parent": "head", "x": 0.1, "y": -0.45, "length": 0.2}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"}, {"name": "head", "bone": "head", "attachment": "head"},
                  {"name": "jaw", "bone": "jaw", "attachment": None}],
        "skins": {"default": {
            "body": {"body": {"path": tex + "body.svg", "x": 0, "y": 1.1, "width": 2.6, "height": 2.2}},
            "head": {"head": {"path": tex + "head.svg", "x": 0, "y": 0.05, "width": 1.8, "height": 1.7}},
            "jaw": {"jaw": {"path": tex + "jaw.svg", "x": 0, "y": 0, "width": 0.8, "height": 0.3}}}},
        "animations": animations})


def breath(duration, amount):
    return {"duration": duration, "bones": {"body": {"scale": [ks(0, 1, 1), ks(duration / 2, 1 + amount, 1 - amount), ks(duration, 1, 1)]}}}


def skeletons():
    roar_open = {"jaw": {"attachment": [{"time": 0, "name": "jaw"}]}}
    # The animator bear: waving at the helicopter, breathing, hurt and getting over it.
    bear_skeleton("bear", {
        "huxi": breath(2.0, 0.03),
        "yanshi": {"duration": 1.2, "bones": {"head": {"rotate": [kr(0, -8), kr(0.6, 8), kr(1.2, -8)]},
                                              "body": {"scale": [ks(0, 1, 1), ks(0.6, 1.03, 0.98), ks(1.2, 1, 1)]}}},
        "shoudaogongji": {"duration": 0.6, "bones": {"head": {"rotate": [kr(0, 0), kr(0.15, 20), kr(0.6, 10)]},
                                                     "body": {"scale": [ks(0, 1, 1), ks(0.15, 1.12, 0.85), ks(0.6, 1, 1)]}}},
        "huxi2": {"duration": 1.0, "bones": {"head": {"rotate": [kr(0, 10), kr(0.5, 14), kr(1.0, 10)]}}},
    })
    # The shooting bear: its ferocious change (1.167 s), the roar, calming down, breathing, hurt.
    bear_skeleton("bearshoot", {
        "aniamtion": {"duration": 1.167, "bones": {"head": {"rotate": [kr(0, 0), kr(0.6, -15), kr(1.167, -10)],
                                                            "translate": [kt(0, 0, 0), kt(1.167, 0.1, 0.15)]},
                                                   "body": {"scale": [ks(0, 1, 1), ks(1.167, 1.08, 1.05)]}},
                      "slots": roar_open},
        "animation3": {"duration": 0.8, "bones": {"head": {"rotate": [kr(0, -10), kr(0.4, -16), kr(0.8, -10)]},
                                                  "jaw": {"translate": [kt(0, 0, 0), kt(0.4, 0, -0.12), kt(0.8, 0, 0)]},
                                                  "body": {"scale": [ks(0, 1.08, 1.05), ks(0.4, 1.1, 1.07), ks(0.8, 1.08, 1.05)]}},
                       "slots": roar_open},
        "xiongbianzhengchang": {"duration": 0.167, "bones": {"head": {"rotate": [kr(0, -10), kr(0.167, 0)]},
                                                             "body": {"scale": [ks(0, 1.08, 1.05), ks(0.167, 1, 1)]}}},
        "huxi": breath(2.0, 0.03),
        "huxi2": {"duration": 1.0, "bones": {"head": {"rotate": [kr(0, 10), kr(0.5, 14), kr(1.0, 10)]}}},
    })
    write(ANIM, "bear_controller", {
        "parameters": [{"name": "isNormal", "type": "bool", "default": True}],
        "defaultState": "huxi",
        "states": [
            {"name": "huxi", "skeleton": {"animation": "huxi", "loop": True}},
            {"name": "yanshi", "skeleton": {"animation": "yanshi", "loop": True}},
            # Both hurt states carry the tag, so a hit while hurt only bounces the shot.
            {"name": "shoudaogongji", "tag": "beAttack", "skeleton": {"animation": "shoudaogongji", "loop": False}},
            {"name": "huxi2", "tag": "beAttack", "skeleton": {"animation": "huxi2", "loop": True}}],
        "transitions": [
            {"from": "shoudaogongji", "to": "huxi2", "exitTime": 1, "duration": 0.2},
            {"from": "huxi2", "to": "yanshi", "conditions": [{"parameter": "isNormal", "equals": True}], "duration": 0.3}]})
    tex = TEX + "swallower/"
    write(ANIM, "swallower", {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 1.0}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
        "skins": {"default": {"body": {"body": {"path": tex + "body.svg", "x": 0, "y": 1.2, "width": 3.2, "height": 2.4}}}},
        "animations": {
            "daiji": breath(1.6, 0.03),
            # Gulp, chew, and a big puff as the shot comes back out.
            "animation": {"duration": 3.0, "bones": {"body": {"scale": [
                ks(0, 1, 1), ks(0.2, 1.15, 0.85), ks(0.6, 0.95, 1.08), ks(1.0, 1.05, 0.95), ks(1.4, 0.97, 1.04),
                ks(2.0, 1.0, 1.0), ks(2.2, 1.2, 0.85), ks(2.5, 0.95, 1.1), ks(3.0, 1, 1)]}}}}})
    tex = TEX + "bird/"
    write(ANIM, "bird", {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "length": 0.5},
                  {"name": "wing", "parent": "body", "x": 0.1, "y": 0.1, "length": 0.4}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"}, {"name": "wing", "bone": "wing", "attachment": "wing"}],
        "skins": {"default": {
            "body": {"body": {"path": tex + "body.svg", "x": 0.05, "y": 0, "width": 1.3, "height": 1.0}},
            "wing": {"wing": {"path": tex + "wing.svg", "x": 0.1, "y": 0.05, "width": 0.8, "height": 0.5}}}},
        "animations": {
            "daiji": {"duration": 1.2, "bones": {"body": {"rotate": [kr(0, 0), kr(0.6, 3), kr(1.2, 0)]}}},
            "poke": {"duration": 0.8, "bones": {"body": {"rotate": [kr(0, 0), kr(0.2, 30), kr(0.4, 0), kr(0.6, 30), kr(0.8, 0)]}}},
            "fei": {"duration": 0.3, "bones": {"wing": {"rotate": [kr(0, -35), kr(0.15, 40), kr(0.3, -35)]}}}}})
    tex = TEX + "monster/"
    skins = {name: {"body": {"body": {"path": tex + "body%s.svg" % name, "x": 0, "y": 0.95, "width": 1.8, "height": 1.9}}}
             for name, _, _ in MONSTER_SKINS}
    skins["default"] = {"hole": {"hole": {"path": tex + "hole.svg", "x": 0, "y": 0, "width": 2.4, "height": 0.6}}}
    write(ANIM, "monster", {
        "bones": [{"name": "root", "length": 0}, {"name": "body", "parent": "root", "y": -1.9, "length": 1.0}],
        # Hidden in its hole the body is not drawn at all (nothing else covers it underground).
        "slots": [{"name": "body", "bone": "body", "attachment": None}, {"name": "hole", "bone": "root", "attachment": "hole"}],
        "skins": skins,
        "animations": {
            "maochu": {"duration": 0.5, "bones": {"body": {"translate": [kt(0, 0, 0), kt(0.35, 0, 2.1), kt(0.5, 0, 1.9)]}},
                       "slots": {"body": {"attachment": [{"time": 0, "name": "body"}]}}},
            "daiji": {"duration": 0.8, "bones": {"body": {"translate": [kt(0, 0, 1.9), kt(0.8, 0, 1.9)],
                                                          "rotate": [kr(0, -6), kr(0.4, 6), kr(0.8, -6)]}},
                      "slots": {"body": {"attachment": [{"time": 0, "name": "body"}]}}},
            "shuohui": {"duration": 0.4, "bones": {"body": {"translate": [kt(0, 0, 1.9), kt(0.4, 0, 0)]}},
                        "slots": {"body": {"attachment": [{"time": 0, "name": "body"}, {"time": 0.4, "name": None}]}}}}})
    tex = TEX + "plant/"
    write(ANIM, "plant", {
        "bones": [{"name": "root", "length": 0}, {"name": "stem", "parent": "root", "length": 1.6},
                  {"name": "flower", "parent": "stem", "y": 1.6, "length": 0.5},
                  {"name": "leaf", "parent": "stem", "x": 0.35, "y": 0.6, "length": 0.5}],
        "slots": [{"name": "stem", "bone": "stem", "attachment": "stem"}, {"name": "leaf", "bone": "leaf", "attachment": "leaf"},
                  {"name": "flower", "bone": "flower", "attachment": "flower"}],
        "skins": {"default": {
            "stem": {"stem": {"path": tex + "stem.svg", "x": 0, "y": 0.8, "width": 0.4, "height": 1.6}},
            "leaf": {"leaf": {"path": tex + "leaf.svg", "x": 0, "y": 0, "width": 1.0, "height": 0.4}},
            "flower": {"flower": {"path": tex + "flower.svg", "x": 0, "y": 0, "width": 1.4, "height": 1.0}}}},
        "animations": {
            "shengzhang": {"duration": 1.0, "bones": {"stem": {"scale": [ks(0, 0.05, 0.05), ks(0.7, 1.1, 1.1), ks(1.0, 1, 1)]}}},
            "daiji": {"duration": 2.0, "bones": {"flower": {"rotate": [kr(0, -5), kr(1.0, 5), kr(2.0, -5)]}}}}})


def skel(asset, order, **extra):
    c = {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/land/" + asset, "sortingOrder": order}
    c.update(extra)
    return c


def templates():
    write(PREFABS, "bear", {"name": "bear", "tag": "enemy", "components": [
        skel("bear", -20),
        {"type": "Animator", "controller": "Animations/land/bear_controller"},
        {"type": "BoxCollider2D", "size": [2.4, 3.0], "offset": [0, 1.5]},
        {"type": "bearControl"}]})
    write(PREFABS, "bearshoot", {"name": "bearshoot", "tag": "enemy", "components": [
        skel("bearshoot", -20, animationName="huxi", loop=True),
        {"type": "BoxCollider2D", "size": [2.4, 3.0], "offset": [0, 1.5]},
        {"type": "bearShootControl"}]})
    write(PREFABS, "bearshootarea", {"name": "bearshootarea", "components": [
        {"type": "BoxCollider2D", "isTrigger": True, "size": [16, 12]},
        {"type": "bearShootArea"}]})
    write(PREFABS, "swallower", {"name": "swallower", "tag": "enemy", "components": [
        skel("swallower", -20, animationName="daiji", loop=True)],
        "children": [
            {"name": "Mouth", "position": [0.6, 1.25, 0], "components": [
                {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.8},
                {"type": "createAmmoScript", "exitObject": {"ref": "Exit"}}]},
            {"name": "Exit", "position": [1.8, 1.25, 0]}]})
    write(PREFABS, "bird", {"name": "bird", "components": [skel("bird", -15, animationName="daiji", loop=True),
                                                            {"type": "bridScript"}]})
    write(PREFABS, "monster", {"name": "monster", "components": [
        skel("monster", -25, initialSkinName="1"),
        {"type": "BoxCollider2D", "isTrigger": True, "size": [3, 6], "offset": [0, 2]},
        {"type": "spriteScript"}]})
    write(PREFABS, "plant", {"name": "plant", "components": [skel("plant", -22), {"type": "fayaScript"}]})


def sandbox():
    """The land creatures side by side over the fire island's sandbox ground and level rig (the
    cameras, the finger, the controller), so each can be flown to and tried."""
    with open(os.path.join(SCENES, "fire.json")) as f:
        base = json.load(f)["objects"]
    keep = [o for o in base if "template" not in o or not o["template"].startswith("fire/")]
    props = [
        ("Bear", "land/bear", -2), ("BearShoot", "land/bearshoot", 6), ("BearZone", "land/bearshootarea", 6),
        ("Swallower", "land/swallower", 13), ("Bird", "land/bird", 19), ("Monster", "land/monster", 26),
        ("Plant", "land/plant", 32)]
    objs = keep + [{"name": n, "template": t, "position": [x, 0.55, 0.0]} for n, t, x in props]
    write(SCENES, "land", {"objects": objs})


if __name__ == "__main__":
    pictures()
    skeletons()
    templates()
    sandbox()
