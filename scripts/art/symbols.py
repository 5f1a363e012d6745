"""Ability, weapon, power, item, achievement, reward, effect, theme and emoji pictures.

Symbols are drawn in the 128 box around its middle; tiles and badges put them on a shaded
ground. Every picture goes through svgkit's shaded()/flat() so the outline and light match
the portraits.
"""
import math

from svgkit import (INK, OUT, PAL, circle, draw, ellipse, flat, glint, line, n, path, poly, rect, shade, shaded,
                    star_points, stroke_path, tint)
from animals import carrot

PURPLE = "#9B6BD6"  # palette extension: abilities that hit the whole enemy squad
STEEL = "#C9CED6"


def g(body, tx=0, ty=0, rot=0, s=1.0, cx=64, cy=64):
    """Move, turn and scale a symbol about the middle of the box."""
    return '<g transform="translate(%s %s) rotate(%s %s %s) translate(%s %s) scale(%s) translate(%s %s)">%s</g>' % (
        n(tx), n(ty), n(rot), n(cx), n(cy), n(cx), n(cy), n(s), n(-cx), n(-cy), body)


# --- grounds -----------------------------------------------------------------------------------

def tile(color, inner=None):
    body = shaded(rect(8, 8, 112, 112, 26), color, s=0.93)
    body += draw(rect(16, 15, 96, 92, 20), tint(color, 0.25), stroke=False, opacity=0.55)
    return body


def badge(ring, inner):
    body = draw(circle(64, 64, 58), ring, sw=4.5)
    body += stroke_path("M104 30 A52 52 0 0 1 86 112", sw=5, color=shade(ring, 0.8))
    body += shaded(circle(64, 64, 48), inner, s=0.95, sw=3.5)
    return body


def corner_badge(kind, x=100, y=100):
    if kind == "stun":
        return shaded(circle(x, y, 15), PAL["stun"], sw=3.6) + flat(poly(star_points(x, y, 10, 4.5)), "#FFFFFF", sw=2.4)
    if kind == "bleed":
        return (shaded(circle(x, y, 15), PAL["bleed"], sw=3.6) +
                flat(path("M%s %s Q%s %s %s %s A6 6 0 1 1 %s %s Q%s %s %s %s Z" % (
                    n(x), n(y - 10), n(x + 6), n(y - 2), n(x + 6), n(y + 3), n(x - 6), n(y + 3), n(x - 6), n(y - 2), n(x), n(y - 10))),
                    "#FFFFFF", sw=2.2))
    if kind == "all":
        out = shaded(circle(x, y, 15), PAL["cream"], sw=3.6)
        for dx in (-6.5, 0, 6.5):
            out += draw(circle(x + dx, y + (0 if dx else -3), 3.6), PURPLE, sw=1.8)
        return out
    return ""


# --- symbols -----------------------------------------------------------------------------------

def hoof(color="#5B4338"):
    """A cloven hoof print: two toes side by side."""
    out = shaded(path("M60 28 C40 26 26 50 30 78 C32 92 44 100 58 96 C62 94 62 88 60 80 Z"), color)
    out += shaded(path("M68 28 C88 26 102 50 98 78 C96 92 84 100 70 96 C66 94 66 88 68 80 Z"), color)
    out += stroke_path("M40 50 Q44 40 52 36", sw=3.5, color=tint(color, 0.35))
    out += stroke_path("M78 36 Q84 40 88 48", sw=3.5, color=tint(color, 0.35))
    return out + motion(20, 104, k=1, dx=1, length=18) + motion(90, 104, k=1, dx=1, length=18)


def impact(x, y, r, color=PAL["stun"]):
    return flat(poly(star_points(x, y, r, r * 0.5, k=8, rot=-22)), color, sw=3.5)


def motion(x, y, k=3, length=18, dx=-1, sw=4.5):
    return "".join(line(x, y + i * 9, x + dx * length * (1 - 0.2 * i), y + i * 9, sw=sw) for i in range(k))


def horns():
    out = shaded(path("M30 74 C20 64 20 40 30 26 C34 44 44 54 58 58 Z"), PAL["cream"])
    out += shaded(path("M98 74 C108 64 108 40 98 26 C94 44 84 54 70 58 Z"), PAL["cream"])
    out += shaded(ellipse(64, 74, 30, 20), "#A0603A")
    out += draw(ellipse(52, 70, 4, 5), INK, stroke=False) + draw(ellipse(76, 70, 4, 5), INK, stroke=False)
    out += line(42, 58, 56, 64, sw=5) + line(86, 58, 72, 64, sw=5)
    return out


def crack(y=92):
    return (shaded(path("M14 %s L114 %s L110 %s L18 %s Z" % (y, y, y + 14, y + 14)), PAL["soil"], sw=4) +
            stroke_path("M64 %s L58 %s L68 %s L60 %s" % (y - 2, y + 4, y + 8, y + 15), sw=4) +
            stroke_path("M36 %s L42 %s L38 %s M92 %s L86 %s L90 %s" % (y, y + 6, y + 12, y, y + 6, y + 12), sw=3.5))


def pistol(mat=None):
    m = mat or {"metal": "#8D949E", "grip": PAL["wood"]}
    out = shaded(path("M26 46 L96 46 Q102 46 102 52 L102 58 L54 58 Z"), m["metal"], sw=4.5)
    out += shaded(path("M54 56 L74 56 L66 92 Q64 98 58 98 L46 98 Q40 98 42 92 Z"), m["grip"], sw=4.5)
    out += stroke_path("M62 60 Q58 72 70 70", sw=4)
    out += shaded(rect(22, 40, 14, 10, 3), m["metal"], sw=3.5)
    out += line(40, 51, 90, 51, sw=2.2, color="#FFFFFF", opacity=0.6)
    return out


def boot():
    return (shaded(path("M40 24 L70 24 L70 70 L100 76 Q108 80 104 92 L40 92 Z"), PAL["wood"]) +
            shaded(path("M38 92 L106 92 L104 102 L38 102 Z"), "#5B3A29", sw=4.2) +
            stroke_path("M44 40 L66 40 M44 52 L66 52", sw=3.2, color="#5B3A29"))


def dynamite(x=64, y=68, s=1.0):
    stick = shaded(rect(-12, -26, 24, 52, 6), PAL["danger"], sw=4.5)
    band = draw(rect(-12, -8, 24, 8, 0), "#FFF3D6", sw=3)
    fuse = stroke_path("M0 -26 Q4 -36 12 -38", sw=3.5)
    spark = flat(poly(star_points(14, -40, 9, 4, k=6)), PAL["stun"], sw=2.6)
    return '<g transform="translate(%s %s) rotate(18) scale(%s)">%s%s%s%s</g>' % (n(x), n(y), n(s), stick, band, fuse, spark)


