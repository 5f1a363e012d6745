#!/usr/bin/env python3
"""The stadium shop's and the cups' content: the stadiums (stands and pitch of the match, the
menu backdrop), the weathers (light and particles), their icons, the cup trophies, the
catalogue list of stadiums and weathers (assets/catalogue/stadiums.json) and the cups
(assets/catalogue/cups.json).

    python3 scripts/art/make_match_setup.py

Python 3 standard library only; the stands and pitch come from make_soccer's drawing with
each stadium's own colours.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import langfile  # noqa: E402
import make_soccer as ms  # noqa: E402
from svgkit import INK, PAL, circle, draw, ellipse, flat, line, n, path, poly, rect, shaded, star_points  # noqa: E402

ROOT = ms.ROOT
ART = ms.ART
TPL = os.path.join(ROOT, "assets", "templates", "match_setup")
CAT = os.path.join(ROOT, "assets", "catalogue")


def write_svg(rel, body, w, h, box=None):
    p = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    vb = box or (0, 0, w, h)
    with open(p, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">%s</svg>\n'
                % (n(w), n(h), n(vb[0]), n(vb[1]), n(vb[2]), n(vb[3]), body))


def dump(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --- stadiums ------------------------------------------------------------------------------------

X0, Y0, W, H = ms.STAND_BOX


def palms():
    out = []
    for i, x in enumerate(range(int(X0) + 90, int(X0 + W), 260)):
        y = Y0 + 40
        out.append(line(x, y + 70, x + 8, y - 10, sw=9, color=INK) + line(x, y + 70, x + 8, y - 10, sw=5, color="#9C6431"))
        for a in (-150, -110, -70, -30, 10):
            r = math.radians(a)
            out.append(ms.shaded(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
                n(x + 8), n(y - 10), n(x + 8 + 40 * math.cos(r)), n(y - 10 + 40 * math.sin(r) - 14),
                n(x + 8 + 70 * math.cos(r)), n(y - 10 + 70 * math.sin(r) + 10),
                n(x + 8 + 30 * math.cos(r)), n(y - 10 + 30 * math.sin(r) + 6), n(x + 8), n(y - 10))), "#3E8E5A", sw=2.4))
    return "".join(out)


def skyline():
    out = []
    x = X0
    k = 7
    while x < X0 + W:
        k = (k * 37 + 11) % 101
        bw = 70 + k % 60
        bh = 60 + (k * 3) % 90
        out.append(draw(rect(x, Y0 + 40 - bh + 40, bw, bh), "#3B3F5C", sw=3))
        for wy in range(int(Y0 + 40 - bh + 52), int(Y0 + 70), 18):
            for wx in range(int(x + 10), int(x + bw - 12), 18):
                if (wx + wy + k) % 3:
                    out.append(draw(rect(wx, wy, 8, 9), "#FFE27A", stroke=False, opacity=0.8))
        x += bw + 6
    return "".join(out)


def peaks():
    out = []
    for i, x in enumerate(range(int(X0) - 60, int(X0 + W) + 60, 300)):
        top = Y0 - 10 - (i % 3) * 26
        out.append(ms.shaded(poly([(x - 200, Y0 + 80), (x, top), (x + 200, Y0 + 80)]), "#8E9AAF", sw=3))
        out.append(flat(poly([(x - 58, top + 44), (x, top), (x + 58, top + 44), (x + 24, top + 36), (x, top + 52), (x - 22, top + 36)]),
                        "#FFFFFF", sw=2.4))
    return "".join(out)


STADIUMS = [
    # title, English, coin price, icon colours, stands colours, pitch, extra
    ("روستا", "Village Ground", 0, None, None, None),
    ("ساحل", "Seaside Arena", 900,
     {"bowl": "#E8C98E", "far": ("#3FB8C9", "#2FA3B5"), "near": ("#2C8C9C", "#247C8B"), "sides": "#D9B878",
      "roof": "#F2E3C2", "apron": "#E5CD92", "lights": "#FFFFFF",
      "boards": ["#2FA3B5", "#F2E3C2", "#FF8A3D", "#3FA9E0", "#FFFFFF", "#E5484D"]},
     {"grass": "#73C24A", "stripe": "#86D05A", "border": "#5FA83A", "pattern": "checks"}, palms),
    ("شهر بزرگ", "City Stadium", 2400,
     {"bowl": "#5B2E3A", "far": ("#D2454B", "#B93A40"), "near": ("#8E2C33", "#7A252B"), "sides": "#6B3340",
      "roof": "#1E2233", "apron": "#3E7F2A", "lights": "#FFF7D0",
      "boards": ["#1E2233", "#D2454B", "#FFC43D", "#3B3F5C", "#B93A40", "#F5A623"]},
     {"grass": "#4E9A31", "stripe": "#5CAA3B", "border": "#3E7F2A", "pattern": "rings"}, skyline),
    ("کوهستان", "Mountain Field", 4000,
     {"bowl": "#7A6A58", "far": ("#A0826A", "#8E735C"), "near": ("#6B5646", "#5C4A3C"), "sides": "#857260",
      "roof": "#5E6B7E", "apron": "#4C8A35", "lights": "#FFF3D6",
      "boards": ["#8E735C", "#3E8E5A", "#A7A9AC", "#6B5646", "#5A9E2F", "#C98A4B"]},
     {"grass": "#5A9E3A", "stripe": "#4E8F33", "border": "#437C2B", "pattern": "stripes"}, peaks),
]


def stadium_icon(i, colours, pitch):
    c = dict(ms.STANDS, **(colours or {}))
    g = (pitch or {}).get("grass", "#5FA83A")
    s = (pitch or {}).get("stripe", "#6DB845")
    body = []
    # what stands behind each ground: palms by the sea, towers in the city, peaks in the hills
    if i == 1:
        body.append(draw(circle(100, 16, 12), PAL["gold"], sw=3))
        body.append(line(22, 30, 26, 4, sw=6, color=INK) + line(22, 30, 26, 4, sw=3, color="#9C6431"))
        body.append(shaded(path("M26 4 Q14 0 6 10 Q18 6 26 8 Q36 -2 46 6 Q36 4 26 4 Z"), "#3E8E5A", sw=2.4))
    elif i == 2:
        for x, h in ((12, 20), (30, 14), (80, 22), (100, 16)):
            body.append(draw(rect(x, 26 - h, 16, h + 4), "#3B3F5C", sw=3))
            body.append(draw(rect(x + 5, 30 - h, 6, 5), "#FFE27A", stroke=False))
    elif i == 3:
        body.append(shaded(poly([(4, 34), (34, 0), (64, 34)]), "#8E9AAF", sw=3.4))
        body.append(shaded(poly([(60, 34), (94, 4), (126, 34)]), "#7F8BA0", sw=3.4))
        body.append(flat(poly([(26, 10), (34, 0), (42, 10), (34, 14)]), "#FFFFFF", sw=2))
    body.append(shaded(rect(6, 22, 116, 90, 18), c["far"][0], sw=5))
    body.append(draw(rect(14, 30, 100, 10, 5), c["lights"], sw=3))
    body.append(shaded(path("M14 64 Q64 44 114 64 L114 104 L14 104 Z"), c["near"][1], sw=4))
    body.append(flat(ellipse(64, 86, 44, 18), g, sw=4))
    body.append(draw(ellipse(64, 86, 30, 11), s, stroke=False))
    body.append(line(64, 70, 64, 102, sw=2.4, color="#FFFFFF"))
    body.append(draw(circle(64, 86, 7), "none", sw=2.4, color="#FFFFFF"))
    write_svg("icons/stadiums/stadium_%d.svg" % i, "".join(body), 128, 128)


def make_stadiums():
    entries = []
    for i, (title, english, price, colours, pitch, extra) in enumerate(STADIUMS):
        if i == 0:
            stands, grass = "soccer/field/stands.svg", "soccer/field/pitch.svg"
        else:
            stands, grass = "soccer/stadiums/stadium_%d_stands.svg" % i, "soccer/stadiums/stadium_%d_pitch.svg" % i
            ms.make_stands(colours, stands, extra())
            ms.make_field(rel=grass, **pitch)
        stadium_icon(i, colours, pitch)
        field = ms.obj("SoccerField_%d" % i, children=[
            ms.stands_object(stands, (0, 0, 1200)),
            ms.obj("pitch", (0, 0, 1000), [ms.sprite(grass, ms.pivot_of(ms.PITCH_BOX, (0, 0)))])])
        dump(TPL, "SoccerField_%d.json" % i, field)
        menu = {"name": "MenuStadium_%d" % i, "children": [
            ms.stands_object(stands, (0, 250, 60)),
            {"name": "pitch", "position": [0, -330, 50], "components": [{"type": "SpriteRenderer", "m_Sprite": grass, "m_Size": [2200, 1124]}]}]}
        dump(TPL, "MenuStadium_%d.json" % i, menu)
        entries.append({"m_TitleFarsi": title, "m_TitleEnglish": english, "m_PriceInCoin": price, "m_PriceInGem": 0,
                        "m_Icon": "icons/stadiums/stadium_%d.svg" % i, "m_Unlocked": i == 0, "m_UnlockedAtStart": i == 0,
                        "m_ItemLevel": 0, "m_FieldPrefab": "SoccerField_%d" % i, "m_MenuPrefab": "MenuStadium_%d" % i})
    return entries


# --- weathers ------------------------------------------------------------------------------------

def weather_art():
    write_svg("soccer/weather/drop.svg", draw(path("M6 0 L9 22 Q6 26 3 22 Z"), "#DDF1FF", sw=1.4, color="#5F87A8"), 12, 26)
    flake = []
    for a in range(0, 180, 60):
        r = math.radians(a)
        dx, dy = 13 * math.cos(r), 13 * math.sin(r)
        flake.append(line(16 - dx, 16 - dy, 16 + dx, 16 + dy, sw=4.4, color="#7FA6C4") + line(16 - dx, 16 - dy, 16 + dx, 16 + dy, sw=2.4, color="#FFFFFF"))
    flake.append(flat(circle(16, 16, 4), "#FFFFFF", sw=1.6))
    write_svg("soccer/weather/flake.svg", "".join(flake), 32, 32)
    write_svg("soccer/weather/mote.svg", draw(circle(8, 8, 6), "#FFE6A8", stroke=False, opacity=0.9) +
              draw(circle(8, 8, 3), "#FFFFFF", stroke=False), 16, 16)
    write_svg("soccer/weather/tint.svg", '<rect x="0" y="0" width="16" height="16" fill="#FFFFFF"/>', 16, 16)
    glow = ('<defs><radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#FFF6C8" stop-opacity="0.9"/>'
            '<stop offset="100%" stop-color="#FFF6C8" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="64" cy="64" r="64" fill="url(#g)"/>')
    write_svg("soccer/weather/glow.svg", glow, 128, 128)
    # icons
    sun = [shaded(circle(64, 64, 26), PAL["gold"], sw=5)]
    for a in range(0, 360, 45):
        r = math.radians(a)
        sun.append(line(64 + 36 * math.cos(r), 64 + 36 * math.sin(r), 64 + 50 * math.cos(r), 64 + 50 * math.sin(r), sw=7, color=INK) +
                   line(64 + 36 * math.cos(r), 64 + 36 * math.sin(r), 64 + 50 * math.cos(r), 64 + 50 * math.sin(r), sw=3.6, color=PAL["gold"]))
    write_svg("icons/weather/sunny.svg", "".join(sun), 128, 128)
    cloud = "M26 78 Q14 78 14 64 Q14 50 30 50 Q34 30 56 30 Q76 30 82 46 Q100 42 108 58 Q116 78 96 78 Z"
    rain = [shaded(path(cloud), "#C9D6E3", sw=5)]
    for x in (36, 60, 84):
        rain.append(line(x, 90, x - 6, 112, sw=7, color=INK) + line(x, 90, x - 6, 112, sw=3.6, color=PAL["water"]))
    write_svg("icons/weather/rain.svg", "".join(rain), 128, 128)
    snow = [shaded(path(cloud), "#E8F0F7", sw=5)]
    for x, y in ((36, 98), (62, 108), (88, 98)):
        for a in (0, 60, 120):
            r = math.radians(a)
            snow.append(line(x - 8 * math.cos(r), y - 8 * math.sin(r), x + 8 * math.cos(r), y + 8 * math.sin(r), sw=3.2, color="#5F87A8"))
    write_svg("icons/weather/snow.svg", "".join(snow), 128, 128)
    dusk = [draw(rect(8, 8, 112, 112, 22), "#F08A4B", sw=5), draw(rect(8, 64, 112, 56, 0), "#7A4E8C", stroke=False, opacity=0.75),
            shaded(path("M30 80 A34 34 0 0 1 98 80 Z"), "#FFC43D", sw=4.5),
            line(14, 82, 114, 82, sw=5, color=INK)]
    for i, y in enumerate((94, 106)):
        dusk.append(line(30 + i * 10, y, 98 - i * 10, y, sw=3.4, color="#FFE27A", opacity=0.8))
    write_svg("icons/weather/dusk.svg", "".join(dusk), 128, 128)


def tint(name, colour, size, depth):
    return {"name": name, "position": [0, 0, depth], "components": [{"type": "SpriteRenderer", "m_Sprite": "soccer/weather/tint.svg",
                                                                     "m_Size": size, "m_Color": colour}]}


def particles(name, sprite, count, area, velocity, sway, size, colour, depth):
    return {"name": name, "components": [{"type": "WeatherParticles", "m_Sprite": sprite, "m_Count": count, "m_Area": area,
                                          "m_Velocity": velocity, "m_Sway": sway, "m_SizeMin": size[0], "m_SizeMax": size[1],
                                          "m_Color": colour, "m_Depth": depth}]}


def clouds(depth):
    kids = []
    for i, (x, y, s) in enumerate(((-600, 360, 1.0), (150, 400, 0.8), (700, 330, 1.1))):
        kids.append({"name": "cloud-%d" % i, "position": [x, y, depth],
                     "components": [{"type": "SpriteRenderer", "m_Sprite": "meta/cloud.svg", "m_Size": [300 * s, 150 * s]},
                                    {"type": "SwingLinear", "m_Speed": 0.15 + 0.05 * i, "m_Radius": 60, "m_Axis": [1, 0, 0]}]})
    return kids


def lights(depth, y):
    return [{"name": "glow-%d" % i, "position": [x, y, depth],
             "components": [{"type": "SpriteRenderer", "m_Sprite": "soccer/weather/glow.svg", "m_Size": [420, 420]}]}
            for i, x in enumerate((-780, -260, 260, 780))]


WEATHERS = [
    ("آفتابی", "Sunny", 0, "sunny"),
    ("بارانی", "Rain", 12, "rain"),
    ("برفی", "Snow", 18, "snow"),
    ("غروب", "Dusk", 25, "dusk"),
]


def weather_templates():
    # The match camera shows 1360 x 680 around the centre; the menu camera 1600 x 900.
    for area, prefix, depth, sky in (([1500, 820], "MatchWeather", -400, 0), ([2000, 1100], "MenuWeatherFx", 20, 1)):
        w, h = area
        t = {0: [], 1: [], 2: [], 3: []}
        if sky:
            t[0] = clouds(40)
        t[1] = [tint("rain-tint", "#2A446470", [w + 200, h + 200], depth + 5),
                particles("rain", "soccer/weather/drop.svg", 140, area, [-90, -900], 0, [10, 16], "#FFFFFFCC", depth)]
        t[2] = [tint("snow-tint", "#EEF4FB66", [w + 200, h + 200], depth + 5),
                particles("snow", "soccer/weather/flake.svg", 110, area, [-20, -90], 40, [16, 30], "#FFFFFFEE", depth)]
        t[3] = [tint("dusk-tint", "#5E2A6A70", [w + 200, h + 200], depth + 5),
                tint("dusk-warm", "#FF9A4A30", [w + 200, h / 2], depth + 4)] + lights(depth + 3, h / 2 - 60) + \
               [particles("motes", "soccer/weather/mote.svg", 24, area, [8, 14], 18, [6, 12], "#FFE6A8AA", depth)]
        for i in range(4):
            dump(TPL, "%s_%d.json" % (prefix, i), {"name": "%s_%d" % (prefix, i), "children": t[i]})
    entries = []
    for i, (title, english, gems, icon) in enumerate(WEATHERS):
        entries.append({"m_TitleFarsi": title, "m_TitleEnglish": english, "m_PriceInCoin": 0, "m_PriceInGem": gems,
                        "m_Icon": "icons/weather/%s.svg" % icon, "m_Unlocked": i == 0, "m_UnlockedAtStart": i == 0, "m_ItemLevel": 0,
                        "m_FieldPrefab": "MatchWeather_%d" % i, "m_MenuPrefab": "MenuWeatherFx_%d" % i})
    return entries


# --- cups ----------------------------------------------------------------------------------------

def trophy(i, cup, band):
    body = [shaded(path("M34 22 L94 22 L90 62 Q86 84 64 86 Q42 84 38 62 Z"), cup, sw=5),
            draw(path("M34 30 Q14 30 16 48 Q18 62 38 64"), "none", sw=7, color=INK),
            draw(path("M34 30 Q14 30 16 48 Q18 62 38 64"), "none", sw=3.4, color=cup),
            draw(path("M94 30 Q114 30 112 48 Q110 62 90 64"), "none", sw=7, color=INK),
            draw(path("M94 30 Q114 30 112 48 Q110 62 90 64"), "none", sw=3.4, color=cup),
            shaded(rect(56, 86, 16, 14), cup, sw=4),
            shaded(rect(38, 100, 52, 18, 5), band, sw=4.5),
            shaded(poly(star_points(64, 50, 15, 7)), "#FFFFFF", sw=3),
            draw(rect(44, 28, 8, 30, 4), "#FFFFFF", stroke=False, opacity=0.45)]
    write_svg("icons/cups/trophy_%d.svg" % i, "".join(body), 128, 128)


ANIMALS = ["bull", "goat", "rabbit", "cat", "duck", "camel", "sheep", "donkey", "rooster", "dog"]
# character numbers of the catalogue (characters.json), by animal
CHARACTER = {}
CUPS = [
    ("OfflineCupUI", 2, "جام دهکده", "#FFC43D", "#5B3A29", 0, 0, 300, 2, 40, 100, [
        ("گاوهای وحشی", "bull", 55), ("بزهای کوهی", "goat", 45), ("اردک‌های تیزپا", "duck", 40)]),
    ("IranCupUI", 3, "جام ایران", "#E5484D", "#3E8E5A", 3, 0, 700, 5, 60, 250, [
        ("عقاب‌های البرز", "rooster", 60), ("شترهای کویر", "camel", 55), ("گربه‌های تبریز", "cat", 50),
        ("خرگوش‌های شمال", "rabbit", 45), ("سگ‌های ساحل", "dog", 50)]),
    ("EnglishCupUI", 4, "جام انگلیس", "#A7A9AC", "#4A7BD0", 0, 2500, 1200, 8, 80, 400, [
        ("گوسفندهای لندن", "sheep", 60), ("الاغ‌های منچستر", "donkey", 65), ("روباه‌های لیورپول", "cat", 60),
        ("گاوهای یورک", "bull", 70), ("خروس‌های بریستول", "rooster", 55)]),
    ("AsiaCupUI", 5, "جام آسیا", "#3BC7E6", "#9B5DE5", 8, 0, 2000, 12, 120, 600, [
        ("اژدهای توکیو", "rooster", 75), ("ببرهای سئول", "cat", 70), ("شترهای ریاض", "camel", 65),
        ("بزهای هیمالیا", "goat", 70), ("سگ‌های پکن", "dog", 65), ("گاوهای دهلی", "bull", 60), ("اردک‌های بانکوک", "duck", 55)]),
]


def make_cups():
    with open(os.path.join(CAT, "characters.json"), encoding="utf-8") as f:
        for i, ch in enumerate(json.load(f)["m_Characters"]):
            CHARACTER[ch["id"]] = i
    cups = []
    for i, (screen, mode, title, cup, band, level, price, coins, gems, xp, runner, teams) in enumerate(CUPS):
        trophy(i, cup, band)
        squad = [{"m_TitleFarsi": "تیم من", "m_Icon": "avatars/stock_0.svg", "m_Strength": 60}]
        # the team's own animal leads its squad; two others follow, the same each time
        squad += [{"m_TitleFarsi": t, "m_Icon": "icons/characters/%s.svg" % a, "m_Strength": s,
                   "m_Squad": [CHARACTER[a], CHARACTER[ANIMALS[(k * 3 + 1) % 10]], CHARACTER[ANIMALS[(k * 7 + 4) % 10]]]}
                  for k, (t, a, s) in enumerate(teams)]
        cups.append({"m_ScreenName": screen, "m_MatchMode": mode, "m_TitleFarsi": title, "m_Trophy": "icons/cups/trophy_%d.svg" % i,
                     "m_Teams": squad, "m_UnlockLevel": level, "m_PriceInCoin": price, "m_RewardCoin": coins, "m_RewardGem": gems,
                     "m_RewardXP": xp, "m_RunnerUpCoin": runner, "m_NewSeasonHours": 6})
    data = {"m_Cups": cups, "m_ForfeitGoals": 3, "m_TxtNeedsLevel": "این جام از سطح {} باز می‌شود",
            "m_TxtCaptionLevel": "از سطح {}", "m_TxtCaptionPrice": "{} سکه", "m_TxtCaptionOpen": "باز است"}
    langfile.key_strings("cups", data)
    dump(CAT, "cups.json", data)


def setup_art():
    """The set-up screen's own pictures: the draw dial and its arrow, the VS badge, tip and draw icons."""
    home, away = PAL["coin"], PAL["foe"]
    dial = [draw(circle(128, 128, 118), "#FFF3D6", sw=8),
            # the arrow at rest points up (result 1, the person's gold) or down (0, the blue side)
            draw(path("M18 128 A110 110 0 0 1 238 128 Z"), home, stroke=False),
            draw(path("M18 128 A110 110 0 0 0 238 128 Z"), away, stroke=False),
            draw(circle(128, 128, 110), "none", sw=6)]
    for a in range(0, 360, 30):
        r = math.radians(a)
        dial.append(line(128 + 92 * math.cos(r), 128 + 92 * math.sin(r), 128 + 108 * math.cos(r), 128 + 108 * math.sin(r), sw=4, color="#FFF3D6"))
    dial.append(line(18, 128, 238, 128, sw=5, color=INK))
    dial.append(shaded(circle(128, 128, 20), "#FFF3D6", sw=5))
    write_svg("soccer/setup/dial.svg", "".join(dial), 256, 256)
    # turns about its hub, the picture's centre
    write_svg("soccer/setup/pointer.svg", shaded(path("M64 6 L80 64 Q64 80 48 64 Z"), "#E5484D", sw=5) +
              draw(circle(64, 64, 11), "#FFF3D6", sw=4), 128, 128)
    vs = [shaded(poly(star_points(64, 64, 60, 44, k=12)), PAL["gold"], sw=5),
          draw(path("M34 44 L48 84 L62 44"), "none", sw=10, color=INK), draw(path("M34 44 L48 84 L62 44"), "none", sw=5, color="#FFFFFF"),
          draw(path("M94 48 Q80 40 74 52 Q70 64 84 66 Q98 70 92 82 Q86 92 70 84"), "none", sw=10, color=INK),
          draw(path("M94 48 Q80 40 74 52 Q70 64 84 66 Q98 70 92 82 Q86 92 70 84"), "none", sw=5, color="#FFFFFF")]
    write_svg("soccer/setup/vs.svg", "".join(vs), 128, 128)
    bulb = [shaded(path("M64 14 Q98 14 100 48 Q100 66 84 80 L80 94 L48 94 L44 80 Q28 66 28 48 Q30 14 64 14 Z"), "#FFE27A", sw=5),
            shaded(rect(46, 94, 36, 18, 6), "#A7A9AC", sw=4.5), line(50, 103, 78, 103, sw=3),
            draw(path("M52 66 Q64 50 76 66"), "none", sw=4, color="#F5A623")]
    write_svg("icons/setup/tip.svg", "".join(bulb), 128, 128)
    toss = [shaded(circle(64, 64, 44), PAL["coin"], sw=5), draw(circle(64, 64, 30), "none", sw=4),
            shaded(poly(star_points(64, 64, 18, 8)), "#FFF3D6", sw=3)]
    write_svg("icons/setup/draw.svg", "".join(toss), 128, 128)


def main():
    setup_art()
    stadiums = make_stadiums()
    weather_art()
    weathers = weather_templates()
    langfile.key_catalogue("stadiums", {"m_Stadiums": stadiums, "m_Weathers": weathers})
    dump(CAT, "stadiums.json", {"m_Stadiums": stadiums, "m_Weathers": weathers})
    make_cups()


if __name__ == "__main__":
    main()
