#!/usr/bin/env python3
"""Builds the avatar art under assets/art: the ten layers of parts (avatars/parts), one list icon
per part (avatars/icons: the part on a plain face, framed on what that layer changes), the stock
pictures (avatars/stock_N, fixed stacks of parts) and the profile screens' own pictures
(profile_ui).

    python3 scripts/art/make_avatars.py

Every part is drawn in the same 128 box, so any stack of one part per layer makes a whole
portrait: hair and hats cover the crown of every face, the neck meets every collar.
Only the Python standard library.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import INK, PAL, circle, draw, ellipse, flat, glint, line, n, path, poly, rect, shade, shaded, star_points, \
    stroke_path, tint, write
import avatar as AV

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art"))
WRITTEN = []


def out(rel, body, w=128, h=128):
    WRITTEN.append(write(ROOT, rel, body, w, h))
    return rel


def out_view(rel, body, view):
    """A picture showing only the `view` (x, y, w, h) part of the 128 box."""
    p = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    x, y, w, h = view
    with open(p, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="%s %s %s %s">%s</svg>\n'
                % (n(x), n(y), n(w), n(h), body))
    WRITTEN.append(rel)
    return rel


# What each layer's icon shows around the part: the layers drawn under it, and the framing.
FACE_VIEW = (26, 24, 76, 76)
ICON_VIEW = {0: (0, 0, 128, 128), 1: (0, 40, 128, 88), 2: (14, 10, 100, 100), 3: (34, 40, 60, 60), 4: FACE_VIEW,
             5: (26, 14, 76, 76), 6: (34, 52, 60, 60), 7: (20, 40, 88, 88), 8: (4, 0, 120, 120), 9: (0, -4, 128, 128)}


def icon_body(all_layers, li, pi):
    """The part over the default face (clothes and background left out, so the part stands out)."""
    plain = draw(circle(64, 64, 200), "#FFF3D6", stroke=False)
    if li == 0:
        return all_layers[0][pi][1]
    under = [all_layers[2][0][1]] if li != 2 else []
    if li in (1,):
        under = [all_layers[2][0][1]]
        return plain + all_layers[1][pi][1] + under[0]
    if li == 2:
        return plain + all_layers[1][0][1] + all_layers[2][pi][1] + all_layers[4][0][1] + all_layers[6][0][1]
    if li in (8, 9):
        return plain + "".join(under) + all_layers[4][0][1] + all_layers[li][pi][1]
    return plain + "".join(under) + all_layers[li][pi][1]


# --- the profile screens' pictures -------------------------------------------------------------

def ring(r_out, r_in, color):
    d = "M64 %s A%s %s 0 1 1 63.9 %s Z M64 %s A%s %s 0 1 0 64.1 %s Z" % (
        n(64 - r_out), n(r_out), n(r_out), n(64 - r_out), n(64 - r_in), n(r_in), n(r_in), n(64 - r_in))
    return draw(path(d), color, stroke=False)


def profile_art():
    # the big portrait: a cream disc behind, a gold ring with its ink edges over the picture
    out("profile_ui/avatar_frame_back.svg", draw(circle(64, 64, 58), "#FFE7B3", stroke=False) +
        draw(circle(64, 64, 50), PAL["sky"], stroke=False))
    # the panel's cream covers the picture's square corners outside the ring
    corners = draw(path("M0 0 L128 0 L128 128 L0 128 Z M64 12 A52 52 0 1 0 64.1 12 Z"), "#FFE7B3", stroke=False)
    out("profile_ui/avatar_frame.svg", corners + ring(62, 50, PAL["gold"]) + stroke_path("M108 36 A50 50 0 0 1 88 110", sw=4, color=shade(PAL["gold"])) +
        draw(circle(64, 64, 62), "none", sw=4) + draw(circle(64, 64, 50), "none", sw=3.5) +
        "".join(flat(poly(star_points(x, y, 6, 2.8)), "#FFF3D6", sw=2) for x, y in ((64, 4), (10, 84), (118, 84))))
    out("profile_ui/level_badge.svg", shaded(poly(star_points(64, 66, 58, 44, k=10)), PAL["foe"], sw=5) +
        draw(circle(64, 66, 38), tint(PAL["foe"], 0.15), stroke=False))
    out("profile_ui/tab_back.svg", shaded(rect(6, 6, 116, 116, 26), "#FFF3D6", sw=5))
    out("profile_ui/tab_back_on.svg", shaded(rect(4, 4, 120, 120, 26), PAL["gold"], sw=6) +
        draw(rect(14, 14, 100, 100, 18), "#FFF3D6", stroke=False))
    out("profile_ui/grid_back.svg", draw(rect(3, 3, 122, 122, 16), "#F4DDB0", sw=4, color=shade("#F4DDB0", 0.7)))
    # button icons
    out("profile_ui/icon_edit.svg", shaded(poly([(30, 86), (82, 34), (96, 48), (44, 100)]), PAL["gold"]) +
        shaded(poly([(82, 34), (90, 26), (104, 40), (96, 48)]), PAL["danger"], sw=4.5) +
        flat(poly([(30, 86), (44, 100), (24, 106)]), "#F2C6A0", sw=4.5) + draw(poly([(24, 106), (28, 94), (34, 100)]), INK, stroke=False))
    out("profile_ui/icon_upload.svg", shaded(path("M30 92 C12 92 12 64 32 64 C32 40 62 34 70 52 C80 40 104 48 100 66 C118 66 118 92 100 92 Z"),
                                             "#FFFFFF") +
        flat(poly([(64, 52), (82, 72), (72, 72), (72, 94), (56, 94), (56, 72), (46, 72)]), PAL["grass"], sw=4))
    out("profile_ui/icon_login.svg", shaded(rect(56, 20, 48, 88, 8), PAL["wood"]) + flat(circle(66, 66, 4), PAL["gold"], sw=2.6) +
        flat(poly([(18, 56), (44, 56), (44, 42), (66, 64), (44, 86), (44, 72), (18, 72)]), PAL["gold"], sw=4.5))
    out("profile_ui/icon_builder.svg", shaded(path("M64 14 C96 14 116 36 114 62 C112 80 94 78 86 84 C78 92 88 110 70 112 C38 116 14 92 14 62 "
                                                  "C14 36 34 14 64 14 Z"), "#F4DDB0") +
        "".join(flat(circle(x, y, 8), c, sw=3.4) for x, y, c in ((44, 42, PAL["danger"]), (70, 32, PAL["gold"]), (92, 50, PAL["grass"]),
                                                                 (38, 72, PAL["foe"]))) +
        flat(circle(66, 92, 8), "#FFF3D6", sw=3))
    out("profile_ui/icon_gallery.svg", shaded(rect(14, 24, 100, 80, 10), "#FFFFFF") + draw(rect(24, 34, 80, 60, 4), PAL["sky"], stroke=False) +
        draw(path("M24 94 L50 62 L70 84 L82 72 L104 94 Z"), PAL["grass"], stroke=False) + flat(circle(88, 48, 7), PAL["gold"], sw=2.6) +
        draw(rect(24, 34, 80, 60, 4), "none", sw=3.4))
    out("profile_ui/icon_save.svg", shaded(path("M24 20 L92 20 L108 36 L108 108 L24 108 Z"), PAL["foe"]) +
        flat(rect(40, 20, 44, 28, 3), "#FFF3D6", sw=3.6) + flat(rect(70, 26, 8, 16), PAL["foe"], outline=False) +
        flat(rect(38, 64, 56, 34, 4), "#FFFFFF", sw=3.6) + line(46, 76, 86, 76, sw=3) + line(46, 86, 78, 86, sw=3))


def main():
    all_layers = AV.make_all(out)
    for li, parts in enumerate(all_layers):
        for pi in range(len(parts)):
            out_view(AV.icon_path(li, pi), icon_body(all_layers, li, pi), ICON_VIEW[li])
    profile_art()
    print(len(WRITTEN), "avatar pictures")


if __name__ == "__main__":
    main()
