#!/usr/bin/env python3
"""Writes the wind props' pictures (assets/Textures/wind/) and templates (assets/Prefabs/wind/):
the pinwheel on its stick and the windmill with its sail wheel.

Run from anywhere: python3 assets/Textures/wind/make_wind.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "thunder"))
from svgkit import ASSETS, INK, WHITE, Part, darker, ellipse, lighter, write_sprite

PREFABS = os.path.join(ASSETS, "Prefabs", "wind")


def prefab(name, data):
    os.makedirs(PREFABS, exist_ok=True)
    data = dict(data)
    data["name"] = name
    with open(os.path.join(PREFABS, name + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def sprite(path, size_pivot, order):
    w, h, px, py = size_pivot
    return {"type": "SpriteRenderer", "sprite": path, "size": [w, h], "pivot": [px, py], "sortingOrder": order}


def pinwheel():
    stick = Part().shape([(-0.07, 0), (0.07, 0), (0.07, 2.6), (-0.07, 2.6)], "#C98B4F", shadow=(1.0,))
    stick_sp = write_sprite(stick, "Textures/wind/pinwheel_stick.svg", "pinwheel: the stick, foot at y 0")
    wheel = Part()
    colours = ["#FF6F91", "#FFD34D", "#5EC8F2", "#7CCB4A"]
    for k in range(4):
        a = math.pi / 2 * k
        c, s = math.cos(a), math.sin(a)

        def r(x, y):
            return (c * x - s * y, s * x + c * y)

        # A folded paper blade: from the pin out to the tip, curling back to the pin.
        blade = [r(0, 0), r(1.0, 0.0), r(1.0, 0.95), r(0.78, 0.72), r(0.45, 0.4), r(0.12, 0.1)]
        wheel.shape(blade, colours[k])
        wheel.fill([r(0, 0), r(1.0, 0.0), r(0.6, 0.28)], darker(colours[k]))
    wheel.shape(ellipse(0, 0, 0.14, 0.14), WHITE)
    wheel_sp = write_sprite(wheel, "Textures/wind/pinwheel_wheel.svg", "pinwheel: the four blades round the pin")
    prefab("Pinwheel", {"components": [
        # Tall enough that a helicopter passing over the pinwheel's head still fans it.
        {"type": "BoxCollider2D", "isTrigger": True, "size": [2.4, 6], "offset": [0, 3.6]},
        {"type": "windScript", "rotate": {"ref": "Wheel"}}],
        "children": [{"name": "Stick", "components": [sprite("Textures/wind/pinwheel_stick.svg", stick_sp, -41)]},
                     {"name": "Wheel", "position": [0, 2.6, 0],
                      "components": [sprite("Textures/wind/pinwheel_wheel.svg", wheel_sp, -40),
                                     {"type": "RotationTween", "duration": 2}]}]})


def windmill():
    tower = Part()
    body = [(-1.3, 0), (1.3, 0), (0.85, 5.2), (-0.85, 5.2)]
    tower.shape(body, "#F3E3C3", shadow=(1.2, 0.0))
    tower.shape([(-1.1, 5.1), (1.1, 5.1), (0.0, 6.3)], "#E8743B", shadow=(5.5,))
    tower.shape([(-0.35, 0), (0.35, 0), (0.35, 1.0), (0, 1.25), (-0.35, 1.0)], "#9C6B3F")
    tower.shape(ellipse(0, 3.2, 0.32, 0.32), "#8FD3FF")
    tower.line([(-0.32, 3.2), (0.32, 3.2)]).line([(0, 2.88), (0, 3.52)])
    tower_sp = write_sprite(tower, "Textures/wind/windmill_tower.svg", "windmill: the tower, foot at y 0")
    wheel = Part()
    for k in range(4):
        a = math.pi / 2 * k + math.pi / 4
        c, s = math.cos(a), math.sin(a)

        def r(x, y):
            return (c * x - s * y, s * x + c * y)

        wheel.shape([r(0.2, -0.06), r(2.9, -0.06), r(2.9, 0.06), r(0.2, 0.06)], "#9C6B3F", outline=False)
        sail = [r(0.5, 0.08), r(2.9, 0.08), r(2.9, 0.75), r(0.5, 0.55)]
        wheel.shape(sail, WHITE, shadow=None)
        for t in (1.1, 1.7, 2.3):
            wheel.line([r(t, 0.08), r(t, 0.62 + (t - 0.5) * 0.05)], 0.03)
    wheel.shape(ellipse(0, 0, 0.3, 0.3), "#E8743B")
    wheel_sp = write_sprite(wheel, "Textures/wind/windmill_wheel.svg", "windmill: the sail wheel, hub at its origin")
    prefab("Windmill", {"components": [
        sprite("Textures/wind/windmill_tower.svg", tower_sp, -42),
        {"type": "windmill", "Wheels": {"ref": "Wheel"}, "Speed": 900, "AddTorqueTime": 0.5},
        {"type": "controlWindMill", "VRVisit": {"ref": ""}, "myTR": {"ref": ""}}],
        "children": [{"name": "Wheel", "layer": 23, "position": [0, 5.0, 0], "components": [
            sprite("Textures/wind/windmill_wheel.svg", wheel_sp, -39),
            # Its own hinge on the tower's top: the wheel turns about its hub. It lies on the debris
            # layer, which the helicopter flies through.
            {"type": "Rigidbody2D", "mass": 0.2, "gravityScale": 0, "angularDrag": 1},
            {"type": "CircleCollider2D", "radius": 2.9},
            {"type": "HingeJoint2D", "anchor": [0, 0], "autoConfigureConnectedAnchor": True}]}]})


if __name__ == "__main__":
    pinwheel()
    windmill()
    print("wind pictures and templates written")
