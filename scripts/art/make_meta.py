#!/usr/bin/env python3
"""Writes the main menu's pictures into assets/art/meta: tab buttons and icons, the hub's play
buttons, the reward wheel, the pumpkins of the random boxes, the fighters' stands and the
stand-in video screen. Flat cartoon with bold ink outlines, as ART.md asks.
    python3 scripts/art/make_meta.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../assets/art/meta")
INK = "#2B1D14"
P = {"sky": "#7EC8F2", "grass": "#7CC242", "grass_d": "#5A9E2F", "soil": "#C98A4B", "soil_d": "#9C6431",
     "wood": "#B0753C", "stone": "#A7A9AC", "water": "#3FA9E0", "cream": "#FFF3D6", "gold": "#FFC43D",
     "coin": "#F5A623", "gem": "#3BC7E6", "danger": "#E5484D", "heal": "#4CD97B", "buff": "#FF8A3D",
     "panel": "#5B3A29", "panel_in": "#FFE7B3", "foe": "#4A7BD0", "white": "#FFFFFF", "night": "#3A4A7A",
     "purple": "#8E6CCF"}


def svg(w, h, body, vb=None):
    vb = vb or "0 0 %d %d" % (w, h)
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>' % (w, h, vb, body)


def write(name, text):
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text + "\n")


def badge(inner, ring="#C9B48F"):
    """The round icon plate the game's icons stand on."""
    return ('<circle cx="64" cy="66" r="56" fill="%s" stroke="%s" stroke-width="6"/>'
            '<circle cx="64" cy="61" r="50" fill="%s"/>' % (ring, INK, P["cream"])) + inner


