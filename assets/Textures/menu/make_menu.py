#!/usr/bin/env python3
"""Draws the menu pictures (splash, logo, title, start and home buttons, the select's ground).

Flat cartoon shapes with one dark outline, two tones per surface; 100 viewBox units are one world
unit for the pictures drawn in the world (SpriteRenderer at pixelsPerUnit 100), and one UI unit
per viewBox unit for the UI pictures. Run it from anywhere: it writes beside itself.

    python3 assets/Textures/menu/make_menu.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = "#3A2E3F"


def write(name, w, h, body):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n')
        f.write(body)
        f.write("</svg>\n")


def hill_path(x0, x1, base, points):
    """A closed smooth hill line from x0 to x1 through (x, y) points, down to `base`."""
    d = f"M{x0},{base} L{points[0][0]},{points[0][1]} "
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        mx = (ax + bx) / 2
        d += f"C{mx},{ay} {mx},{by} {bx},{by} "
    d += f"L{x1},{base} Z"
    return d


def wave_points(x0, x1, step, y, amp, phase, jitter=0.0):
    pts = []
    x = x0
    i = 0
    while x <= x1 + 1e-6:
        pts.append((round(x, 1), round(y + amp * math.sin(phase + i * 1.7) + jitter * math.cos(i * 2.3), 1)))
        x += step
        i += 1
    return pts


def tree(x, y, s, leaf="#5BAF3A", leaf2="#4A9630"):
    return (f'<rect x="{x - 0.08 * s}" y="{y - 0.5 * s}" width="{0.16 * s}" height="{0.5 * s}" rx="{0.04 * s}" fill="#9A6B45" stroke="{OUT}" stroke-width="{0.05 * s}"/>'
            f'<circle cx="{x}" cy="{y - 0.75 * s}" r="{0.42 * s}" fill="{leaf}" stroke="{OUT}" stroke-width="{0.05 * s}"/>'
            f'<circle cx="{x + 0.12 * s}" cy="{y - 0.68 * s}" r="{0.22 * s}" fill="{leaf2}"/>\n')


def cloud(cx, cy, s, fill="#FFFFFF", shade="#E4F3FF", outline=True):
    """A puffy cloud: every puff is outlined first and filled over afterwards, so only the outer
    edge keeps its line."""
    puffs = [f'<ellipse cx="{cx}" cy="{cy}" rx="{1.0 * s}" ry="{0.45 * s}"',
             f'<circle cx="{cx - 0.35 * s}" cy="{cy - 0.3 * s}" r="{0.42 * s}"',
             f'<circle cx="{cx + 0.3 * s}" cy="{cy - 0.38 * s}" r="{0.5 * s}"']
    b = "<g>"
    if outline:
        b += "".join(f'{p} fill="{fill}" stroke="{OUT}" stroke-width="{0.1 * s}"/>' for p in puffs)
    b += "".join(f'{p} fill="{fill}"/>' for p in puffs)
    b += f'<ellipse cx="{cx + 0.1 * s}" cy="{cy + 0.2 * s}" rx="{0.7 * s}" ry="{0.16 * s}" fill="{shade}"/></g>\n'
    return b


def plaque(w, h, fill="#FFFFFF", shade="#E4F3FF"):
    """A wide cloud-shaped sign: a rounded band with puffs along its top, inside a w x h canvas."""
    band = f'<rect x="{0.04 * w}" y="{0.3 * h}" width="{0.92 * w}" height="{0.62 * h}" rx="{0.3 * h}"'
    puffs = [band] + [f'<circle cx="{w * (0.2 + 0.15 * i)}" cy="{0.32 * h}" r="{0.26 * h * (1.0 if i % 2 else 0.85)}"'
                      for i in range(5)]
    b = "".join(f'{p} fill="{fill}" stroke="{OUT}" stroke-width="{0.035 * h}"/>' for p in puffs)
    b += "".join(f'{p} fill="{fill}"/>' for p in puffs)
    b += f'<rect x="{0.12 * w}" y="{0.74 * h}" width="{0.76 * w}" height="{0.1 * h}" rx="{0.05 * h}" fill="{shade}"/>\n'
    return b


def seam_tree(x, ground, k):
    """A big bush and tree over the cut edge of a landscape, so two landscapes meet behind it."""
    leaf, leaf2 = {"meadow": ("#5BAF3A", "#4A9630"), "beach": ("#5BAF3A", "#4A9630"),
                   "snow": ("#E3F4FF", "#BFEFFF"), "autumn": ("#F0783A", "#D9602A")}[k]
    # The crown stays low and small enough to stand clear of the title plaque above the hills.
    b = f'<rect x="{x - 26}" y="{ground - 330}" width="52" height="330" rx="18" fill="#9A6B45" stroke="{OUT}" stroke-width="12"/>'
    blobs = ((-70, -370, 110), (70, -390, 118), (0, -460, 125), (-130, -90, 120), (130, -80, 120), (0, -60, 140))
    for dx, dy, r in blobs:
        b += f'<circle cx="{x + dx}" cy="{ground + dy}" r="{r}" fill="{leaf}" stroke="{OUT}" stroke-width="12"/>'
    for dx, dy, r in blobs:
        b += f'<circle cx="{x + dx}" cy="{ground + dy}" r="{r - 6}" fill="{leaf}"/>'
    b += f'<circle cx="{x + 30}" cy="{ground - 430}" r="52" fill="{leaf2}"/><circle cx="{x - 60}" cy="{ground - 80}" r="50" fill="{leaf2}"/>\n'
    return b


def copter(cx, cy, s, body="#E8483F", shade="#C4362F"):
    """A small round rescue copter facing right, for the splash mark, the logo and the plaque."""
    w = 0.05 * s
    return (f'<g stroke="{OUT}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round">'
            f'<path d="M{cx - 0.5 * s},{cy - 0.05 * s} L{cx - 1.25 * s},{cy - 0.15 * s} L{cx - 1.3 * s},{cy - 0.45 * s} L{cx - 1.1 * s},{cy - 0.42 * s} L{cx - 0.45 * s},{cy - 0.25 * s} Z" fill="{body}"/>'
            f'<circle cx="{cx - 1.28 * s}" cy="{cy - 0.4 * s}" r="{0.16 * s}" fill="#FFE14D"/>'
            f'<line x1="{cx - 0.45 * s}" y1="{cy + 0.55 * s}" x2="{cx + 0.55 * s}" y2="{cy + 0.55 * s}" fill="none"/>'
            f'<line x1="{cx - 0.2 * s}" y1="{cy + 0.35 * s}" x2="{cx - 0.3 * s}" y2="{cy + 0.55 * s}"/>'
            f'<line x1="{cx + 0.3 * s}" y1="{cy + 0.35 * s}" x2="{cx + 0.4 * s}" y2="{cy + 0.55 * s}"/>'
            f'<ellipse cx="{cx}" cy="{cy}" rx="{0.65 * s}" ry="{0.45 * s}" fill="{body}"/>'
            f'<path d="M{cx - 0.55 * s},{cy + 0.2 * s} Q{cx},{cy + 0.5 * s} {cx + 0.55 * s},{cy + 0.2 * s}" fill="none" stroke="{shade}" stroke-width="{0.12 * s}"/>'
            f'<path d="M{cx + 0.05 * s},{cy - 0.1 * s} Q{cx + 0.1 * s},{cy - 0.38 * s} {cx + 0.4 * s},{cy - 0.3 * s} Q{cx + 0.62 * s},{cy - 0.1 * s} {cx + 0.55 * s},{cy + 0.05 * s} L{cx + 0.05 * s},{cy + 0.05 * s} Z" fill="#BFEFFF"/>'
            f'<line x1="{cx}" y1="{cy - 0.45 * s}" x2="{cx}" y2="{cy - 0.62 * s}"/>'
            f'<rect x="{cx - 0.95 * s}" y="{cy - 0.72 * s}" width="{1.9 * s}" height="{0.12 * s}" rx="{0.06 * s}" fill="#FFE14D"/>'
            f'</g>\n')


def dino(cx, cy, s, body="#B07CD8", belly="#D8B8F0"):
    """A little round dinosaur, feet at (cx, cy), facing left."""
    w = 0.05 * s
    return (f'<g stroke="{OUT}" stroke-width="{w}" stroke-linejoin="round">'
            f'<path d="M{cx + 0.3 * s},{cy - 0.35 * s} Q{cx + 0.9 * s},{cy - 0.3 * s} {cx + 1.0 * s},{cy - 0.65 * s} Q{cx + 0.7 * s},{cy - 0.5 * s} {cx + 0.3 * s},{cy - 0.6 * s} Z" fill="{body}"/>'
            f'<ellipse cx="{cx}" cy="{cy - 0.5 * s}" rx="{0.45 * s}" ry="{0.4 * s}" fill="{body}"/>'
            f'<ellipse cx="{cx - 0.05 * s}" cy="{cy - 0.42 * s}" rx="{0.25 * s}" ry="{0.22 * s}" fill="{belly}" stroke="none"/>'
            f'<rect x="{cx - 0.3 * s}" y="{cy - 0.2 * s}" width="{0.18 * s}" height="{0.22 * s}" rx="{0.06 * s}" fill="{body}"/>'
            f'<rect x="{cx + 0.1 * s}" y="{cy - 0.2 * s}" width="{0.18 * s}" height="{0.22 * s}" rx="{0.06 * s}" fill="{body}"/>'
            f'<path d="M{cx - 0.25 * s},{cy - 0.8 * s} Q{cx - 0.3 * s},{cy - 1.35 * s} {cx - 0.75 * s},{cy - 1.3 * s} Q{cx - 1.0 * s},{cy - 1.1 * s} {cx - 0.75 * s},{cy - 0.95 * s} Q{cx - 0.45 * s},{cy - 0.95 * s} {cx - 0.05 * s},{cy - 0.7 * s} Z" fill="{body}"/>'
            f'<circle cx="{cx - 0.65 * s}" cy="{cy - 1.17 * s}" r="{0.07 * s}" fill="{OUT}" stroke="none"/>'
            f'<circle cx="{cx - 0.63 * s}" cy="{cy - 1.19 * s}" r="{0.025 * s}" fill="#FFFFFF" stroke="none"/>'
            f'<path d="M{cx - 0.9 * s},{cy - 1.05 * s} Q{cx - 0.78 * s},{cy - 1.0 * s} {cx - 0.7 * s},{cy - 1.04 * s}" fill="none"/>'
            f'</g>\n')


# ---- the brand splash: the studio's mark, a cloud that a little rotor lifts -----------------------
def splash():
    body = cloud(200, 230, 150) + copter(200, 95, 55)
    body += f'<circle cx="150" cy="235" r="12" fill="{OUT}"/><circle cx="250" cy="235" r="12" fill="{OUT}"/>'
    body += f'<path d="M175,268 Q200,290 225,268" fill="none" stroke="{OUT}" stroke-width="8" stroke-linecap="round"/>'
    body += '<circle cx="128" cy="262" r="13" fill="#FFB3C7"/><circle cx="272" cy="262" r="13" fill="#FFB3C7"/>\n'
    write("splash/brand_mark.svg", 400, 340, body)


# ---- the logo scene: a helicopter lifting a dinosaur off a little island ---------------------------
def logo():
    b = ('<defs><linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2E9BD6"/>'
         '<stop offset="1" stop-color="#1B6FA8"/></linearGradient></defs>\n')
    b += f'<circle cx="500" cy="300" r="280" fill="#D9F2FF" stroke="{OUT}" stroke-width="14"/>'
    b += '<circle cx="500" cy="300" r="262" fill="#8FD3FF"/>'
    b += '<circle cx="660" cy="170" r="50" fill="#FFE14D"/>'
    b += cloud(360, 190, 60, outline=False)
    b += '<path d="M254,390 A262,262 0 0,0 746,390 Z" fill="url(#sea)"/>'
    b += f'<path d="M330,400 Q380,330 500,335 Q620,330 670,400 Z" fill="#F3D48B" stroke="{OUT}" stroke-width="10" stroke-linejoin="round"/>'
    b += '<path d="M370,395 Q420,350 500,352 Q580,350 630,395 Z" fill="#7CCB4A"/>'
    b += tree(420, 365, 60) + tree(590, 368, 50)
    b += f'<line x1="520" y1="200" x2="520" y2="300" stroke="{OUT}" stroke-width="6" stroke-dasharray="14 8"/>'
    b += dino(525, 365, 55)
    b += copter(520, 170, 110)
    write("logo/logo.svg", 1000, 600, b)


# ---- the title: two sky layers, four landscapes, the title plaque and the start button --------------
def title():
    # The back sky: white to a soft white; the colour of the renderer tints it per background.
    write("title/sky_back.svg", 400, 120,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF"/>'
          '<stop offset="1" stop-color="#E8F6FF"/></linearGradient></defs><rect width="400" height="120" fill="url(#g)"/>\n')
    # The front sky: a band of soft clouds low over the horizon, tinted like the back sky.
    b = ""
    for i in range(0, 40):
        b += cloud(10 + i * 10 + (i % 3) * 2, 64 + (i % 4) * 3, 4 + (i % 3), fill="#FFFFFF", shade="#F4F4F4", outline=False)
    b += '<rect x="0" y="66" width="400" height="54" fill="#FFFFFF"/>'
    write("title/sky_front.svg", 400, 120, '<g opacity="0.55">' + b + '</g>\n')

    # Landscapes: 48 units wide, 9 high, the top of the grass about 3.5 units above the bottom of
    # the view. The x of each background is 40 units in from its left edge, so a whole view of
    # hills always lies to the left of it (see title.json).
    W, H = 4800, 900
    themes = {
        "meadow": ("#9FDB6A", "#7CCB4A", "#5FA837", "#C9EBA8"),
        "beach": ("#F8E2A6", "#F3D48B", "#2E9BD6", "#BFE6FF"),
        "snow": ("#FFFFFF", "#E3F4FF", "#BFEFFF", "#D9F2FF"),
        "autumn": ("#F6B15C", "#E8923C", "#C96F2A", "#F9D8A8"),
    }
    for k, (near, near2, far, farthest) in themes.items():
        # The land stops E short of each end, under the tree that stands there.
        E = 260
        b = ""
        b += f'<path d="{hill_path(E, W - E, H, wave_points(E, W - E, 375, 260, 70, 0.3 * len(k)))}" fill="{farthest}"/>\n'
        b += f'<path d="{hill_path(E, W - E, H, wave_points(E, W - E, 250, 420, 60, 1.1 * len(k), 20))}" fill="{far}" stroke="{OUT}" stroke-width="10" stroke-linejoin="round"/>\n'
        b += f'<path d="{hill_path(E, W - E, H, wave_points(E, W - E, 250, 560, 40, 2.0 * len(k), 15))}" fill="{near}" stroke="{OUT}" stroke-width="12" stroke-linejoin="round"/>\n'
        b += f'<rect x="{E}" y="700" width="{W - 2 * E}" height="{H - 700}" fill="{near2}"/>\n'
        for i in range(13):
            x = 420 + i * 340 + (i * 97) % 120
            if k == "beach":
                b += (f'<path d="M{x},560 Q{x + 10},470 {x - 20},420" fill="none" stroke="#9A6B45" stroke-width="22" stroke-linecap="round"/>'
                      f'<path d="M{x - 20},420 q-70,-10 -100,30 M{x - 20},420 q60,-30 110,10 M{x - 20},420 q-20,-50 -70,-60 M{x - 20},420 q30,-60 80,-50" fill="none" stroke="#5BAF3A" stroke-width="20" stroke-linecap="round"/>\n')
            elif k == "snow":
                b += (f'<path d="M{x},470 L{x - 60},580 L{x + 60},580 Z" fill="#4A9630" stroke="{OUT}" stroke-width="10" stroke-linejoin="round"/>'
                      f'<path d="M{x},470 L{x - 30},525 L{x + 30},525 Z" fill="#FFFFFF"/>\n')
            else:
                leaf = "#5BAF3A" if k == "meadow" else "#F0783A"
                b += tree(x, 590, 130, leaf=leaf, leaf2="#4A9630" if k == "meadow" else "#D9602A")
        for i in range(8):
            x = 300 + i * 600
            b += f'<ellipse cx="{x}" cy="780" rx="70" ry="18" fill="{near}" opacity="0.7"/>\n'
        # Both cut edges hide behind a big tree: whichever landscape is drawn on top, the place
        # where it ends is covered.
        b += seam_tree(E, H, k) + seam_tree(W - E, H, k)
        write(f"title/bg_{k}.svg", W, H, b)

    # The plaque behind the title text: a fat cloud with a copter on its shoulder, 640 x 230 UI units.
    b = plaque(640, 240)
    b += copter(560, 48, 40)
    write("title/plaque.svg", 640, 240, b)

    # The start button: a big round green button with a white play mark (no words: the players
    # cannot read yet). 240 x 240 UI units.
    b = f'<circle cx="120" cy="126" r="108" fill="#3F8F2A"/>'
    b += f'<circle cx="120" cy="116" r="108" fill="#7CCB4A" stroke="{OUT}" stroke-width="8"/>'
    b += '<path d="M50,90 A80,80 0 0,1 150,40" fill="none" stroke="#C9EBA8" stroke-width="16" stroke-linecap="round"/>'
    b += f'<path d="M95,66 L175,116 L95,166 Z" fill="#FFFFFF" stroke="{OUT}" stroke-width="8" stroke-linejoin="round"/>\n'
    write("title/start_button.svg", 240, 240, b)


# ---- the home button: closed (a house) and open (the house with its door open, in gold) -------------
def home():
    def house(door_open, base, shade):
        b = f'<circle cx="80" cy="84" r="70" fill="{shade}"/>'
        b += f'<circle cx="80" cy="78" r="70" fill="{base}" stroke="{OUT}" stroke-width="6"/>'
        b += f'<path d="M40,78 L80,42 L120,78" fill="none" stroke="{OUT}" stroke-width="8" stroke-linejoin="round" stroke-linecap="round"/>'
        b += f'<rect x="50" y="74" width="60" height="46" rx="6" fill="#FFFFFF" stroke="{OUT}" stroke-width="6"/>'
        if door_open:
            b += f'<rect x="70" y="92" width="20" height="28" fill="{OUT}"/>'
            b += f'<path d="M90,92 L102,96 L102,122 L90,120 Z" fill="#F3D48B" stroke="{OUT}" stroke-width="4" stroke-linejoin="round"/>'
        else:
            b += f'<rect x="70" y="92" width="20" height="28" rx="3" fill="#F3D48B" stroke="{OUT}" stroke-width="4"/>'
        return b + "\n"
    write("home/home_closed.svg", 160, 160, house(False, "#FFFFFF", "#8FD3FF"))
    write("home/home_open.svg", 160, 160, house(True, "#FFE14D", "#E8B92E"))


# ---- the select: grass with a helipad per copter, far hills ------------------------------------------
def select():
    W, H = 12000, 700
    b = f'<path d="{hill_path(0, W, H, wave_points(0, W, 500, 140, 60, 0.7))}" fill="#C9EBA8"/>\n'
    b += f'<path d="{hill_path(0, W, H, wave_points(0, W, 360, 260, 40, 1.9, 10))}" fill="#9FDB6A" stroke="{OUT}" stroke-width="12" stroke-linejoin="round"/>\n'
    b += f'<rect x="0" y="330" width="{W}" height="{H - 330}" fill="#7CCB4A" stroke="{OUT}" stroke-width="12"/>\n'
    b += f'<rect x="0" y="420" width="{W}" height="{H - 420}" fill="#6CB83E"/>\n'
    for i in range(40):
        x = 120 + i * 300 + (i * 71) % 90
        b += f'<path d="M{x},350 q10,-30 20,0 q10,-36 20,0" fill="none" stroke="#4A9630" stroke-width="10" stroke-linecap="round"/>\n'
    write("select/ground.svg", W, H, b)
    b = f'<ellipse cx="150" cy="40" rx="140" ry="30" fill="#9A8F86" stroke="{OUT}" stroke-width="8"/>'
    b += '<ellipse cx="150" cy="34" rx="110" ry="18" fill="#B8AFA6"/>'
    b += f'<path d="M120,26 L120,42 M180,26 L180,42 M120,34 L180,34" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" fill="none"/>\n'
    write("select/pad.svg", 300, 80, b)


if __name__ == "__main__":
    splash()
    logo()
    title()
    home()
    select()
