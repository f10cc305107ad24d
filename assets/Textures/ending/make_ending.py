#!/usr/bin/env python3
"""Draws the ending's pictures: the sky and hills of the ending screen, the puppet-show booth with its
window and shutters, the horn-blowing herald, the stars, and the end zone's fireworks and finish
bunting. Flat cartoon style with one dark outline weight; run it again after changing a shape."""
import math
import os

OUT = os.path.dirname(os.path.abspath(__file__))
LINE = "#3A2E3F"


def svg(name, w, h, body):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" width="{w}" height="{h}">\n'
            f'{body}\n</svg>\n')
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def rounded_star(cx, cy, outer, inner, fill, stroke_w):
    return (f'<polygon points="{star_points(cx, cy, outer, inner)}" fill="{fill}" stroke="{LINE}" '
            f'stroke-width="{stroke_w}" stroke-linejoin="round"/>')


# ---- the ending screen -------------------------------------------------------------------------

def sky():
    # 48 x 36 units: more than any window shape shows, so the screen is filled edge to edge.
    clouds = ""
    for (x, y, s) in [(70, 60, 1.0), (330, 40, 0.8), (410, 110, 1.1), (150, 130, 0.7), (250, 90, 0.6)]:
        clouds += (f'<g transform="translate({x},{y}) scale({s})" stroke="{LINE}" stroke-width="3">'
                   '<path d="M0,20 C0,8 14,2 24,8 C30,-4 52,-4 58,8 C70,4 82,12 80,22 C80,30 72,32 66,32 '
                   'L8,32 C2,32 0,26 0,20 Z" fill="#FFFFFF"/>'
                   '<path d="M10,28 L70,28" stroke="#D9F2FF" stroke-width="5" stroke-linecap="round"/></g>')
    rays = ""
    for i in range(12):
        a = math.radians(i * 30)
        rays += (f'<line x1="{400 + 34 * math.cos(a):.1f}" y1="{40 + 34 * math.sin(a):.1f}" '
                 f'x2="{400 + 50 * math.cos(a):.1f}" y2="{40 + 50 * math.sin(a):.1f}" stroke="#FFE14D" '
                 'stroke-width="7" stroke-linecap="round"/>')
    svg("sky.svg", 480, 360,
        '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8FD3FF"/><stop offset="1" stop-color="#D9F2FF"/></linearGradient></defs>'
        '<rect x="0" y="0" width="480" height="360" fill="url(#s)"/>'
        f'{rays}<circle cx="400" cy="40" r="26" fill="#FFE14D" stroke="{LINE}" stroke-width="3"/>'
        f'<circle cx="393" cy="34" r="9" fill="#FFF3A8"/>{clouds}')


def hills():
    # 48 x 10 units: the curves of the hills at the top, plain grass below them, so a tall window
    # sees grass all the way down to the bank.
    svg("hills.svg", 480, 100,
        f'<g stroke="{LINE}" stroke-width="3" stroke-linejoin="round">'
        '<path d="M0,30 C40,6 90,6 140,24 C190,40 230,8 290,10 C350,12 380,34 430,22 C450,16 470,14 480,16 '
        'L480,100 L0,100 Z" fill="#9BD968"/>'
        '<path d="M0,44 C60,26 120,30 180,40 C250,52 310,28 380,34 C420,38 450,42 480,38 L480,100 L0,100 Z" '
        'fill="#7CCB4A"/></g>')


def bank():
    # The grassy bank in front: the parade's dinosaurs wait behind it and rise over its top.
    tufts = ""
    for i in range(24):
        x = 10 + i * 20
        tufts += f'<path d="M{x},22 C{x + 2},14 {x + 4},10 {x + 6},8 C{x + 8},12 {x + 10},16 {x + 12},22 Z" fill="#9BD968"/>'
    flowers = ""
    for i, x in enumerate(range(30, 480, 56)):
        col = ["#FF8FB8", "#FFE14D", "#FFFFFF", "#B58CFF"][i % 4]
        flowers += (f'<g stroke="{LINE}" stroke-width="2"><circle cx="{x}" cy="{34 + (i % 3) * 10}" r="6" '
                    f'fill="{col}"/><circle cx="{x}" cy="{34 + (i % 3) * 10}" r="2.5" fill="#FFB02E"/></g>')
    svg("bank.svg", 480, 160,
        f'{tufts}<g stroke="{LINE}" stroke-width="3" stroke-linejoin="round">'
        '<path d="M0,18 C60,10 120,22 180,16 C240,10 300,22 360,16 C410,12 450,20 480,16 L480,160 L0,160 Z" '
        'fill="#7CCB4A"/></g>'
        '<path d="M0,60 C80,50 160,66 240,58 C320,50 400,64 480,56 L480,160 L0,160 Z" fill="#63B23A"/>'
        f'{flowers}')


