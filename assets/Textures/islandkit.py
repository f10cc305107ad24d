"""What the island and sky generators (fire/make_fire.py, snow/make_snow.py, islands/ex5/make_ex5.py,
islands/ex6/make_ex6.py, clouds/make_clouds.py, sky/make_sky.py) draw with: 100 px to the unit, one outline weight, shapes as point lists in
the picture's own space (y up, flipped when written), a base tone plus a soft shadow under a line."""
import math
import os

PX = 100.0
INK = "#3A2E3F"
LINE = 0.06


def ellipse(cx, cy, rx, ry, n=48):
    return [(cx + rx * math.cos(2 * math.pi * k / n), cy + ry * math.sin(2 * math.pi * k / n)) for k in range(n)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rounded(x0, y0, x1, y1, r, n=8):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for k in range(n + 1):
            a = math.radians(a0 + 90.0 * k / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


class Svg:
    """A picture over [x0, x1] x [y0, y1] in units, y up, written under `root` (a generator's own
    folder: each generator subclasses this with its folder)."""

    root = os.path.dirname(os.path.abspath(__file__))

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.parts = []
        self.defs = []

    def pt(self, p):
        return "%.1f,%.1f" % ((p[0] - self.x0) * PX, (self.y1 - p[1]) * PX)

    def poly(self, pts, fill, stroke=INK, width=LINE, opacity=1.0):
        s = 'stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, width * PX) if stroke else 'stroke="none"'
        self.parts.append('<polygon points="%s" fill="%s" %s fill-opacity="%.2f"/>' % (" ".join(self.pt(p) for p in pts), fill, s, opacity))

    def polyline(self, pts, stroke=INK, width=LINE):
        self.parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" '
                          'stroke-linejoin="round"/>' % (" ".join(self.pt(p) for p in pts), stroke, width * PX))

    def line(self, a, b, stroke=INK, width=LINE):
        self.parts.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                          % (*self.pt(a).split(","), *self.pt(b).split(","), stroke, width * PX))

    def circle(self, c, r, fill, stroke=INK, width=LINE, opacity=1.0):
        x, y = self.pt(c).split(",")
        s = 'stroke="%s" stroke-width="%.1f"' % (stroke, width * PX) if stroke else 'stroke="none"'
        self.parts.append('<circle cx="%s" cy="%s" r="%.1f" fill="%s" %s fill-opacity="%.2f"/>' % (x, y, r * PX, fill, s, opacity))

    def arc(self, c, r, a0, a1, width=LINE * 1.4):
        """An outline-coloured arc of radius r round c from a0 to a1 degrees (a smile, a closed eye)."""
        pts = [(c[0] + r * math.cos(math.radians(a)), c[1] + r * math.sin(math.radians(a))) for a in
               [a0 + (a1 - a0) * k / 16 for k in range(17)]]
        self.parts.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                          % (" ".join(self.pt(p) for p in pts), INK, width * PX))

    def gradient_stops(self, name, stops):
        """The whole picture filled top to bottom through (offset, colour) stops."""
        self.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>'
                         % (name, "".join('<stop offset="%g" stop-color="%s"/>' % (o, c) for o, c in stops)))
        self.parts.append('<rect x="0" y="0" width="%.1f" height="%.1f" fill="url(#%s)"/>'
                          % ((self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX, name))

    def gradient_rect(self, name, top, bottom):
        self.gradient_stops(name, [(0, top), (1, bottom)])

    def write(self, rel):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h = (self.x1 - self.x0) * PX, (self.y1 - self.y0) * PX
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %.1f %.1f">\n' % (round(w), round(h), w, h))
            if self.defs:
                f.write("<defs>%s</defs>\n" % "".join(self.defs))
            f.write("\n".join(self.parts) + "\n</svg>\n")


def shade_below(pts, y):
    """The part of a shape under the line at height y (a soft shadow)."""
    out = []
    n = len(pts)
    for i in range(n):
        p, q = pts[i - 1], pts[i]
        if q[1] <= y:
            if p[1] > y:
                t = (p[1] - y) / (p[1] - q[1])
                out.append((p[0] + t * (q[0] - p[0]), y))
            out.append(q)
        elif p[1] <= y:
            t = (y - p[1]) / (q[1] - p[1])
            out.append((p[0] + t * (q[0] - p[0]), y))
    return out


def blob(svg, pts, base, shadow, y_shadow):
    svg.poly(pts, base, stroke=None)
    sh = shade_below(pts, y_shadow)
    if len(sh) >= 3:
        svg.poly(sh, shadow, stroke=None)
    svg.poly(pts, "none")


# ---- the pieces every island's level scene has ----------------------------------------------------

def vec(*v):
    return [round(float(a), 4) for a in v]


def camera_rig(born, sky, background, sky_extras=()):
    """The main camera over the helicopter's start, with the sky behind it (and what else keeps its
    place in the sky whatever the camera does), and the late camera."""
    camera = {"type": "Camera", "fieldOfView": 60, "farClipPlane": 200, "backgroundColor": background}
    zuv = {"type": "MainCameraZuv", "isLate": False, "isOffset": False, "isReset": True, "shakeSwitch": False}
    return {"name": "CameraRig", "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": vec(born[0], born[1], -10),
         "components": [camera, zuv, {"type": "AudioListener"}],
         # Three panes side by side: one wide picture would be rasterised past the renderer's
         # largest raster on a big window.
         "children": [{"name": "Sky%d" % k, "position": [x, 0, 10],
                       "components": [{"type": "SpriteRenderer", "sprite": sky, "sortingOrder": -100,
                                       "size": [26.8, 13]}]} for k, x in enumerate((-26.66, 0, 26.66))]
                    + list(sky_extras)},
        {"name": "Late Camera", "tag": "LateCamera", "position": vec(born[0], born[1], -10),
         "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 200, "depth": 1, "clearFlags": "Depth",
                         "cullingMask": 1024}, dict(zuv)]}]}


