#!/usr/bin/env python3
"""The tip arrow's dinosaur head, one per island kind, in that kind's colours and with the feature a
child knows it by (crest, big jaw, armour bumps, plates, dome, feathers). The arrow points at a
waiting dinosaur, so its head should be the dinosaur the child is looking for.

Writes <kind>/arrow_head.svg (96 x 84, centred; a UI picture, child of the arrow's inner disc)."""
import os
from make_dinosaurs import SPECIES, INK, WHITE, CHEEK

HERE = os.path.dirname(os.path.abspath(__file__))

HEAD = "M24 70 C18 56 20 36 32 26 C42 18 58 18 68 26 C76 32 80 42 80 50 C80 60 74 66 64 68 L58 70 Z"
JAW_SHADE = "M24 70 C20 60 20 52 22 46 C28 58 40 66 58 70 Z"


def feature(name, c):
    """What sits on top of the head, drawn before the head so the head's outline covers its root."""
    line = f'stroke="{INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"'
    if name == "fujielong":   # a long crest sweeping back
        return (f'<path d="M40 26 C34 12 20 6 10 10 C6 12 8 18 14 18 C22 18 30 22 34 30 Z" '
                f'fill="{c["accent"]}" {line}/>')
    if name == "bawanglong":  # no crest; a row of small teeth under the big jaw instead
        return ""
    if name == "jialong":     # armour bumps
        return "".join(f'<circle cx="{x}" cy="{y}" r="7" fill="{c["accent"]}" {line}/>'
                       for x, y in ((34, 24), (47, 19), (60, 21)))
    if name == "jianlong":    # back plates
        return "".join(f'<path d="M{x - 7} {y + 8} L{x} {y - 8} L{x + 7} {y + 8} Z" fill="{c["accent"]}" {line}/>'
                       for x, y in ((32, 24), (46, 18), (60, 20)))
    if name == "zhongtoulong":  # the thick dome
        return f'<ellipse cx="48" cy="24" rx="22" ry="14" fill="{c["accent"]}" {line}/>'
    if name == "xunmenglong":   # a tuft of feathers
        return "".join(f'<path d="M{x} 26 Q{x - 4} {12 + i * 2} {x - 12} {8 + i * 3}" fill="none" '
                       f'stroke="{c["accent"]}" stroke-width="7" stroke-linecap="round"/>'
                       for i, x in enumerate((40, 48, 56)))
    raise KeyError(name)


def teeth(name):
    if name != "bawanglong":
        return ""
    return "".join(f'<path d="M{x} 60 l3 5 l3 -5 Z" fill="{WHITE}" stroke="{INK}" stroke-width="1.5"/>'
                   for x in (54, 61, 68))


def head(name, c):
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 84" width="96" height="84">',
        f'  <!-- tip arrow: a waiting {c["kind"]}\'s head, child of the inner disc -->',
        "  " + feature(name, c),
        f'  <path d="{HEAD}" fill="{c["base"]}"/>',
        f'  <path d="{JAW_SHADE}" fill="{c["shade"]}"/>',
        f'  <path d="{HEAD}" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>',
        f'  <ellipse cx="58" cy="40" rx="5" ry="6" fill="{INK}"/>',
        f'  <circle cx="60" cy="37" r="1.8" fill="{WHITE}"/>',
        f'  <path d="M52 56 Q62 62 72 54" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>',
        "  " + teeth(name),
        f'  <circle cx="44" cy="50" r="5" fill="{CHEEK}" opacity="0.8"/>',
        "</svg>", ""])


if __name__ == "__main__":
    for name, c in SPECIES.items():
        path = os.path.join(HERE, name, "arrow_head.svg")
        with open(path, "w") as f:
            f.write(head(name, c))
        print("wrote", os.path.relpath(path, HERE))