def belly():
    return (shaded(ellipse(58, 68, 34, 32), "#D9A872") + draw(ellipse(56, 72, 20, 18), "#F1D3AE", stroke=False) +
            draw(circle(56, 76, 2.8), INK, stroke=False) + impact(98, 48, 16) + motion(24, 48, dx=-1, length=10, sw=4))


def axe(mat=None, x=64, y=64, rot=-30, s=1.0):
    m = mat or {"blade": STEEL, "handle": PAL["wood"], "edge": "#FFFFFF"}
    handle = shaded(rect(-5, -40, 10, 84, 5), m["handle"], sw=4.2)
    blade = shaded(path("M2 -36 C22 -40 36 -26 38 -6 C30 -12 18 -12 2 -8 Z"), m["blade"], sw=4.2)
    edge = stroke_path("M14 -34 C28 -32 35 -22 36 -10", sw=2.4, color=m.get("edge", "#FFFFFF"), opacity=0.8)
    extra = ""
    if m.get("double"):
        extra = shaded(path("M-2 -36 C-22 -40 -36 -26 -38 -6 C-30 -12 -18 -12 -2 -8 Z"), m["blade"], sw=4.2)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s%s%s%s</g>' % (n(x), n(y), n(rot), n(s), handle, extra, blade, edge)


def swirl(color=PURPLE):
    pts = []
    for i in range(70):
        t = i / 69.0
        a = t * 4.2 * math.pi
        r = 6 + 36 * t
        pts.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in pts)
    return (stroke_path(d, sw=13) + stroke_path(d, sw=6.5, color=color) +
            flat(poly(star_points(64, 64, 9, 3.5, k=4)), "#FFFFFF", sw=2.4) +
            flat(poly(star_points(104, 28, 8, 3, k=4)), "#FFFFFF", sw=2.4))


def arrow(x=64, y=64, rot=-45, s=1.0, shaft=PAL["wood"], head=STEEL, fletch=PAL["danger"]):
    body = shaded(rect(-46, -3.5, 84, 7, 3), shaft, sw=3.8)
    body += shaded(path("M34 -11 L54 0 L34 11 Q38 0 34 -11 Z"), head, sw=3.8)
    body += shaded(path("M-46 -3 L-58 -14 L-36 -14 L-30 -3 Z"), fletch, sw=3.2)
    body += shaded(path("M-46 3 L-58 14 L-36 14 L-30 3 Z"), fletch, sw=3.2)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


def bill():
    """A duck's head in profile smacking with its bill."""
    out = shaded(circle(48, 58, 30), "#FFFFFF", dark="#DCD6CC")
    out += shaded(path("M70 56 C84 48 104 50 110 60 C112 68 100 74 72 72 Z"), "#FF9A3D")
    out += stroke_path("M74 64 Q92 64 108 62", sw=3)
    out += draw(ellipse(50, 50, 6, 7), "#FFFFFF", sw=3) + draw(circle(52, 51, 3.5), INK, stroke=False) + line(40, 38, 58, 42, sw=4.5)
    return out + impact(108, 30, 13) + motion(16, 92, k=2, dx=1, length=24, sw=4)


def cannonball(x=60, y=70, r=26):
    return (shaded(circle(x, y, r), "#4A4E57") + glint(x - r * 0.4, y - r * 0.4, r * 0.2) +
            stroke_path("M%s %s Q%s %s %s %s" % (n(x + r * 0.6), n(y - r * 0.7), n(x + r * 0.9), n(y - r * 1.4), n(x + r * 1.4), n(y - r * 1.4)), sw=4) +
            flat(poly(star_points(x + r * 1.5, y - r * 1.45, 10, 4.5, k=6)), PAL["stun"], sw=2.6))


def fist(color="#D9A45B", x=64, y=64, s=1.0):
    body = shaded(path("M-30 -16 C-30 -30 26 -30 26 -14 L30 14 C30 28 -26 30 -30 16 Z"), color)
    for i in range(3):
        body += stroke_path("M%s -24 L%s -6" % (n(-16 + i * 14), n(-16 + i * 14)), sw=3.5)
    body += shaded(path("M-30 -4 L-42 -8 C-50 -8 -50 12 -40 12 L-30 10 Z"), color, sw=4.2)
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (n(x), n(y), n(s), body)


def shield_shape(mat=None, x=64, y=64, s=1.0, rot=0):
    m = mat or {"face": PAL["wood"], "rim": STEEL, "boss": PAL["gold"]}
    body = shaded(circle(0, 0, 40), m["rim"])
    body += shaded(circle(0, 0, 30), m["face"], sw=3.5)
    if m.get("planks"):
        body += line(-10, -28, -10, 28, sw=2.6, color=shade(m["face"], 0.7)) + line(10, -28, 10, 28, sw=2.6, color=shade(m["face"], 0.7))
    if m.get("spikes"):
        for i in range(8):
            a = math.radians(i * 45)
            body += flat(poly([(36 * math.cos(a - 0.12), 36 * math.sin(a - 0.12)), (50 * math.cos(a), 50 * math.sin(a)),
                               (36 * math.cos(a + 0.12), 36 * math.sin(a + 0.12))]), m["rim"], sw=3)
    body += shaded(circle(0, 0, 10), m["boss"], sw=3.5) + glint(-3, -3, 2.4)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


def wool_butt():
    out = ""
    for (x, y, r) in ((46, 54, 18), (66, 46, 20), (84, 60, 18), (60, 70, 20), (40, 74, 14)):
        out += shaded(circle(x, y, r), "#FBF7EF", dark="#E2D6C2", sw=4.2)
    return out + impact(100, 90, 16) + motion(18, 48, dx=-1, length=10)


def spin_arrows(color=PURPLE):
    out = stroke_path("M24 40 A46 46 0 0 1 96 28", sw=9) + stroke_path("M24 40 A46 46 0 0 1 96 28", sw=4.5, color=color)
    out += stroke_path("M104 88 A46 46 0 0 1 32 100", sw=9) + stroke_path("M104 88 A46 46 0 0 1 32 100", sw=4.5, color=color)
    out += flat(poly([(90, 16), (106, 28), (88, 38)]), color, sw=3.4) + flat(poly([(38, 112), (22, 100), (40, 90)]), color, sw=3.4)
    return out


def staff(mat=None, x=64, y=64, rot=25, s=1.0):
    m = mat or {"wood": PAL["wood"], "orb": PAL["heal"], "band": PAL["gold"]}
    body = shaded(path("M-5 -28 L5 -28 L4 52 Q0 56 -4 52 Z"), m["wood"], sw=4.2)
    body += shaded(path("M-10 -30 C-18 -40 -12 -52 0 -52 C12 -52 18 -40 10 -30 Z"), m["band"], sw=4)
    body += shaded(circle(0, -42, 11), m["orb"], sw=3.8) + glint(-4, -46, 3)
    body += draw(rect(-6, 0, 12, 6, 2), m["band"], sw=3)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


