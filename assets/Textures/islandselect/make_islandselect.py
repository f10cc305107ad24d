#!/usr/bin/env python3
"""The island select's pictures, the six island buttons' skeletons and the scene "selectmap".

Writes, beside this file: the sea behind the islands (sea.svg), one island picture set per theme
(island<k>_*.svg), the star shown for a best result (star.svg) and the island buttons' skeletons
(island<k>.json, resource path "Textures/islandselect/island<k>", beside the pictures they draw);
and assets/Scenes/selectmap.json. Run it again after changing anything here:

    python3 assets/Textures/islandselect/make_islandselect.py

Picture units: 100 SVG pixels = one world unit. Each island is drawn about 6.4 units wide, so a
three-year-old's finger finds it at any window size; the dinosaur stands on its top (the "top" bone).
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(os.path.dirname(HERE))
RES = "Textures/islandselect/"

INK = "#3A2E3F"
LINE = 9  # outline, about 3 % of an island's height in pixels

# island number -> theme, dinosaur, level
ISLANDS = [
    (1, "sea", "fujielong", "ex1"),
    (2, "storm", "bawanglong", "ex2"),
    (3, "snow", "jialong", "ex3"),
    (4, "fire", "jianlong", "ex4"),
    (5, "land", "zhongtoulong", "ex5"),
    (6, "sky", "xunmenglong", "ex6"),
]

# cliff base, cliff shade, cap base, cap shade
THEMES = {
    "sea": ("#F3D48B", "#E0B96A", "#7CCB4A", "#62B03A"),
    "storm": ("#9A8F86", "#837870", "#6DB844", "#559A33"),
    "snow": ("#BFEFFF", "#9FD8EE", "#FFFFFF", "#E2F3FB"),
    "fire": ("#7A6D66", "#5F5450", "#9A8F86", "#837870"),
    "land": ("#C98E5A", "#A9723F", "#7CCB4A", "#62B03A"),
    "sky": ("#FFFFFF", "#DCEBF7", "#FFFFFF", "#EEF6FC"),
}


# ---------------------------------------------------------------------------------------------
# SVG helpers (pixel space, y down)

def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d">\n' % (w, h, w, h)
            + "\n".join(body) + "\n</svg>\n")


def path(d, fill, stroke=True, width=LINE, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"' % (INK, width)
    return s + extra + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=True, width=LINE, extra=""):
    s = '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"' % (cx, cy, rx, ry, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (INK, width)
    return s + extra + "/>"


def circle(cx, cy, r, fill, stroke=True, width=LINE, extra=""):
    return ellipse(cx, cy, r, r, fill, stroke, width, extra)


def poly(points, fill, stroke=True, width=LINE):
    d = "M" + " L".join("%g,%g" % p for p in points) + " Z"
    return path(d, fill, stroke, width)


def write(name, text):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(text)


# ---------------------------------------------------------------------------------------------
# Pictures

W, H = 660, 330  # an island body: 6.6 x 3.3 units


def body_outline():
    """The island's outline: a gentle dome on top, round sides, a flat-ish bottom at the waterline."""
    return ("M30,150 C40,90 170,48 330,48 C490,48 620,90 630,150 "
            "C640,215 600,280 520,300 C420,322 240,322 140,300 C60,280 20,215 30,150 Z")


def cap_outline():
    """The top layer (grass, snow, ash): the dome, then a wavy lower edge."""
    return ("M30,150 C40,90 170,48 330,48 C490,48 620,90 630,150 "
            "C600,170 570,150 540,168 C505,188 470,160 430,178 C390,196 350,168 310,184 "
            "C270,200 230,170 190,186 C150,202 110,168 75,182 C55,190 38,176 30,150 Z")