def booth():
    # A puppet-show booth 8.4 x 6.6 units; the window hole (4.8 x 3.2 units) is cut out with
    # even-odd filling so the room and the herald show through. 50 px per unit.
    W, H = 420, 330
    hx0, hx1, hy0, hy1 = 90, 330, 70, 230  # the hole
    wall = (f'<path fill-rule="evenodd" d="M30,60 L390,60 L390,330 L30,330 Z '
            f'M{hx0},{hy0} L{hx1},{hy0} L{hx1},{hy1} L{hx0},{hy1} Z" fill="#F3D48B" stroke="{LINE}" '
            'stroke-width="8" stroke-linejoin="round"/>')
    planks = "".join(f'<line x1="30" y1="{y}" x2="390" y2="{y}" stroke="#E2BE6E" stroke-width="5"/>'
                     for y in (260, 290, 318))
    frame = (f'<rect x="{hx0 - 12}" y="{hy0 - 12}" width="{hx1 - hx0 + 24}" height="{hy1 - hy0 + 24}" '
             f'fill="none" stroke="#B7773F" stroke-width="16" rx="10"/>'
             f'<rect x="{hx0 - 20}" y="{hy0 - 20}" width="{hx1 - hx0 + 40}" height="{hy1 - hy0 + 40}" '
             f'fill="none" stroke="{LINE}" stroke-width="5" rx="14"/>'
             f'<rect x="{hx0 - 4}" y="{hy0 - 4}" width="{hx1 - hx0 + 8}" height="{hy1 - hy0 + 8}" '
             f'fill="none" stroke="{LINE}" stroke-width="5" rx="6"/>')
    sill = (f'<rect x="{hx0 - 30}" y="{hy1 + 6}" width="{hx1 - hx0 + 60}" height="22" rx="8" fill="#C98A4B" '
            f'stroke="{LINE}" stroke-width="6"/>')
    stripes = ""
    for i in range(9):
        col = "#FF7A2E" if i % 2 == 0 else "#FFF6E0"
        x = 10 + i * 44.4
        stripes += (f'<path d="M{x:.1f},8 L{x + 44.4:.1f},8 L{x + 44.4:.1f},44 C{x + 34:.1f},62 {x + 10:.1f},62 '
                    f'{x:.1f},44 Z" fill="{col}" stroke="{LINE}" stroke-width="6" stroke-linejoin="round"/>')
    svg("booth.svg", W, H, wall + planks + frame + sill + stripes)


def room():
    # What is seen through the open window: a warm lit room with a garland.
    bulbs = "".join(f'<circle cx="{x}" cy="{26 + 8 * math.sin(x / 30)}" r="7" fill="{c}" stroke="{LINE}" '
                    'stroke-width="2.5"/>'
                    for x, c in zip(range(20, 240, 28), ["#FFE14D", "#FF8FB8", "#5EC8F2", "#9BD968"] * 3))
    svg("room.svg", 240, 160,
        '<rect x="0" y="0" width="240" height="160" fill="#FFE9A8"/>'
        '<rect x="0" y="110" width="240" height="50" fill="#F6D27A"/>'
        '<path d="M0,20 C60,40 180,40 240,20" fill="none" stroke="#B7773F" stroke-width="3"/>' + bulbs)


def shutter(name, mirror):
    # One shutter, 2.4 x 3.2 units (120 x 160 px), hinged on its outer edge.
    g = (f'<rect x="6" y="6" width="108" height="148" rx="10" fill="#5EC8F2" stroke="{LINE}" stroke-width="6"/>'
         '<rect x="20" y="20" width="80" height="54" rx="6" fill="#3FA9DA"/>'
         '<rect x="20" y="86" width="80" height="54" rx="6" fill="#3FA9DA"/>'
         f'<circle cx="{96 if not mirror else 24}" cy="80" r="7" fill="#FFE14D" stroke="{LINE}" stroke-width="3"/>')
    svg(name, 120, 160, g)


