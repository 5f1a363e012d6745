#!/usr/bin/env python3
"""Builds every catalogue icon of Tarvona as SVG under assets/art/icons (and emojis; the avatars are make_avatars.py's).

    python3 scripts/art/make_icons.py            # write the pictures
    python3 scripts/art/make_icons.py --sheet    # also rasterise contact sheets (needs rsvg-convert
                                                 # and ImageMagick's convert) into $ART_SHEETS or /tmp/tarvona-art

One style for all: flat shapes, the shared palette (svgkit.PAL), bold #2B1D14 outlines with
round joins, one shade tone away from the top-left light. Only the Python standard library.
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import (INK, OUT, PAL, circle, draw, ellipse, flat, glint, line, n, path, poly, rect, shade,
                    shaded, star_points, stroke_path, tint, write)
import animals as A
import symbols as S

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art"))
WRITTEN = []


def out(rel, body, w=128, h=128):
    WRITTEN.append(write(ROOT, rel, body, w, h))
    return rel


# --- portraits ---------------------------------------------------------------------------------

def frame_back(inner):
    return draw(circle(64, 64, 54), inner, stroke=False)


def frame_ring(ring):
    d = ("M64 4 A60 60 0 1 1 63.9 4 Z M64 14 A50 50 0 1 0 64.1 14 Z")
    out_ = draw(path(d), ring, stroke=False)
    out_ += stroke_path("M106 34 A52 52 0 0 1 88 112", sw=5, color=shade(ring, 0.8))
    out_ += draw(circle(64, 64, 60), "none", sw=4.5) + draw(circle(64, 64, 50), "none", sw=3.5)
    return out_


def crown(x, y, w, metal=PAL["gold"], jewel=PAL["danger"], spikes=False):
    h = w * 0.55
    if spikes:  # an iron war helmet with horns for bosses
        d = "M%s %s C%s %s %s %s %s %s Z" % (n(x - w / 2), n(y), n(x - w / 2), n(y - h * 1.6), n(x + w / 2), n(y - h * 1.6),
                                         n(x + w / 2), n(y))
        horns = ""
        for sx in (-1, 1):
            hx = x + sx * w / 2
            horns += shaded(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(hx - sx * 2), n(y - h * 0.5), n(hx + sx * w * 0.35), n(y - h * 0.6), n(hx + sx * w * 0.42), n(y - h * 1.55),
                n(hx + sx * w * 0.1), n(y - h * 1.2), n(hx - sx * 3), n(y - h * 1.0))), PAL["cream"], sw=3.4)
        return (horns + shaded(path(d), metal) + draw(path("M%s %s L%s %s" % (n(x - w / 2), n(y - 4), n(x + w / 2), n(y - 4))), "none", sw=3)
                + shaded(circle(x, y - h * 0.7, w * 0.1), jewel, sw=3))
    pts = [(x - w / 2, y), (x - w / 2, y - h), (x - w / 4, y - h * 0.55), (x, y - h * 1.15), (x + w / 4, y - h * 0.55),
           (x + w / 2, y - h), (x + w / 2, y)]
    body = shaded(poly(pts), metal, s=0.88)
    for px, py in ((x - w / 2, y - h), (x, y - h * 1.15), (x + w / 2, y - h)):
        body += shaded(circle(px, py - 2, 3.2), metal, sw=2.8)
    body += shaded(circle(x, y - h * 0.4, w * 0.09), jewel, sw=2.6)
    return body


def plaster(x, y):
    g = shaded(rect(-9, -4, 18, 8, 3), "#F3D3A8", sw=3) + line(-2, -1.5, -2, 1.5, sw=1.6) + line(2, -1.5, 2, 1.5, sw=1.6)
    return '<g transform="translate(%s %s) rotate(-30)">%s</g>' % (n(x), n(y), g)


def scar(x, y):
    return (stroke_path("M%s %s L%s %s" % (n(x - 6), n(y - 14), n(x + 7), n(y + 12)), sw=3.4, color="#B8404A") +
            "".join(line(x - 5 + i * 4.5, y - 8 + i * 7 - 3, x - 1 + i * 4.5, y - 8 + i * 7 - 5, sw=2.2, color="#B8404A")
                    for i in range(3)))


def portrait(animal, colours=None, ring=PAL["team"], inner=PAL["panel_in"], extra=None):
    c = dict(colours or {})
    kind = extra or ""
    if kind in ("gold", "boss"):
        c["nohat"] = True
    bust, head = A.ANIMALS[animal](c)
    body = frame_back(inner) + bust + frame_ring(ring) + head
    hx, hy, hw = A.HAT[animal]
    if kind == "gold":
        body += crown(hx, hy, hw * 0.8)
    elif kind == "boss":
        body += crown(hx, max(hy, 38), hw * 0.9, metal="#6E7681", jewel=PAL["danger"], spikes=True)
    elif kind == "rookie":
        body += plaster(*A.CHEEK[animal])
    elif kind == "veteran":
        body += scar(*A.EYE_L[animal])
    return body


ROSTER = ["bull", "goat", "rabbit", "cat", "duck", "camel", "sheep", "donkey", "rooster", "dog"]

# skin 1: another coat for every animal
SKIN1 = {
    "bull": ({"fur": "#4A3A36", "muzzle": "#D9B3A0", "scarf": PAL["gold"]}, "#8FD3F5"),
    "goat": ({"fur": "#B9804F", "beard": "#8A5A34", "hat": "#3E3A38", "scarf": PAL["heal"]}, "#FFD8A8"),
    "rabbit": ({"fur": "#F4F1EC", "scarf": PAL["danger"]}, "#CFEFB8"),
    "cat": ({"fur": "#9EA3AB", "stripe": "#5F646C", "mask": "#B8202F"}, "#F9D2E0"),
    "duck": ({"fur": "#3E9A5A", "fur_d": "#2E7A44", "hat": PAL["wood"], "scarf": PAL["cream"], "ring": True}, "#CDEBFA"),
    "camel": ({"fur": "#F2E6CF", "muzzle": "#FFF6E4"}, "#FFE0B0"),
    "sheep": ({"wool": "#4C4448", "wool_d": "#372F33", "face": "#2F2629", "helm": PAL["gold"]}, "#D9E8FF"),
    "donkey": ({"fur": "#8A6A50", "tip": "#3A2A22", "robe": "#3F6FB8"}, "#DFF5E2"),
    "rooster": ({"fur": "#F7F3EA", "hackle": "#E9E2D4"}, "#FFE4C2"),
    "dog": ({"fur": "#FFF6EA", "patch": "#2F2A2A", "ear": "#2F2A2A", "coat": "#8A3A30", "beret": PAL["danger"]}, "#E8E1FF"),
}


def make_portraits():
    paths = {}
    for a in ROSTER:
        paths[a] = out("icons/characters/%s.svg" % a, portrait(a))
        out("icons/skins/%s_0.svg" % a, portrait(a))
        col, inner = SKIN1[a]
        out("icons/skins/%s_1.svg" % a, portrait(a, col, inner=inner))
        out("icons/skins/%s_2.svg" % a, portrait(a, ring=PAL["gold"], inner="#FFF0B8", extra="gold"))
        for v in ("rookie", "veteran", "boss"):
            out("icons/enemies/%s_%s.svg" % (a, v), portrait(a, ring=PAL["foe"], inner="#CFE0F7", extra=v))
        out("icons/enemies/%s.svg" % a, portrait(a, ring=PAL["foe"], inner="#CFE0F7"))
    # an empty battle slot
    body = draw(circle(64, 64, 54), "#EFE3C8", stroke=False) + '<circle cx="64" cy="64" r="52" fill="none" stroke="%s" stroke-width="4.5" stroke-dasharray="10 8"/>' % tint(INK, 0.45)
    body += stroke_path("M50 50 L78 78 M78 50 L50 78", sw=7, color=tint(INK, 0.45))
    out("icons/ui/empty_slot.svg", body)
    return paths


# --- contact sheet -----------------------------------------------------------------------------

def contact_sheet(files, dest, px=96, cols=12):
    """All pictures side by side in one SVG (nested <svg> tiles), rasterised by rsvg-convert."""
    gap = 8
    rows = (len(files) + cols - 1) // cols
    W, H = cols * (px + gap) + gap, rows * (px + gap) + gap
    tiles = []
    for i, f in enumerate(files):
        with open(os.path.join(ROOT, f), encoding="utf-8") as fh:
            text = fh.read()
        inner = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
        x, y = gap + (i % cols) * (px + gap), gap + (i // cols) * (px + gap)
        tiles.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 128 128">%s</svg>' % (x, y, px, px, inner))
    sheet = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="%d" height="%d" fill="#F4EFE6"/>%s</svg>'
             % (W, H, W, H, "".join(tiles)))
    tmp = dest[:-4] + ".svg"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(sheet)
    subprocess.run(["rsvg-convert", tmp, "-o", dest], check=True)


def main():
    make_portraits()
    S.make_all(out)
    if "--sheet" in sys.argv:
        build = os.environ.get("ART_SHEETS", "/tmp/tarvona-art")
        os.makedirs(build, exist_ok=True)
        groups = {}
        for f in WRITTEN:
            groups.setdefault(f.split("/")[1] if f.startswith("icons/") else f.split("/")[0], []).append(f)
        for g, files in groups.items():
            contact_sheet(files, os.path.join(build, "sheet_%s.png" % g))
        print("sheets in", os.path.normpath(build))
    print(len(WRITTEN), "pictures")


if __name__ == "__main__":
    main()