def island_body(theme):
    cliff, cliffShade, cap, capShade = THEMES[theme]
    out = []
    if theme == "sky":
        # a cloud to stand on: puffs along the bottom, the dome on top
        d = ("M40,170 C20,120 90,80 150,92 C190,50 280,40 330,48 C400,40 480,55 510,92 "
             "C580,80 650,130 620,180 C660,230 600,290 530,270 C490,310 400,312 350,288 "
             "C300,318 200,314 160,280 C90,300 20,250 40,170 Z")
        out.append(path(d, cliff))
        out.append(path("M70,230 C120,262 200,270 250,262 C300,292 400,290 440,262 C500,276 570,262 600,220 "
                        "C600,262 560,284 530,270 C490,310 400,312 350,288 C300,318 200,314 160,280 C110,292 70,268 70,230 Z",
                        cliffShade, stroke=False))
        out.append(path(d, "none"))
        return out
    out.append(path(body_outline(), cliff))
    # the cliff's shadow side, and a few stones or lines that say what it is made of
    out.append(path("M40,205 C80,265 160,296 330,300 C500,296 580,265 620,205 C630,250 590,290 520,300 "
                    "C420,322 240,322 140,300 C70,285 40,250 40,205 Z", cliffShade, stroke=False))
    if theme in ("storm", "fire"):
        for (x, y, rx, ry) in [(150, 240, 34, 18), (300, 262, 40, 20), (470, 236, 36, 18), (560, 200, 22, 12)]:
            out.append(ellipse(x, y, rx, ry, cliffShade, width=6))
    elif theme == "snow":
        for (x1, y1, x2, y2) in [(120, 220, 170, 250), (300, 230, 350, 270), (470, 215, 520, 245)]:
            out.append(path("M%d,%d L%d,%d" % (x1, y1, x2, y2), "none", width=6))
    elif theme == "land":
        for (x, y) in [(140, 235), (260, 265), (400, 250), (530, 222)]:
            out.append(circle(x, y, 12, cliffShade, width=5))
    else:  # sea: sand with shells
        for (x, y) in [(150, 240), (420, 262), (540, 220)]:
            out.append(path("M%d,%d c0,-22 36,-22 36,0 Z" % (x, y), "#FFB3C7", width=5))
    out.append(path(cap_outline(), cap))
    out.append(path("M60,120 C120,80 220,60 330,60 C300,74 200,90 120,130 C95,142 70,140 60,120 Z",
                    "#FFFFFF" if theme == "snow" else capShade, stroke=False, extra=' opacity="0.55"'))
    if theme == "fire":
        # glowing cracks in the ash
        for d in ["M120,150 L150,170 L140,190", "M420,160 L450,150 L470,172", "M540,140 L560,160"]:
            out.append(path(d, "none", width=11))
            out.append('<path d="%s" fill="none" stroke="#FF7A2E" stroke-width="6" stroke-linecap="round"/>' % d)
    if theme == "land":
        for (x, y, c) in [(110, 125, "#FF8FC0"), (520, 120, "#FFE14D"), (560, 145, "#FF8FC0")]:
            for a in range(5):
                ang = a * 2 * math.pi / 5
                out.append(circle(x + 11 * math.cos(ang), y + 11 * math.sin(ang), 8, c, width=3))
            out.append(circle(x, y, 7, "#FFE14D", width=3))
    out.append(path(body_outline() if theme != "sky" else "", "none"))
    return out


def foam(theme):
    """Under the island: white foam where it meets the sea, or for the cloud its shadow on the water."""
    if theme == "sky":
        return svg(600, 90, [ellipse(300, 45, 280, 34, "#1B6FA8", stroke=False, extra=' opacity="0.45"')])
    return svg(700, 110, [
        ellipse(350, 55, 335, 45, "#D9F2FF", stroke=False),
        ellipse(350, 50, 300, 32, "#FFFFFF", stroke=False),
        path("M40,58 C90,78 160,40 220,62 C280,84 340,40 400,62 C460,84 540,40 600,62 C630,72 650,60 660,56",
             "none", width=6),
    ])