def star(cx, cy, r, fill, sw=4):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append("%.1f,%.1f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%d" stroke-linejoin="round"/>' % (" ".join(pts), fill, INK, sw)


def tab_button(fill, light, name):
    body = ('<rect x="6" y="6" width="228" height="268" rx="40" fill="%s" stroke="%s" stroke-width="8"/>'
            '<rect x="22" y="20" width="196" height="46" rx="22" fill="%s" opacity="0.55"/>'
            '<rect x="6" y="226" width="228" height="48" rx="24" fill="#000000" opacity="0.12"/>' % (fill, INK, light))
    write(name, svg(240, 280, body))


def icons():
    s = 'stroke="%s" stroke-width="5" stroke-linejoin="round"' % INK
    write("icon_home.svg", svg(128, 128, badge(
        '<polygon points="64,22 108,60 98,60 98,100 30,100 30,60 20,60" fill="%s" %s/>'
        '<rect x="54" y="70" width="20" height="30" rx="4" fill="%s" %s/>'
        '<polygon points="64,22 108,60 20,60" fill="%s" %s/>' % (P["soil"], s, P["wood"], s, P["danger"], s))))
    heads = ""
    for cx, col, r in ((36, P["foe"], 17), (92, P["heal"], 17), (64, P["gold"], 22)):
        heads += ('<path d="M%d 104 Q%d %d %d 104 Z" fill="%s" %s/>' % (cx - r - 6, cx, 104 - 2 * r - 10, cx + r + 6, col, s) +
                  '<circle cx="%d" cy="%d" r="%d" fill="%s" %s/>' % (cx, 66 - (6 if r > 20 else 0), r, P["cream"], s) +
                  '<circle cx="%d" cy="%d" r="3" fill="%s"/><circle cx="%d" cy="%d" r="3" fill="%s"/>'
                  % (cx - 6, 64 - (6 if r > 20 else 0), INK, cx + 6, 64 - (6 if r > 20 else 0), INK))
    write("icon_squad.svg", svg(128, 128, badge(heads)))
    cal = ('<rect x="24" y="32" width="80" height="70" rx="10" fill="%s" %s/>'
           '<rect x="24" y="32" width="80" height="22" rx="10" fill="%s" %s/>' % (P["white"], s, P["danger"], s))
    for i in range(3):
        for j in range(2):
            cal += '<rect x="%d" y="%d" width="14" height="12" rx="3" fill="%s"/>' % (34 + i * 22, 62 + j * 18, P["soil"] if (i + j) % 2 else P["gold"])
    cal += '<rect x="40" y="22" width="8" height="20" rx="4" fill="%s" %s/><rect x="80" y="22" width="8" height="20" rx="4" fill="%s" %s/>' % (P["stone"], s, P["stone"], s)
    write("icon_calendar.svg", svg(128, 128, badge(cal)))
    bars = "".join('<rect x="%d" y="%d" width="18" height="%d" rx="4" fill="%s" %s/>' % (28 + i * 26, 98 - h, h, c, s)
                   for i, (h, c) in enumerate(((26, P["heal"]), (44, P["gold"]), (62, P["buff"]))))
    write("icon_progress.svg", svg(128, 128, badge(bars + star(96, 36, 15, P["gold"], 4))))
    note = ('<path d="M50 88 L50 36 L92 28 L92 80" fill="none" stroke="%s" stroke-width="9" stroke-linecap="round"/>'
            '<ellipse cx="42" cy="90" rx="13" ry="10" fill="%s" %s/><ellipse cx="84" cy="82" rx="13" ry="10" fill="%s" %s/>'
            % (INK, P["gold"], s, P["gold"], s))
    write("icon_music_on.svg", svg(128, 128, badge(note)))
    write("icon_music_off.svg", svg(128, 128, badge(note + '<line x1="26" y1="28" x2="102" y2="100" stroke="%s" stroke-width="11" stroke-linecap="round"/>'
                                                   '<line x1="26" y1="28" x2="102" y2="100" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (INK, P["danger"]))))
    menu = "".join('<rect x="32" y="%d" width="64" height="12" rx="6" fill="%s" %s/>' % (38 + i * 22, P["soil"], s) for i in range(3))
    write("icon_menu.svg", svg(128, 128, badge(menu)))
    teeth = "".join('<rect x="56" y="20" width="16" height="24" rx="4" fill="%s" %s transform="rotate(%d 64 64)"/>' % (P["stone"], s, a * 45)
                    for a in range(8))
    gear = teeth + '<circle cx="64" cy="64" r="30" fill="%s" %s/><circle cx="64" cy="64" r="12" fill="%s" %s/>' % (P["stone"], s, P["cream"], s)
    write("icon_settings.svg", svg(128, 128, badge(gear)))
    speaker = ('<polygon points="30,52 48,52 70,32 70,96 48,76 30,76" fill="%s" %s/>'
               '<path d="M82 48 Q92 64 82 80" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
               '<path d="M92 38 Q108 64 92 90" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (P["gem"], s, INK, INK))
    write("icon_sound.svg", svg(128, 128, badge(speaker)))
    # The keyboard's focus: a gold ring drawn around the element it rests on (sliced).
    write("focus_ring.svg", svg(120, 120, '<rect x="6" y="6" width="108" height="108" rx="30" fill="none" stroke="%s" stroke-width="12"/>'
                                          '<rect x="6" y="6" width="108" height="108" rx="30" fill="none" stroke="%s" stroke-width="6"/>' % (INK, P["gold"])))
    apps = "".join('<rect x="%d" y="%d" width="26" height="26" rx="7" fill="%s" %s/>' % (34 + (i % 2) * 34, 34 + (i // 2) * 34, c, s)
                   for i, c in enumerate((P["danger"], P["gem"], P["heal"], P["gold"])))
    write("icon_apps.svg", svg(128, 128, badge(apps)))
    book = ('<path d="M64 40 Q44 30 24 36 L24 96 Q44 90 64 100 Q84 90 104 96 L104 36 Q84 30 64 40 Z" fill="%s" %s/>'
            '<line x1="64" y1="40" x2="64" y2="100" stroke="%s" stroke-width="5"/>' % (P["white"], s, INK))
    write("icon_tutorial.svg", svg(128, 128, badge(book)))
    # Play buttons' pictures: crossed swords, the world, a ball.
    sword = lambda rot: ('<g transform="rotate(%d 64 64)"><rect x="58" y="14" width="12" height="70" rx="4" fill="%s" %s/>'
                         '<rect x="44" y="82" width="40" height="10" rx="5" fill="%s" %s/>'
                         '<rect x="59" y="92" width="10" height="22" rx="4" fill="%s" %s/></g>' % (rot, P["stone"], s, P["gold"], s, P["wood"], s))
    write("icon_battle.svg", svg(128, 128, sword(-40) + sword(40)))
    globe = ('<circle cx="64" cy="64" r="48" fill="%s" %s/>'
             '<path d="M30 44 Q44 34 56 46 Q52 60 38 62 Q28 58 30 44 Z M70 28 Q92 30 100 54 Q90 60 80 52 Q70 44 70 28 Z M60 80 Q78 74 88 86 Q80 104 64 108 Q56 96 60 80 Z" fill="%s" stroke="%s" stroke-width="4"/>'
             '<ellipse cx="64" cy="64" rx="48" ry="20" fill="none" stroke="%s" stroke-width="3" opacity="0.5"/>' % (P["water"], s, P["grass"], INK, P["white"]))
    write("icon_online.svg", svg(128, 128, globe))
    ball = '<circle cx="64" cy="64" r="48" fill="%s" %s/>' % (P["white"], s)
    ball += '<polygon points="64,44 82,57 75,78 53,78 46,57" fill="%s"/>' % INK
    for a in range(5):
        ang = -math.pi / 2 + a * 2 * math.pi / 5
        x, y = 64 + 40 * math.cos(ang), 64 + 40 * math.sin(ang)
        ball += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="4"/>' % (64 + 20 * math.cos(ang), 64 + 20 * math.sin(ang), x, y, INK)
    write("icon_soccer.svg", svg(128, 128, ball))
    write("icon_film.svg", svg(128, 128, badge(
        '<rect x="26" y="38" width="76" height="52" rx="8" fill="%s" %s/><polygon points="56,50 78,64 56,78" fill="%s" %s/>' % (P["night"], s, P["white"], s), ring=P["gold"])))
    write("icon_clock.svg", svg(128, 128, badge(
        '<circle cx="64" cy="62" r="36" fill="%s" %s/><path d="M64 40 L64 62 L80 72" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (P["white"], s, INK))))


def wheel():
    # Prize i covers 45 degrees counter-clockwise from the top, so it sits under the pointer
    # when the wheel has turned clockwise into [45 i, 45 i + 45).
    cols = [P["danger"], P["gold"], P["water"], P["heal"], P["buff"], P["gem"], P["purple"], P["coin"]]
    body = '<circle cx="0" cy="0" r="296" fill="%s" stroke="%s" stroke-width="12"/>' % (P["wood"], INK)
    for i in range(8):
        a0 = math.radians(45 * i)
        a1 = math.radians(45 * i + 45)
        # counter-clockwise from the top in screen space (y down): (-sin a, -cos a)
        x0, y0 = -260 * math.sin(a0), -260 * math.cos(a0)
        x1, y1 = -260 * math.sin(a1), -260 * math.cos(a1)
        body += '<path d="M0 0 L%.1f %.1f A260 260 0 0 0 %.1f %.1f Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (x0, y0, x1, y1, cols[i], INK)
        am = math.radians(45 * i + 22.5)
        body += '<path d="M0 0 L%.1f %.1f A150 150 0 0 0 %.1f %.1f Z" fill="#FFFFFF" opacity="0.18"/>' % (-150 * math.sin(a0), -150 * math.cos(a0), -150 * math.sin(a1), -150 * math.cos(a1))
    for i in range(16):
        a = math.radians(22.5 * i)
        body += '<circle cx="%.1f" cy="%.1f" r="9" fill="%s" stroke="%s" stroke-width="4"/>' % (278 * math.sin(a), 278 * math.cos(a), P["gold"], INK)
    body += '<circle cx="0" cy="0" r="46" fill="%s" stroke="%s" stroke-width="9"/>%s' % (P["cream"], INK, star(0, 0, 30, P["gold"], 5))
    write("wheel_disc.svg", svg(600, 600, body, "-300 -300 600 600"))
    pointer = ('<path d="M60 150 L18 40 Q60 0 102 40 Z" fill="%s" stroke="%s" stroke-width="9" stroke-linejoin="round"/>'
               '<circle cx="60" cy="46" r="16" fill="%s" stroke="%s" stroke-width="6"/>' % (P["danger"], INK, P["cream"], INK))
    write("wheel_pointer.svg", svg(120, 160, pointer))
    write("wheel_base.svg", svg(400, 160, '<path d="M60 150 L120 20 L280 20 L340 150 Z" fill="%s" stroke="%s" stroke-width="9" stroke-linejoin="round"/>'
                                          '<rect x="20" y="126" width="360" height="30" rx="14" fill="%s" stroke="%s" stroke-width="8"/>' % (P["soil"], INK, P["soil_d"], INK)))


def pumpkin():
    s = 'stroke="%s" stroke-width="8" stroke-linejoin="round"' % INK
    body = ""
    for dx, w, c in ((-52, 62, "#E07A1F"), (52, 62, "#E07A1F"), (-24, 64, "#F08C2A"), (24, 64, "#F08C2A"), (0, 58, "#FF9E3D")):
        body += '<ellipse cx="%d" cy="132" rx="%d" ry="86" fill="%s" %s/>' % (120 + dx, w, c, s)
    body += '<path d="M64 150 Q120 180 176 150" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round" opacity="0.5"/>' % INK
    write("pumpkin_body.svg", svg(240, 230, body))
    lid = ('<path d="M40 70 Q120 20 200 70 Q190 96 120 98 Q50 96 40 70 Z" fill="#E07A1F" %s/>'
           '<path d="M112 50 Q106 18 128 8 Q140 14 132 22 Q124 30 128 50 Z" fill="%s" %s/>'
           '<path d="M132 30 Q160 14 176 30 Q158 44 132 30 Z" fill="%s" %s/>' % (s, P["grass_d"], s, P["grass"], s))
    write("pumpkin_lid.svg", svg(240, 110, lid))
    glow = "".join('<path d="M0 0 L%.1f %.1f L%.1f %.1f Z" fill="#FFF3A0" opacity="0.55"/>' % (
        200 * math.cos(math.radians(a)), 200 * math.sin(math.radians(a)), 200 * math.cos(math.radians(a + 14)), 200 * math.sin(math.radians(a + 14)))
        for a in range(0, 360, 30))
    write("pumpkin_glow.svg", svg(400, 400, '<circle cx="0" cy="0" r="120" fill="#FFE27A" opacity="0.45"/>' + glow, "-200 -200 400 400"))


def stand():
    s = 'stroke="%s" stroke-width="8" stroke-linejoin="round"' % INK
    body = ('<ellipse cx="160" cy="92" rx="150" ry="44" fill="%s" %s/>'
            '<rect x="10" y="52" width="300" height="40" fill="%s"/>'
            '<ellipse cx="160" cy="52" rx="150" ry="44" fill="%s" %s/>'
            '<ellipse cx="160" cy="48" rx="118" ry="30" fill="%s"/>'
            '<line x1="10" y1="52" x2="10" y2="92" stroke="%s" stroke-width="8"/><line x1="310" y1="52" x2="310" y2="92" stroke="%s" stroke-width="8"/>'
            % (P["soil_d"], s, P["soil_d"], P["wood"], s, P["gold"], INK, INK))
    write("stand.svg", svg(320, 144, body))
    write("shadow.svg", svg(200, 60, '<ellipse cx="100" cy="30" rx="96" ry="26" fill="#000000" opacity="0.28"/>'))


def cloud():
    body = ('<path d="M40 130 Q10 130 14 104 Q18 80 46 82 Q52 40 96 42 Q124 10 166 32 Q196 20 214 50 Q256 46 262 86 Q292 96 284 122 Q278 134 256 134 Z" '
            'fill="#FFFFFF" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M44 122 Q120 134 250 122" fill="none" stroke="#D6E6F2" stroke-width="10" stroke-linecap="round"/>' % INK)
    write("cloud.svg", svg(300, 150, body))


def panels():
    write("tab_bar.svg", svg(400, 120, '<rect x="4" y="14" width="392" height="120" rx="36" fill="%s" stroke="%s" stroke-width="8"/>'
                                       '<rect x="20" y="26" width="360" height="18" rx="9" fill="#7A5138"/>' % (P["panel"], INK)))
    write("video_screen.svg", svg(640, 400, '<rect x="6" y="6" width="628" height="388" rx="36" fill="%s" stroke="%s" stroke-width="10"/>'
                                             '<rect x="30" y="30" width="580" height="340" rx="22" fill="%s"/>'
                                             '<circle cx="140" cy="120" r="60" fill="%s" opacity="0.8"/>'
                                             '<path d="M30 300 Q180 220 320 290 Q460 360 610 280 L610 370 L30 370 Z" fill="%s"/>'
                                             '<path d="M30 330 Q200 280 340 330 Q480 380 610 320 L610 370 L30 370 Z" fill="%s"/>'
                                             % (P["panel"], INK, P["sky"], P["gold"], P["grass"], P["grass_d"])))
    write("offer_back.svg", svg(200, 200, '<circle cx="100" cy="104" r="90" fill="%s" stroke="%s" stroke-width="8"/>'
                                          '<circle cx="100" cy="96" r="78" fill="%s"/>' % (P["panel"], INK, P["panel_in"])))
    write("count_back.svg", svg(80, 80, '<circle cx="40" cy="40" r="34" fill="%s" stroke="%s" stroke-width="6"/>' % (P["danger"], INK)))
    write("day_today.svg", svg(200, 240, '<rect x="6" y="6" width="188" height="228" rx="30" fill="%s" stroke="%s" stroke-width="8"/>'
                                         '<rect x="20" y="20" width="160" height="200" rx="22" fill="%s"/>' % (P["gold"], INK, P["panel_in"])))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    tab_button(P["wood"], "#D49A5C", "tab_normal.svg")
    tab_button(P["gold"], "#FFE27A", "tab_selected.svg")
    icons()
    wheel()
    pumpkin()
    stand()
    panels()
    cloud()
