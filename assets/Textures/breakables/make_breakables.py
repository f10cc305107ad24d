#!/usr/bin/env python3
"""Draws the breakables' pictures (SVG, house style: thick dark outline, flat friendly colours) and
writes their templates in assets/Prefabs/breakables/ and the sandbox scene that shows each one.
Run from anywhere: python3 assets/Textures/breakables/make_breakables.py"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(os.path.dirname(HERE))
PREFABS = os.path.join(ASSETS, "Prefabs", "breakables")
SANDBOX = os.path.join(ASSETS, "Scenes", "sandbox", "breakables.json")
OUT = "#3A2E3F"
PPU = 100  # viewBox units per world unit


def svg(name, w, h, body):
    os.makedirs(os.path.join(HERE, os.path.dirname(name)), exist_ok=True)
    with open(os.path.join(HERE, name), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}">\n'
                f'{body}\n</svg>\n')


def tex(name):
    return "Textures/breakables/" + name


# --- pictures ---------------------------------------------------------------------------------------
WALL = "#F6E7C8"
ROOF = "#E8584A"
WOOD = "#B97A45"
svg("house/foundation.svg", 340, 40,
    f'<rect x="6" y="6" width="328" height="28" rx="8" fill="#9A8F86" stroke="{OUT}" stroke-width="6"/>')
# What stays where the house stood: a low heap of rubble at the foot of a picture as big as the
# house, so the house counts as seen as soon as any part of it is on screen.
svg("house/rubble.svg", 340, 300,
    f'<path d="M14 294 Q40 250 80 262 Q110 236 150 256 Q190 230 230 258 Q270 240 300 266 Q326 272 330 294 Z" '
    f'fill="#9A8F86" stroke="{OUT}" stroke-width="6" stroke-linejoin="round"/>'
    f'<rect x="96" y="270" width="40" height="16" rx="4" fill="{WOOD}" stroke="{OUT}" stroke-width="4"/>')
svg("house/walls.svg", 300, 180,
    f'<rect x="6" y="6" width="288" height="168" rx="10" fill="{WALL}" stroke="{OUT}" stroke-width="8"/>'
    f'<rect x="40" y="50" width="60" height="56" rx="6" fill="#8FD3FF" stroke="{OUT}" stroke-width="6"/>'
    f'<rect x="190" y="70" width="60" height="104" rx="8" fill="{WOOD}" stroke="{OUT}" stroke-width="6"/>')
svg("house/roofleft.svg", 170, 120,
    f'<path d="M8 112 L162 8 L162 112 Z" fill="{ROOF}" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/>')
svg("house/roofright.svg", 170, 120,
    f'<path d="M8 8 L162 112 L8 112 Z" fill="{ROOF}" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/>')
svg("house/intact.svg", 340, 300,
    f'<rect x="26" y="126" width="288" height="168" rx="10" fill="{WALL}" stroke="{OUT}" stroke-width="8"/>'
    f'<rect x="60" y="170" width="60" height="56" rx="6" fill="#8FD3FF" stroke="{OUT}" stroke-width="6"/>'
    f'<rect x="210" y="190" width="60" height="104" rx="8" fill="{WOOD}" stroke="{OUT}" stroke-width="6"/>'
    f'<path d="M12 130 L170 10 L328 130 Z" fill="{ROOF}" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/>')
svg("dust.svg", 64, 64, '<circle cx="32" cy="32" r="28" fill="#E9DFD2"/>')
svg("billboard/board.svg", 400, 200,
    f'<rect x="6" y="6" width="388" height="188" rx="16" fill="#FFE14D" stroke="{OUT}" stroke-width="10"/>'
    f'<circle cx="110" cy="100" r="44" fill="#7CCB4A" stroke="{OUT}" stroke-width="8"/>'
    f'<rect x="180" y="70" width="170" height="22" rx="11" fill="{OUT}"/>'
    f'<rect x="180" y="112" width="120" height="22" rx="11" fill="{OUT}"/>')
svg("billboard/leg.svg", 40, 300,
    f'<rect x="6" y="6" width="28" height="288" rx="8" fill="{WOOD}" stroke="{OUT}" stroke-width="6"/>')
svg("sign/post.svg", 50, 400,
    f'<rect x="6" y="6" width="38" height="388" rx="10" fill="{WOOD}" stroke="{OUT}" stroke-width="6"/>')
svg("sign/plank.svg", 260, 80,
    f'<rect x="6" y="6" width="248" height="68" rx="14" fill="#F3D48B" stroke="{OUT}" stroke-width="8"/>')
svg("sign/chain.svg", 20, 100,
    f'<rect x="5" y="4" width="10" height="92" rx="5" fill="#9A8F86" stroke="{OUT}" stroke-width="3"/>')


# --- templates --------------------------------------------------------------------------------------
def sprite(name, order, pivot=None):
    c = {"type": "SpriteRenderer", "sprite": tex(name), "sortingOrder": order}
    if pivot:
        c["pivot"] = pivot
    return c


def box(w, h, off=(0, 0), trigger=False):
    c = {"type": "BoxCollider2D", "size": [w, h], "offset": list(off)}
    if trigger:
        c["isTrigger"] = True
    return c


def kinematic(mass):
    return {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": mass}


def dust(name, rate, active):
    return {"name": name, "active": active, "position": [0, 1.5, 0], "components": [{
        "type": "ParticleSystem", "duration": 1.0, "looping": True, "playOnAwake": True,
        "startLifetime": [0.8, 1.6], "startSpeed": [1, 3], "startSize": [0.4, 0.9],
        "gravityModifier": -0.05, "rateOverTime": rate, "shape": "Cone", "angle": 70, "radius": 1.5,
        "startColor": "#FFFFFFCC", "texture": tex("dust.svg"), "simulationSpace": "World", "maxParticles": 80,
        "colorOverLifetime": [{"t": 0, "color": "#FFFFFFFF"}, {"t": 1, "color": "#FFFFFF00"}],
        "sortingOrder": 9}]}


def house(controlled, extra=None, names=None):
    # The roof halves first and the walls last: the walls hold the roof, so they go last.
    pieces = {"name": "Pieces", "active": False, "children": [
        {"name": "RoofLeft", "position": [-0.8, 2.4, 0],
         "components": [sprite("house/roofleft.svg", 6), kinematic(1), box(1.6, 1.1)]},
        {"name": "RoofRight", "position": [0.8, 2.4, 0],
         "components": [sprite("house/roofright.svg", 6), kinematic(1), box(1.6, 1.1)]},
        {"name": "Walls", "position": [0, 0.9, 0],
         "components": [sprite("house/walls.svg", 5), kinematic(3), box(2.9, 1.7)]},
    ]}
    comp = {"type": "destoryHouse", "destoryHouseAll": {"ref": "Pieces"}, "DisableObject": {"ref": "Intact"},
            "par": {"ref": "Dust"}, "disPar": {"ref": "Dust"}, "isControl": controlled, "isChangeLayer": True,
            "isjingya": True}
    if names is not None:
        comp["notDestoryName"] = names
    comps = [sprite("house/rubble.svg", 4, [0.5, 0]), comp]
    if extra:
        comps.append(extra)
    return {"name": "house", "components": comps, "children": [
        {"name": "Intact", "position": [0, 1.5, 0], "components": [sprite("house/intact.svg", 5)]},
        pieces, dust("Dust", 25, False)]}


TEMPLATES = {
    "house": house(False),
    "house-controlled": house(True),
    "house-gone": house(False, names=["ALL"]),
    "house-shake": house(True, extra={"type": "shakeDestory"}),
    "billboard": {"name": "billboard", "components": [sprite("sign/chain.svg", -1),
                                                      {"type": "destoryAdv", "bill": {"ref": "Board"},
                                                       "LeftD": {"ref": "LeftLeg"}, "RightD": {"ref": "RightLeg"}}],
                  "children": [
                      {"name": "LeftLeg", "position": [-1.4, 1.5, 0], "components": [sprite("billboard/leg.svg", 3), box(0.4, 3)]},
                      {"name": "RightLeg", "position": [1.4, 1.5, 0], "components": [sprite("billboard/leg.svg", 3), box(0.4, 3)]},
                      {"name": "Board", "position": [0, 4.0, 0],
                       "components": [sprite("billboard/board.svg", 4), {"type": "Rigidbody2D", "mass": 2}, box(4, 2)]},
                  ]},
    "sign": {"name": "sign", "components": [sprite("sign/post.svg", 3, [0.5, 0]),
                                            {"type": "destoryObjecty", "hinge1": [{"ref": "Chain"}]}],
             "children": [
                 {"name": "Plank", "position": [1.4, 2.6, 0],
                  "components": [sprite("sign/plank.svg", 4), kinematic(1), box(2.6, 0.8),
                                 {"type": "HingeJoint2D", "anchor": [-1.2, 0.3]}]},
                 {"name": "Chain", "position": [0.3, 3.2, 0], "components": [sprite("sign/chain.svg", 4)]},
             ]},
    "killzone": {"name": "killzone", "components": [box(200, 4, trigger=True), {"type": "SceneDestory"}]},
}

os.makedirs(PREFABS, exist_ok=True)
for name, data in TEMPLATES.items():
    with open(os.path.join(PREFABS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")

# --- sandbox: a small flyable level with one of each, the kill zone under a gap in the ground ----------
# The level's furniture (start platform, cameras, touch, canvas, back key, guide button, controller)
# is the fire sandbox's, with our own sky colour and limits, so the sandbox flies like the others.
FURNITURE = ["StartPlatform", "born", "CameraRig", "FingerGesture", "Canvas", "BackKey", "GuideButton",
             "GameController"]
with open(os.path.join(ASSETS, "Scenes", "sandbox", "fire.json")) as f:
    fire = {o["name"]: o for o in json.load(f)["objects"]}
objects = []


def ground(name, x0, x1):
    w = x1 - x0
    objects.append({"name": name, "tag": "Terrain", "position": [(x0 + x1) / 2, -1, 0],
                    "components": [box(w, 2), {"type": "SpriteRenderer", "sprite": tex("house/foundation.svg"),
                                               "size": [w, 2], "sortingOrder": -10}]})


ground("GroundStart", -40, 31)
ground("GroundLedge", 37, 56)
objects.append({"name": "KillZone", "template": "breakables/killzone", "position": [0, -20, 0]})
for name, x in [("house", -4), ("house-gone", 4), ("house-controlled", 14), ("house-shake", 24),
                ("billboard", 42), ("sign", 50)]:
    objects.append({"name": name, "template": "breakables/" + name, "position": [x, 0, 0]})
for name in FURNITURE:
    o = json.loads(json.dumps(fire[name]))
    if name == "CameraRig":
        for cam in o["children"]:
            cam["children"] = [c for c in cam.get("children", []) if not c["name"].startswith("Sky")]
            for c in cam["components"]:
                if c["type"] == "Camera" and "backgroundColor" in c:
                    c["backgroundColor"] = [0.56, 0.83, 1.0, 1]
    if name == "GameController":
        gc = o["components"][0]
        gc["cameraLimitRange"] = [25.8, -11.8, -32, 62]
        gc["helicopterCorners"] = [[-18, 15, 0], [58, -1.0, 0]]
        gc["endTargetPosition"] = [[56, 3, 0]] * 12
        gc["endPosition"] = [56] * 12
    objects.append(o)
with open(SANDBOX, "w") as f:
    json.dump({"objects": objects}, f, indent=1)
    f.write("\n")