def deco(theme):
    """The island's own thing, which sways with the island's idle: (file body, size px, bone place)."""
    if theme == "sea":  # a palm tree, its foot at the bottom centre
        body = [path("M140,330 C150,250 150,170 170,100", "none", width=40),
                '<path d="M140,330 C150,250 150,170 170,100" fill="none" stroke="#B07A4A" stroke-width="24" stroke-linecap="round"/>']
        for (dx, dy, c1x, c1y) in [(-120, 40, -60, -40), (120, 50, 60, -40), (-90, -40, -50, -70), (100, -30, 50, -80)]:
            body.append(path("M170,100 Q%d,%d %d,%d Q%d,%d 170,100 Z" % (170 + c1x, 100 + c1y, 170 + dx, 100 + dy,
                                                                       170 + c1x * 0.3, 100 + c1y * 0.3 + 40),
                             "#7CCB4A", width=7))
        body += [circle(160, 118, 14, "#9B6A3A", width=5), circle(182, 122, 14, "#9B6A3A", width=5)]
        return body, (300, 340)
    if theme == "storm":  # a little windmill
        body = [poly([(110, 330), (130, 120), (170, 120), (190, 330)], "#FFFFFF"),
                poly([(120, 330), (135, 200), (165, 200), (180, 330)], "#E6E6EE", stroke=False),
                poly([(110, 330), (130, 120), (170, 120), (190, 330)], "none")]
        for a in range(4):
            ang = a * math.pi / 2 + 0.4
            x, y = 150 + 110 * math.cos(ang), 120 + 110 * math.sin(ang)
            nx, ny = -math.sin(ang) * 22, math.cos(ang) * 22
            body.append(poly([(150, 120), (x + nx, y + ny), (x - nx, y - ny)], "#FF7A2E", width=7))
        body.append(circle(150, 120, 16, "#FFE14D", width=6))
        return body, (300, 340)
    if theme == "snow":  # two snowy pines
        body = []
        for (x, s) in [(100, 1.0), (200, 0.75)]:
            top = 330 - 280 * s
            body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#9B6A3A" stroke="%s" stroke-width="6"/>'
                        % (x - 12 * s, 330 - 50 * s, 24 * s, 50 * s, INK))
            for k in range(3):
                y0 = 330 - 50 * s - k * 70 * s
                w = (90 - k * 22) * s
                body.append(poly([(x - w, y0), (x + w, y0), (x, y0 - 120 * s)], "#4FA862", width=7))
                body.append(poly([(x - w * 0.45, y0 - 66 * s), (x + w * 0.45, y0 - 66 * s), (x, y0 - 120 * s)],
                                 "#FFFFFF", width=5))
            body.append(circle(x, top + 4, 8 * s + 4, "#FFFFFF", width=4))
        return body, (300, 340)
    if theme == "fire":  # a small volcano with lava at its mouth
        body = [poly([(20, 330), (120, 110), (200, 110), (290, 330)], "#6E625C"),
                poly([(150, 330), (175, 110), (200, 110), (290, 330)], "#574D48", stroke=False),
                poly([(20, 330), (120, 110), (200, 110), (290, 330)], "none"),
                path("M118,112 C130,150 145,130 152,170 C160,135 175,160 182,125 C190,140 198,120 202,112 Z", "#FF7A2E", width=6),
                ellipse(160, 110, 44, 14, "#FFB03B", width=6)]
        return body, (310, 340)
    if theme == "land":  # a round tree
        body = ['<path d="M150,330 L150,170" fill="none" stroke="%s" stroke-width="38" stroke-linecap="round"/>' % INK,
                '<path d="M150,330 L150,170" fill="none" stroke="#A9723F" stroke-width="24" stroke-linecap="round"/>',
                circle(150, 130, 110, "#5EA835"),
                circle(120, 100, 50, "#7CCB4A", stroke=False),
                circle(110, 160, 14, "#FF5E5E", width=5), circle(190, 110, 14, "#FF5E5E", width=5),
                circle(170, 180, 14, "#FF5E5E", width=5)]
        return body, (300, 340)
    # sky: a rainbow behind the cloud
    body = []
    for k, c in enumerate(["#FF6B6B", "#FFB03B", "#FFE14D", "#7CCB4A", "#5AA8F0", "#A77BD9"]):
        r = 280 - k * 30
        body.append('<path d="M%g,330 A%g,%g 0 0 1 %g,330" fill="none" stroke="%s" stroke-width="32"/>'
                    % (300 - r, r, r, 300 + r, c))
    body.append('<path d="M%g,330 A%g,%g 0 0 1 %g,330" fill="none" stroke="%s" stroke-width="6"/>' % (4, 296, 296, 596, INK))
    body.append('<path d="M%g,330 A%g,%g 0 0 1 %g,330" fill="none" stroke="%s" stroke-width="6"/>' % (136, 164, 164, 464, INK))
    return body, (600, 340)