def herald_parts():
    # The herald: a round cheerful kid in a cap with a golden horn. Parts are drawn separately for the
    # skeleton (assets/Animations/ending/herald.json).
    svg("herald_body.svg", 90, 90,
        f'<g stroke="{LINE}" stroke-width="5" stroke-linejoin="round">'
        '<path d="M12,88 C8,50 18,12 45,10 C72,12 82,50 78,88 Z" fill="#FF7A2E"/>'
        '<path d="M24,88 C22,62 30,40 45,40 C60,40 68,62 66,88 Z" fill="#E5621A" stroke="none"/>'
        '<circle cx="45" cy="30" r="6" fill="#FFE14D"/><circle cx="45" cy="52" r="6" fill="#FFE14D"/></g>')
    svg("herald_head.svg", 100, 100,
        f'<g stroke="{LINE}" stroke-width="5" stroke-linejoin="round">'
        '<circle cx="50" cy="56" r="38" fill="#FFD9B3"/>'
        '<path d="M14,44 C16,12 84,12 86,44 C70,36 30,36 14,44 Z" fill="#2E9BD6"/>'
        '<path d="M60,40 C74,38 92,40 98,46 C86,48 72,48 60,46 Z" fill="#1B6FA8"/>'
        '<circle cx="50" cy="18" r="7" fill="#FFE14D"/></g>'
        f'<ellipse cx="38" cy="58" rx="5" ry="7" fill="{LINE}"/><ellipse cx="64" cy="58" rx="5" ry="7" fill="{LINE}"/>'
        '<circle cx="36" cy="55" r="2" fill="#FFFFFF"/><circle cx="62" cy="55" r="2" fill="#FFFFFF"/>')
    svg("herald_cheeks.svg", 100, 40,
        '<ellipse cx="22" cy="20" rx="12" ry="8" fill="#FF8FB8"/><ellipse cx="78" cy="20" rx="12" ry="8" fill="#FF8FB8"/>')
    svg("herald_cheeks_puff.svg", 100, 40,
        f'<g stroke="{LINE}" stroke-width="3"><ellipse cx="20" cy="20" rx="18" ry="15" fill="#FF9EC2"/>'
        '<ellipse cx="80" cy="20" rx="18" ry="15" fill="#FF9EC2"/></g>')
    svg("herald_mouth.svg", 40, 30,
        f'<path d="M6,8 C12,26 28,26 34,8 Z" fill="#C2455E" stroke="{LINE}" stroke-width="4" stroke-linejoin="round"/>')
    svg("herald_arm.svg", 80, 40,
        f'<g stroke="{LINE}" stroke-width="5" stroke-linejoin="round">'
        '<path d="M4,12 L56,10 C66,10 70,30 56,30 L4,28 Z" fill="#FF7A2E"/>'
        '<circle cx="64" cy="20" r="12" fill="#FFD9B3"/></g>')
    svg("horn.svg", 180, 80,
        f'<g stroke="{LINE}" stroke-width="5" stroke-linejoin="round">'
        '<rect x="4" y="32" width="26" height="16" rx="5" fill="#FFB02E"/>'
        '<path d="M28,34 L120,30 C140,12 160,4 176,2 L176,78 C160,76 140,68 120,50 L28,46 Z" fill="#FFE14D"/>'
        '<path d="M60,46 L60,60 M84,46 L84,62" fill="none"/>'
        '<rect x="52" y="56" width="40" height="10" rx="4" fill="#FFB02E"/></g>'
        '<path d="M40,36 L118,33" stroke="#FFF6C2" stroke-width="5" stroke-linecap="round"/>')
    # Notes that puff out of the horn while it is blown.
    svg("note.svg", 60, 70,
        f'<g stroke="{LINE}" stroke-width="4" stroke-linejoin="round">'
        '<ellipse cx="20" cy="54" rx="14" ry="10" fill="#B58CFF"/>'
        '<path d="M32,54 L32,8 L54,14 L54,26 L36,22" fill="none" stroke-linecap="round"/></g>')


def stars():
    svg("star.svg", 120, 120,
        rounded_star(60, 64, 54, 24, "#FFE14D", 6) +
        f'<polygon points="{star_points(60, 64, 34, 15)}" fill="#FFF3A8"/>' +
        '<ellipse cx="44" cy="46" rx="8" ry="5" fill="#FFFFFF" transform="rotate(-30 44 46)"/>')
    svg("star_slot.svg", 120, 120,
        f'<polygon points="{star_points(60, 64, 54, 24)}" fill="#FFFFFF" fill-opacity="0.55" stroke="#9A8F86" '
        'stroke-width="6" stroke-linejoin="round" stroke-dasharray="10 8"/>')
    svg("sparkle.svg", 60, 60,
        f'<polygon points="{star_points(30, 30, 28, 8, n=4)}" fill="#FFFFFF" stroke="#FFE14D" stroke-width="3" '
        'stroke-linejoin="round"/>')