def heart_plus():
    d = "M64 102 C20 74 22 36 46 34 C56 33 62 40 64 46 C66 40 72 33 82 34 C106 36 108 74 64 102 Z"
    return (shaded(path(d), PAL["heal"]) +
            flat(path("M58 52 L70 52 L70 62 L80 62 L80 74 L70 74 L70 84 L58 84 L58 74 L48 74 L48 62 L58 62 Z"), "#FFFFFF", sw=3.4) +
            glint(42, 46, 4))


def orb_shot():
    return (shaded(circle(76, 56, 20), PAL["heal"]) + glint(70, 50, 5) +
            "".join(line(52 - i * 8, 64 + i * 9, 30 - i * 8, 76 + i * 9, sw=5, color=INK) for i in range(3)) +
            flat(poly(star_points(76, 56, 9, 4, k=4)), "#FFFFFF", sw=2.4))


def dagger(mat=None, x=64, y=64, rot=-45, s=1.0):
    m = mat or {"blade": STEEL, "grip": "#5B3A29", "guard": PAL["gold"]}
    if m.get("curved"):
        blade = shaded(path("M-4 -10 C-6 -30 2 -44 16 -52 C8 -38 8 -24 6 -10 Z"), m["blade"], sw=4)
    else:
        blade = shaded(path("M-6 -10 L-6 -40 L0 -52 L6 -40 L6 -10 Z"), m["blade"], sw=4)
    body = blade + shaded(rect(-16, -12, 32, 8, 4), m["guard"], sw=3.8)
    body += shaded(rect(-5, -4, 10, 22, 3), m["grip"], sw=3.8) + shaded(circle(0, 22, 6), m["guard"], sw=3.4)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


def spur():
    out = ""
    for i, dx in enumerate((-18, 0, 18)):
        out += shaded(path("M%s 30 C%s 56 %s 76 %s 96 C%s 80 %s 60 %s 30 Z" % (
            n(50 + dx), n(48 + dx), n(60 + dx), n(74 + dx), n(70 + dx), n(64 + dx), n(58 + dx))), PAL["gold"], sw=4)
    return out + "".join(line(30 + i * 18, 100, 44 + i * 18, 112, sw=4, color=PAL["bleed"]) for i in range(3))


def rifle(mat=None, x=64, y=64, rot=-30, s=1.0):
    m = mat or {"metal": "#6E7681", "wood": PAL["wood"], "scope": False}
    body = shaded(path("M-56 -4 L30 -4 L30 4 L-56 4 Z"), m["metal"], sw=4)
    body += shaded(path("M0 -6 L44 -6 L56 12 Q58 20 50 20 L40 20 L30 6 L0 6 Z"), m["wood"], sw=4)
    body += stroke_path("M8 6 Q6 16 16 16", sw=3.5)
    if m.get("scope"):
        body += shaded(rect(-20, -18, 34, 9, 4), m.get("scopec", "#3A3F47"), sw=3.6) + line(-10, -9, -10, -4, sw=3) + line(4, -9, 4, -4, sw=3)
    body += shaded(rect(-60, -8, 8, 6, 2), m["metal"], sw=3)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s</g>' % (n(x), n(y), n(rot), n(s), body)


def bullet():
    out = shaded(path("M36 52 L80 52 C96 52 104 60 104 64 C104 68 96 76 80 76 L36 76 Z"), PAL["gold"])
    out += shaded(rect(28, 50, 14, 28, 3), PAL["coin"], sw=4)
    return out + motion(20, 54, k=3, dx=-1, length=12) + glint(82, 58, 3)


def knife():
    return dagger({"blade": STEEL, "grip": "#3A2A22", "guard": "#8D949E"}, rot=-50, s=1.05) + \
        stroke_path("M34 96 Q60 84 96 96", sw=4.5, color=PAL["bleed"])


def crosshair(color=PAL["danger"]):
    out = draw(circle(64, 64, 36), "none", sw=11) + draw(circle(64, 64, 36), "none", sw=5.5, color=color)
    out += draw(circle(64, 64, 14), "none", sw=9) + draw(circle(64, 64, 14), "none", sw=4, color=color)
    for x1, y1, x2, y2 in ((64, 16, 64, 40), (64, 88, 64, 112), (16, 64, 40, 64), (88, 64, 112, 64)):
        out += line(x1, y1, x2, y2, sw=10) + line(x1, y1, x2, y2, sw=4.5, color=color)
    return out + draw(circle(64, 64, 4), INK, stroke=False)


def carrot_club():
    return carrot(64, 66, -40, 2.0) + impact(96, 34, 13)


def carrots3():
    return carrot(38, 70, -60, 1.3) + carrot(64, 60, -45, 1.5) + carrot(90, 72, -30, 1.3)


def arrows3():
    return arrow(36, 60, 70, 0.6) + arrow(64, 56, 80, 0.68) + arrow(92, 60, 90, 0.6)


def daggers3():
    return dagger(x=38, y=74, rot=-28, s=0.72) + dagger(x=90, y=74, rot=28, s=0.72) + dagger(x=64, y=70, rot=0, s=0.82)


def axe_throw():
    return axe(rot=-70, s=0.85, x=72, y=62) + motion(30, 44, k=3, dx=-1, length=16) + \
        stroke_path("M22 96 A50 50 0 0 1 102 90", sw=3.2, color=INK, opacity=0.35)


def teleport_axe():
    return swirl() + axe(rot=-30, s=0.62, x=80, y=58)


def quake():
    return g(hoof(), ty=-14, s=0.78) + crack(94) + impact(22, 42, 10) + impact(106, 42, 10)


def twin_pistols():
    return g(pistol(), tx=-8, ty=-10, rot=-10, s=0.78) + g(pistol(), tx=10, ty=14, rot=10, s=0.78) + \
        flat(poly(star_points(18, 38, 10, 4.5, k=6)), PAL["stun"], sw=2.6)


def cannon_shot():
    return cannonball(56, 72, 24) + motion(26, 100, k=1, dx=-1, length=10)


def ground_strike():
    return fist(x=64, y=48, s=0.85) + crack(88) + impact(24, 86, 10) + impact(104, 86, 10)


def headbutt():
    return wool_butt()


def shield_bash():
    return shield_shape(s=0.95) + impact(104, 28, 13)


def shield_throw():
    return spin_arrows() + shield_shape(s=0.62)


def staff_bonk():
    return staff(rot=35, s=0.95) + impact(36, 30, 14)


def beak_peck():
    return (shaded(path("M24 40 L100 64 L24 88 Q34 64 24 40 Z"), PAL["gold"]) + line(30, 64, 100, 64, sw=3.4) +
            impact(104, 64, 12) + draw(circle(38, 54, 3), INK, stroke=False))