def deco2(theme):
    """A second, smaller thing on the other side, or above (a storm cloud, a snowman, smoke)."""
    if theme == "storm":  # a grumpy cloud with a bolt
        body = [path("M40,120 C10,80 60,40 100,60 C120,20 200,20 215,60 C260,40 300,90 270,120 Z", "#7D7F9A"),
                poly([(130, 118), (100, 190), (135, 185), (115, 250), (175, 160), (140, 165), (160, 118)], "#FFE14D", width=6)]
        return body, (310, 260)
    if theme == "snow":  # a snowman
        body = [circle(110, 250, 70, "#FFFFFF"), circle(110, 140, 50, "#FFFFFF"),
                circle(95, 130, 7, INK, stroke=False), circle(125, 130, 7, INK, stroke=False),
                poly([(110, 145), (150, 155), (110, 160)], "#FF7A2E", width=4),
                poly([(70, 100), (150, 100), (140, 70), (80, 70)], "#3A2E3F", width=4),
                circle(110, 230, 8, INK, stroke=False), circle(110, 262, 8, INK, stroke=False)]
        return body, (220, 330)
    if theme == "fire":  # a puff of smoke
        body = [circle(80, 170, 50, "#D8D2CE", width=7), circle(140, 120, 60, "#E8E4E1", width=7),
                circle(200, 70, 45, "#F2EFED", width=7)]
        return body, (260, 230)
    if theme == "sea":  # a little crab
        body = [ellipse(110, 110, 70, 45, "#FF6B6B"),
                path("M50,110 L20,60 M170,110 L200,60", "none", width=10),
                circle(20, 55, 18, "#FF6B6B", width=6), circle(200, 55, 18, "#FF6B6B", width=6),
                circle(90, 100, 9, INK, stroke=False), circle(130, 100, 9, INK, stroke=False),
                path("M90,125 Q110,140 130,125", "none", width=6)]
        return body, (220, 170)
    if theme == "land":  # a mushroom
        body = [path("M85,200 L85,120 L135,120 L135,200 Z", "#FFF3C4"),
                path("M30,125 C30,40 190,40 190,125 Z", "#FF6B6B"),
                circle(80, 85, 13, "#FFFFFF", width=4), circle(140, 80, 11, "#FFFFFF", width=4)]
        return body, (220, 210)
    # sky: a small cloud puff
    body = [path("M30,110 C0,70 50,30 90,50 C110,10 190,10 205,50 C250,30 290,80 260,110 Z", "#FFFFFF")]
    return body, (300, 130)


def star():
    pts = []
    for k in range(10):
        r = 46 if k % 2 == 0 else 20
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((50 + r * math.cos(a), 53 + r * math.sin(a)))
    inner = [(50 + (p[0] - 50) * 0.55, 48 + (p[1] - 53) * 0.55) for p in pts]
    return svg(100, 100, [poly(pts, "#FFC93C", width=6), poly(inner, "#FFE27A", stroke=False)])


