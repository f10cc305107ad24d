#!/usr/bin/env python3
"""Writes the storm hazards' pictures (assets/Textures/thunder/), their skeletons
(assets/Animations/thunder/) and their templates (assets/Prefabs/thunder/).

Run from anywhere: python3 assets/Textures/thunder/make_thunder.py

The animation lengths match the waits of the code that plays them: the storm cloud's bump
("zhuangji") lasts the 0.1 + 0.433 s before its flash, the flash ("shandian") 0.833 s, its fading
("xiaosan") the 1.5 s before it is hidden; the small cloud's burst ("yun2") is over within the 5 s
it is kept. Electric things are yellow with white, clouds slate blue with friendly faces.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import (ASSETS, CHEEK, INK, WHITE, ZAP, ZAP_DEEP, Part, Skeleton, catmull, cloud_circles, colour, darker,
                    ellipse, lighter, move, puffs, rot, scl, show, write_sprite, zigzag)

STORM = "#7D8BB3"     # storm cloud body
STORM_LIGHT = "#A9B5D6"
BALL = "#8C7CF0"      # electric ball
PREFABS = os.path.join(ASSETS, "Prefabs", "thunder")


def prefab(name, data):
    os.makedirs(PREFABS, exist_ok=True)
    data = dict(data)
    data["name"] = name.split("/")[-1]
    with open(os.path.join(PREFABS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def sprite(path, size_pivot, order, extra=None):
    w, h, px, py = size_pivot
    c = {"type": "SpriteRenderer", "sprite": path, "size": [w, h], "pivot": [px, py], "sortingOrder": order}
    if extra:
        c.update(extra)
    return c


def face(p, cx, cy, s, mood):
    """Eyes and mouth of a cloud, `s` its scale."""
    if mood == "calm":
        p.eye(cx - 0.42 * s, cy + 0.08 * s, 0.17 * s, (0.1, -0.1)).eye(cx + 0.42 * s, cy + 0.08 * s, 0.17 * s, (0.1, -0.1))
        p.smile(cx, cy - 0.22 * s, 0.34 * s, 0.1 * s)
    elif mood == "cross":
        p.eye(cx - 0.42 * s, cy + 0.05 * s, 0.17 * s, (0.0, -0.25)).eye(cx + 0.42 * s, cy + 0.05 * s, 0.17 * s, (0.0, -0.25))
        p.line([(cx - 0.64 * s, cy + 0.34 * s), (cx - 0.26 * s, cy + 0.22 * s)])
        p.line([(cx + 0.64 * s, cy + 0.34 * s), (cx + 0.26 * s, cy + 0.22 * s)])
        p.frown(cx, cy - 0.3 * s, 0.34 * s, 0.1 * s)
    else:  # sleepy / sad: closed eyes
        for dx in (-0.42, 0.42):
            p.line([(cx + dx * s - 0.15 * s + 0.3 * s * k / 8, cy + 0.06 * s - 0.07 * s * math.sin(math.pi * k / 8))
                    for k in range(9)])
        p.fill(ellipse(cx, cy - 0.25 * s, 0.1 * s, 0.07 * s), INK)
    p.fill(ellipse(cx - 0.7 * s, cy - 0.14 * s, 0.14 * s, 0.08 * s), CHEEK, 0.8)
    p.fill(ellipse(cx + 0.7 * s, cy - 0.14 * s, 0.14 * s, 0.08 * s), CHEEK, 0.8)
    return p


def cloud_body(w, h, base, bumps=5):
    circles = cloud_circles(w, h, bumps)
    p = Part().blob(circles, base, shadow_y=-h * 0.22)
    # a soft light on the top of the biggest bumps
    for cx, cy, r in sorted(circles, key=lambda c: -c[1])[:3]:
        p.fill(ellipse(cx - r * 0.2, cy + r * 0.35, r * 0.45, r * 0.25), lighter(base, 0.35), 0.8)
    return p


def bolt_part(x, y, length, width, amp):
    """A bolt hanging from (x, y)."""
    p = Part()
    p.shape(zigzag(x, y, x, y - length, 5, amp, width), ZAP)
    p.fill(zigzag(x, y - 0.05, x, y - length * 0.92, 5, amp, width * 0.38), WHITE, 0.9)
    return p


# ---------------------------------------------------------------------------------------------
# The storm cloud (thunderCloud): 4.2 x 2.4, its origin at its middle.
def storm_cloud():
    sk = Skeleton("thunder", "thundercloud")
    sk.bone("body", "root", (0, 0), 1.5)
    sk.bone("face", "body", (0, -0.1), 0.5)
    sk.bone("boltL", "body", (-0.9, -0.9), 1.0)
    sk.bone("boltR", "body", (0.8, -0.95), 1.0)
    sk.attach("boltL", "boltL", "bolt", bolt_part(-0.9, -0.9, 1.6, 0.5, 0.22), "storm cloud: the left bolt", setup=False)
    sk.attach("boltR", "boltR", "bolt_right", bolt_part(0.8, -0.95, 1.3, 0.45, 0.2), "storm cloud: the right bolt",
              setup=False)
    sk.attach("body", "body", "cloud", cloud_body(4.2, 2.4, STORM), "storm cloud: body")
    for mood in ("calm", "cross", "sleepy"):
        sk.attach("face", "face", "face_" + mood, face(Part(), 0, -0.1, 1.0, mood), "storm cloud: face, " + mood,
                  setup=(mood == "calm"))
    calm = show((0, "face_calm"))
    sk.animations["daiji"] = {"duration": 2.0, "bones": {
        "body": {"scale": scl([0, 1, 2], [(1, 1), (1.03, 0.97), (1, 1)]),
                 "translate": move([0, 1, 2], [(0, 0), (0, 0.08), (0, 0)])}},
        "slots": {"face": {"attachment": calm}, "boltL": {"attachment": show((0, None))},
                  "boltR": {"attachment": show((0, None))}}}
    sk.animations["zhuangji"] = {"duration": 0.533, "bones": {
        "body": {"scale": scl([0, 0.12, 0.3, 0.533], [(1, 1), (1.16, 0.84), (0.95, 1.06), (1, 1)])}},
        "slots": {"face": {"attachment": show((0, "face_cross"))}, "boltL": {"attachment": show((0, None))},
                  "boltR": {"attachment": show((0, None))}}}
    flash = [(0, "bolt"), (0.12, None), (0.2, "bolt"), (0.4, None), (0.5, "bolt"), (0.75, None)]
    sk.animations["shandian"] = {"duration": 0.833, "bones": {
        "body": {"translate": move([0, 0.1, 0.2, 0.3, 0.4, 0.833], [(0, 0), (0.06, 0), (-0.06, 0), (0.05, 0), (0, 0), (0, 0)])}},
        "slots": {"face": {"attachment": show((0, "face_cross"))},
                  "boltL": {"attachment": show(*flash)},
                  "boltR": {"attachment": show(*[(t + 0.06, n and "bolt_right") for t, n in flash])},
                  "body": {"color": colour([0, 0.1, 0.2, 0.833], [(1, 1, 0.8, 1), (1, 1, 1, 1), (1, 1, 0.85, 1), (1, 1, 1, 1)])}}}
    sk.animations["xiaosan"] = {"duration": 1.5, "bones": {
        "body": {"scale": scl([0, 1.5], [(1, 1), (1.35, 1.2)]), "translate": move([0, 1.5], [(0, 0), (0, 0.6)])}},
        "slots": {"face": {"attachment": show((0, "face_sleepy")),
                           "color": colour([0, 0.8, 1.4], [(1, 1, 1, 1), (1, 1, 1, 0.6), (1, 1, 1, 0)])},
                  "body": {"color": colour([0, 0.8, 1.4], [(1, 1, 1, 1), (1, 1, 1, 0.6), (1, 1, 1, 0)])},
                  "boltL": {"attachment": show((0, None))}, "boltR": {"attachment": show((0, None))}}}
    sk.write()
    prefab("Cloud", {"components": [
        {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/thunder/thundercloud", "animationName": "daiji",
         "loop": True, "sortingOrder": 20},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [3.6, 2.0], "offset": [0, 0]},
        {"type": "thunderCloud"}]})


# ---------------------------------------------------------------------------------------------
# The small storm cloud (thunderScript): 2.6 x 1.6.
def small_cloud():
    sk = Skeleton("thunder", "smallcloud")
    sk.bone("body", "root", (0, 0), 1.0)
    sk.bone("face", "body", (0, -0.05), 0.3)
    sk.bone("sparks", "body", (0, -0.2), 0.3)
    sk.attach("body", "body", "cloud", cloud_body(2.6, 1.6, STORM_LIGHT, 4), "small cloud: body")
    sk.attach("face", "face", "face_sleepy", face(Part(), 0, -0.05, 0.62, "sleepy"), "small cloud: dozing face")
    sk.attach("face", "face", "face_cross", face(Part(), 0, -0.05, 0.62, "cross"), "small cloud: startled face", setup=False)
    burst = Part()
    for k in range(8):
        a = math.pi * 2 * k / 8 + 0.2
        burst.shape(zigzag(math.cos(a) * 0.9, -0.2 + math.sin(a) * 0.6, math.cos(a) * 1.7, -0.2 + math.sin(a) * 1.15,
                           3, 0.1, 0.22), ZAP)
    sk.attach("sparks", "sparks", "burst", burst, "small cloud: crackle round it", setup=False)
    sk.animations["yun1"] = {"duration": 2.4, "bones": {
        "body": {"translate": move([0, 1.2, 2.4], [(0, 0), (0, 0.12), (0, 0)]),
                 "scale": scl([0, 1.2, 2.4], [(1, 1), (1.02, 0.98), (1, 1)])}},
        "slots": {"face": {"attachment": show((0, "face_sleepy"))}, "sparks": {"attachment": show((0, None))}}}
    sk.animations["yun2"] = {"duration": 1.6, "bones": {
        "body": {"scale": scl([0, 0.15, 0.5, 1.6], [(1, 1), (1.25, 0.8), (1.1, 1.1), (1.5, 1.4)])},
        "sparks": {"scale": scl([0, 0.3, 0.6], [(0.6, 0.6), (1.1, 1.1), (1.3, 1.3)])}},
        "slots": {"face": {"attachment": show((0, "face_cross")),
                           "color": colour([0, 0.9, 1.5], [(1, 1, 1, 1), (1, 1, 1, 1), (1, 1, 1, 0)])},
                  "sparks": {"attachment": show((0, "burst"), (0.12, None), (0.2, "burst"), (0.45, None), (0.55, "burst"),
                                                (0.8, None))},
                  "body": {"color": colour([0, 0.9, 1.5], [(1, 1, 1, 1), (1, 1, 1, 0.7), (1, 1, 1, 0)])}}}
    sk.write()
    prefab("SmallCloud", {"components": [
        {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/thunder/smallcloud", "animationName": "yun1",
         "loop": True, "sortingOrder": 20},
        {"type": "BoxCollider2D", "isTrigger": True, "size": [2.2, 1.3]},
        {"type": "thunderScript"}]})


# ---------------------------------------------------------------------------------------------
# The electric zone (thunderForce): a crackling ball of light, 2.4 across, and a ring that turns.
def electric_zone():
    core = Part()
    core.fill(ellipse(0, 0, 1.15, 1.15), ZAP, 0.25)
    core.fill(ellipse(0, 0, 0.8, 0.8), ZAP, 0.45)
    core.shape(ellipse(0, 0, 0.45, 0.45), ZAP)
    core.fill(ellipse(-0.1, 0.1, 0.22, 0.22), WHITE, 0.95)
    zone = write_sprite(core, "Textures/thunder/zone_core.svg", "electric zone: glowing core")
    ring = Part()
    for k in range(6):
        a = math.pi * 2 * k / 6
        ring.shape(zigzag(math.cos(a) * 0.55, math.sin(a) * 0.55, math.cos(a) * 1.2, math.sin(a) * 1.2, 3, 0.1, 0.2), ZAP_DEEP)
    ring_sp = write_sprite(ring, "Textures/thunder/zone_ring.svg", "electric zone: crackles round it")
    prefab("ElectricZone", {"components": [
        sprite("Textures/thunder/zone_core.svg", zone, 18),
        {"type": "CircleCollider2D", "isTrigger": True, "radius": 1.0},
        {"type": "thunderForce"}],
        "children": [{"name": "Crackle", "components": [sprite("Textures/thunder/zone_ring.svg", ring_sp, 19),
                                                         {"type": "RotationTween", "duration": 3}]}]})


# ---------------------------------------------------------------------------------------------
# Big bolts under a thunder-head (bigLightningControl, bigLightning), the sparks they burst into.
def big_lightning():
    head = cloud_body(11, 2.8, darker(STORM, 0.85), 8)
    face(head, 0, -0.2, 1.1, "cross")
    head_sp = write_sprite(head, "Textures/thunder/thunderhead.svg", "big bolts: the thunder-head they hang from")
    bolt = Part()
    bolt.shape(zigzag(0, 0, 0, -6.4, 7, 0.4, 1.1), ZAP)
    bolt.fill(zigzag(0, -0.1, 0, -6.0, 7, 0.4, 0.45), WHITE, 0.9)
    bolt_sp = write_sprite(bolt, "Textures/thunder/big_bolt.svg", "big bolt: hangs from its top, 6.4 long")
    sparks = []
    for i, (length, amp) in enumerate(((0.9, 0.12), (0.7, 0.16), (0.5, 0.1))):
        s = Part()
        s.shape(zigzag(0, length / 2, 0, -length / 2, 3, amp, 0.34), ZAP if i != 1 else lighter(ZAP, 0.5))
        sparks.append(write_sprite(s, "Textures/thunder/spark%d.svg" % (i + 1), "spark %d" % (i + 1)))
    for i, sp in enumerate(sparks):
        prefab("Spark%d" % (i + 1), {"components": [
            sprite("Textures/thunder/spark%d.svg" % (i + 1), sp, 21),
            {"type": "Rigidbody2D", "mass": 0.2, "gravityScale": 0.35, "drag": 0.3}]})
    bolts = []
    for i, x in enumerate((-3.6, 0.0, 3.6)):
        bolts.append({"name": "Bolt%d" % (i + 1), "position": [x, -0.6, 0], "components": [
            # Drawn behind the ground, so a bolt that falls past the helicopter strikes into it.
            sprite("Textures/thunder/big_bolt.svg", bolt_sp, -48),
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
            {"type": "BoxCollider2D", "isTrigger": True, "size": [0.8, 5.6], "offset": [0, -3.2]},
            {"type": "bigLightning", "smallLightning": ["thunder/Spark1", "thunder/Spark2", "thunder/Spark3"]}]})
    prefab("BoltRow", {"components": [
        # The zone that drops them: from the thunder-head down to the ground, reaching ahead of it.
        {"type": "BoxCollider2D", "isTrigger": True, "size": [16, 16], "offset": [-2, -8]},
        {"type": "bigLightningControl"}],
        "children": [{"name": "ThunderHead", "position": [0, 0.4, 0],
                      "components": [sprite("Textures/thunder/thunderhead.svg", head_sp, -47)]}] + bolts})


# ---------------------------------------------------------------------------------------------
# Two swinging electric balls on a frame (impactLeft, impactRight).
def swinging_balls():
    frame = Part()
    post = [(-0.15, 0), (0.15, 0), (0.15, 4.6), (-0.15, 4.6)]
    frame.shape([(x - 2.4, y) for x, y in post], "#9A8F86", shadow=(1.0,))
    frame.shape([(x + 2.4, y) for x, y in post], "#9A8F86", shadow=(1.0,))
    frame.shape([(-2.8, 4.5), (2.8, 4.5), (2.8, 4.9), (-2.8, 4.9)], "#B5A99F", shadow=(4.62,))
    frame.shape(ellipse(-0.65, 4.45, 0.12, 0.12), "#6B625B").shape(ellipse(0.65, 4.45, 0.12, 0.12), "#6B625B")
    frame_sp = write_sprite(frame, "Textures/thunder/swing_frame.svg", "swinging balls: the frame, feet at y 0")
    link = Part().shape([(-0.06, 0), (0.06, 0), (0.06, -2.0), (-0.06, -2.0)], "#6B625B")
    link_sp = write_sprite(link, "Textures/thunder/rod.svg", "swinging balls: a rod, 2 long, hanging from its top")
    ball = Part().shape(ellipse(0, 0, 0.6, 0.6), BALL, shadow=(-0.2, 0.1))
    ball.fill(ellipse(-0.2, 0.22, 0.18, 0.12, 30), lighter(BALL, 0.6), 0.9)
    ball.shape(zigzag(-0.42, -0.3, 0.42, -0.38, 3, 0.08, 0.14), ZAP)
    ball.eye(-0.2, 0.1, 0.15, (0, 0)).eye(0.2, 0.1, 0.15, (0, 0)).smile(0, -0.12, 0.16, 0.05)
    ball_sp = write_sprite(ball, "Textures/thunder/swing_ball.svg", "swinging ball: 1.2 across")
    star = Part().shape([(0.4 * math.cos(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
                          0.4 * math.sin(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45)) for k in range(10)],
                        ZAP)
    star_sp = write_sprite(star, "Textures/thunder/star.svg", "knock: a star")
    flash = Part()
    flash.shape(zigzag(0, 2.5, 0, 0, 4, 0.25, 0.6), ZAP)
    flash.fill(zigzag(0, 2.4, 0, 0.1, 4, 0.25, 0.22), WHITE, 0.9)
    flash_sp = write_sprite(flash, "Textures/thunder/knock_bolt.svg", "knock: the bolt, from its foot up 2.5")
    glow = Part().fill(ellipse(0, 0, 1.3, 1.3), ZAP, 0.3).fill(ellipse(0, 0, 0.7, 0.7), WHITE, 0.5)
    glow_sp = write_sprite(glow, "Textures/thunder/glow.svg", "knock: the flash of light")
    prefab("Star", {"components": [sprite("Textures/thunder/star.svg", star_sp, 22),
                                   {"type": "Rigidbody2D", "mass": 1, "gravityScale": 0.25}]})
    prefab("KnockBolt", {"components": [sprite("Textures/thunder/knock_bolt.svg", flash_sp, 21)]})

    # The arc between the two balls: a skeleton with two crackling pictures.
    sk = Skeleton("thunder", "arc")
    sk.bone("arc", "root", (0, 0), 0.5)
    for i in range(2):
        a = Part()
        a.shape(zigzag(-0.75, 0.1 * (1 - 2 * i), 0.75, -0.1 * (1 - 2 * i), 4, 0.22, 0.3), ZAP)
        sk.attach("arc", "arc", "arc%d" % (i + 1), a, "arc between the balls %d" % (i + 1), setup=False)
    sk.animations["lighting"] = {"duration": 0.5, "bones": {"arc": {"scale": scl([0, 0.2, 0.5], [(0.8, 1), (1.1, 1.3), (1, 1)])}},
                                 "slots": {"arc": {"attachment": show((0, "arc1"), (0.1, "arc2"), (0.2, "arc1"),
                                                                      (0.32, "arc2"), (0.45, None))}}}
    sk.write()

    def side(name, x, sign, comp):
        # A heavy rod on a hinge at the beam: the push's 10 units a second at the ball are shared
        # with it, so the ball swings out a third of the way up rather than over the top.
        top = 4.45
        links = [{"name": "Rod", "layer": 23, "position": [x, top, 0], "components": [
            sprite("Textures/thunder/rod.svg", link_sp, 14),
            {"type": "Rigidbody2D", "mass": 6, "angularDrag": 0.05},
            {"type": "BoxCollider2D", "size": [0.12, 2.0], "offset": [0, -1.0]},
            {"type": "HingeJoint2D", "anchor": [0, 0], "autoConfigureConnectedAnchor": True}]}]
        ball_obj = {"name": "Ball", "tag": "thunderBall", "layer": 23, "position": [x, top - 2.6, 0], "components": [
            sprite("Textures/thunder/swing_ball.svg", ball_sp, 16),
            {"type": "Rigidbody2D", "mass": 1, "angularDrag": 0.5},
            {"type": "CircleCollider2D", "radius": 0.6, "bounciness": 0.2},
            {"type": "HingeJoint2D", "anchor": [0, 0.6], "autoConfigureConnectedAnchor": True,
             "connectedBody": {"ref": "%s/Rod" % name}},
            comp]}
        return {"name": name, "children": links + [ball_obj]}

    common = {"star": "thunder/Star", "Thunder": "thunder/KnockBolt",
              "thunderEffectObject": [{"ref": "Glow"}], "elecAnima": {"ref": "Arc"}}
    left = dict({"type": "impactLeft", "beForceTarget": {"ref": "RightAll/Ball"}, "LeftParent": {"ref": ""},
                 "leftAll": {"ref": "LeftAll"}}, **common)
    right = dict({"type": "impactRight", "beForceTarget": {"ref": "LeftAll/Ball"}, "RightParent": {"ref": ""},
                  "rightAll": {"ref": "RightAll"}}, **common)
    prefab("SwingBalls", {"components": [sprite("Textures/thunder/swing_frame.svg", frame_sp, 12)], "children": [
        side("LeftAll", -0.61, -1, left), side("RightAll", 0.61, 1, right),
        {"name": "Glow", "active": False, "position": [0, 1.85, 0],
         "components": [sprite("Textures/thunder/glow.svg", glow_sp, 13)]},
        {"name": "Arc", "active": False, "position": [0, 1.85, 0], "components": [
            {"type": "SkeletonAnimation", "skeletonDataAsset": "Animations/thunder/arc", "sortingOrder": 17}]}]})


# ---------------------------------------------------------------------------------------------
# Flying electric balls and the cloud that holds them (elecBallScript, elecBallMainScript).
def electric_balls():
    ball = Part()
    # Its nose (up) leads: crackles trail behind, down its tail.
    ball.fill(ellipse(0, 0, 0.62, 0.62), ZAP, 0.3)
    for dx in (-0.2, 0.2):
        ball.shape(zigzag(dx, -0.3, dx * 1.6, -0.95, 3, 0.08, 0.14), ZAP)
    ball.shape(ellipse(0, 0, 0.42, 0.42), "#B7A6FF", shadow=(-0.14, 0.0))
    ball.fill(ellipse(-0.14, 0.2, 0.12, 0.08, 30), WHITE, 0.7)
    ball.eye(-0.15, 0.04, 0.12, (0, 0.25)).eye(0.15, 0.04, 0.12, (0, 0.25))
    ball.smile(0, -0.2, 0.14, 0.05)
    ball_sp = write_sprite(ball, "Textures/thunder/elec_ball.svg", "flying electric ball, nose up, tail down")
    cloud = cloud_body(6.0, 2.4, darker(STORM, 0.9), 6)
    face(cloud, 0.9, 0.1, 0.9, "calm")
    cloud_sp = write_sprite(cloud, "Textures/thunder/ball_cloud.svg", "the cloud that holds electric balls")
    balls = []
    for i, (x, y) in enumerate(((-2.0, -0.8), (-0.7, -1.0), (0.6, -0.9), (1.9, -0.7))):
        balls.append({"name": "Ball%d" % (i + 1), "position": [x, y, 0], "components": [
            sprite("Textures/thunder/elec_ball.svg", ball_sp, 19),
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.38},
            {"type": "elecBallMainScript", "isLerp": True}]})
    prefab("BallCloud", {"components": [
        # Entered by the helicopter's body: the balls are let go as it comes up from the left.
        {"type": "BoxCollider2D", "isTrigger": True, "size": [7, 16], "offset": [-5, -5]},
        {"type": "elecBallScript", "elecBall": [{"ref": "Ball%d" % (i + 1)} for i in range(4)]}],
        "children": [{"name": "Cloud", "components": [sprite("Textures/thunder/ball_cloud.svg", cloud_sp, 18)]}] + balls})


if __name__ == "__main__":
    storm_cloud()
    small_cloud()
    electric_zone()
    big_lightning()
    swinging_balls()
    electric_balls()
    print("thunder pictures, skeletons and templates written")
