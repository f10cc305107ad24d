#!/usr/bin/env python3
"""Draws the sample catalogue's pictures: one button icon (240 x 240) and one card (900 wide) per
made-up app, in English and Chinese variants (the Chinese cards sit on a warmer sky with a lantern;
the pictures carry no text, since the children who see them cannot read yet).

    python3 tools/adserver/make_pictures.py     # rewrites catalogue/Texture/*.svg

Flat cartoon style of the game: rounded shapes, one dark outline weight, two tones per surface.
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "catalogue", "Texture")
LINE = "#3A2E3F"


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
            % (w, h, w, h, body))


def sky(w, h, cn, colours, r=28):
    """The picture's backdrop: a flat base with a soft lower band (two tones, no gradient)."""
    base, shade = colours
    if cn:
        base, shade = "#FFE2B8", "#FFD08A"
    return ('<rect x="4" y="4" width="%d" height="%d" rx="%d" fill="%s"/>'
            '<path d="M4 %d L%d %d L%d %d Q%d %d %d %d Z" fill="%s"/>'
            '<rect x="4" y="4" width="%d" height="%d" rx="%d" fill="none" stroke="%s" stroke-width="8"/>'
            % (w - 8, h - 8, r, base, h * 0.68, w - 4, h * 0.6, w - 4, h - 4 - r, w / 2, h - 4, 4, h - 4 - r, shade,
               w - 8, h - 8, r, LINE))


def lantern(x, y, s):
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<line x1="0" y1="-40" x2="0" y2="-22" stroke="%s" stroke-width="4"/>'
            '<ellipse cx="0" cy="0" rx="26" ry="22" fill="#E8412C" stroke="%s" stroke-width="5"/>'
            '<ellipse cx="-6" cy="-4" rx="10" ry="14" fill="#FF7A5C"/>'
            '<rect x="-10" y="20" width="20" height="8" rx="3" fill="#FFC23D" stroke="%s" stroke-width="4"/>'
            '</g>' % (x, y, s, LINE, LINE, LINE))


def cupcake(x, y, s):
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<path d="M-60 0 L-45 70 Q0 82 45 70 L60 0 Z" fill="#F3A35B" stroke="%s" stroke-width="6"/>'
            '<path d="M-20 4 L-16 74 M20 4 L16 74" stroke="#D98440" stroke-width="6"/>'
            '<path d="M-70 2 Q-80 -40 -40 -50 Q-30 -90 10 -80 Q50 -95 60 -50 Q85 -35 70 2 Z" fill="#FF9EC7" '
            'stroke="%s" stroke-width="6"/>'
            '<path d="M-40 -30 Q-10 -20 30 -40" stroke="#FFD1E6" stroke-width="10" fill="none" stroke-linecap="round"/>'
            '<circle cx="8" cy="-92" r="16" fill="#E8412C" stroke="%s" stroke-width="5"/>'
            '</g>' % (x, y, s, LINE, LINE, LINE))


def moon_mole(x, y, s):
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<circle cx="0" cy="0" r="80" fill="#FFF1A8" stroke="%s" stroke-width="6"/>'
            '<circle cx="-30" cy="-25" r="14" fill="#EDD97A"/><circle cx="35" cy="30" r="18" fill="#EDD97A"/>'
            '<path d="M-34 20 Q-34 -22 0 -22 Q34 -22 34 20 Z" fill="#9C7B62" stroke="%s" stroke-width="6"/>'
            '<circle cx="-12" cy="-4" r="5" fill="%s"/><circle cx="12" cy="-4" r="5" fill="%s"/>'
            '<ellipse cx="0" cy="8" rx="9" ry="6" fill="#FF9EC7" stroke="%s" stroke-width="3"/>'
            '<ellipse cx="0" cy="22" rx="46" ry="10" fill="#6E5646" stroke="%s" stroke-width="5"/>'
            '</g>' % (x, y, s, LINE, LINE, LINE, LINE, LINE, LINE))


def tugboat(x, y, s):
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<path d="M-90 10 L90 10 L70 55 L-75 55 Z" fill="#FF7A2E" stroke="%s" stroke-width="6"/>'
            '<rect x="-50" y="-40" width="70" height="50" rx="10" fill="#FFFFFF" stroke="%s" stroke-width="6"/>'
            '<circle cx="-15" cy="-15" r="12" fill="#8FD3FF" stroke="%s" stroke-width="4"/>'
            '<rect x="30" y="-70" width="24" height="80" rx="6" fill="#E8412C" stroke="%s" stroke-width="6"/>'
            '<circle cx="55" cy="-95" r="14" fill="#FFFFFF" stroke="%s" stroke-width="4"/>'
            '<path d="M-120 62 Q-90 46 -60 62 T0 62 T60 62 T120 62" stroke="#1B6FA8" stroke-width="10" fill="none"/>'
            '</g>' % (x, y, s, LINE, LINE, LINE, LINE, LINE))