SYMBOLS = {
    "hoof": hoof, "horns": horns, "quake": quake, "pistols": twin_pistols, "boot": lambda: boot() + impact(106, 80, 12),
    "dynamite": lambda: dynamite(s=1.25), "carrot_club": carrot_club, "belly": belly, "carrots3": carrots3,
    "axe": lambda: axe(s=1.05), "axe_throw": axe_throw, "teleport": teleport_axe, "arrow": lambda: arrow(s=1.0),
    "bill": bill, "arrows3": arrows3, "cannon": cannon_shot, "punch": lambda: fist(s=1.1) + impact(104, 40, 12),
    "ground": ground_strike, "shield_bash": shield_bash, "headbutt": headbutt, "shield_throw": shield_throw,
    "orb": orb_shot, "staff_bonk": staff_bonk, "heal": heart_plus, "peck": beak_peck, "spur": spur,
    "daggers3": daggers3, "rifle": lambda: rifle(s=0.95) + flat(poly(star_points(22, 94, 10, 4.5, k=6)), PAL["stun"], sw=2.6),
    "knife": knife, "crosshair": crosshair,
}

# ability icons: (file name, symbol, ground colour, corner badge)
CLOSE, RANGED, AREA, HEAL = PAL["buff"], PAL["water"], PURPLE, PAL["heal"]
ABILITIES = {
    "bull": [("hoof_stomp", "hoof", CLOSE, ""), ("horn_charge", "horns", CLOSE, "stun"), ("earthquake", "quake", CLOSE, "stun")],
    "goat": [("twin_shot", "pistols", RANGED, ""), ("goat_kick", "boot", CLOSE, "stun"), ("dynamite", "dynamite", AREA, "all")],
    "rabbit": [("carrot_whack", "carrot_club", CLOSE, ""), ("belly_bump", "belly", CLOSE, "stun"), ("carrot_rain", "carrots3", AREA, "all")],
    "cat": [("axe_slash", "axe", CLOSE, ""), ("axe_throw", "axe_throw", RANGED, "bleed"), ("vanish_strike", "teleport", AREA, "all")],
    "duck": [("quick_arrow", "arrow", RANGED, ""), ("bill_smack", "bill", CLOSE, "stun"), ("arrow_rain", "arrows3", AREA, "all")],
    "camel": [("cannon_ball", "cannon", RANGED, ""), ("camel_punch", "punch", CLOSE, "stun"), ("earth_shatter", "ground", AREA, "all")],
    "sheep": [("shield_bash", "shield_bash", CLOSE, ""), ("wool_headbutt", "headbutt", CLOSE, "stun"), ("shield_boomerang", "shield_throw", AREA, "all")],
    "donkey": [("staff_orb", "orb", RANGED, ""), ("staff_bonk", "staff_bonk", CLOSE, "stun"), ("group_heal", "heal", HEAL, "")],
    "rooster": [("sharp_peck", "peck", CLOSE, ""), ("spur_kick", "spur", CLOSE, "bleed"), ("dagger_fan", "daggers3", AREA, "all")],
    "dog": [("aimed_shot", "rifle", RANGED, ""), ("knife_jab", "knife", CLOSE, "bleed"), ("sniper_barrage", "crosshair", AREA, "all")],
}


def ability_icon(sym, color, corner):
    return tile(color) + g(SYMBOLS[sym](), s=0.8) + corner_badge(corner)


# --- weapons -----------------------------------------------------------------------------------

TIERS = {  # list-icon ground per tier
    0: (PAL["soil"], PAL["cream"]), 1: (STEEL, "#E9F3FA"), 2: (PAL["gold"], "#FFF3C4"),
}
GOLD = {"metal": PAL["gold"], "grip": "#C87F1E", "blade": PAL["gold"], "handle": "#C87F1E", "edge": "#FFF3D6",
        "face": PAL["gold"], "rim": "#E0A21E", "boss": PAL["danger"], "wood": "#E0A21E", "orb": PAL["gem"],
        "band": PAL["gold"], "guard": PAL["danger"], "scope": True, "scopec": "#C87F1E"}


def club(mat):
    body = shaded(path("M-6 40 L6 40 L10 -20 C16 -30 14 -46 0 -48 C-14 -46 -16 -30 -10 -20 Z"), mat["wood"], sw=4.2)
    body += draw(rect(-9, 22, 18, 7, 2), mat["band"], sw=3)
    if mat.get("spikes"):
        for (x, y) in ((-14, -30), (14, -30), (0, -50), (-12, -12), (12, -12)):
            body += flat(circle(x, y, 4), mat["band"], sw=2.6)
    return '<g transform="translate(64 66) rotate(-35) scale(1.05)">%s</g>' % body


def bow(mat):
    body = shaded(path("M-8 -50 C24 -36 24 36 -8 50 L-12 44 C14 30 14 -30 -12 -44 Z"), mat["wood"], sw=4)
    body += line(-10, -47, -10, 47, sw=2.5)
    body += draw(rect(6, -8, 10, 16, 3), mat["band"], sw=3)
    if mat.get("tips"):
        body += flat(circle(-10, -48, 4.5), mat["band"], sw=2.6) + flat(circle(-10, 48, 4.5), mat["band"], sw=2.6)
    return '<g transform="translate(62 64) rotate(-30)">%s</g>' % body + arrow(64, 64, -30, 0.62, head=mat.get("head", STEEL))


def hand_cannon(mat):
    body = shaded(path("M-44 -12 L30 -16 L30 16 L-44 12 Z"), mat["metal"])
    body += shaded(rect(26, -20, 12, 40, 4), mat["metal"], sw=4)
    body += draw(rect(-20, -14, 6, 28, 0), mat["band"], sw=2.8) + draw(rect(4, -15, 6, 30, 0), mat["band"], sw=2.8)
    body += shaded(path("M-44 8 L-24 10 L-30 36 L-48 34 Z"), mat["wood"], sw=4)
    body += draw(ellipse(38, 0, 3.5, 12), INK, stroke=False)
    return '<g transform="translate(60 66) rotate(-25)">%s</g>' % body


def weapon_picture(kind, mat):
    if kind == "club":
        return club(mat)
    if kind == "pistol":
        return g(pistol(mat), rot=-12, s=1.0)
    if kind == "carrot":
        c = carrot(64, 66, -40, 2.1)
        if mat.get("tint"):
            c = c.replace(PAL["buff"], mat["tint"]).replace(shade(PAL["buff"]), shade(mat["tint"]))
        return c
    if kind == "axe":
        return axe(mat, s=1.05)
    if kind == "bow":
        return bow(mat)
    if kind == "cannon":
        return hand_cannon(mat)
    if kind == "shield":
        return shield_shape(mat, s=1.15)
    if kind == "staff":
        return staff(mat, s=1.0, rot=30)
    if kind == "dagger":
        return dagger(mat, rot=-40, s=1.15, y=68)
    if kind == "rifle":
        return rifle(mat, s=0.95)
    raise KeyError(kind)