def sea():
    """The sea behind the islands: light towards the top, wave marks all over, no horizon, so it can be
    cut at any window shape (it is scaled to cover the view, keeping these proportions)."""
    w, h = 2000, 1250
    body = []
    top, bottom = (0x5E, 0xC0, 0xEC), (0x1B, 0x6F, 0xA8)
    n = 25
    for k in range(n):
        t = k / (n - 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        body.append('<rect x="0" y="%g" width="%d" height="%g" fill="#%02X%02X%02X"/>' % (k * h / n - 1, w, h / n + 2, *c))
    for row in range(9):
        for col in range(11):
            x = col * 190 + (95 if row % 2 else 0) + 20
            y = 70 + row * 135
            body.append('<path d="M%g,%g q22,-18 44,0 q22,18 44,0" fill="none" stroke="#D9F2FF" stroke-width="9" '
                        'stroke-linecap="round" opacity="0.55"/>' % (x, y))
    return svg(w, h, body)


# ---------------------------------------------------------------------------------------------
# Island button skeletons

def r3(v):
    return round(v, 3)


def skeleton(k, theme):
    """Bones: root (the whole island; the press squashes it), body (bobs a little), top (where the
    dinosaur stands, riding the bob), deco and deco2 (sway). Pictures are placed in their bone's space."""
    (deco_w, deco_h) = deco(theme)[1]
    (d2_w, d2_h) = deco2(theme)[1]
    # places in the island button's space, world units (the body picture spans y -2.0 .. 1.3)
    body_c = (0.0, -0.35)
    top_y = 1.3 - 0.48 - 0.05  # the dome's highest point, a little into the cap
    deco_at = {"sea": (-2.0, 0.62), "storm": (2.0, 0.62), "snow": (-1.9, 0.6), "fire": (2.0, 0.6),
               "land": (-2.0, 0.62), "sky": (0.0, 0.3)}[theme]
    deco2_at = {"sea": (2.25, 0.55), "storm": (-2.0, 2.7), "snow": (2.1, 0.55), "fire": (2.3, 3.6),
                "land": (2.2, 0.55), "sky": (2.4, 2.6)}[theme]
    bones = [
        {"name": "root"},
        {"name": "body", "parent": "root"},
        {"name": "top", "parent": "body", "y": r3(top_y)},
        {"name": "deco", "parent": "body", "x": deco_at[0], "y": deco_at[1]},
        {"name": "deco2", "parent": "body", "x": deco2_at[0], "y": deco2_at[1]},
    ]
    floating = theme == "sky" or deco2_at[1] > 2  # clouds and smoke float, the rest stand
    foam_w, foam_h = (6.0, 0.9) if theme == "sky" else (7.0, 1.1)
    slots = [
        {"name": "foam", "bone": "root", "attachment": "foam"},
    ]
    if theme == "sky":
        slots.append({"name": "deco", "bone": "deco", "attachment": "deco"})  # the rainbow behind the cloud
    slots.append({"name": "body", "bone": "body", "attachment": "body"})
    if theme != "sky":
        slots.append({"name": "deco", "bone": "deco", "attachment": "deco"})
    slots.append({"name": "deco2", "bone": "deco2", "attachment": "deco2"})

    def pic(name, w, h, x, y):
        return {name: {"path": RES + "island%d_%s.svg" % (k, name), "x": r3(x), "y": r3(y),
                       "width": r3(w), "height": r3(h)}}

    skins = {"default": {
        "foam": pic("foam", foam_w, foam_h, 0, -1.85 if theme != "sky" else -2.25),
        "body": pic("body", W / 100, H / 100, body_c[0], body_c[1]),
        # the feet of a standing thing on its bone; a floating one centred on it
        "deco": pic("deco", deco_w / 100, deco_h / 100, 0, (deco_h / 100) / 2 - 0.1 if theme != "sky" else 1.6),
        "deco2": pic("deco2", d2_w / 100, d2_h / 100, 0, 0 if floating else (d2_h / 100) / 2 - 0.1),
    }}
    bob = 0.05 if theme != "sky" else 0.12
    idle = {
        "duration": 2.4,
        "bones": {
            "body": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.42, 0, 0.58, 1]},
                                   {"time": 1.2, "x": 0, "y": bob, "curve": [0.42, 0, 0.58, 1]},
                                   {"time": 2.4, "x": 0, "y": 0}]},
            "deco": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]},
                                {"time": 0.6, "angle": 3 if theme != "sky" else 0, "curve": [0.42, 0, 0.58, 1]},
                                {"time": 1.8, "angle": -3 if theme != "sky" else 0, "curve": [0.42, 0, 0.58, 1]},
                                {"time": 2.4, "angle": 0}]},
            "deco2": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.42, 0, 0.58, 1]},
                                    {"time": 1.2, "x": 0.08 if floating else 0, "y": 0.1 if floating else 0,
                                     "curve": [0.42, 0, 0.58, 1]},
                                    {"time": 2.4, "x": 0, "y": 0}]},
            "root": {"scale": [{"time": 0, "x": 1, "y": 1}]},
        },
        "slots": {"foam": {"color": [{"time": 0, "color": "#FFFFFFFF", "curve": [0.42, 0, 0.58, 1]},
                                     {"time": 1.2, "color": "#FFFFFFB0", "curve": [0.42, 0, 0.58, 1]},
                                     {"time": 2.4, "color": "#FFFFFFFF"}]}},
    }
    if theme == "storm":  # the windmill turns a little as it sways
        idle["bones"]["deco"]["rotate"] = [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]},
                                           {"time": 1.2, "angle": 2, "curve": [0.42, 0, 0.58, 1]},
                                           {"time": 2.4, "angle": 0}]
    pressed = {
        "duration": 0.5,
        "bones": {
            "root": {"scale": [{"time": 0, "x": 1, "y": 1},
                               {"time": 0.1, "x": 1.08, "y": 0.86, "curve": [0.3, 0, 0.4, 1]},
                               {"time": 0.25, "x": 0.95, "y": 1.07, "curve": [0.42, 0, 0.58, 1]},
                               {"time": 0.38, "x": 1.02, "y": 0.98},
                               {"time": 0.5, "x": 1, "y": 1}]},
            "deco": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.12, "angle": -8}, {"time": 0.3, "angle": 6},
                                {"time": 0.5, "angle": 0}]},
        },
    }
    return {"bones": bones, "slots": slots, "skins": skins,
            "animations": {"animation": idle, "animation2": pressed}}