def flowers(x, y, s):
    petals = ""
    for i, (cx, col) in enumerate(((-60, "#FF9EC7"), (0, "#FFE14D"), (60, "#B48CF2"))):
        cy = -10 if i == 1 else 10
        petals += '<line x1="%d" y1="%d" x2="%d" y2="70" stroke="#4E9A2E" stroke-width="8"/>' % (cx, cy, cx)
        for dx, dy in ((0, -22), (22, 0), (0, 22), (-22, 0)):
            petals += '<circle cx="%d" cy="%d" r="16" fill="%s" stroke="%s" stroke-width="4"/>' % (cx + dx, cy + dy, col, LINE)
        petals += '<circle cx="%d" cy="%d" r="12" fill="#FF7A2E" stroke="%s" stroke-width="4"/>' % (cx, cy, LINE)
    arcs = ""
    for r, col in ((120, "#E8412C"), (104, "#FFC23D"), (88, "#7CCB4A"), (72, "#2E9BD6")):
        arcs += '<path d="M%d 0 A%d %d 0 0 1 %d 0" stroke="%s" stroke-width="16" fill="none"/>' % (-r, r, r, r, col)
    return ('<g transform="translate(%g %g) scale(%g)"><g transform="translate(0 -20)">%s</g>%s'
            '<rect x="-110" y="66" width="220" height="16" rx="8" fill="#7CCB4A" stroke="%s" stroke-width="5"/></g>'
            % (x, y, s, arcs, petals, LINE))


def sleepy_stars(x, y, s):
    stars = ""
    for sx, sy, k in ((-70, -50, 1.0), (60, -70, 0.8), (80, 10, 0.6)):
        pts = []
        import math
        for i in range(10):
            r = (22 if i % 2 == 0 else 10) * k
            a = math.pi / 2 + i * math.pi / 5
            pts.append("%.1f,%.1f" % (sx + r * math.cos(a), sy - r * math.sin(a)))
        stars += '<polygon points="%s" fill="#FFE14D" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (" ".join(pts), LINE)
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<path d="M-10 -60 A60 60 0 1 0 50 20 A48 48 0 1 1 -10 -60 Z" fill="#FFF1A8" stroke="%s" stroke-width="6"/>'
            '%s'
            '<path d="M-100 70 Q-100 40 -70 42 Q-60 18 -30 28 Q-10 10 15 28 Q45 20 50 45 Q80 45 80 70 Z" '
            'fill="#FFFFFF" stroke="%s" stroke-width="6"/>'
            '</g>' % (x, y, s, LINE, stars, LINE))


def helicopter(x, y, s):
    return ('<g transform="translate(%g %g) scale(%g)">'
            '<rect x="-80" y="-72" width="160" height="10" rx="5" fill="#9A8F86" stroke="%s" stroke-width="4"/>'
            '<rect x="-6" y="-66" width="12" height="22" fill="#9A8F86" stroke="%s" stroke-width="4"/>'
            '<path d="M40 -10 L110 -20 L112 0 L40 10 Z" fill="#FFC23D" stroke="%s" stroke-width="5"/>'
            '<ellipse cx="0" cy="0" rx="60" ry="44" fill="#FFC23D" stroke="%s" stroke-width="6"/>'
            '<path d="M-44 -8 A44 32 0 0 1 10 -34 L10 4 L-44 4 Z" fill="#8FD3FF" stroke="%s" stroke-width="4"/>'
            '<line x1="-40" y1="50" x2="40" y2="50" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
            '</g>' % (x, y, s, LINE, LINE, LINE, LINE, LINE, LINE))


APPS = [
    # (file stem, drawing, card height, backdrop base and shade)
    ("skylift", helicopter, 360, ("#8FD3FF", "#D9F2FF")),
    ("bakery", cupcake, 360, ("#FFE3EF", "#FFC7DD")),
    ("moonmoles", moon_mole, 400, ("#6B5CA5", "#53468A")),
    ("tugboat", tugboat, 320, ("#BFE9FF", "#5EC8F2")),
    ("garden", flowers, 380, ("#E4F6CF", "#B7E08F")),
    ("sleepystars", sleepy_stars, 300, ("#3E4C8A", "#2E3A70")),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for stem, draw, height, colours in APPS:
        for cn in (False, True):
            tail = "_cn" if cn else ""
            icon = sky(240, 240, cn, colours, 44) + draw(120, 128, 0.8)
            if cn:
                icon += lantern(196, 60, 0.7)
            card = sky(900, height, cn, colours) + draw(450, height / 2 + 10, height / 300.0)
            if cn:
                card += lantern(90, 80, 1.2) + lantern(810, 80, 1.2)
            with open(os.path.join(OUT, "%s_button%s.svg" % (stem, tail)), "w") as f:
                f.write(svg(240, 240, icon))
            with open(os.path.join(OUT, "%s_card%s.svg" % (stem, tail)), "w") as f:
                f.write(svg(900, height, card))


if __name__ == "__main__":
    main()