# ---- the end zone of a level ---------------------------------------------------------------------

def firework_box():
    tubes = ""
    for i, col in enumerate(["#FF7A2E", "#5EC8F2", "#FF8FB8"]):
        x = 14 + i * 32
        tubes += (f'<rect x="{x}" y="8" width="24" height="54" rx="6" fill="{col}" stroke="{LINE}" stroke-width="5"/>'
                  f'<rect x="{x + 4}" y="14" width="16" height="8" rx="3" fill="#FFFFFF" fill-opacity="0.6"/>')
    svg("firework_box.svg", 120, 100,
        tubes + f'<rect x="6" y="52" width="108" height="44" rx="8" fill="#C2455E" stroke="{LINE}" stroke-width="6"/>'
        f'{rounded_star(60, 74, 14, 6, "#FFE14D", 3)}')


def burst(name, main, light):
    rays = ""
    for i in range(12):
        a = math.radians(i * 30)
        r0, r1 = 30, 92 if i % 2 == 0 else 74
        rays += (f'<line x1="{100 + r0 * math.cos(a):.1f}" y1="{100 + r0 * math.sin(a):.1f}" '
                 f'x2="{100 + r1 * math.cos(a):.1f}" y2="{100 + r1 * math.sin(a):.1f}" stroke="{main}" '
                 'stroke-width="12" stroke-linecap="round"/>')
        rays += (f'<circle cx="{100 + (r1 + 2) * math.cos(a):.1f}" cy="{100 + (r1 + 2) * math.sin(a):.1f}" r="7" '
                 f'fill="{light}" stroke="{LINE}" stroke-width="2.5"/>')
    dots = "".join(f'<circle cx="{100 + 50 * math.cos(math.radians(15 + i * 30)):.1f}" '
                   f'cy="{100 + 50 * math.sin(math.radians(15 + i * 30)):.1f}" r="5" fill="#FFFFFF"/>'
                   for i in range(12))
    svg(name, 200, 200, rays + dots +
        f'<polygon points="{star_points(100, 100, 26, 11, n=6)}" fill="{light}" stroke="{LINE}" stroke-width="4" '
        'stroke-linejoin="round"/>')


def bunting():
    # Two poles with a string of pennants: the finish line over the end pad, 6 x 4.2 units.
    flags = ""
    cols = ["#FF7A2E", "#FFE14D", "#5EC8F2", "#FF8FB8", "#9BD968", "#B58CFF"]
    for i in range(11):
        x = 44 + i * 47
        y = 34 + 22 * math.sin(math.pi * (x - 30) / 540)
        flags += (f'<path d="M{x - 18:.0f},{y - 2:.0f} L{x + 18:.0f},{y + 2:.0f} L{x:.0f},{y + 44:.0f} Z" '
                  f'fill="{cols[i % len(cols)]}" stroke="{LINE}" stroke-width="4" stroke-linejoin="round"/>')
    svg("finish_bunting.svg", 600, 420,
        f'<path d="M30,30 Q300,96 570,30" fill="none" stroke="{LINE}" stroke-width="5"/>' + flags +
        f'<g stroke="{LINE}" stroke-width="6" stroke-linejoin="round">'
        '<rect x="18" y="20" width="22" height="396" rx="8" fill="#FFFFFF"/>'
        '<rect x="560" y="20" width="22" height="396" rx="8" fill="#FFFFFF"/>'
        '<circle cx="29" cy="20" r="16" fill="#FFE14D"/><circle cx="571" cy="20" r="16" fill="#FFE14D"/></g>'
        '<rect x="22" y="120" width="14" height="20" fill="#FF7A2E"/><rect x="22" y="220" width="14" height="20" fill="#FF7A2E"/>'
        '<rect x="564" y="120" width="14" height="20" fill="#FF7A2E"/><rect x="564" y="220" width="14" height="20" fill="#FF7A2E"/>')


if __name__ == "__main__":
    sky()
    hills()
    bank()
    booth()
    room()
    shutter("shutter_left.svg", False)
    shutter("shutter_right.svg", True)
    herald_parts()
    stars()
    firework_box()
    burst("burst_yellow.svg", "#FFE14D", "#FFF6C2")
    burst("burst_pink.svg", "#FF8FB8", "#FFE0EC")
    burst("burst_blue.svg", "#5EC8F2", "#D9F2FF")
    bunting()