WEAPONS = {  # per animal: kind, then three materials (basic, steel, golden)
    "bull": ("club", [{"wood": PAL["wood"], "band": "#8D949E"}, {"wood": "#7D8590", "band": STEEL, "spikes": True},
                      {"wood": PAL["gold"], "band": "#E0A21E", "spikes": True}]),
    "goat": ("pistol", [{"metal": "#8D949E", "grip": PAL["wood"]}, {"metal": "#5F6670", "grip": "#7A3E2A"},
                        {"metal": PAL["gold"], "grip": "#FFF3D6"}]),
    "rabbit": ("carrot", [{}, {"tint": "#6FC3E8"}, {"tint": PAL["gold"]}]),
    "cat": ("axe", [{"blade": STEEL, "handle": PAL["wood"]}, {"blade": STEEL, "handle": "#5B3A29", "double": True},
                    {"blade": PAL["gold"], "handle": "#C87F1E", "double": True, "edge": "#FFF3D6"}]),
    "duck": ("bow", [{"wood": PAL["wood"], "band": PAL["danger"]}, {"wood": "#7A3E2A", "band": STEEL, "tips": True},
                     {"wood": PAL["gold"], "band": PAL["danger"], "tips": True, "head": PAL["gold"]}]),
    "camel": ("cannon", [{"metal": "#5F6670", "band": "#3E434A", "wood": PAL["wood"]},
                         {"metal": "#C98A4B", "band": "#9C6431", "wood": "#7A3E2A"},
                         {"metal": PAL["gold"], "band": "#E0A21E", "wood": PAL["danger"]}]),
    "sheep": ("shield", [{"face": PAL["wood"], "rim": STEEL, "boss": "#8D949E", "planks": True},
                         {"face": PAL["foe"], "rim": STEEL, "boss": PAL["gold"]},
                         {"face": PAL["gold"], "rim": "#E0A21E", "boss": PAL["danger"], "spikes": True}]),
    "donkey": ("staff", [{"wood": PAL["wood"], "orb": PAL["heal"], "band": "#8D949E"},
                         {"wood": "#7A3E2A", "orb": PAL["gem"], "band": STEEL},
                         {"wood": PAL["gold"], "orb": PAL["danger"], "band": "#E0A21E"}]),
    "rooster": ("dagger", [{"blade": STEEL, "grip": "#5B3A29", "guard": "#8D949E"},
                           {"blade": STEEL, "grip": "#7A3E2A", "guard": PAL["gold"], "curved": True},
                           {"blade": PAL["gold"], "grip": PAL["danger"], "guard": "#E0A21E", "curved": True}]),
    "dog": ("rifle", [{"metal": "#6E7681", "wood": PAL["wood"]}, {"metal": "#4A4E57", "wood": "#7A3E2A", "scope": True},
                      {"metal": PAL["gold"], "wood": "#C87F1E", "scope": True, "scopec": PAL["danger"]}]),
}


def weapon_icon(tier, pic):
    ring, inner = TIERS[tier]
    return shaded(rect(8, 8, 112, 112, 26), ring, s=0.93) + draw(rect(18, 18, 92, 92, 18), inner, sw=3) + g(pic, s=0.82)


# --- powers, battle items ---------------------------------------------------------------------

def hourglass():
    out = shaded(rect(34, 18, 60, 12, 5), PAL["wood"], sw=4.2) + shaded(rect(34, 98, 60, 12, 5), PAL["wood"], sw=4.2)
    out += draw(path("M42 30 L86 30 C86 52 70 58 68 64 C70 70 86 76 86 98 L42 98 C42 76 58 70 60 64 C58 58 42 52 42 30 Z"),
                "#DDF3FC", sw=4.2)
    out += draw(path("M50 40 L78 40 C76 50 68 56 64 60 C60 56 52 50 50 40 Z"), PAL["gold"], stroke=False)
    out += draw(path("M46 96 C50 84 60 80 64 78 C68 80 78 84 82 96 Z"), PAL["gold"], stroke=False)
    out += line(64, 62, 64, 80, sw=2.5, color=PAL["coin"])
    return out + line(50, 36, 52, 50, sw=3, color="#FFFFFF", opacity=0.8)


def snowflake():
    out = ""
    for i in range(6):
        a = math.radians(i * 60 - 90)
        x, y = 64 + 42 * math.cos(a), 64 + 42 * math.sin(a)
        out += line(64, 64, x, y, sw=12) + line(64, 64, x, y, sw=6, color="#DDF3FC")
        for s in (-1, 1):
            bx, by = 64 + 26 * math.cos(a), 64 + 26 * math.sin(a)
            ex, ey = bx + 12 * math.cos(a + s * 0.9), by + 12 * math.sin(a + s * 0.9)
            out += line(bx, by, ex, ey, sw=9) + line(bx, by, ex, ey, sw=4, color="#DDF3FC")
    return out + shaded(circle(64, 64, 9), PAL["gem"], sw=3.5)


def ball(x, y, r):
    out = shaded(circle(x, y, r), "#FFFFFF", dark="#D6DCE4")
    pent = [(x + r * 0.38 * math.cos(math.radians(-90 + i * 72)), y + r * 0.38 * math.sin(math.radians(-90 + i * 72))) for i in range(5)]
    out += draw(poly(pent), INK, stroke=False)
    for px, py in pent:
        ox, oy = x + (px - x) * 2.5, y + (py - y) * 2.5
        out += line(px, py, ox, oy, sw=2.5)
    return out + draw(circle(x, y, r), "none", sw=4.5)


def double_score():
    return (ball(48, 74, 26) + ball(80, 52, 26) +
            flat(path("M96 84 L104 84 L104 76 L112 76 L112 84 L120 84 L120 92 L112 92 L112 100 L104 100 L104 92 L96 92 Z"),
                 PAL["stun"], sw=3))


def fireball():
    flame = "M64 110 C34 110 24 84 36 62 C40 74 46 76 48 72 C44 54 54 34 70 20 C68 36 80 44 86 56 C88 48 92 46 94 42 C108 66 100 110 64 110 Z"
    return shaded(path(flame), PAL["buff"]) + draw(path("M64 104 C48 104 42 90 50 78 C54 86 58 84 58 80 C58 70 64 62 70 56 C72 70 84 76 80 92 C78 100 72 104 64 104 Z"),
                                                 PAL["stun"], stroke=False) + ball(64, 86, 14)


def speed_boot():
    return g(boot(), tx=-6, ty=4, s=0.9) + flat(path("M86 14 L64 58 L80 58 L66 100 L104 44 L86 44 L98 14 Z"), PAL["stun"], sw=4)


def potion(color, symbol=""):
    out = shaded(path("M52 20 L76 20 L76 44 C96 52 100 74 92 90 C84 108 44 108 36 90 C28 74 32 52 52 44 Z"), "#DDF3FC", s=0.95)
    out += draw(path("M38 76 C46 70 82 70 90 76 C92 90 84 102 64 102 C44 102 36 90 38 76 Z"), color, stroke=False)
    out += draw(path("M52 20 L76 20 L76 44 C96 52 100 74 92 90 C84 108 44 108 36 90 C28 74 32 52 52 44 Z"), "none", sw=4.5)
    out += shaded(rect(48, 12, 32, 12, 4), PAL["wood"], sw=4)
    out += line(44, 58, 42, 74, sw=3.5, color="#FFFFFF", opacity=0.85)
    return out + symbol


