#!/usr/bin/env python3
"""Writes the dialogs' pictures (assets/Textures/dialogs/*.svg), the rating character's skeleton
(assets/Animations/dialogs/rate_character.json) and the number lock's animator
(assets/Animations/dialogs/numlock_controller.json).

Run from anywhere: python3 assets/Textures/dialogs/make_dialogs.py

Words are never drawn here (the rasteriser draws no <text>): the dialogs put them on with text
labels, so each language is a label of its own. The rating character is drawn in UI units (it
stands about 340 units tall, sign raised over its head on a 1024-unit-wide screen), with its feet on y = 0.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", ".."))
INK = "#3A2E3F"


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / n)
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def star(cx, cy, r, line):
    return ('<polygon points="%s" fill="#FFD43B" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
            '<polygon points="%s" fill="#FFE98A"/>'
            % (star_points(cx, cy, r, r * 0.48), INK, line, star_points(cx - r * 0.12, cy - r * 0.12, r * 0.45, r * 0.22)))


def rounded(x, y, w, h, r, fill, line, extra=""):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="%g" %s/>'
            % (x, y, w, h, r, fill, INK, line, extra))


def circle_button(fill, shade, icon):
    # 200 x 200: a round button with a soft lower shadow and a white icon.
    return svg(200, 200,
               '<circle cx="100" cy="104" r="92" fill="%s"/>'
               '<circle cx="100" cy="96" r="88" fill="%s" stroke="%s" stroke-width="7"/>'
               '<ellipse cx="80" cy="58" rx="40" ry="20" fill="#FFFFFF" opacity="0.35"/>%s'
               % (shade, fill, INK, icon))


def main():
    # ---- boards and buttons -------------------------------------------------------------------
    write("board.svg", svg(600, 420,
          rounded(10, 18, 580, 392, 48, "#E9D9B8", 0, 'stroke="none"') +
          rounded(10, 10, 580, 392, 48, "#FFF7E6", 10) +
          rounded(34, 34, 532, 344, 30, "none", 4, 'stroke-dasharray="2 14" stroke-linecap="round" opacity="0.35"')))
    write("close.svg", circle_button("#FF6B5E", "#C9463C",
          '<path d="M66 62 L134 130 M134 62 L66 130" stroke="#FFFFFF" stroke-width="24" stroke-linecap="round"/>'))
    write("play.svg", circle_button("#7CCB4A", "#4E9A2C",
          '<path d="M78 56 L146 96 L78 136 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="14" stroke-linejoin="round"/>'))
    write("home.svg", circle_button("#FF9F43", "#C9741F",
          '<path d="M100 46 L152 92 L140 92 L140 144 L60 144 L60 92 L48 92 Z" fill="#FFFFFF" stroke="#FFFFFF" '
          'stroke-width="10" stroke-linejoin="round"/><rect x="88" y="108" width="24" height="36" rx="6" fill="#FF9F43"/>'))
    write("answer.svg", svg(200, 200,
          rounded(8, 16, 184, 176, 40, "#1B6FA8", 0, 'stroke="none"') +
          rounded(8, 8, 184, 176, 40, "#5EC8F2", 7) +
          '<ellipse cx="72" cy="46" rx="42" ry="16" fill="#FFFFFF" opacity="0.35"/>'))
    write("question.svg", svg(200, 200,
          '<circle cx="100" cy="100" r="90" fill="#FFE14D" stroke="%s" stroke-width="7" stroke-dasharray="18 12"/>' % INK))
    write("star.svg", svg(200, 200, star(100, 106, 90, 7)))
    write("pill_green.svg", svg(320, 120,
          rounded(6, 14, 308, 100, 50, "#4E9A2C", 0, 'stroke="none"') + rounded(6, 6, 308, 100, 50, "#7CCB4A", 6)))
    write("pill_grey.svg", svg(320, 120,
          rounded(6, 14, 308, 100, 50, "#8A8290", 0, 'stroke="none"') + rounded(6, 6, 308, 100, 50, "#C9C3CE", 6)))
    # Store badges: our own plain marks in each store's colour, not anybody's logo.
    write("badge_google.svg", svg(160, 160, rounded(8, 8, 144, 144, 34, "#34A853", 6) +
          '<path d="M62 46 L114 80 L62 114 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="10" stroke-linejoin="round"/>'))
    write("badge_amazon.svg", svg(160, 160, rounded(8, 8, 144, 144, 34, "#FF9900", 6) +
          '<path d="M42 86 Q80 118 118 86" fill="none" stroke="#FFFFFF" stroke-width="14" stroke-linecap="round"/>'
          '<path d="M104 78 L122 84 L114 102" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'))
    petals = "".join('<ellipse cx="80" cy="56" rx="14" ry="26" fill="#FFFFFF" transform="rotate(%d 80 80)"/>' % a
                     for a in range(0, 360, 60))
    write("badge_huawei.svg", svg(160, 160, rounded(8, 8, 144, 144, 34, "#E8384F", 6) + petals +
          '<circle cx="80" cy="80" r="12" fill="#E8384F"/>'))
    write("mask.svg", svg(8, 8, '<rect width="8" height="8" fill="#3A2E3F" opacity="0.55"/>'))

    # ---- finger guides and the guide button ---------------------------------------------------
    write("hand.svg", svg(160, 220,
          '<path d="M62 24 Q62 8 78 8 Q94 8 94 24 L94 92 Q104 84 116 90 Q126 96 124 108 Q136 102 146 112 '
          'Q152 120 148 134 L140 176 Q134 208 100 212 L70 212 Q38 210 28 178 L14 126 Q10 110 24 106 '
          'Q38 102 46 118 L62 140 Z" fill="#FFE0C2" stroke="%s" stroke-width="7" stroke-linejoin="round"/>'
          '<path d="M94 92 L94 130 M120 106 L120 136" stroke="%s" stroke-width="5" stroke-linecap="round" opacity="0.5"/>'
          '<ellipse cx="78" cy="26" rx="9" ry="11" fill="#FFFFFF" opacity="0.7"/>' % (INK, INK)))
    write("touch_point.svg", svg(120, 120, '<circle cx="60" cy="60" r="50" fill="#FFFFFF" opacity="0.9"/>'
                                           '<circle cx="60" cy="60" r="28" fill="#FFE14D"/>'))
    write("ring.svg", svg(200, 200, '<circle cx="100" cy="100" r="88" fill="none" stroke="#FFFFFF" stroke-width="12"/>'))
    write("guide_button.svg", circle_button("#FFE14D", "#D9B400",
          '<path d="M58 96 L132 96 M104 66 L136 96 L104 126" fill="none" stroke="#3A2E3F" stroke-width="20" '
          'stroke-linecap="round" stroke-linejoin="round"/>'))

    # ---- the rating character: a round little green dinosaur holding up a sign of stars ----------
    G, GS, BELLY = "#7CCB4A", "#5FAE3A", "#F3F0C8"
    write("rate_body.svg", svg(160, 150,
          '<path d="M20 120 Q4 118 6 100 Q10 86 30 92" fill="%s" stroke="%s" stroke-width="6"/>'  # tail
          '<ellipse cx="84" cy="84" rx="62" ry="58" fill="%s" stroke="%s" stroke-width="6"/>'
          '<ellipse cx="96" cy="94" rx="34" ry="38" fill="%s"/>'
          '<ellipse cx="56" cy="138" rx="22" ry="10" fill="%s" stroke="%s" stroke-width="6"/>'
          '<ellipse cx="112" cy="138" rx="22" ry="10" fill="%s" stroke="%s" stroke-width="6"/>'
          % (GS, INK, G, INK, BELLY, GS, INK, GS, INK)))
    write("rate_head.svg", svg(150, 120,
          '<path d="M40 22 L48 4 L58 20 L68 2 L78 20 L90 6 L96 24" fill="#FF9F43" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          '<ellipse cx="74" cy="66" rx="66" ry="48" fill="%s" stroke="%s" stroke-width="6"/>'
          '<ellipse cx="112" cy="82" rx="14" ry="9" fill="#FF9FB0" opacity="0.8"/>'
          '<ellipse cx="34" cy="82" rx="14" ry="9" fill="#FF9FB0" opacity="0.8"/>'
          '<path d="M56 90 Q74 106 94 90" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
          % (INK, G, INK, INK)))
    write("rate_eyes_open.svg", svg(90, 40,
          '<circle cx="20" cy="20" r="15" fill="#FFFFFF" stroke="%s" stroke-width="4"/><circle cx="23" cy="22" r="8" fill="%s"/>'
          '<circle cx="70" cy="20" r="15" fill="#FFFFFF" stroke="%s" stroke-width="4"/><circle cx="73" cy="22" r="8" fill="%s"/>'
          '<circle cx="25" cy="18" r="3" fill="#FFFFFF"/><circle cx="75" cy="18" r="3" fill="#FFFFFF"/>'
          % (INK, INK, INK, INK)))
    write("rate_eyes_shut.svg", svg(90, 40,
          '<path d="M6 18 Q20 32 34 18 M56 18 Q70 32 84 18" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % INK))
    write("rate_arm.svg", svg(80, 34, '<rect x="4" y="4" width="72" height="26" rx="13" fill="%s" stroke="%s" stroke-width="5"/>' % (G, INK)))
    stars = "".join(star(34 + i * 38, 50, 17, 3) for i in range(5))
    write("rate_sign.svg", svg(220, 170,
          '<rect x="100" y="84" width="20" height="84" rx="6" fill="#B07A45" stroke="%s" stroke-width="5"/>' % INK +
          rounded(6, 10, 208, 84, 18, "#F3D48B", 6) + stars))

    skeleton = {
        "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root", "x": 0, "y": 0},
            {"name": "head", "parent": "body", "x": 6, "y": 150, "length": 60},
            {"name": "arm", "parent": "body", "x": 40, "y": 100, "rotation": 70, "length": 60},
            {"name": "sign", "parent": "arm", "x": 60, "y": 0, "rotation": -70},
        ],
        "slots": [
            {"name": "sign", "bone": "sign", "attachment": "sign"},
            {"name": "body", "bone": "body", "attachment": "body"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "eyes", "bone": "head", "attachment": "eyes_open"},
            {"name": "arm", "bone": "arm", "attachment": "arm"},
        ],
        "skins": {"default": {
            "body": {"body": {"path": "Textures/dialogs/rate_body.svg", "x": -10, "y": 70, "width": 160, "height": 150}},
            "head": {"head": {"path": "Textures/dialogs/rate_head.svg", "x": 0, "y": 40, "width": 150, "height": 120}},
            "eyes": {"eyes_open": {"path": "Textures/dialogs/rate_eyes_open.svg", "x": 4, "y": 52, "width": 90, "height": 40},
                     "eyes_shut": {"path": "Textures/dialogs/rate_eyes_shut.svg", "x": 4, "y": 52, "width": 90, "height": 40}},
            "arm": {"arm": {"path": "Textures/dialogs/rate_arm.svg", "x": 32, "y": 0, "width": 80, "height": 34}},
            "sign": {"sign": {"path": "Textures/dialogs/rate_sign.svg", "x": 0, "y": 110, "width": 220, "height": 170}},
        }},
        "animations": {},
    }
    ease = [0.42, 0, 0.58, 1]

    def hold(length, blink):
        a = {"duration": length, "bones": {
            "arm": {"rotate": [{"time": 0, "angle": 0, "curve": ease}, {"time": length / 2, "angle": 6, "curve": ease},
                               {"time": length, "angle": 0}]},
            "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": ease}, {"time": length / 2, "x": 1.02, "y": 0.97, "curve": ease},
                               {"time": length, "x": 1, "y": 1}]}}}
        if blink:
            a["slots"] = {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": length * 0.45, "name": "eyes_shut"},
                                                  {"time": length * 0.55, "name": "eyes_open"}]}}
        return a

    def shake(length, blink):
        a = {"duration": length, "bones": {
            "head": {"rotate": [{"time": 0, "angle": 0}, {"time": length * 0.2, "angle": 14}, {"time": length * 0.45, "angle": -14},
                                {"time": length * 0.7, "angle": 10}, {"time": length, "angle": 0}]},
            "sign": {"rotate": [{"time": 0, "angle": 0}, {"time": length * 0.3, "angle": -8}, {"time": length * 0.6, "angle": 8},
                                {"time": length, "angle": 0}]}}}
        if blink:
            a["slots"] = {"eyes": {"attachment": [{"time": 0, "name": "eyes_open"}, {"time": length * 0.3, "name": "eyes_shut"},
                                                  {"time": length * 0.42, "name": "eyes_open"}, {"time": length * 0.7, "name": "eyes_shut"},
                                                  {"time": length * 0.82, "name": "eyes_open"}]}}
        return a

    skeleton["animations"] = {
        # Pops up from below and settles.
        "chuxian": {"duration": 0.6, "bones": {"root": {
            "translate": [{"time": 0, "x": 0, "y": -120, "curve": [0.2, 0.8, 0.4, 1]}, {"time": 0.4, "x": 0, "y": 10},
                          {"time": 0.6, "x": 0, "y": 0}],
            "scale": [{"time": 0, "x": 0.2, "y": 0.2, "curve": [0.2, 0.8, 0.4, 1]}, {"time": 0.4, "x": 1.08, "y": 1.08},
                      {"time": 0.6, "x": 1, "y": 1}]}}},
        "xipaizi": hold(1.6, False),
        "xipaizizayan": hold(1.6, True),
        "yaotouhuangnao": shake(1.2, False),
        "yaotouhuangnaozayan": shake(1.2, True),
    }
    with open(os.path.join(ASSETS, "Animations", "dialogs", "rate_character.json"), "w") as f:
        json.dump(skeleton, f, indent=1)
        f.write("\n")

    # The number lock's shake: a quick side-to-side of the whole dialog after a wrong answer.
    shake_keys = [{"time": 0, "value": [0, 0]}, {"time": 0.06, "value": [-26, 0]}, {"time": 0.14, "value": [24, 0]},
                  {"time": 0.22, "value": [-18, 0]}, {"time": 0.3, "value": [12, 0]}, {"time": 0.38, "value": [-6, 0]},
                  {"time": 0.45, "value": [0, 0]}]
    controller = {
        "parameters": [],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle"},
            {"name": "Shake", "transform": {"loop": False, "length": 0.45, "position": shake_keys}},
        ],
        "transitions": [],
    }
    with open(os.path.join(ASSETS, "Animations", "dialogs", "numlock_controller.json"), "w") as f:
        json.dump(controller, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
