#!/usr/bin/env python3
"""Writes the ending's skeletons and the window's animator into assets/Animations/ending/: the
herald that blows its horn ("1blow", "2breathe") and the window whose shutters swing open on the
trigger "openWindow". Units are world units at scale 1, angles degrees."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "Animations", "ending"))
TEX = "Textures/ending/"
EASE = [0.42, 0, 0.58, 1]


def pic(name, x, y, w, h, rotation=0):
    return {"path": TEX + name, "x": x, "y": y, "rotation": rotation, "width": w, "height": h}


def keys(kind, *pts):
    out = []
    for i, p in enumerate(pts):
        t, *v = p
        k = {"time": t}
        if kind == "rotate":
            k["angle"] = v[0]
        else:
            k["x"], k["y"] = v
        if i < len(pts) - 1:
            k["curve"] = EASE
        out.append(k)
    return out


def herald():
    return {
        "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root", "length": 1.5},
            {"name": "head", "parent": "body", "y": 1.55, "length": 1.2},
            {"name": "horn", "parent": "head", "x": 0.3, "y": 0.12, "rotation": 12, "length": 1.7},
            {"name": "arm", "parent": "body", "x": 0.42, "y": 1.05, "rotation": 55, "length": 0.9},
            {"name": "note", "parent": "root", "x": 2.0, "y": 2.5},
        ],
        "slots": [
            {"name": "body", "bone": "body", "attachment": "body"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "cheeks", "bone": "head", "attachment": "cheeks"},
            {"name": "mouth", "bone": "head", "attachment": "mouth"},
            {"name": "horn", "bone": "horn", "attachment": "horn"},
            {"name": "arm", "bone": "arm", "attachment": "arm"},
            {"name": "note", "bone": "note"},
        ],
        "skins": {"default": {
            "body": {"body": pic("herald_body.svg", 0, 0.85, 1.7, 1.7)},
            "head": {"head": pic("herald_head.svg", 0, 0.65, 1.9, 1.9)},
            "cheeks": {"cheeks": pic("herald_cheeks.svg", 0, 0.3, 1.3, 0.52),
                       "cheeks_puff": pic("herald_cheeks_puff.svg", 0, 0.3, 1.45, 0.6)},
            "mouth": {"mouth": pic("herald_mouth.svg", 0.05, 0.08, 0.4, 0.3)},
            "horn": {"horn": pic("horn.svg", 0.85, 0, 1.8, 0.8)},
            "arm": {"arm": pic("herald_arm.svg", 0.42, 0, 1.0, 0.5)},
            "note": {"note": pic("note.svg", 0, 0, 0.5, 0.58)},
        }},
        "animations": {
            # One blast of the horn: the head tips back, the cheeks puff, the horn swells twice and a
            # note floats out.
            "1blow": {
                "duration": 1.2,
                "bones": {
                    "head": {"rotate": keys("rotate", (0, 0), (0.2, 8), (0.9, 8), (1.2, 0))},
                    "arm": {"rotate": keys("rotate", (0, 0), (0.2, 6), (0.9, 6), (1.2, 0))},
                    "horn": {"scale": keys("scale", (0, 1, 1), (0.3, 1.08, 1.18), (0.5, 1, 1), (0.7, 1.08, 1.18),
                                           (0.9, 1, 1))},
                    "body": {"scale": keys("scale", (0, 1, 1), (0.2, 1.05, 0.97), (1.0, 1.05, 0.97), (1.2, 1, 1))},
                    "note": {"translate": keys("translate", (0, 0, 0), (0.3, 0, 0), (1.1, 0.5, 0.9)),
                             "rotate": keys("rotate", (0, 0), (0.7, 15), (1.1, -10))},
                },
                "slots": {
                    "cheeks": {"attachment": [{"time": 0, "name": "cheeks"}, {"time": 0.15, "name": "cheeks_puff"},
                                              {"time": 1.0, "name": "cheeks"}]},
                    "mouth": {"attachment": [{"time": 0, "name": None}, {"time": 1.0, "name": "mouth"}]},
                    "note": {"attachment": [{"time": 0, "name": None}, {"time": 0.3, "name": "note"},
                                            {"time": 1.15, "name": None}],
                             "color": [{"time": 0.3, "color": [1, 1, 1, 1]}, {"time": 1.1, "color": [1, 1, 1, 0]}]},
                },
            },
            # Catching its breath between blasts and after.
            "2breathe": {
                "duration": 2,
                "bones": {
                    "body": {"scale": keys("scale", (0, 1, 1), (1, 1.02, 1.03), (2, 1, 1))},
                    "head": {"translate": keys("translate", (0, 0, 0), (1, 0, 0.05), (2, 0, 0)),
                             "rotate": keys("rotate", (0, 0), (1, -3), (2, 0))},
                    "arm": {"rotate": keys("rotate", (0, 0), (1, -4), (2, 0))},
                },
            },
        },
    }


def window():
    # Shutters hinged on the window's outer edges (the window is 4.8 x 3.2 units, its origin at the
    # middle of the sill); opening swings each one out and flat against the wall.
    return {
        "bones": [
            {"name": "root"},
            {"name": "left", "parent": "root", "x": -2.4},
            {"name": "right", "parent": "root", "x": 2.4},
        ],
        "slots": [
            {"name": "left", "bone": "left", "attachment": "left"},
            {"name": "right", "bone": "right", "attachment": "right"},
        ],
        "skins": {"default": {
            "left": {"left": pic("shutter_left.svg", 1.2, 1.6, 2.4, 3.2)},
            "right": {"right": pic("shutter_right.svg", -1.2, 1.6, 2.4, 3.2)},
        }},
        "animations": {
            "closed": {"duration": 1, "bones": {
                "left": {"scale": [{"time": 0, "x": 1, "y": 1}]},
                "right": {"scale": [{"time": 0, "x": 1, "y": 1}]},
            }},
            "open": {"duration": 0.7, "bones": {
                "left": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": [0.3, 0, 0.2, 1.4]},
                                   {"time": 0.7, "x": -0.32, "y": 1}]},
                "right": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": [0.3, 0, 0.2, 1.4]},
                                    {"time": 0.7, "x": -0.32, "y": 1}]},
            }},
        },
    }


def window_controller():
    return {
        "parameters": [{"name": "openWindow", "type": "trigger"}],
        "defaultState": "closed",
        "states": [
            {"name": "closed", "skeleton": {"animation": "closed", "loop": True}},
            {"name": "open", "skeleton": {"animation": "open", "loop": False}},
        ],
        "transitions": [{"from": "closed", "to": "open", "conditions": [{"parameter": "openWindow"}], "duration": 0}],
    }


def burst_controller():
    # A firework burst that pops open when it is switched on, then twinkles.
    return {
        "parameters": [],
        "defaultState": "pop",
        "states": [
            {"name": "pop", "transform": {"loop": False, "length": 0.5, "scale": [
                {"time": 0, "value": [0.15, 0.15, 1]}, {"time": 0.3, "value": [1.15, 1.15, 1]},
                {"time": 0.5, "value": [1, 1, 1]}]}},
            {"name": "twinkle", "transform": {"loop": True, "length": 1.2,
                                              "scale": [{"time": 0, "value": [1, 1, 1]},
                                                        {"time": 0.6, "value": [0.92, 0.92, 1]},
                                                        {"time": 1.2, "value": [1, 1, 1]}],
                                              "rotation": [{"time": 0, "value": [0, 0, 0]},
                                                           {"time": 0.6, "value": [0, 0, 8]},
                                                           {"time": 1.2, "value": [0, 0, 0]}]}},
        ],
        "transitions": [{"from": "pop", "to": "twinkle", "exitTime": 1, "duration": 0.1}],
    }


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, data in (("herald.json", herald()), ("window.json", window()),
                       ("window_controller.json", window_controller()),
                       ("burst_controller.json", burst_controller())):
        with open(os.path.join(OUT, name), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