def dizzy():
    out = stroke_path("M22 70 A42 16 0 1 0 106 70 A42 16 0 1 0 22 70", sw=4, color=INK, opacity=0.5)
    for x, y, r in ((30, 60, 14), (64, 44, 18), (98, 60, 14)):
        out += flat(poly(star_points(x, y, r, r * 0.45)), PAL["stun"], sw=3.5)
    return out + line(40, 92, 56, 84, sw=4.5) + line(88, 92, 72, 84, sw=4.5)


def muscle():
    arm = "M28 96 L28 70 C28 50 42 40 52 44 C56 30 74 28 80 40 C92 34 102 44 98 58 C106 70 98 86 80 86 L60 86 L56 96 Z"
    return (shaded(path(arm), "#F2B98C") + stroke_path("M60 62 Q70 54 82 60", sw=3.5) +
            flat(path("M94 32 L104 14 L114 32 L108 32 L108 46 L100 46 L100 32 Z"), PAL["buff"], sw=3.2))


def blood_drop(x=64, y=64, s=1.0):
    d = "M0 -40 C10 -24 28 -6 28 12 C28 28 14 38 0 38 C-14 38 -28 28 -28 12 C-28 -6 -10 -24 0 -40 Z"
    return '<g transform="translate(%s %s) scale(%s)">%s%s</g>' % (n(x), n(y), n(s), shaded(path(d), PAL["bleed"]), glint(-12, 10, 4.5))


POWERS = [("extra_time", hourglass, PAL["water"]), ("freeze", snowflake, PAL["gem"]),
          ("double_score", double_score, PAL["grass"]), ("fire_shot", fireball, PAL["danger"]),
          ("lightning_speed", speed_boot, PAL["gold"])]
ITEMS = [("heal_potion", lambda: potion(PAL["heal"], flat(path("M58 70 L70 70 L70 78 L78 78 L78 90 L70 90 L70 98 L58 98 L58 90 L50 90 L50 78 L58 78 Z"), "#FFFFFF", sw=2.6)), PAL["heal"]),
         ("stun_bomb", dizzy, PAL["stun"]), ("buff_drink", muscle, PAL["buff"]),
         ("bleed_thorns", lambda: blood_drop(64, 70, 1.1) + dagger(x=92, y=40, rot=40, s=0.55), PAL["bleed"])]


# --- achievements, rewards --------------------------------------------------------------------

def trophy(metal):
    out = stroke_path("M40 36 C16 36 18 66 44 66", sw=11) + stroke_path("M40 36 C16 36 18 66 44 66", sw=5, color=metal)
    out += stroke_path("M88 36 C112 36 110 66 84 66", sw=11) + stroke_path("M88 36 C112 36 110 66 84 66", sw=5, color=metal)
    out += shaded(path("M36 22 L92 22 C92 58 80 74 64 74 C48 74 36 58 36 22 Z"), metal)
    out += shaded(rect(56, 72, 16, 16, 2), metal, sw=4) + shaded(rect(40, 88, 48, 16, 5), PAL["wood"], sw=4.2)
    return out + flat(poly(star_points(64, 44, 12, 5.5)), "#FFFFFF", sw=3) + line(44, 30, 46, 50, sw=3.5, color="#FFFFFF", opacity=0.7)


def medal(metal, sym, laurel=False):
    out = shaded(path("M40 8 L60 8 L70 50 L54 56 Z"), PAL["danger"], sw=4) + shaded(path("M88 8 L68 8 L58 50 L74 56 Z"), PAL["foe"], sw=4)
    if laurel:
        for sx in (-1, 1):
            for i in range(5):
                a = math.radians(110 + i * 28) if sx < 0 else math.radians(70 - i * 28)
                x, y = 64 + 50 * math.cos(a), 80 + 40 * math.sin(a) * -1 + 2 * i
                out += shaded(ellipse(x, y + 10, 8, 4.5, rot=math.degrees(a) + 90), PAL["grass"], sw=3)
    out += shaded(circle(64, 80, 40), metal) + draw(circle(64, 80, 31), tint(metal, 0.3), sw=3)
    return out + g(sym, tx=0, ty=16, s=0.45)


def flag():
    return (shaded(rect(34, 14, 10, 100, 4), PAL["wood"], sw=4.2) +
            shaded(path("M44 20 C64 10 76 30 100 20 L100 64 C76 74 64 54 44 64 Z"), PAL["danger"]) +
            flat(poly(star_points(70, 42, 10, 4.5)), PAL["gold"], sw=2.8))


def gem_key():
    return (gem(64, 44, 30) + stroke_path("M64 74 L64 112 M64 96 L80 96 M64 108 L76 108", sw=12) +
            stroke_path("M64 74 L64 112 M64 96 L80 96 M64 108 L76 108", sw=5, color=PAL["gold"]))


def ko_stars():
    return fist(x=56, y=70, s=1.0) + flat(poly(star_points(100, 30, 14, 6)), PAL["stun"], sw=3.2) + \
        flat(poly(star_points(24, 30, 10, 4.5)), PAL["stun"], sw=3)


def globe_sword():
    out = shaded(circle(64, 64, 40), PAL["water"])
    out += draw(path("M40 44 C50 36 62 44 58 54 C54 62 44 58 40 68 C34 60 34 50 40 44 Z"), PAL["grass"], sw=3)
    out += draw(path("M72 72 C82 66 96 70 96 82 C90 94 78 98 72 90 C70 84 70 78 72 72 Z"), PAL["grass"], sw=3)
    return out + dagger(x=70, y=60, rot=35, s=0.9)


def level_star():
    return (flat(poly(star_points(64, 66, 46, 20)), PAL["gold"]) +
            flat(path("M64 34 L84 58 L72 58 L72 88 L56 88 L56 58 L44 58 Z"), PAL["heal"], sw=4))


def swords():
    return dagger(x=52, y=64, rot=-40, s=1.1) + dagger(x=76, y=64, rot=40, s=1.1)


def gem(x=64, y=64, r=40, color=PAL["gem"]):
    top = y - r * 0.55
    mid = y - r * 0.15
    pts = [(x - r * 0.5, top), (x + r * 0.5, top), (x + r, mid), (x, y + r * 0.85), (x - r, mid)]
    out = shaded(poly(pts), color, s=0.9)
    out += stroke_path("M%s %s L%s %s L%s %s L%s %s" % (n(x - r), n(mid), n(x - r * 0.3), n(mid), n(x), n(y + r * 0.85), n(x + r * 0.3), n(mid)), sw=2.8)
    out += stroke_path("M%s %s L%s %s M%s %s L%s %s" % (n(x - r * 0.5), n(top), n(x - r * 0.3), n(mid), n(x + r * 0.5), n(top), n(x + r * 0.3), n(mid)), sw=2.8)
    out += line(x - r * 0.3, mid, x + r * 0.3, mid, sw=2.8) + draw(poly(pts), "none", sw=OUT)
    return out + draw(poly([(x - r * 0.45, top + 3), (x - r * 0.1, top + 3), (x - r * 0.35, mid - 2)]), "#FFFFFF", stroke=False, opacity=0.8)