# ---------------------------------------------------------------------------------------------
# The scene

CELL = (8.0, 6.6)


def scene():
    islands = []
    for k, theme, dino, level in ISLANDS:
        stars = [{"name": "star%d" % (i + 1), "position": [(i - 1) * 0.78, 0, 0],
                  "components": [{"type": "SpriteRenderer", "sprite": RES + "star.svg", "size": [0.72, 0.72],
                                  "sortingOrder": 20}]} for i in range(3)]
        col, row = (k - 1) % 3, (k - 1) // 3
        islands.append({
            "name": str(k),
            "tag": "Player",
            # where a 3 x 2 grid puts it; the layout places it again for the window's shape
            "position": [(col - 1) * CELL[0], (0.5 - row) * CELL[1], 0],
            "components": [
                # the whole island and its dinosaur take the tap
                {"type": "BoxCollider2D", "isTrigger": True, "size": [6.6, 5.5], "offset": [0, -0.15]},
            ],
            "children": [
                {"name": "button", "position": [0, -0.9, 0],
                 "components": [{"type": "SkeletonAnimation",
                                 "skeletonDataAsset": RES + "island%d" % k,
                                 "animationName": "animation", "loop": True, "sortingOrder": 0}],
                 "children": [
                     {"name": "stand",
                      "components": [{"type": "BoneFollower", "boneName": "top"}],
                      "children": [
                          {"name": dino, "scale": [1.15, 1.15, 1],
                           "components": [{"type": "SkeletonAnimation",
                                           "skeletonDataAsset": "Animations/dinosaurs/" + dino,
                                           "initialSkinName": "1",
                                           # held on the first, all but invisible pose of its
                                           # appearance until its turn comes
                                           "animationName": "chuxian", "loop": False, "timeScale": 0,
                                           "defaultMix": 0.15, "sortingOrder": 10}]}]}]},
                {"name": "stars", "position": [0, -2.8, 0],
                 "components": [{"type": "islandStars", "levelName": level,
                                 "stars": [{"ref": "Islands/%d/stars/star%d" % (k, i + 1)} for i in range(3)],
                                 "spacing": 0.78}],
                 "children": stars},
            ],
        })
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 6.75,
                         "backgroundColor": "#2E9BD6"}]},
        {"name": "Sea", "position": [0, 0, 5],
         "components": [{"type": "SpriteRenderer", "sprite": RES + "sea.svg", "sortingOrder": -100}]},
        {"name": "Islands",
         "components": [
             {"type": "GestureRecognizer", "fingerDown": False, "fingerUp": False, "tap": True, "drag": False},
             {"type": "selectSceneControl", "waitAnimationTime": 5},
             {"type": "selectMapLayout", "mapCamera": {"ref": "Main Camera"}, "cell": list(CELL),
              # the home button stands in the top-left corner, 15 to 165 UI units in from the edges
              "cornerClear": 175,
              "backgrounds": [{"ref": "Sea"}]},
         ],
         "children": islands},
        # the screen's own UI: the place for the home button
        {"name": "UI Root", "components": [{"type": "UIRoot"}],
         "children": [{"name": "Home", "template": "menu/Home"},
                      {"name": "CenterRate", "template": "dialogs/CenterRate"}]},
        # the back key goes back to the title
        {"name": "BackKey", "template": "dialogs/QuitApp-Title"},
        {"name": "AnalyticSceneLog", "components": [{"type": "AnalyticSceneLog"}]},
    ]
    out = os.path.join(ASSETS, "Scenes", "selectmap.json")
    with open(out, "w") as f:
        f.write('{\n  "objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in objects))
        f.write("\n  ]\n}\n")


def main():
    write("sea.svg", sea())
    write("star.svg", star())
    for k, theme, _, _ in ISLANDS:
        write("island%d_body.svg" % k, svg(W, H, island_body(theme)))
        write("island%d_foam.svg" % k, foam(theme))
        body, (w, h) = deco(theme)
        write("island%d_deco.svg" % k, svg(w, h, body))
        body, (w, h) = deco2(theme)
        write("island%d_deco2.svg" % k, svg(w, h, body))
        write("island%d.json" % k, json.dumps(skeleton(k, theme), indent=1) + "\n")
    scene()


if __name__ == "__main__":
    main()
