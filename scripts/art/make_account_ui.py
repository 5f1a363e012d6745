#!/usr/bin/env python3
"""Writes the art of the account and leaderboard screens into assets/art/account_ui/:
text-field boxes, leaderboard lines (the top list's and the player's own), medals for the
first three places, field icons, the leaderboard's trophy badge and the waiting spinner.

Same flat look as the battle screens: a darker copy of each shape drawn a little lower as
its shade, the base tone on top with a bold ink outline, one light band along the top.
    python3 scripts/art/make_account_ui.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "../../assets/art/account_ui")
INK = "#2B1D14"
LINE = 'stroke="%s" stroke-linejoin="round" stroke-linecap="round"' % INK


def svg(w, h, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (w, h, w, h)
            + "".join("  " + line + "\n" for line in body) + "</svg>\n")


def put(name, text):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(text)


def bar(w, h, shade, base, light, rx, stroke=6):
    return [
        '<rect x="4" y="10" width="%d" height="%d" rx="%d" fill="%s" %s stroke-width="%d"/>' % (w - 8, h - 14, rx, shade, LINE, stroke),
        '<rect x="4" y="4" width="%d" height="%d" rx="%d" fill="%s" %s stroke-width="%d"/>' % (w - 8, h - 20, rx, base, LINE, stroke),
        '<rect x="%d" y="12" width="%d" height="%d" rx="%d" fill="%s"/>' % (rx // 2 + 10, w - rx - 20, max(8, h // 6), max(4, h // 12), light),
    ]


def medal(fill, shade, ribbon):
    body = [
        '<path d="M34 6 L54 6 L66 52 L46 52 Z" fill="%s" %s stroke-width="5"/>' % (ribbon, LINE),
        '<path d="M94 6 L74 6 L62 52 L82 52 Z" fill="%s" %s stroke-width="5"/>' % (ribbon, LINE),
        '<circle cx="64" cy="82" r="40" fill="%s" %s stroke-width="6"/>' % (shade, LINE),
        '<circle cx="61" cy="78" r="33" fill="%s"/>' % fill,
    ]
    pts = []
    for i in range(10):
        r = 20 if i % 2 == 0 else 9
        a = -math.pi / 2 + i * math.pi / 5
        pts.append("%.1f %.1f" % (64 + r * math.cos(a), 82 + r * math.sin(a)))
    body.append('<path d="M%s Z" fill="#FFF3D6" %s stroke-width="4"/>' % (" L".join(pts), LINE))
    return svg(128, 128, body)


def main():
    put("field_box.svg", svg(240, 100, [
        '<rect x="4" y="4" width="232" height="92" rx="26" fill="#C9A46B" %s stroke-width="6"/>' % LINE,
        '<rect x="12" y="14" width="216" height="76" rx="20" fill="#FFF3D6"/>',
        '<rect x="22" y="18" width="196" height="12" rx="6" fill="#E8D2A6"/>',
    ]))
    put("rank_line.svg", svg(240, 100, bar(240, 100, "#C9A46B", "#FFE7B3", "#FFF3D6", 30)))
    put("rank_line_own.svg", svg(240, 100, bar(240, 100, "#2F6FB0", "#7DB8F0", "#C4E2FF", 30)))
    put("rank_badge.svg", svg(120, 120, [
        '<circle cx="60" cy="64" r="52" fill="#3E2619" %s stroke-width="6"/>' % LINE,
        '<circle cx="60" cy="58" r="50" fill="#5B3A29" %s stroke-width="6"/>' % LINE,
        '<circle cx="56" cy="54" r="38" fill="#7A5039"/>',
    ]))
    put("medal_1.svg", medal("#FFC43D", "#C98A12", "#E5484D"))
    put("medal_2.svg", medal("#DDE3EA", "#8F9AA6", "#4A7BD0"))
    put("medal_3.svg", medal("#E0955A", "#9C5A2B", "#4CD97B"))
    put("icon_mail.svg", svg(128, 128, [
        '<rect x="14" y="30" width="100" height="76" rx="12" fill="#C9A46B" %s stroke-width="6"/>' % LINE,
        '<rect x="14" y="24" width="100" height="76" rx="12" fill="#FFF3D6" %s stroke-width="6"/>' % LINE,
        '<path d="M18 32 L64 68 L110 32" fill="none" %s stroke-width="6"/>' % LINE,
    ]))
    put("icon_key.svg", svg(128, 128, [
        '<circle cx="44" cy="60" r="26" fill="#C98A12" %s stroke-width="6"/>' % LINE,
        '<circle cx="42" cy="56" r="22" fill="#FFC43D"/>',
        '<circle cx="42" cy="58" r="9" fill="#5B3A29" %s stroke-width="4"/>' % LINE,
        '<path d="M68 60 L114 60 L114 76 L102 76 L102 68 L92 68 L92 78 L80 78 L80 68 L68 68 Z" fill="#FFC43D" %s stroke-width="5"/>' % LINE,
    ]))
    put("icon_person.svg", svg(128, 128, [
        '<circle cx="64" cy="44" r="26" fill="#F3D49A" %s stroke-width="6"/>' % LINE,
        '<path d="M18 114 Q20 76 64 76 Q108 76 110 114 Z" fill="#4A7BD0" %s stroke-width="6"/>' % LINE,
        '<path d="M34 104 Q38 86 64 86" fill="none" stroke="#7DB8F0" stroke-width="6" stroke-linecap="round"/>',
    ]))
    dots = []
    for i in range(8):
        a = i * math.pi / 4
        r = 6 + i * 1.4
        shade = ["#FFF3D6", "#FFE7B3", "#F3D49A", "#FFC43D", "#F5A623", "#E0955A", "#B0753C", "#5B3A29"][i]
        dots.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" %s stroke-width="4"/>' % (
            64 + 40 * math.cos(a), 64 + 40 * math.sin(a), r, shade, LINE))
    put("spinner.svg", svg(128, 128, dots))


if __name__ == "__main__":
    main()