def coin(x=64, y=64, r=40):
    out = shaded(circle(x, y, r), PAL["coin"], dark="#D4861A", s=0.9)
    out += draw(circle(x, y, r * 0.72), PAL["gold"], sw=3.2)
    out += flat(poly(star_points(x, y, r * 0.42, r * 0.2)), "#FFF3D6", sw=3)
    return out + draw(ellipse(x - r * 0.45, y - r * 0.45, r * 0.12, r * 0.2, rot=45), "#FFFFFF", stroke=False, opacity=0.8)


def coins():
    out = ""
    for i in range(4):
        out += shaded(ellipse(44, 100 - i * 10, 26, 9), PAL["coin"], dark="#D4861A", sw=4)
    return out + coin(82, 58, 30)


def gems():
    return gem(42, 80, 26, PAL["heal"]) + gem(86, 78, 26, PAL["danger"]) + gem(64, 50, 32)


ACHIEVEMENTS = [  # file, metal, symbol, laurel
    ("online_win", STEEL, lambda: trophy(STEEL), False),
    ("attacks", "#E0A070", swords, False),
    ("items", "#E0A070", lambda: potion(PAL["heal"]), False),
    ("levels", STEEL, flag, False),
    ("third_ability", STEEL, gem_key, False),
    ("enemies_single", "#E0A070", ko_stars, False),
    ("enemies_online", STEEL, globe_sword, False),
    ("max_level", STEEL, level_star, False),
    ("online_win_gold", PAL["gold"], lambda: trophy(PAL["gold"]), True),
    ("levels_gold", PAL["gold"], lambda: flag() + g(coin(64, 64, 40), tx=30, ty=30, s=0.4), True),
]


# --- effects, stage themes, emojis ----------------------------------------------------------

def fx_stun():
    return "".join(flat(poly(star_points(x, y, r, r * 0.45)), PAL["stun"], sw=4) for x, y, r in ((30, 70, 18), (64, 50, 22), (98, 70, 18)))