def arrow_canvas(dino):
    """The canvas with the tip arrow (showing the island's own dinosaur head) and the home button."""
    shared = "Textures/helicopters/shared/"
    return {"name": "Canvas", "components": [{"type": "UIRoot"}], "children": [
        {"name": "ArrowTip", "tag": "arrowTip", "position": [0, 0, 0],
         "components": [{"type": "UISprite", "picture": shared + "arrow_outer.svg", "size": [170, 170], "color": [1, 1, 1, 0]}],
         "children": [{"name": "Inner", "components": [{"type": "UISprite", "picture": shared + "arrow_inner.svg", "size": [100, 100],
                                                         "depth": 1, "color": [1, 1, 1, 0]}],
                       "children": [{"name": "Dino", "components": [{"type": "UISprite",
                                                                      "picture": "Textures/dinosaurs/%s/arrow_head.svg" % dino,
                                                                      "size": [96, 84], "depth": 2, "color": [1, 1, 1, 0]}]}]}]},
        {"name": "Home", "template": "menu/Home"}]}


def end_zone(end_x, ground_y):
    """The end zone past the end pad: its trigger, the finish bunting and three firework batteries."""
    fw = "Textures/ending/"

    def battery(name, at, bursts):
        return {"name": name, "position": vec(*at, 0),
                "components": [{"type": "SpriteRenderer", "sprite": fw + "firework_box.svg", "size": [1.0, 0.83], "sortingOrder": -44}],
                "children": [{"name": "Burst%d" % (k + 1), "active": False, "position": vec(bx, by, 0),
                              "components": [{"type": "SpriteRenderer", "sprite": fw + "burst_%s.svg" % colour, "size": [3, 3],
                                              "sortingOrder": 31},
                                             {"type": "Animator", "controller": "Animations/ending/burst_controller"}]}
                             for k, (bx, by, colour) in enumerate(bursts)]}
    dy = ground_y - 7.0  # the zone's centre is 7 units up; its children stand on the ground
    return {"name": "EndZone", "position": vec(end_x + 2.5, 7.0, 0),
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [11, 24]},
                           {"type": "endScript",
                            "firework": [{"ref": "EndZone/FireworkLeft"}, {"ref": "EndZone/FireworkRight"},
                                         {"ref": "EndZone/FireworkFar"}],
                            "changeFirework": [{"ref": "EndZone/FireworkLeft"}, {"ref": "EndZone/FireworkRight"},
                                               {"ref": "EndZone/FireworkFar"}],
                            "seeRend": {"ref": "EndZone/FinishBunting"}}],
            "children": [
                {"name": "FinishBunting", "position": vec(-2.5, dy + 2.65, 0),
                 "components": [{"type": "SpriteRenderer", "sprite": fw + "finish_bunting.svg", "size": [6, 4.2],
                                 "sortingOrder": -46}]},
                battery("FireworkLeft", (-4.2, dy + 0.36), [(-1.5, 5.2, "yellow"), (0.8, 6.6, "pink"), (-3.0, 7.4, "blue")]),
                battery("FireworkRight", (-0.8, dy + 0.36), [(1.4, 5.6, "pink"), (-0.9, 7.0, "blue"), (2.8, 7.6, "yellow")]),
                battery("FireworkFar", (-6.3, dy + 0.0), [(-1.0, 6.2, "blue"), (1.6, 7.9, "yellow")])]}
