#!/usr/bin/env python3
"""Writes the menu scenes (splash, logo, title, select) and the home button template.

The select row copies each helicopter's pictures from its template (assets/Prefabs/helicopter-*.json),
so a copter looks the same in the row as in the level; only what draws is kept (no tool, cannon,
colliders or scripts of the level copter). Run after changing a helicopter template or the layout:

    python3 assets/Textures/menu/make_menu_scenes.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
T = "Textures/menu/"

VARIANTS = ["ladder1", "absorb1", "extract1", "ladder2", "ladder3", "line1", "hand1", "line2", "extract2",
            "handbox1", "ladder4", "line3"]


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def ref(path):
    return {"ref": path}


def sprite(name, picture, position=(0, 0, 0), size=None, order=0, pivot=None, scale=None, extra=None):
    c = {"type": "SpriteRenderer", "sprite": T + picture, "sortingOrder": order}
    if size:
        c["size"] = list(size)
    if pivot:
        c["pivot"] = list(pivot)
    o = {"name": name, "position": list(position), "components": [c]}
    if scale:
        o["scale"] = list(scale)
    if extra:
        o["components"] += extra
    return o


def ortho_camera(color):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.5, "backgroundColor": color}]}


def label(name, text, size, color, position=(0, 0, 0), depth=2):
    return {"name": name, "position": list(position),
            "components": [{"type": "UILabel", "text": text, "fontSize": size, "alignment": "Center",
                            "color": color, "depth": depth}]}


# ---- splash -------------------------------------------------------------------------------------
def splash():
    olven = sprite("Olven", "splash/brand_mark.svg", position=(0, 0.9, 0), size=(4.4, 3.74))
    olven["children"] = [{"name": "Wordmark", "position": [0, -2.6, 0],
                          "components": [{"type": "TextLabel", "text": "SKYLIFT", "fontSize": 1.1,
                                          "color": "#3A2E3FFF", "sortingOrder": 1}]}]
    write("Scenes/splash.json", {"objects": [
        ortho_camera("#D9F2FF"),
        olven,
        {"name": "Splash", "components": [{"type": "SplashScreen", "_Olven": ref("Olven")}]},
    ]})


# ---- logo ---------------------------------------------------------------------------------------
def logo():
    write("Scenes/logo.json", {"objects": [
        ortho_camera("#8FD3FF"),
        sprite("Logo Picture", "logo/logo.svg", position=(0, 0.6, 0), size=(8.5, 5.1)),
        {"name": "Logo Name", "position": [0, -3.2, 0],
         "components": [{"type": "TextLabel", "text": "Skylift", "fontSize": 1.3, "color": "#3A2E3FFF"}]},
        {"name": "Logo", "components": [{"type": "GestureRecognizer", "fingerDown": False, "fingerUp": False,
                                         "drag": False}, {"type": "logoMain"}]},
    ]})


# ---- title --------------------------------------------------------------------------------------
BACKGROUNDS = [
    # picture, front sky, back sky
    ("meadow", "#FFFFFFFF", "#8FD3FFFF"),
    ("beach", "#FFF4D8FF", "#6CC4F5FF"),
    ("snow", "#F0FAFFFF", "#B9E4FFFF"),
    ("autumn", "#FFE9CCFF", "#F2C7A0FF"),
]
BG_WIDTH, BG_HEIGHT, BG_INTERVAL = 48, 9, 40


def title():
    # The camera rides on the rig; the two sky layers ride with it, far behind the landscapes. At
    # 40 units in front of the camera they fill windows up to four times as wide as high; no larger,
    # as every pixel of them is rasterised when the title opens.
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.5, -10],
              "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#8FD3FF"}],
              "children": [
                  sprite("Sky Behind", "title/sky_back.svg", position=(0, 0, 40), size=(200, 60), order=-20),
                  sprite("Sky Front", "title/sky_front.svg", position=(0, 1, 39), size=(200, 60), order=-19),
              ]}
    rig = {"name": "Rig", "children": [camera]}
    # Each landscape's x is 40 units in from its left edge (pivot x 40/48), so the view's right
    # edge reaches the next one while the current one still fills the view.
    bgs = {"name": "Backgrounds", "children": [
        sprite(f"bg{i}", f"title/bg_{k}.svg", position=(i * BG_INTERVAL, 0, 0), size=(BG_WIDTH, BG_HEIGHT),
               pivot=(BG_INTERVAL / BG_WIDTH, 0.5))
        for i, (k, _, _) in enumerate(BACKGROUNDS)]}

    def title_picture(name, big, small, active=False):
        return {"name": name, "active": active,
                "components": [{"type": "UIAnchor", "side": "Top", "offset": [0, -150]},
                               {"type": "UISprite", "picture": T + "title/plaque.svg", "size": [520, 195], "depth": 1}],
                "children": [label("Name", big, 92, "#E8483FFF", (0, 10, 0)),
                             label("Subtitle", small, 36, "#2E6FA8FF", (0, -56, 0))]}

    start = {"name": "StartButton",
             "components": [{"type": "UIAnchor", "side": "BottomRight", "offset": [-150, 150]},
                            {"type": "UISprite", "picture": T + "title/start_button.svg", "size": [200, 200], "depth": 3},
                            {"type": "UIHitArea", "size": [220, 220]},
                            {"type": "PulseScale", "from": [1, 1, 1], "to": [1.08, 1.08, 1], "duration": 0.6},
                            {"type": "buttonControl"}]}
    # The lead puts the back-key, rating and ad templates under this root.
    ui = {"name": "UI", "components": [{"type": "UIRoot"}],
          "children": [title_picture("TitleEnglish", "Skylift", "Dino Rescue"),
                       title_picture("TitleChinese", "天空救援队", "救救小恐龙"),
                       start,
                       # a hand tapping the start button until the child does
                       {"name": "StartGuide",
                        "components": [{"type": "UIAnchor", "side": "BottomRight", "offset": [-150, 150]}],
                        "children": [{"name": "Guide", "template": "dialogs/FingerGuideClick"}]},
                       # bottom left, clear of the start button
                       {"name": "Rate", "template": "dialogs/Rate",
                        "overrides": {":UIAnchor.side": "BottomLeft", ":UIAnchor.offset": [200, 60]}},
                       {"name": "AdButton", "template": "Ad/AdButton"}]}
    # the back key on the title leaves the game
    back = {"name": "BackKey", "template": "dialogs/QuitApp-Quit"}
    control = {"name": "Title", "components": [{
        "type": "titleControl", "moveSpeed": 1, "colorSpeed": 0.1, "moveTarget": ref("Rig"),
        "bgList": [ref(f"Backgrounds/bg{i}") for i in range(len(BACKGROUNDS))],
        "bgFrontColor": [f for _, f, _ in BACKGROUNDS], "bgBehindColor": [b for _, _, b in BACKGROUNDS],
        "frontRenderer": ref("Rig/Main Camera/Sky Front"), "behindRenderer": ref("Rig/Main Camera/Sky Behind"),
        "bgInterval": [BG_INTERVAL] * len(BACKGROUNDS),
        "chineseTitle": ref("UI/TitleChinese"), "englishTitle": ref("UI/TitleEnglish"), "deplayTime": 0.2}]}
    write("Scenes/title.json", {"objects": [rig, bgs, ui, control, back]})


# ---- home button template ------------------------------------------------------------------------
def home():
    write("Prefabs/menu/Home.json", {
        "name": "Home", "tag": "UI",
        "components": [{"type": "UIAnchor", "side": "TopLeft", "offset": [90, -90]},
                       {"type": "UIHitArea", "size": [150, 150]},
                       {"type": "Home", "_LockSprite": ref("Lock"), "_UnlockSprite": ref("Unlock"), "_NextLevel": "title"}],
        "children": [
            {"name": "Lock", "components": [{"type": "UISprite", "picture": T + "home/home_closed.svg", "size": [130, 130], "depth": 20}]},
            {"name": "Unlock", "components": [{"type": "UISprite", "picture": T + "home/home_open.svg", "size": [130, 130], "depth": 21}]},
        ]})


# ---- select -------------------------------------------------------------------------------------
KEEP_TYPES = {"SpriteRenderer", "SkeletonAnimation", "RotationTween"}
DROP_CHILDREN = {"Body", "Cannon", "Elec1", "Elec2", "Elec3", "LightParticleSystem", "Bubble", "Beam",
                 "savePosition", "ladderAll", "rope"}
SPACING = 4.2
FLOOR_Y = -2.0


def pictures_only(o):
    """A copy of a template object keeping only what draws (and spins)."""
    out = {"name": o["name"], "position": o.get("position", [0, 0, 0])}
    for k in ("rotation", "scale", "active"):
        if k in o:
            out[k] = o[k]
    comps = []
    for c in o.get("components", []):
        if c["type"] not in KEEP_TYPES:
            continue
        c = dict(c)
        if c["type"] == "SkeletonAnimation" and c.get("timeScale") == 0:
            c["timeScale"] = 1  # the rotors idle in the row
        comps.append(c)
    if comps:
        out["components"] = comps
    kids = [pictures_only(ch) for ch in o.get("children", []) if ch["name"] not in DROP_CHILDREN]
    if kids:
        out["children"] = kids
    return out


def row_copter(variant):
    with open(os.path.join(ASSETS, "Prefabs", f"helicopter-{variant}.json")) as f:
        t = json.load(f)
    box = next(c for c in t["components"] if c["type"] == "BoxCollider2D")
    o = pictures_only(t)
    o["name"] = t["name"]
    o["tag"] = "Player"
    o["position"] = [0, 0, 0]
    o["components"] = [{"type": "Rigidbody2D", "mass": 2, "gravityScale": 1, "freezeRotation": True},
                       {"type": "BoxCollider2D", "size": box["size"], "offset": box.get("offset", [0, 0])}]
    bottom = box.get("offset", [0, 0])[1] - box["size"][1] / 2
    return o, bottom


def select():
    slots = []
    for i, v in enumerate(VARIANTS):
        copter, bottom = row_copter(v)
        slot_y = FLOOR_Y - bottom + 0.05  # rests on the floor after a short drop
        slots.append({"name": f"Slot{i}", "position": [round(i * SPACING, 3), round(slot_y, 3), 0],
                      "children": [copter, sprite("Pad", "select/pad.svg", position=(0, round(FLOOR_Y - slot_y + 0.05, 3), 0),
                                                  size=(3, 0.8), order=-10)]})
    first_x, last_x = -6.5, 6.5
    end = (len(VARIANTS) - 1) * SPACING
    row = {"name": "Row", "position": [22, 0, 0], "children": [{"name": "Table", "children": slots}]}
    ui = {"name": "UI", "components": [{"type": "UIRoot"}],
          "children": [{"name": "Home", "template": "menu/Home"},
                       # a hand sliding sideways: the row can be dragged
                       {"name": "SlideGuide", "template": "dialogs/FingerGuideSlide"}]}
    write("Scenes/select.json", {"objects": [
        ortho_camera("#8FD3FF"),
        sprite("Ground", "select/ground.svg", position=(0, FLOOR_Y + 3.3, 0), size=(120, 7), pivot=(0.5, 1), order=-30),
        {"name": "Floor", "position": [0, FLOOR_Y - 0.5, 0], "components": [{"type": "BoxCollider2D", "size": [200, 1]}]},
        row,
        ui,
        {"name": "BackKey", "template": "dialogs/QuitApp-Title"},
        {"name": "Select", "components": [
            {"type": "GestureRecognizer"},
            {"type": "selectHelicopter", "leftPosition": [first_x, 0, 0], "rightPosition": [22, 0, 0],
             "moveObject": ref("Row"), "tableAll": ref("Row/Table"),
             "leftLimit": first_x + 3, "rightLimit": round(last_x - end - 3, 3),
             "leftReturn": first_x, "rightReturn": round(last_x - end, 3)}]},
    ]})


if __name__ == "__main__":
    splash()
    logo()
    title()
    home()
    select()