def fx_buff():
    return "".join(flat(path("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        n(x), n(y - 26), n(x + 20), n(y), n(x + 9), n(y), n(x + 9), n(y + 24), n(x - 9), n(y + 24), n(x - 9), n(y), n(x - 20), n(y))),
        PAL["buff"], sw=4) for x, y in ((38, 74), (90, 74), (64, 50)))


def fx_bleed():
    return blood_drop(44, 60, 0.8) + blood_drop(84, 74, 0.7) + blood_drop(66, 34, 0.5)


def fx_hit():
    return flat(poly(star_points(64, 64, 56, 26, k=9)), PAL["stun"]) + flat(poly(star_points(64, 64, 30, 14, k=9)), "#FFFFFF", sw=3.5)


def fx_blade():
    out = ""
    for i, dx in enumerate((-22, 0, 22)):
        d = "M%s 14 Q%s 64 %s 114 Q%s 64 %s 14 Z" % (n(40 + dx), n(64 + dx - 12), n(88 + dx), n(64 + dx + 2), n(40 + dx))
        out += flat(path(d), "#FFFFFF", sw=4)
    return flat(poly(star_points(64, 64, 40, 18, k=8)), PAL["danger"], sw=4) + out


def fx_select():
    return (draw(ellipse(64, 84, 50, 20), "none", sw=11) + draw(ellipse(64, 84, 50, 20), "none", sw=6, color=PAL["gold"]) +
            flat(path("M64 8 L80 30 L70 30 L70 56 L58 56 L58 30 L48 30 Z"), PAL["gold"], sw=4.5, ) if False else
            draw(ellipse(64, 84, 50, 20), "none", sw=11) + draw(ellipse(64, 84, 50, 20), "none", sw=6, color=PAL["gold"]) +
            flat(path("M64 62 L84 36 L72 36 L72 10 L56 10 L56 36 L44 36 Z"), PAL["gold"], sw=4.5))


def fx_heal():
    return (flat(path("M52 30 L76 30 L76 52 L98 52 L98 76 L76 76 L76 98 L52 98 L52 76 L30 76 L30 52 L52 52 Z"), PAL["heal"]) +
            flat(poly(star_points(102, 26, 12, 4, k=4)), "#FFFFFF", sw=3) + flat(poly(star_points(26, 100, 10, 3.5, k=4)), "#FFFFFF", sw=3))


EFFECTS = [("stun", fx_stun), ("buff", fx_buff), ("bleed", fx_bleed), ("hit", fx_hit), ("blade_hit", fx_blade),
           ("select", fx_select), ("heal", fx_heal)]


def landscape(sky, ground, extra):
    out = draw(rect(8, 8, 112, 112, 26), sky, stroke=False)
    out += extra
    out += draw(path("M8 86 Q40 74 72 84 Q98 92 120 80 L120 94 Q120 120 94 120 L34 120 Q8 120 8 94 Z"), ground, stroke=False)
    out += draw(path("M8 100 Q50 92 120 102 L120 106 Q120 120 106 120 L22 120 Q8 120 8 106 Z"), shade(ground), stroke=False)
    return out + draw(rect(8, 8, 112, 112, 26), "none", sw=5)


def barn():
    return (shaded(path("M50 86 L50 56 L72 40 L94 56 L94 86 Z"), PAL["danger"]) + draw(rect(64, 66, 16, 20, 0), "#FFF3D6", sw=3.2) +
            line(64, 66, 80, 86, sw=2.6) + line(80, 66, 64, 86, sw=2.6) + draw(circle(26, 30, 10), PAL["gold"], sw=3.5) +
            stroke_path("M14 86 L14 72 M26 86 L26 72 M38 86 L38 72 M10 76 L44 76", sw=3.5, color=PAL["wood"]))


def wheat():
    return (draw(circle(92, 36, 16), PAL["buff"], sw=3.5) + shaded(path("M24 88 C22 64 34 54 44 54 C56 54 66 64 64 88 Z"), PAL["gold"]) +
            "".join(stroke_path("M%s 90 L%s 64" % (n(x), n(x + 4)), sw=3.5, color="#C87F1E") for x in (80, 90, 100, 110)))


def mill():
    out = shaded(path("M56 88 L62 46 L78 46 L84 88 Z"), PAL["cream"]) + draw(path("M58 46 L70 34 L82 46 Z"), PAL["danger"], sw=3.5)
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        out += line(70, 46, 70 + 34 * math.cos(r), 46 + 34 * math.sin(r), sw=7) + line(70, 46, 70 + 34 * math.cos(r), 46 + 34 * math.sin(r), sw=3, color=PAL["wood"])
    return out + draw(path("M8 84 Q40 80 64 90 Q90 98 120 90 L120 100 L8 100 Z"), PAL["water"], stroke=False)


def desert():
    return (draw(circle(96, 30, 12), PAL["gold"], sw=3.5) +
            shaded(path("M28 86 L28 56 C28 42 60 42 60 56 L60 86 Z"), "#E3B679") + draw(path("M38 86 L38 64 C38 56 50 56 50 64 L50 86 Z"), "#7A4A2A", sw=3) +
            stroke_path("M92 88 Q90 66 96 52", sw=5, color="#7A4A2A") +
            "".join(draw(ellipse(96 + 12 * math.cos(math.radians(a)), 50 + 6 * math.sin(math.radians(a)), 10, 4, rot=a), PAL["grass"], sw=2.8) for a in (0, 60, 120, 180, 240)))


def snow():
    return (shaded(poly([(14, 90), (46, 30), (78, 90)]), "#8A9AB0") + draw(poly([(36, 50), (46, 30), (56, 50), (50, 46), (46, 52), (42, 46)]), "#FFFFFF", sw=3) +
            shaded(poly([(54, 90), (86, 40), (118, 90)]), "#6E7F98") + draw(poly([(78, 54), (86, 40), (94, 54), (88, 50), (86, 55), (83, 50)]), "#FFFFFF", sw=3) +
            draw(circle(26, 24, 3), "#FFFFFF", stroke=False) + draw(circle(104, 22, 3), "#FFFFFF", stroke=False))


THEMES = [("farm", PAL["sky"], PAL["grass"], barn), ("wheat", "#FFD7A1", "#B9C95A", wheat), ("river", "#9FD8F5", PAL["grass"], mill),
          ("desert", "#FFE3B0", "#E3B679", desert), ("snow", "#C8DDF0", "#FFFFFF", snow)]


def face(mouth, eyes, extra="", color=PAL["gold"]):
    return shaded(circle(64, 64, 52), color, dark="#F0A526") + eyes + mouth + extra


def e_eyes(y=54, r=7):
    return draw(ellipse(46, y, r * 0.75, r), INK, stroke=False) + draw(ellipse(82, y, r * 0.75, r), INK, stroke=False) + \
        glint(44, y - 3, 2) + glint(80, y - 3, 2)


def emoji_set():
    smile = draw(path("M38 72 Q64 104 90 72 Q64 82 38 72 Z"), "#FFFFFF", sw=4.5)
    laugh = draw(path("M34 68 Q64 112 94 68 Z"), "#8A2A2A", sw=4.5) + draw(path("M44 90 Q64 102 84 90 Q64 84 44 90 Z"), PAL["danger"], stroke=False)
    tears = draw(path("M24 58 Q18 74 26 76 Q32 74 28 58 Z"), PAL["water"], sw=3) + draw(path("M104 58 Q98 74 102 76 Q110 74 104 58 Z"), PAL["water"], sw=3)
    squint = stroke_path("M36 56 L52 50 L36 44", sw=5) + stroke_path("M92 56 L76 50 L92 44", sw=5)
    angry_brows = line(32, 38, 54, 46, sw=6) + line(96, 38, 74, 46, sw=6)
    frown = stroke_path("M44 90 Q64 74 84 90", sw=5)
    sad_tear = draw(path("M80 62 Q74 82 82 84 Q90 82 84 62 Z"), PAL["water"], sw=3)
    shades = draw(path("M24 46 L104 46 L100 60 C98 70 76 70 72 58 L56 58 C52 70 30 70 28 60 Z"), INK, sw=3) + line(32, 50, 40, 50, sw=3, color="#FFFFFF")
    wow = draw(ellipse(64, 88, 10, 14), "#8A2A2A", sw=4.5)
    heart = lambda x: draw(path("M%s 64 C%s 54 %s 40 %s 44 C%s 38 %s 40 %s 46 C%s 40 %s 38 %s 44 C%s 40 %s 54 %s 64 Z" % (
        n(x), n(x - 6), n(x - 18), n(x - 14), n(x - 10), n(x - 3), n(x), n(x + 3), n(x + 10), n(x + 14), n(x + 18), n(x + 6), n(x))), PAL["danger"], sw=3.5)
    tongue = draw(path("M40 76 Q64 90 88 76"), "none", sw=5) + draw(path("M60 80 L78 80 Q80 100 70 100 Q60 100 60 80 Z"), "#F27B8A", sw=4)
    wink = draw(ellipse(46, 54, 5.2, 7), INK, stroke=False) + stroke_path("M74 56 Q82 48 90 56", sw=5)
    return [
        ("happy", face(smile, e_eyes())),
        ("laugh", face(laugh, squint, tears)),
        ("angry", face(frown, e_eyes(58, 6), angry_brows, color="#FF8A5C")),
        ("sad", face(frown, e_eyes(56, 6) + stroke_path("M34 40 L52 36 M94 40 L76 36", sw=5), sad_tear)),
        ("cool", face(stroke_path("M44 82 Q66 94 86 78", sw=5), shades)),
        ("surprised", face(wow, e_eyes(52, 9) + stroke_path("M34 32 Q44 26 54 32 M74 32 Q84 26 94 32", sw=4.5))),
        ("love", face(smile, heart(44) + heart(84))),
        ("cheeky", face(tongue, wink)),
    ]


# --- everything --------------------------------------------------------------------------------

def make_all(out):
    for animal, abilities in ABILITIES.items():
        for name, sym, color, corner in abilities:
            out("icons/abilities/%s_%s.svg" % (animal, name), ability_icon(sym, color, corner))
    for animal, (kind, mats) in WEAPONS.items():
        for tier, mat in enumerate(mats):
            pic = weapon_picture(kind, mat)
            out("icons/weapons/%s_%d.svg" % (animal, tier), weapon_icon(tier, pic))
            out("icons/weapons/held/%s_%d.svg" % (animal, tier), pic)
    for name, fn, color in POWERS:
        out("icons/powers/%s.svg" % name, badge(color, PAL["cream"]) + g(fn(), s=0.72))
    for name, fn, color in ITEMS:
        out("icons/items/%s.svg" % name, badge(color, PAL["cream"]) + g(fn(), s=0.72))
    for name, metal, fn, laurel in ACHIEVEMENTS:
        out("icons/achievements/%s.svg" % name, medal(metal, fn(), laurel))
    out("icons/rewards/coin.svg", coin())
    out("icons/rewards/coins.svg", coins())
    out("icons/rewards/gem.svg", gem())
    out("icons/rewards/gems.svg", gems())
    for name, fn in EFFECTS:
        out("icons/effects/%s.svg" % name, fn(), 64, 64)
    for i, (name, sky, ground, fn) in enumerate(THEMES):
        out("icons/themes/%d_%s.svg" % (i, name), landscape(sky, ground, fn()))
    for name, body in emoji_set():
        out("emojis/%s.svg" % name, body)
