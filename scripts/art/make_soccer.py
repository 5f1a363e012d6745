#!/usr/bin/env python3
"""The soccer match's content: footballers, ball, field, goals, stadium and HUD art (SVG), the
templates that put them together and the animator controllers that move them.

    python3 scripts/art/make_soccer.py          # writes everything below assets/

Pictures are drawn in world units (1 SVG unit = 1 world unit), y down as SVG has it; every rig
part is drawn where it sits in the rest pose and cut out with its own view box, so the pivots and
child offsets in the templates come out of the same numbers as the drawing. Faces are the
portrait heads of scripts/art/animals.py, so a footballer looks like its icon.
Python 3 standard library only.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import animals  # noqa: E402
from svgkit import (INK, PAL, circle, draw, ellipse, flat, line, n, path, poly, rect, shade, shaded,  # noqa: E402
                    star_points, stroke_path, tint)

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
SW = 3.2  # outline of the footballers' own parts (the faces come out about the same)

HOME, AWAY = PAL["coin"], PAL["foe"]
KITS = {
    # shirt, shorts, socks, trim
    "home": {"shirt": HOME, "shorts": "#FFF3D6", "socks": HOME, "trim": "#FFF3D6"},
    "away": {"shirt": AWAY, "shorts": "#FFFFFF", "socks": AWAY, "trim": "#FFFFFF"},
    "home_gk": {"shirt": "#3FBF6F", "shorts": "#2E3B4E", "socks": "#3FBF6F", "trim": "#FFE27A"},
    "away_gk": {"shirt": "#9B5DE5", "shorts": "#2E3B4E", "socks": "#9B5DE5", "trim": "#FFE27A"},
}
ANIMAL_ORDER = ["bull", "goat", "rabbit", "cat", "duck", "camel", "sheep", "donkey", "rooster", "dog"]
# fur of the arms, the colour of paws and the tail's tones
FUR = {
    "bull": ("#A0603A", "#5B3A29"), "goat": ("#EFE8DC", "#8E8A84"), "rabbit": ("#D9A872", "#FFF3E6"),
    "cat": ("#F39A3B", "#C8641E"), "duck": ("#FFFFFF", "#FF9A3D"), "camel": ("#D9A45B", "#8A5A2B"),
    "sheep": ("#5E4B43", "#FBF7EF"), "donkey": ("#9A96A0", "#4A4450"), "rooster": ("#E07A3A", "#3FA9E0"),
    "dog": ("#FFF6EA", "#B9783F"),
}
BIRDS = ("duck", "rooster")
GLOVE = "#FFE27A"


def cap(s):
    return s[0].upper() + s[1:]


# --- files -------------------------------------------------------------------------------------

def write_svg(rel, body, box):
    """Writes a picture whose own size is its view box (world units)."""
    x, y, w, h = box
    p = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">%s</svg>\n'
                % (n(w), n(h), n(x), n(y), n(w), n(h), body))
    return rel


def pivot_of(box, pt):
    """Normalised pivot of point pt in a box (x from the left, y from the bottom)."""
    x, y, w, h = box
    return [round((pt[0] - x) / w, 4), round(1 - (pt[1] - y) / h, 4)]


def write_json(rel, data):
    p = os.path.join(ROOT, "assets", rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def sprite(pic, piv=None, order=0, color=None, size=None):
    c = {"type": "SpriteRenderer", "m_Sprite": pic}
    if piv:
        c["m_Pivot"] = piv
    if order:
        c["m_SortingOrder"] = order
    if color:
        c["m_Color"] = color
    if size:
        c["m_Size"] = size
    return c


def obj(name, pos=(0, 0, 0), comps=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if any(pos):
        o["position"] = [round(v, 2) for v in pos]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


# --- the footballer rig --------------------------------------------------------------------------
# Figure space: the point between the feet is (0, 0), y down, facing +x, about 88 units tall.

HIP = (0, -18)          # torso pivot
LEG_J = {"leg_back": (-5, -16), "leg_front": (5, -16)}
ARM_J = {"arm_back": (-9, -35), "arm_front": (9.5, -35)}
NECK = (2, -38)
TAIL_J = (-11, -22)
HEAD_K = 0.6            # portrait box (128) to world units
HEAD_BOX = (NECK[0] + 1 - 64 * HEAD_K, NECK[1] - 88 * HEAD_K, 128 * HEAD_K, 124 * HEAD_K)
LEG_BOX = (-9, -4, 22, 23)          # relative to the joint
ARM_BOX = (-8, -5, 18, 27)
TAIL_BOX = (-30, -26, 34, 36)        # relative to the tail joint
TORSO_BOX = (-19, -44, 38, 33)       # absolute

ORDER = {"leg_back": 1, "arm_back": 2, "tail": 3, "leg_front": 4, "torso": 5, "head": 6, "arm_front": 8}
BALL_ORDER = 7  # the ball at the feet sits over the legs, under the front arm
BACK_TINT = "#D2CCC4"  # the far limbs a little darker


def shift_box(b, j):
    return (b[0] + j[0], b[1] + j[1], b[2], b[3])


def torso_svg(kit):
    k = KITS[kit]
    sh, shorts, trim = k["shirt"], k["shorts"], k["trim"]
    out = []
    # shorts
    d = "M-12 -25 L12 -25 L13.5 -14 Q7 -12 1.5 -15 L0 -18 L-1.5 -15 Q-7 -12 -13.5 -14 Z"
    out.append(shaded(path(d, anchor=(-12, -25)), shorts, s=0.9, sw=SW))
    # shirt: a round barrel with cap sleeves
    d = ("M-9 -40 Q0 -43 10 -40 Q15 -39 16.5 -34 L17 -30 L13 -29 Q14.5 -22 12.5 -21 Q0 -18 -12.5 -21 "
         "Q-14.5 -22 -13 -29 L-16.5 -30 L-16 -34 Q-14.5 -39 -9 -40 Z")
    out.append(shaded(path(d, anchor=(-12, -40)), sh, s=0.9, sw=SW))
    # side stripe and sleeve trims
    out.append(stroke_path("M-12.5 -24 Q-13.8 -29 -11 -36", sw=2.6, color=trim))
    out.append(stroke_path("M13.2 -30 L16.6 -31", sw=2.2, color=trim))
    out.append(stroke_path("M-13.2 -30 L-16.4 -31", sw=2.2, color=trim))
    # collar and a star badge on the chest
    out.append(draw(path("M-4.5 -40.5 Q1 -34 6.5 -40.5"), "none", sw=3.6, color=trim))
    out.append(stroke_path("M-4.5 -40.5 Q1 -34 6.5 -40.5", sw=1.4))
    out.append(draw(poly(star_points(7, -31, 3.6, 1.6)), trim, sw=1.3))
    return "".join(out)


def leg_svg(kit, j):
    k = KITS[kit]
    x, y = j
    out = []
    # the thigh under the shorts, then sock and boot
    out.append(flat(rect(x - 3.8, y - 1, 7.6, 10, 3.5), shade(k["socks"], 0.85), sw=SW))
    out.append(shaded(rect(x - 4, y + 4, 8, 9, 3), k["socks"], sw=SW))
    out.append(stroke_path("M%s %s L%s %s" % (n(x - 3.2), n(y + 7), n(x + 3.2), n(y + 7)), sw=1.8, color=k["trim"]))
    boot = "M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        n(x - 4.5), n(y + 11.5), n(x + 3.5), n(y + 11.5), n(x + 10), n(y + 12.5), n(x + 10.5), n(y + 16),
        n(x - 4.5), n(y + 16), n(x - 6), n(y + 14.5), n(x - 4.5), n(y + 11.5))
    out.append(shaded(path(boot, anchor=(x - 4, y + 11.5)), "#3A2C26", dark="#241A15", sw=SW))
    out.append(stroke_path("M%s %s L%s %s" % (n(x - 1), n(y + 13), n(x + 5), n(y + 13.2)), sw=1.6, color="#FFFFFF"))
    return "".join(out)


def arm_svg(animal, j, gloves):
    fur, paw = FUR[animal]
    x, y = j
    out = []
    if animal in BIRDS:
        # a wing: a feathered paddle
        d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            n(x - 3.8), n(y), n(x - 5), n(y + 10), n(x - 0.5), n(y + 16), n(x + 3), n(y + 13), n(x + 2), n(y + 15),
            n(x + 5), n(y + 6), n(x + 3.5), n(y))
        out.append(shaded(path(d, anchor=(x - 4, y)), fur if animal == "duck" else "#C8562A", sw=SW))
        if not gloves:
            out.append(stroke_path("M%s %s Q%s %s %s %s" % (n(x - 2), n(y + 8), n(x), n(y + 11), n(x + 2.5), n(y + 9)), sw=1.4))
    else:
        out.append(shaded(rect(x - 3.6, y - 1, 7.2, 14, 3.6), fur, sw=SW))
    if gloves:
        out.append(shaded(ellipse(x + 0.3, y + 15, 5.6, 5.2), GLOVE, sw=SW))
        out.append(stroke_path("M%s %s L%s %s" % (n(x - 4), n(y + 12.5), n(x + 4.5), n(y + 12.5)), sw=1.6, color="#3FA9E0"))
        out.append(shaded(ellipse(x + 4.6, y + 13.5, 2.2, 2.8, rot=-30), GLOVE, sw=2.2))
    elif animal not in BIRDS:
        out.append(shaded(circle(x + 0.3, y + 14, 4.6), paw if animal in ("bull", "donkey", "camel", "goat") else tint(fur, 0.3),
                          sw=SW))
    return "".join(out)


def tail_svg(animal, j):
    fur, acc = FUR[animal]
    x, y = j
    t = lambda dx, dy: "%s %s" % (n(x + dx), n(y + dy))
    if animal in ("bull", "donkey", "camel"):
        tuft = {"bull": "#5B3A29", "donkey": "#4A4450", "camel": "#8A5A2B"}[animal]
        rope = stroke_path("M%s Q%s %s" % (t(0, 0), t(-10, -2), t(-14, -12)), sw=6.6) + \
            stroke_path("M%s Q%s %s" % (t(0, 0), t(-10, -2), t(-14, -12)), sw=3,
                        color={"bull": "#A0603A", "donkey": "#9A96A0", "camel": "#D9A45B"}[animal])
        return rope + shaded(path("M%s Q%s %s Q%s %s Q%s %s Z" % (t(-14, -10), t(-20, -14), t(-16, -22), t(-13, -18), t(-10, -20),
                                                                 t(-9, -14), t(-14, -10))), tuft, sw=2.6)
    if animal == "goat":
        return shaded(path("M%s Q%s %s Q%s %s Z" % (t(1, 0), t(-8, -4), t(-7, -12), t(-2, -8), t(1, -2))), fur, sw=SW)
    if animal in ("rabbit", "sheep"):
        col = "#FFFFFF" if animal == "rabbit" else "#FBF7EF"
        return shaded(circle(x - 3, y - 3, 7), col, dark="#E2D6C2", sw=SW)
    if animal == "cat":
        d = "M%s C%s %s %s C%s %s %s" % (t(0, 0), t(-14, 2), t(-20, -10), t(-14, -20), t(-10, -24), t(-6, -22), t(-8, -18))
        return (stroke_path(d, sw=9.5) + stroke_path(d, sw=5, color=fur) +
                stroke_path("M%s Q%s %s" % (t(-17, -14), t(-14, -12), t(-12, -15)), sw=1.6, color=acc))
    if animal == "dog":
        d = "M%s Q%s %s Q%s %s" % (t(0, 0), t(-12, -2), t(-16, -16), t(-17, -20), t(-15, -22))
        return stroke_path(d, sw=8.5) + stroke_path(d, sw=4.4, color=acc) + \
            draw(circle(x - 15.5, y - 21, 3), "#FFF6EA", sw=2.2)
    if animal == "duck":
        return shaded(path("M%s Q%s %s L%s Q%s %s Z" % (t(2, 0), t(-8, -2), t(-12, -10), t(-6, -8), t(-2, -6), t(2, -4))),
                      "#FFFFFF", dark="#DCD6CC", sw=SW)
    if animal == "rooster":
        out = []
        for i, (c, ang) in enumerate((("#2E6B4E", 50), ("#3FA9E0", 25), ("#1F4E7A", 0))):
            a = math.radians(180 + ang)
            ex, ey = 19 * math.cos(a), 19 * math.sin(a) - 6
            d = "M%s Q%s %s Q%s %s Z" % (t(0, 0), t(ex * 0.6 - 4, ey * 0.6 - 8), t(ex, ey), t(ex * 0.6 + 2, ey * 0.6 + 2), t(0, 2))
            out.append(shaded(path(d, anchor=(x + ex, y + ey)), c, sw=2.6))
        return "".join(out)
    return ""


def head_svg(animal):
    held = animals.carrot
    animals.carrot = lambda *a, **kw: ""  # the rabbit's portrait carrot stays off the pitch
    try:
        _, head = animals.ANIMALS[animal]({"nohat": True})
    finally:
        animals.carrot = held
    # the heads' lines were drawn for a 128-unit portrait; at the footballers' scale they get a
    # touch heavier so the faces read from across the field
    import re
    head = re.sub(r'stroke-width="([0-9.]+)"', lambda m: 'stroke-width="%s"' % n(float(m.group(1)) * 1.15), head)
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (n(HEAD_BOX[0]), n(HEAD_BOX[1]), HEAD_K, head)


def make_players():
    """Rig pictures; returns {part: (pivot, local position)} for the templates."""
    base = "soccer/players"
    for kit in KITS:
        main = kit.replace("_gk", "")
        sfx = "_gk" if kit.endswith("_gk") else ""
        write_svg("%s/kit_%s/torso%s.svg" % (base, main, sfx), torso_svg(kit), TORSO_BOX)
        write_svg("%s/kit_%s/leg%s.svg" % (base, main, sfx), leg_svg(kit, (0, 0)), LEG_BOX)
    for a in ANIMAL_ORDER:
        write_svg("%s/%s/head.svg" % (base, a), head_svg(a), HEAD_BOX)
        write_svg("%s/%s/arm.svg" % (base, a), arm_svg(a, (0, 0), False), ARM_BOX)
        write_svg("%s/%s/arm_gk.svg" % (base, a), arm_svg(a, (0, 0), True), ARM_BOX)
        write_svg("%s/%s/tail.svg" % (base, a), tail_svg(a, (0, 0)), TAIL_BOX)
    # ground marks, aim arrows, ice
    ring = (draw(ellipse(0, 0, 26, 9), "none", sw=5.5, color="#FFFFFF") +
            draw(ellipse(0, 0, 26, 9), "none", sw=1.4, color=INK, opacity=0.35))
    write_svg("soccer/players/ring.svg", ring, (-30, -12, 60, 24))
    write_svg("soccer/players/shadow.svg", draw(ellipse(0, 0, 19, 6.5), INK, stroke=False, opacity=0.28), (-20, -7.5, 40, 15))
    arrow = draw(path("M26 -7 L46 -7 L46 -13 L62 0 L46 13 L46 7 L26 7 Q22 0 26 -7 Z"), "#FFFFFF", opacity=0.9, sw=2.6)
    write_svg("soccer/players/aim_arrow.svg", arrow, (0, -16, 66, 32))
    bar = draw(rect(0, -3.5, 40, 7, 3.5), PAL["buff"], sw=2.2) + draw(rect(2, -2, 30, 2.2, 1.1), "#FFD28A", stroke=False)
    write_svg("soccer/players/power_bar.svg", bar, (-1.5, -5.5, 43, 11))
    ice = []
    d = "M-26 0 L-29 -44 L-20 -84 L-2 -96 L20 -88 L30 -52 L27 0 Z"
    ice.append(draw(path(d), "#BFEAFF", opacity=0.55, sw=3, color="#3A8FC4"))
    ice.append(draw(path("M-20 -10 L-22 -46 L-13 -78 L-6 -80 L-14 -44 L-12 -8 Z"), "#FFFFFF", stroke=False, opacity=0.55))
    ice.append(draw(path("M14 -82 L22 -60 L18 -58 Z"), "#FFFFFF", stroke=False, opacity=0.7))
    ice.append(stroke_path("M-29 -44 L-2 -50 L30 -52 M-2 -50 L-2 -96 M-2 -50 L8 0", sw=1.6, color="#FFFFFF", opacity=0.6))
    ice.append(draw(ellipse(0, 0, 28, 7), "#E6F7FF", opacity=0.7, sw=2.6, color="#3A8FC4"))
    write_svg("soccer/players/ice.svg", "".join(ice), (-33, -100, 66, 110))
    write_svg("soccer/players/sparkle.svg", draw(poly(star_points(0, 0, 10, 3.5, k=4)), "#FFFFFF", stroke=False),
              (-10, -10, 20, 20))

    parts = {}
    parts["torso"] = (pivot_of(TORSO_BOX, HIP), (HIP[0], -HIP[1]))
    for leg, j in LEG_J.items():
        parts[leg] = (pivot_of(LEG_BOX, (0, 0)), (j[0], -j[1]))
    for arm, j in ARM_J.items():
        parts[arm] = (pivot_of(ARM_BOX, (0, 0)), (j[0] - HIP[0], -(j[1] - HIP[1])))
    parts["head"] = (pivot_of(HEAD_BOX, NECK), (NECK[0] - HIP[0], -(NECK[1] - HIP[1])))
    parts["tail"] = (pivot_of(TAIL_BOX, (0, 0)), (TAIL_J[0] - HIP[0], -(TAIL_J[1] - HIP[1])))
    return parts


DEFAULT_ANIMAL = {"home": "bull", "away": "cat"}
RIG = "direction-base/body/"
ANIMAL_PARTS = {"head": "torso/head", "tail": "torso/tail", "arm_front": "torso/arm_front", "arm_back": "torso/arm_back"}


def animal_set(a):
    """The "set" block that dresses a player template as animal `a` (also usable in a scene)."""
    pics = {"head": "head", "tail": "tail", "arm_front": "arm", "arm_back": "arm"}
    return {RIG + p: {"components": [{"type": "SpriteRenderer", "m_Sprite": "soccer/players/%s/%s.svg" % (a, pics[k])}]}
            for k, p in ANIMAL_PARTS.items()}


def player_template(name, kit, animal, parts):
    base = "soccer/players"
    pic = {
        "torso": "%s/kit_%s/torso.svg" % (base, kit), "leg_front": "%s/kit_%s/leg.svg" % (base, kit),
        "leg_back": "%s/kit_%s/leg.svg" % (base, kit), "arm_front": "%s/%s/arm.svg" % (base, animal),
        "arm_back": "%s/%s/arm.svg" % (base, animal), "head": "%s/%s/head.svg" % (base, animal),
        "tail": "%s/%s/tail.svg" % (base, animal),
    }

    def part(p, children=None):
        piv, pos = parts[p]
        col = BACK_TINT if p in ("leg_back", "arm_back") else None
        return obj(p, (pos[0], pos[1], 0), [sprite(pic[p], piv, ORDER[p], col)], children)

    torso = part("torso", [part("tail"), part("arm_back"), part("head"), part("arm_front")])
    rig = obj("body", comps=[{"type": "Animator", "m_Controller": "soccer_player"}],
              children=[part("leg_back"), part("leg_front"), torso])
    return obj(name, tag="Player", comps=[
        {"type": "Rigidbody2D", "m_BodyType": 0, "m_FixedRotation": True, "m_Mass": 1, "m_LinearDrag": 0,
         "m_GravityScale": 0},
        {"type": "CircleCollider2D", "m_Radius": 14},
        {"type": "SoccerPlayer", "m_DirectionBase": "direction-base", "m_ColorRing": "color-ring",
         "m_BallPoint": "ball-point", "m_DirectionArrowBase": "direction-arrow", "m_PowerArrowBase": "power-arrow",
         "m_TargetLine": "target-line", "m_FreezeIce": "freeze-ice", "m_TechniqueParticle": "SoccerTechniqueEffect",
         "m_Sound_Slide": "slide"},
        {"type": "SoccerPlayerPhysics"},
    ], children=[
        obj("shadow", (0, 0, 501), [sprite("soccer/players/shadow.svg")]),
        obj("color-ring", (0, 0, 500), [sprite("soccer/players/ring.svg", color="#FFFFFF80")]),
        obj("direction-arrow", (0, 0, 499), [sprite("soccer/players/aim_arrow.svg", pivot_of((0, -16, 66, 32), (0, 0)))],
            [obj("power-arrow", (26, 0, -0.5), [sprite("soccer/players/power_bar.svg", pivot_of((-1.5, -5.5, 43, 11), (0, 0)), 1)])]),
        obj("direction-base", children=[rig, obj("ball-point", (24, 4, 0))]),
        obj("target-line", comps=[{"type": "LineRenderer", "m_UseWorldSpace": True, "m_Width": 4, "m_Color": "#FFF3D6B0",
                                   "m_SortingOrder": -1}]),
        obj("freeze-ice", (0, -2, 0), [sprite("soccer/players/ice.svg", pivot_of((-33, -100, 66, 110), (0, 0)), 20)],
            active=False),
    ])


# --- the animator controller ---------------------------------------------------------------------

LEGS = ("leg_front", "leg_back")
T = "torso"
H = "torso/head"
AF, AB, TL = "torso/arm_front", "torso/arm_back", "torso/tail"
LF, LB = "leg_front", "leg_back"


def k(*rows):
    return [list(r) for r in rows]


def cycle(dur, amp, lean, bob, arm_amp, arm_base=0.0, arm_back_base=None, head=0.0):
    """A running cycle: legs and arms swing opposite, the figure bobs twice per cycle."""
    h, q = dur / 2, dur / 4
    ab = arm_base if arm_back_base is None else arm_back_base
    return {"duration": dur, "tracks": {
        LF: {"rotation": k((0, amp, "inOut"), (h, -amp, "inOut"), (dur, amp))},
        LB: {"rotation": k((0, -amp, "inOut"), (h, amp, "inOut"), (dur, -amp))},
        AF: {"rotation": k((0, arm_base - arm_amp, "inOut"), (h, arm_base + arm_amp, "inOut"), (dur, arm_base - arm_amp))},
        AB: {"rotation": k((0, ab + arm_amp, "inOut"), (h, ab - arm_amp, "inOut"), (dur, ab + arm_amp))},
        "": {"position": k((0, 0, 0, "out"), (q, 0, bob, "in"), (h, 0, 0, "out"), (h + q, 0, bob, "in"), (dur, 0, 0))},
        T: {"rotation": k((0, lean, "inOut"), (q, lean - 2, "inOut"), (h, lean, "inOut"), (h + q, lean - 2, "inOut"), (dur, lean)),
            "scale": k((0, 1.03, 0.96, "out"), (q, 0.98, 1.03, "in"), (h, 1.03, 0.96, "out"), (h + q, 0.98, 1.03, "in"), (dur, 1.03, 0.96))},
        H: {"rotation": k((0, head, "inOut"), (q, head + 3, "inOut"), (h, head, "inOut"), (h + q, head + 3, "inOut"), (dur, head))},
        TL: {"rotation": k((0, -10, "inOut"), (h, 14, "inOut"), (dur, -10))},
    }}


def idle(dur=1.6, arm=6, legs=(0, 0), arms=(0, 0), crouch=0.0, lean=0.0):
    h = dur / 2
    return {"duration": dur, "tracks": {
        T: {"scale": k((0, 1, 1, "inOut"), (h, 1.02, 1.045, "inOut"), (dur, 1, 1)),
            "rotation": k((0, lean), (dur, lean))},
        H: {"position": k((0, 0, 0, "inOut"), (h, 0, 1.2, "inOut"), (dur, 0, 0)),
            "rotation": k((0, 0, "inOut"), (h, -3, "inOut"), (dur, 0))},
        AF: {"rotation": k((0, arms[0], "inOut"), (h, arms[0] + arm, "inOut"), (dur, arms[0]))},
        AB: {"rotation": k((0, arms[1], "inOut"), (h, arms[1] - arm, "inOut"), (dur, arms[1]))},
        LF: {"rotation": k((0, legs[0]), (dur, legs[0]))},
        LB: {"rotation": k((0, legs[1]), (dur, legs[1]))},
        "": {"position": k((0, 0, crouch, "inOut"), (h, 0, crouch - 0.6, "inOut"), (dur, 0, crouch))},
        TL: {"rotation": k((0, 0, "inOut"), (h / 2, 14, "inOut"), (h, 0, "inOut"), (h * 1.5, 14, "inOut"), (dur, 0))},
    }}


def kick(dur, contact, wind, swing, lean_back, arms=50, hop=0.0, squash=False):
    """Wind up, strike at `contact`, follow through, settle."""
    w0 = contact * 0.75
    f = contact + (dur - contact) * 0.3
    tr = {
        LF: {"rotation": k((0, 0, "inOut"), (w0, -wind, "in"), (contact, swing * 0.8, "out"), (f, swing, "inOut"), (dur, 0))},
        LB: {"rotation": k((0, 0, "inOut"), (w0, 8, "in"), (contact, -10, "out"), (f, -14, "inOut"), (dur, 0))},
        T: {"rotation": k((0, 0, "inOut"), (w0, lean_back, "in"), (contact, -6, "out"), (f, -10, "inOut"), (dur, 0))},
        AF: {"rotation": k((0, 0, "inOut"), (w0, arms, "in"), (contact, -arms * 0.6, "out"), (f, -arms * 0.7, "inOut"), (dur, 0))},
        AB: {"rotation": k((0, 0, "inOut"), (w0, -arms, "in"), (contact, arms * 0.8, "out"), (f, arms, "inOut"), (dur, 0))},
        H: {"rotation": k((0, 0, "inOut"), (w0, 6, "in"), (contact, -8, "out"), (dur, 0))},
        TL: {"rotation": k((0, 0), (w0, 20), (contact, -15), (dur, 0))},
        "": {"position": k((0, 0, 0, "inOut"), (w0, -2, 0, "in"), (contact, 4, hop * 0.5, "out"), (f, 6, hop, "inOut"), (dur, 0, 0))},
    }
    if squash:
        tr[T]["scale"] = k((0, 1, 1, "inOut"), (w0, 0.92, 1.08, "in"), (contact, 1.1, 0.92, "out"), (f, 1, 1), (dur, 1, 1))
    return {"duration": dur, "tracks": tr}


def clips():
    c = {}
    c["idle"] = idle()
    c["jog"] = cycle(0.52, 28, -5, 2.2, 26)
    c["run"] = cycle(0.4, 40, -10, 3.4, 40, head=4)
    c["sprint"] = cycle(0.32, 52, -16, 4.2, 55, head=8)
    c["idle_ball"] = idle(legs=(18, -4), arms=(8, -8))
    c["dribble_jog"] = cycle(0.5, 26, -8, 2.0, 22, arm_base=14, arm_back_base=-14)
    c["dribble_run"] = cycle(0.4, 36, -12, 3.0, 34, arm_base=18, arm_back_base=-18, head=3)
    c["dribble_sprint"] = cycle(0.32, 46, -17, 3.8, 48, arm_base=20, arm_back_base=-20, head=6)
    # goalkeeper: a low ready stance, gloves out in front
    c["gk_ready"] = idle(dur=0.9, arm=10, legs=(16, -16), arms=(62, 48), crouch=-2.5, lean=-8)
    gk = cycle(0.42, 20, -8, 2.6, 8, arm_base=62, arm_back_base=48)
    c["gk_shuffle"] = gk
    c["gk_hold"] = idle(dur=1.4, arm=3, arms=(82, 74))
    c["gk_hold_run"] = cycle(0.44, 30, -4, 2.2, 4, arm_base=82, arm_back_base=74)
    c["pass"] = kick(0.6, 0.2, 30, 48, 6, arms=40)
    c["shoot"] = kick(0.95, 0.5, 62, 80, 12, arms=60, hop=5)
    c["power_shoot"] = kick(1.0, 0.5, 80, 95, 16, arms=75, hop=9, squash=True)
    c["power_shoot"]["tracks"]["torso"]["color"] = k((0, "#FFFFFF"), (0.35, "#FFD9A8"), (0.5, "#FFFFFF"))
    # flip shot: crouch, spring, turn over backwards and strike upside down at 0.9 s
    c["flip_shoot"] = {"duration": 1.45, "tracks": {
        "": {"position": k((0, 0, 0, "inOut"), (0.25, 0, -5, "out"), (0.5, -4, 34, "out"), (0.9, -6, 40, "in"), (1.2, 0, 6, "out"),
                           (1.3, 0, 0, "inOut"), (1.45, 0, 0)),
             "rotation": k((0, 0), (0.25, 0, "in"), (0.5, 60, "inOut"), (0.9, 190, "out"), (1.2, 330, "out"), (1.3, 360), (1.45, 360))},
        LF: {"rotation": k((0, 0), (0.25, 10), (0.55, -30, "in"), (0.9, 100, "out"), (1.1, 60), (1.3, 0))},
        LB: {"rotation": k((0, 0), (0.25, -10), (0.6, 60), (0.9, -20), (1.3, 0))},
        AF: {"rotation": k((0, 0), (0.25, -30), (0.6, 120), (0.9, 150), (1.3, 0))},
        AB: {"rotation": k((0, 0), (0.25, -30), (0.6, 110), (0.9, 140), (1.3, 0))},
        T: {"scale": k((0, 1, 1), (0.25, 1.08, 0.9, "out"), (0.5, 0.95, 1.07), (1.3, 1, 1, "out"), (1.36, 1.06, 0.93), (1.45, 1, 1))},
        H: {"rotation": k((0, 0), (0.5, -10), (0.9, 10), (1.3, 0))},
    }}
    # dribble 1: a full roulette turn over the ball while the legs keep running
    r = cycle(0.5, 30, -6, 2.4, 24)
    r["duration"] = 1.0
    for tr in r["tracks"].values():
        for ch, keys in list(tr.items()):
            tr[ch] = keys + [[kk[0] + 0.5] + kk[1:] for kk in keys if kk[0] > 0]
    r["tracks"][""]["scale"] = k((0, 1, 1, "inOut"), (0.25, -1, 1, "inOut"), (0.5, 1, 1, "inOut"), (0.75, -1, 1, "inOut"), (1.0, 1, 1))
    c["drible_1"] = r
    # dribble 2: a hop and a rainbow flick, arms out for balance
    c["drible_2"] = {"duration": 1.0, "tracks": {
        "": {"position": k((0, 0, 0, "out"), (0.25, 2, 20, "in"), (0.5, 0, 0, "out"), (0.7, 2, 12, "in"), (0.9, 0, 0), (1.0, 0, 0)),
             "rotation": k((0, 0), (0.25, -12), (0.5, 0), (0.7, -8), (0.9, 0))},
        LF: {"rotation": k((0, 0), (0.2, -50), (0.35, 30), (0.5, 0), (0.65, -40), (0.8, 20), (1.0, 0))},
        LB: {"rotation": k((0, 0), (0.2, 30), (0.35, -20), (0.5, 0), (0.65, 25), (0.8, -10), (1.0, 0))},
        AF: {"rotation": k((0, 0), (0.2, 90), (0.5, 60), (0.7, 95), (1.0, 0))},
        AB: {"rotation": k((0, 0), (0.2, -80), (0.5, -50), (0.7, -85), (1.0, 0))},
        T: {"scale": k((0, 1, 1), (0.05, 1.06, 0.92), (0.25, 0.96, 1.06), (0.5, 1.06, 0.93), (0.6, 1, 1), (1.0, 1, 1))},
        TL: {"rotation": k((0, 0), (0.25, 25), (0.5, -10), (0.7, 20), (1.0, 0))},
    }}
    # slide tackle: drop back onto the hip, front leg out along the ground, get up
    c["tackle"] = {"duration": 0.85, "tracks": {
        "": {"rotation": k((0, 0, "out"), (0.1, 62), (0.55, 58, "inOut"), (0.8, 0)),
             "position": k((0, 0, 0, "out"), (0.1, -4, 4), (0.55, -4, 4, "inOut"), (0.8, 0, 0))},
        LF: {"rotation": k((0, 0, "out"), (0.1, 30), (0.55, 26, "inOut"), (0.8, 0))},
        LB: {"rotation": k((0, 0, "out"), (0.1, -40), (0.55, -36, "inOut"), (0.8, 0))},
        AF: {"rotation": k((0, 0, "out"), (0.1, 100), (0.55, 95, "inOut"), (0.8, 0))},
        AB: {"rotation": k((0, 0, "out"), (0.1, -95), (0.55, -90, "inOut"), (0.8, 0))},
        H: {"rotation": k((0, 0), (0.1, -40), (0.55, -38), (0.8, 0))},
        TL: {"rotation": k((0, 0), (0.1, -30), (0.8, 0))},
    }}
    # keeper dives: up the screen a leap with both gloves over the head; down the screen a
    # sprawl flat along the ground
    c["save_up"] = {"duration": 0.9, "tracks": {
        "": {"position": k((0, 0, 0, "out"), (0.12, 0, -4, "out"), (0.33, 0, 22, "in"), (0.55, 0, 0, "out"), (0.9, 0, 0)),
             "rotation": k((0, 0), (0.12, 0), (0.33, 18), (0.55, 8), (0.9, 0))},
        T: {"scale": k((0, 1, 1), (0.12, 1.08, 0.9), (0.33, 0.92, 1.12), (0.55, 1.05, 0.95), (0.7, 1, 1), (0.9, 1, 1))},
        AF: {"rotation": k((0, 60), (0.12, 40), (0.3, 175), (0.55, 165), (0.9, 62))},
        AB: {"rotation": k((0, 48), (0.12, 30), (0.3, 165), (0.55, 155), (0.9, 48))},
        LF: {"rotation": k((0, 16), (0.12, 20), (0.33, -18), (0.55, 10), (0.9, 16))},
        LB: {"rotation": k((0, -16), (0.12, -20), (0.33, 22), (0.55, -10), (0.9, -16))},
        H: {"rotation": k((0, 0), (0.33, 14), (0.9, 0))},
    }}
    c["save_down"] = {"duration": 0.9, "tracks": {
        "": {"rotation": k((0, 0, "out"), (0.15, -84), (0.6, -86, "inOut"), (0.85, 0)),
             "position": k((0, 0, 0, "out"), (0.15, 10, 10, "in"), (0.3, 14, 4), (0.6, 14, 4, "inOut"), (0.85, 0, 0))},
        AF: {"rotation": k((0, 60), (0.15, 165), (0.6, 160), (0.85, 62))},
        AB: {"rotation": k((0, 48), (0.15, 150), (0.6, 148), (0.85, 48))},
        LF: {"rotation": k((0, 16), (0.15, -8), (0.6, -6), (0.85, 16))},
        LB: {"rotation": k((0, -16), (0.15, -26), (0.6, -24), (0.85, -16))},
        H: {"rotation": k((0, 0), (0.15, 20), (0.6, 18), (0.85, 0))},
    }}
    # celebrate: jumps with both arms up; sad: head down, arms hanging
    c["celebrate"] = {"duration": 0.8, "tracks": {
        "": {"position": k((0, 0, 0, "out"), (0.2, 0, 18, "in"), (0.4, 0, 0, "out"), (0.8, 0, 0)),
             "scale": k((0, 1, 1), (0.4, 1, 1), (0.46, 1.08, 0.9), (0.56, 1, 1), (0.8, 1, 1))},
        AF: {"rotation": k((0, 150, "inOut"), (0.2, 175, "inOut"), (0.4, 150, "inOut"), (0.6, 165, "inOut"), (0.8, 150))},
        AB: {"rotation": k((0, 140, "inOut"), (0.2, 165, "inOut"), (0.4, 140, "inOut"), (0.6, 155, "inOut"), (0.8, 140))},
        LF: {"rotation": k((0, 0), (0.2, 30), (0.4, 0), (0.8, 0))},
        LB: {"rotation": k((0, 0), (0.2, -20), (0.4, 0), (0.8, 0))},
        H: {"rotation": k((0, 6, "inOut"), (0.4, -6, "inOut"), (0.8, 6))},
        TL: {"rotation": k((0, -10), (0.2, 30), (0.4, -10), (0.6, 30), (0.8, -10))},
    }}
    c["sad"] = {"duration": 1.8, "tracks": {
        H: {"rotation": k((0, -16, "inOut"), (0.9, -20, "inOut"), (1.8, -16)), "position": k((0, 0, -2.5), (1.8, 0, -2.5))},
        T: {"rotation": k((0, -8), (1.8, -8)), "scale": k((0, 1, 0.96, "inOut"), (0.9, 1.01, 0.94, "inOut"), (1.8, 1, 0.96))},
        AF: {"rotation": k((0, -6, "inOut"), (0.9, -10, "inOut"), (1.8, -6))},
        AB: {"rotation": k((0, 6, "inOut"), (0.9, 10, "inOut"), (1.8, 6))},
        TL: {"rotation": k((0, -25), (1.8, -25))},
        "": {"position": k((0, 0, -1), (1.8, 0, -1))},
    }}
    ice = "#A9DDFF"
    c["frozen"] = {"duration": 0.5, "tracks": {p: {"color": k((0, ice))} for p in (T, H, AF, AB, LF, LB, TL)}}
    return c


GK_PARTS = {T: "+_gk", AF: "+_gk", AB: "+_gk", LF: "+_gk", LB: "+_gk"}


def gk_variant(clip):
    c = json.loads(json.dumps(clip))
    for p, v in GK_PARTS.items():
        c["tracks"].setdefault(p, {})["sprite"] = [[0, v]]
    return c


ACTIONS = [  # trigger, state, clip
    ("tackle", "tackle", "tackle"), ("save-up", "save-up", "save_up"), ("save-down", "save-down", "save_down"),
    ("pass", "pass", "pass"), ("shoot", "shoot", "shoot"), ("flip-shoot", "flip-shoot", "flip_shoot"),
    ("power-shoot", "power-shoot", "power_shoot"), ("drible-1", "drible-1", "drible_1"),
    ("drible-2", "drible-2", "drible_2"),
]


def controller():
    base = clips()
    out_clips = {}
    for name, c in base.items():
        out_clips[name] = c
        out_clips["gk_" + name] = gk_variant(c)
    isgk = {"parameter": "is-goalkeeper", "equals": True}
    notgk = {"parameter": "is-goalkeeper", "equals": False}
    hold = {"parameter": "hold-ball", "equals": True}
    free = {"parameter": "hold-ball", "equals": False}

    def blend(name, pts):
        return {"name": name, "loop": True, "blend": {"parameter": "run-blend",
                                                      "clips": [{"clip": c, "at": a} for c, a in pts]}}
    states = [
        blend("move", [("idle", 0), ("jog", 0.45), ("run", 0.9), ("sprint", 1.6)]),
        blend("move-ball", [("idle_ball", 0), ("dribble_jog", 0.45), ("dribble_run", 0.9), ("dribble_sprint", 1.6)]),
        blend("gk-move", [("gk_gk_ready", 0), ("gk_gk_shuffle", 0.5), ("gk_run", 1.2)]),
        blend("gk-hold", [("gk_gk_hold", 0), ("gk_gk_hold_run", 0.6), ("gk_run", 1.4)]),
    ]
    trans = [
        {"from": "any", "to": "gk-frozen", "conditions": ["frozen", isgk]},
        {"from": "any", "to": "frozen", "conditions": ["frozen", notgk]},
    ]
    loco = [("gk-hold", [isgk, hold]), ("gk-move", [isgk]), ("move-ball", [hold]), ("move", [])]
    acts = ACTIONS + [("celebrate", "celebrate", "celebrate"), ("sad", "sad", "sad")]
    for trig, st, clip in acts:
        loop = trig in ("celebrate", "sad")
        states.append({"name": st, "clip": clip, "loop": loop} if loop else {"name": st, "clip": clip})
        states.append({"name": "gk-" + st, "clip": "gk_" + clip, "loop": loop} if loop else
                      {"name": "gk-" + st, "clip": "gk_" + clip})
        trans.append({"from": "any", "to": "gk-" + st, "conditions": [trig, isgk], "fade": 0.05})
        trans.append({"from": "any", "to": st, "conditions": [trig], "fade": 0.05})
    states += [{"name": "frozen", "clip": "frozen"}, {"name": "gk-frozen", "clip": "gk_frozen"}]
    # locomotion switches
    trans += [
        {"from": "move", "to": "gk-move", "conditions": [isgk], "fade": 0.1},
        {"from": "move", "to": "move-ball", "conditions": [hold], "fade": 0.12},
        {"from": "move-ball", "to": "gk-hold", "conditions": [isgk], "fade": 0.1},
        {"from": "move-ball", "to": "move", "conditions": [free], "fade": 0.12},
        {"from": "gk-move", "to": "gk-hold", "conditions": [hold], "fade": 0.12},
        {"from": "gk-move", "to": "move", "conditions": [notgk], "fade": 0.1},
        {"from": "gk-hold", "to": "gk-move", "conditions": [free], "fade": 0.12},
        {"from": "gk-hold", "to": "move-ball", "conditions": [notgk], "fade": 0.1},
    ]
    # every action (and the celebrations after a few loops) returns to the right locomotion
    for trig, st, clip in acts + [("frozen", "frozen", "frozen")]:
        exit_t = {"celebrate": 4, "sad": 2}.get(trig, 1)
        for s in (st, "gk-" + st):
            for to, cond in loco:
                t = {"from": s, "to": to, "fade": 0.12}
                if trig == "frozen":
                    t["conditions"] = [{"parameter": "frozen", "equals": False}] + cond
                else:
                    t["exitTime"] = exit_t
                    if cond:
                        t["conditions"] = cond
                trans.append(t)
    # the keeper's run uses the field run with gloves on
    return {
        "parameters": {"run-blend": {"type": "float", "default": 0}, "hold-ball": {"type": "bool", "default": False},
                       "is-goalkeeper": {"type": "bool", "default": False}, "frozen": {"type": "bool", "default": False},
                       **{t: "trigger" for t, _, _ in acts}},
        "default": "move",
        "states": states,
        "transitions": trans,
        "clips": out_clips,
    }


# --- ball -------------------------------------------------------------------------------------------

BALL_R = 11


def make_ball():
    r = BALL_R
    out = [draw(circle(0, 0, r), "#D9DEE6", stroke=False)]
    out.append(draw(circle(-1.2, -1.2, r * 0.86), "#FFFFFF", stroke=False))
    # a centre pentagon and five around it, cut by the rim
    pent = lambda cx, cy, s, rot: poly([(cx + s * math.cos(math.radians(rot + 72 * i)), cy + s * math.sin(math.radians(rot + 72 * i)))
                                        for i in range(5)])
    out.append(draw(pent(0, 0, 4.2, -90), "#2E3B4E", stroke=False))
    for i in range(5):
        a = math.radians(-90 + 36 + 72 * i)
        cx, cy = 10.5 * math.cos(a), 10.5 * math.sin(a)
        out.append(draw(pent(cx, cy, 3.8, -90 + 36 + 72 * i + 180), "#2E3B4E", stroke=False))
        out.append(line(4.2 * math.cos(a) * 0.95, 4.2 * math.sin(a) * 0.95, cx * 0.68, cy * 0.68, sw=1.1, color="#2E3B4E"))
    out.append('<circle cx="0" cy="0" r="%s" fill="none" stroke="%s" stroke-width="2.6"/>' % (n(r), INK))
    out.append(draw(ellipse(-4.5, -5.5, 2.6, 1.6, rot=-40), "#FFFFFF", stroke=False, opacity=0.9))
    write_svg("soccer/ball/ball.svg", "".join(out), (-r - 1.5, -r - 1.5, 2 * r + 3, 2 * r + 3))
    write_svg("soccer/ball/shadow.svg", draw(ellipse(0, 0, 11, 4.5), INK, stroke=False, opacity=0.32), (-12, -5, 24, 10))
    write_svg("soccer/fx/puff.svg", draw(circle(0, 0, 9), "#FFFFFF", stroke=False, opacity=0.9), (-10, -10, 20, 20))
    write_svg("soccer/fx/star.svg", draw(poly(star_points(0, 0, 10, 4.5)), PAL["gold"], sw=2), (-12, -12, 24, 24))
    conf = draw(rect(-4, -2.5, 8, 5, 1), "#FFFFFF", stroke=False)
    write_svg("soccer/fx/confetti.svg", conf, (-4, -2.5, 8, 5))


def ball_template():
    return obj("SoccerBall", tag="Ball", comps=[
        {"type": "Rigidbody2D", "m_Mass": 0.45, "m_LinearDrag": 0.9, "m_FixedRotation": True, "m_IsBullet": True,
         "m_GravityScale": 0},
        {"type": "CircleCollider2D", "m_Radius": 10, "m_Bounciness": 0.6, "m_Friction": 0.1},
        {"type": "Ball", "m_BaseTransform": "ball-picture", "m_YBaseTransform": "ball-height", "m_Shadow": "ball-shadow",
         "m_TrailParticle": "ball-trail", "m_Particle_Hit_1": ["SoccerPassHit", "SoccerShotHit"],
         "m_Particle_Catch_1": "SoccerCatch", "m_Particle_Goal_1": "SoccerGoalBurst", "m_Bounce": 0.6, "m_Gravity": 0.5,
         "m_ShotPowerFactor": 0},
    ], children=[
        obj("ball-shadow", (0, 0, 500), [sprite("soccer/ball/shadow.svg")]),
        obj("ball-height", children=[obj("ball-picture", (0, BALL_R, 0), [sprite("soccer/ball/ball.svg", order=BALL_ORDER)])]),
        obj("ball-trail", (0, 0, 1), [{"type": "LineRenderer", "m_UseWorldSpace": True, "m_Width": 9, "m_Color": "#FFFFFF70"}],
            active=False),
    ])


def effects():
    def burst(name, **f):
        c = {"type": "ParticleBurst", "m_DestroyWhenDone": True, "m_SortingOrder": 30}
        c.update(f)
        return obj(name, comps=[c])
    return [
        burst("SoccerPassHit", m_Sprite="soccer/fx/puff.svg", m_Count=8, m_Lifetime=0.35, m_SpeedMin=60, m_SpeedMax=140,
              m_Gravity=0, m_StartSize=14, m_EndSize=4, m_StartColor="#FFFFFFE0", m_EndColor="#FFFFFF00"),
        burst("SoccerShotHit", m_Sprite="soccer/fx/star.svg", m_Count=10, m_Lifetime=0.45, m_SpeedMin=120, m_SpeedMax=260,
              m_Gravity=0, m_StartSize=18, m_EndSize=4, m_StartColor="#FFE27AFF", m_EndColor="#FF8A3D00"),
        burst("SoccerCatch", m_Sprite="soccer/players/sparkle.svg", m_Count=6, m_Lifetime=0.4, m_SpeedMin=40, m_SpeedMax=90,
              m_Gravity=-60, m_StartSize=12, m_EndSize=2, m_StartColor="#FFFFFFFF", m_EndColor="#FFF3D600"),
        obj("SoccerGoalBurst", children=[
            obj("confetti-gold", comps=[{"type": "ParticleBurst", "m_Sprite": "soccer/fx/confetti.svg", "m_Count": 30,
                                         "m_Lifetime": 1.6, "m_SpeedMin": 250, "m_SpeedMax": 520, "m_Gravity": 420,
                                         "m_Spread": 140, "m_StartSize": 14, "m_EndSize": 10, "m_StartColor": "#FFC43DFF",
                                         "m_EndColor": "#F5A62300", "m_SortingOrder": 30}]),
            obj("confetti-blue", comps=[{"type": "ParticleBurst", "m_Sprite": "soccer/fx/confetti.svg", "m_Count": 24,
                                         "m_Lifetime": 1.5, "m_SpeedMin": 220, "m_SpeedMax": 480, "m_Gravity": 420,
                                         "m_Spread": 150, "m_StartSize": 12, "m_EndSize": 9, "m_StartColor": "#3BC7E6FF",
                                         "m_EndColor": "#4A7BD000", "m_SortingOrder": 30}]),
            obj("stars", comps=[{"type": "ParticleBurst", "m_Sprite": "soccer/fx/star.svg", "m_Count": 12, "m_Lifetime": 1.0,
                                 "m_SpeedMin": 150, "m_SpeedMax": 350, "m_Gravity": 200, "m_StartSize": 22, "m_EndSize": 6,
                                 "m_StartColor": "#FFFFFFFF", "m_EndColor": "#FFE27A00", "m_SortingOrder": 31}]),
        ]),
        burst("SoccerTechniqueEffect", m_Sprite="soccer/fx/star.svg", m_Count=16, m_Lifetime=0.8, m_SpeedMin=80, m_SpeedMax=200,
              m_Gravity=-120, m_StartSize=20, m_EndSize=2, m_StartColor="#3BC7E6FF", m_EndColor="#FFFFFF00"),
    ]


# --- goal ----------------------------------------------------------------------------------------
# Goal space (y down in the pictures): the goal line at x = 0, posts at y = -85 (top) and +85
# (bottom), the net pocket back to x = -50; heights rise up the screen by 0.8 of themselves.

GH = 48        # crossbar height on screen
POST = 85
DEPTH = 50
NET_BOX = (-58, -POST - GH - 6, 66, 2 * POST + GH + 14)


def net_lines(poly_pts, step_u=9, step_v=9):
    """A quad's net: lines across between its edges, in the picture's own coordinates."""
    (ax, ay), (bx, by), (cx, cy), (dx, dy) = poly_pts
    out = []
    lu = math.hypot(bx - ax, by - ay)
    lv = math.hypot(dx - ax, dy - ay)
    nu, nv = max(1, int(lu / step_u)), max(1, int(lv / step_v))
    for i in range(1, nu):
        t = i / nu
        out.append(line(ax + (bx - ax) * t, ay + (by - ay) * t, dx + (cx - dx) * t, dy + (cy - dy) * t, sw=1.1, color="#FFFFFF",
                        opacity=0.75))
    for j in range(1, nv):
        t = j / nv
        out.append(line(ax + (dx - ax) * t, ay + (dy - ay) * t, bx + (cx - bx) * t, by + (cy - by) * t, sw=1.1, color="#FFFFFF",
                        opacity=0.75))
    return "".join(out)


def quad(pts, fill="#FFFFFF", op=0.16):
    return draw(poly(pts), fill, stroke=False, opacity=op)


def make_goal():
    y0, y1 = -POST, POST     # top post (far) and bottom post (near), picture y
    b = -DEPTH
    # far half: the top side net, the back net's upper half and the roof's upper half
    far = []
    side = [(0, y0), (b, y0), (b, y0 - GH * 0.9), (0, y0 - GH)]
    back = [(b, y0 - GH * 0.9), (b, 0 - GH * 0.9), (b, 0), (b, y0)]
    roof = [(0, y0 - GH), (b, y0 - GH * 0.9), (b, -GH * 0.9), (0, -GH)]
    far.append(quad(back, "#2E3B4E", 0.22) + net_lines(back))
    far.append(quad(side, "#FFFFFF", 0.2) + net_lines(side))
    far.append(quad(roof, "#FFFFFF", 0.1) + net_lines(roof))
    far.append(stroke_path("M0 %s L%s %s L%s %s" % (n(y0 - GH), n(b), n(y0 - GH * 0.9), n(b), n(y0)), sw=2.4, color="#E9EEF2"))
    far.append(draw(ellipse(b / 2, y0 + 1, 26, 4), INK, stroke=False, opacity=0.12))
    write_svg("soccer/goal/net_far.svg", "".join(far), NET_BOX)
    near = []
    back2 = [(b, -GH * 0.9), (b, y1 - GH * 0.9), (b, y1), (b, 0)]
    roof2 = [(0, -GH), (b, -GH * 0.9), (b, y1 - GH * 0.9), (0, y1 - GH)]
    near.append(quad(back2, "#2E3B4E", 0.22) + net_lines(back2))
    near.append(quad(roof2, "#FFFFFF", 0.1) + net_lines(roof2))
    near.append(stroke_path("M%s %s L%s %s" % (n(b), n(-GH * 0.9), n(b), n(y1)), sw=2.4, color="#E9EEF2"))
    write_svg("soccer/goal/net_mid.svg", "".join(near), NET_BOX)
    front = []
    side2 = [(0, y1), (b, y1), (b, y1 - GH * 0.9), (0, y1 - GH)]
    front.append(quad(side2, op=0.2) + net_lines(side2))
    front.append(stroke_path("M0 %s L%s %s L%s %s" % (n(y1 - GH), n(b), n(y1 - GH * 0.9), n(b), n(y1)), sw=2.4, color="#E9EEF2"))
    # the crossbar, drawn with the near side so a ball inside the pocket passes behind it
    bar = "M0 %s L0 %s" % (n(y0 - GH), n(y1 - GH))
    front.append(stroke_path(bar, sw=8.5) + stroke_path(bar, sw=4.6, color="#FFFFFF"))
    write_svg("soccer/goal/net_near.svg", "".join(front), NET_BOX)
    # a post: an upright pole from the ground to the crossbar
    pole = "M0 0 L0 %s" % n(-GH)
    pole_svg = (draw(ellipse(0, 0, 6, 2.5), INK, stroke=False, opacity=0.25) + stroke_path(pole, sw=9) +
                stroke_path(pole, sw=5, color="#FFFFFF") + stroke_path("M-1 -4 L-1 %s" % n(-GH + 4), sw=1.4, color="#D5DCE3"))
    write_svg("soccer/goal/post.svg", pole_svg, (-7, -GH - 6, 14, GH + 10))
    # the goal's shadow on the grass
    write_svg("soccer/goal/ground.svg", quad([(4, y0 + 4), (b - 6, y0 + 4), (b - 6, y1 + 5), (4, y1 + 5)], INK, 0.12) +
              stroke_path("M0 %s L%s %s L%s %s L0 %s" % (n(y0), n(b), n(y0), n(b), n(y1), n(y1)), sw=2, color="#FFFFFF", opacity=0.5),
              NET_BOX)


def goal_template():
    piv = pivot_of(NET_BOX, (0, 0))
    ppiv = pivot_of((-7, -GH - 6, 14, GH + 10), (0, 0))

    def post(name, y):
        return obj(name, (0, y, y), [
            {"type": "CircleCollider2D", "m_Radius": 6, "m_Bounciness": 0.5},
            {"type": "GoalPostHit", "m_Sound": "post_hit"},
            {"type": "Animator", "m_Controller": "soccer_post"},
        ], [obj("pole", comps=[sprite("soccer/goal/post.svg", ppiv, 2)])])
    return obj("SoccerGoal", comps=[
        {"type": "Goal", "m_CrossLinePoints": [0, POST, 0, -POST]},
        {"type": "Animator", "m_Controller": "soccer_goal"},
    ], children=[
        obj("goal-ground", (0, 0, 880), [sprite("soccer/goal/ground.svg", piv)]),
        obj("net-far", (0, 0, POST + 2), [sprite("soccer/goal/net_far.svg", piv, 1)]),
        obj("net-mid", (0, 0, 0), [sprite("soccer/goal/net_mid.svg", piv, 1)]),
        obj("net-near", (0, 0, -POST - 2), [sprite("soccer/goal/net_near.svg", piv, 1)]),
        post("post-top", POST),
        post("post-bottom", -POST),
    ])


def goal_controllers():
    ripple = {"duration": 0.7, "tracks": {}}
    for i, p in enumerate(("net-far", "net-mid", "net-near")):
        ripple["tracks"][p] = {
            "scale": k((0, 1, 1, "out"), (0.1 + 0.02 * i, 1.16, 1.02, "inOut"), (0.3, 0.94, 1, "inOut"), (0.5, 1.05, 1, "inOut"), (0.7, 1, 1)),
            "position": k((0, 0, 0), (0.1 + 0.02 * i, -5, 0), (0.3, 2, 0), (0.5, -1, 0), (0.7, 0, 0))}
    goal = {"parameters": {"goal": "trigger"}, "default": "still",
            "states": [{"name": "still", "clip": "still"}, {"name": "ripple", "clip": "ripple"}],
            "transitions": [{"from": "any", "to": "ripple", "conditions": ["goal"], "canTransitionToSelf": True},
                            {"from": "ripple", "to": "still", "exitTime": 1}],
            "clips": {"still": {"duration": 0.1, "tracks": {"net-mid": {"scale": k((0, 1, 1))}}}, "ripple": ripple}}
    shake = {"duration": 0.45, "tracks": {"pole": {
        "rotation": k((0, 0), (0.05, 7), (0.12, -6), (0.2, 4), (0.28, -2.5), (0.36, 1), (0.45, 0)),
        "color": k((0, "#FFE27A"), (0.2, "#FFFFFF"))}}}
    post = {"parameters": {"goal": "trigger"}, "default": "still",
            "states": [{"name": "still", "clip": "still"}, {"name": "shake", "clip": "shake"}],
            "transitions": [{"from": "any", "to": "shake", "conditions": ["goal"], "canTransitionToSelf": True},
                            {"from": "shake", "to": "still", "exitTime": 1}],
            "clips": {"still": {"duration": 0.1, "tracks": {"pole": {"rotation": k((0, 0))}}}, "shake": shake}}
    write_json("animations/soccer_goal.json", goal)
    write_json("animations/soccer_post.json", post)


# --- field and stadium -------------------------------------------------------------------------------

FX, FY = 560, 290          # goal lines and touchlines
PITCH_BOX = (-FX - 66, -FY - 44, 2 * FX + 132, 2 * FY + 60)
GRASS = (-FX - 66, -FY - 16, 2 * FX + 132, 2 * FY + 32)   # y down: picture y = -world y


def make_field(grass="#5FA83A", stripe="#6DB845", border="#4F9230", pattern="stripes", rel="soccer/field/pitch.svg"):
    """The pitch; the stadiums of the stadium shop draw it in their own grass and mowing."""
    x0, y0, w, h = GRASS
    out = [draw(rect(x0, y0, w, h), grass, stroke=False)]
    # mowing stripes across the whole grass
    sw = 80
    i = 0
    x = -FX - 2 * sw + 40
    while x < x0 + w:
        if pattern == "checks":
            for j, yy in enumerate(range(int(y0), int(y0 + h), 80)):
                if (i + j) % 2 == 0:
                    out.append(draw(rect(x, yy, sw, min(80, y0 + h - yy)), stripe, stroke=False))
        elif pattern == "rings":
            pass
        elif i % 2 == 0:
            out.append(draw(rect(x, y0, sw, h), stripe, stroke=False))
        x += sw
        i += 1
    if pattern == "rings":
        for r in range(760, 40, -80):
            out.append('<ellipse cx="0" cy="0" rx="%s" ry="%s" fill="%s"/>' % (n(r), n(r * 0.55), stripe if (r // 80) % 2 else grass))
    # a soft darker border outside the lines
    out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="%s" stroke-width="52" stroke-opacity="0.5"/>'
               % (n(x0), n(y0), n(w), n(h), border))
    L = lambda d, wd=4.5: stroke_path(d, sw=wd, color="#FFFFFF", opacity=0.92)
    out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="2" fill="none" stroke="#FFFFFF" stroke-opacity="0.92" stroke-width="5"/>'
               % (n(-FX), n(-FY), n(2 * FX), n(2 * FY)))
    out.append(L("M0 %s L0 %s" % (n(-FY), n(FY))))
    out.append('<circle cx="0" cy="0" r="82" fill="none" stroke="#FFFFFF" stroke-opacity="0.92" stroke-width="4.5"/>')
    out.append(draw(circle(0, 0, 6), "#FFFFFF", stroke=False, opacity=0.95))
    for s in (-1, 1):
        gx = s * FX
        out.append(L("M%s -175 L%s -175 L%s 175 L%s 175" % (n(gx), n(gx - s * 150), n(gx - s * 150), n(gx))))
        out.append(L("M%s -112 L%s -112 L%s 112 L%s 112" % (n(gx), n(gx - s * 58), n(gx - s * 58), n(gx))))
        out.append(draw(circle(gx - s * 108, 0, 4.5), "#FFFFFF", stroke=False, opacity=0.95))
        # the arc outside the box
        pts = []
        for a in range(-53, 54, 6):
            r = math.radians(a)
            pts.append((gx - s * 108 - s * 62 * math.cos(r), 62 * math.sin(r)))
        pts = [p for p in pts if s * (p[0] - (gx - s * 150)) < 0]
        out.append(stroke_path("M" + " L".join("%s %s" % (n(px), n(py)) for px, py in pts), sw=4.5, color="#FFFFFF", opacity=0.92))
        for sy in (-1, 1):
            cxp, cyp = gx, sy * FY
            a0 = 90 if sy < 0 else -90
            arc = [(cxp - s * 14 * math.cos(math.radians(t)), cyp - sy * 14 * math.sin(math.radians(t))) for t in range(0, 91, 15)]
            out.append(stroke_path("M" + " L".join("%s %s" % (n(px), n(py)) for px, py in arc), sw=4, color="#FFFFFF", opacity=0.92))
            # corner flag
            fx, fy = gx + s * 2, sy * FY
            out.append(stroke_path("M%s %s L%s %s" % (n(fx), n(fy), n(fx), n(fy - 34)), sw=4.6) +
                       stroke_path("M%s %s L%s %s" % (n(fx), n(fy), n(fx), n(fy - 34)), sw=2, color="#FFFFFF"))
            flag = HOME if s < 0 else AWAY
            out.append(shaded(path("M%s %s L%s %s L%s %s Z" % (n(fx), n(fy - 34), n(fx + s * 16), n(fy - 29), n(fx), n(fy - 23))),
                              flag, sw=2.2))
    write_svg(rel, "".join(out), PITCH_BOX)


def ad_board(x, y, w, h, col, logo, seed):
    out = [shaded(rect(x, y, w, h, 5), col, sw=3.2)]
    out.append(draw(rect(x + 4, y + 4, w - 8, 5, 2.5), "#FFFFFF", stroke=False, opacity=0.25))
    cx, cy = x + w / 2, y + h / 2
    s = h * 0.32
    if logo == "coin":
        out.append(shaded(circle(cx - w * 0.18, cy, s), PAL["coin"], sw=2.4) + draw(circle(cx - w * 0.18, cy, s * 0.55), "none", sw=1.8))
    elif logo == "gem":
        gx = cx - w * 0.18
        out.append(shaded(poly([(gx - s, cy - s * 0.3), (gx - s * 0.5, cy - s), (gx + s * 0.5, cy - s), (gx + s, cy - s * 0.3),
                                (gx, cy + s)]), PAL["gem"], sw=2.4))
    elif logo == "star":
        out.append(shaded(poly(star_points(cx - w * 0.18, cy, s * 1.1, s * 0.5)), PAL["gold"], sw=2.4))
    elif logo == "ball":
        out.append(flat(circle(cx - w * 0.18, cy, s), "#FFFFFF", sw=2.4) + draw(circle(cx - w * 0.18, cy, s * 0.38), "#2E3B4E", stroke=False))
    elif logo == "heart":
        hx = cx - w * 0.18
        out.append(shaded(path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            n(hx), n(cy + s), n(hx - s * 1.6), n(cy - s * 0.2), n(hx - s * 0.6), n(cy - s * 1.4), n(hx), n(cy - s * 0.5),
            n(hx + s * 0.6), n(cy - s * 1.4), n(hx + s * 1.6), n(cy - s * 0.2), n(hx), n(cy + s))), PAL["danger"], sw=2.4))
    # "lettering": rounded bars standing in for a sponsor name
    bx = cx - w * 0.18 + s * 1.6
    for i, bw in enumerate((w * 0.22, w * 0.12 + (seed % 3) * 4)):
        out.append(draw(rect(bx, cy - s * 0.55 + i * s * 0.7, bw, s * 0.42, s * 0.2), "#FFFFFF", stroke=False, opacity=0.9))
    return "".join(out)


# --- stands --------------------------------------------------------------------------------------
# The stands are drawn in three layers: the concrete bowl (stands.svg), the supporters, and what
# stands in front of them (roof and floodlights: *_roof.svg; the grass apron and the ad boards:
# *_apron.svg).
# The supporters are small blocks of two rows placed as sprites: a block repeats across every
# stand of every stadium, so a crowd of thousands of outlined figures costs a few small rasters
# instead of one very large picture.

CROWD_ROW, CROWD_SEAT = 26, 22       # row spacing (back to front) and seat spacing along a row
BLOCK_ROWS, BLOCK_SEATS = 2, 12      # a block: two rows of twelve (the second row offset by half a seat)
BLOCK_W = BLOCK_SEATS * CROWD_SEAT
CROWD_VARIANTS = 4
CROWD_DIR = "soccer/crowd"
FRONT_ORDER = 50                     # sorting order of the front layer, over every block row


def supporter(x, yy, rnd, dark):
    """One supporter at seat x of the row whose baseline is yy: shoulders in a team's colour, a
    head, now and then arms up or a waved flag."""
    out = []
    cols = [HOME, HOME, AWAY, AWAY, "#FFFFFF", PAL["danger"], PAL["heal"], PAL["gold"]]
    skins = ["#F2C9A0", "#C98A4B", "#8D5A3B", "#EFE8DC", "#A0603A", "#D9A872"]
    c = cols[rnd % len(cols)]
    sk = skins[(rnd >> 8) % len(skins)]
    bob = (rnd >> 4) % 5
    if dark:
        c, sk = shade(c, 0.45), shade(sk, 0.45)
    out.append(draw(path("M%s %s Q%s %s %s %s Z" % (n(x - 10), n(yy + 16), n(x), n(yy - 2 - bob), n(x + 10), n(yy + 16))), c,
                    sw=2.2))
    out.append(draw(circle(x, yy - 4 - bob, 6.5), sk, sw=2.2))
    if (rnd >> 12) % 9 == 0:  # arms up
        out.append(line(x - 6, yy + 2, x - 11, yy - 14 - bob, sw=3.4, color=INK) + line(x - 6, yy + 2, x - 11, yy - 14 - bob, sw=1.6, color=sk))
    if (rnd >> 16) % 23 == 0:  # a waved flag
        fc = HOME if (rnd >> 20) % 2 else AWAY
        out.append(line(x + 8, yy + 4, x + 12, yy - 30, sw=2.2, color=INK) +
                   shaded(path("M%s %s L%s %s L%s %s Z" % (n(x + 12), n(yy - 30), n(x + 34), n(yy - 26), n(x + 11), n(yy - 16))), fc, sw=2))
    return "".join(out)


def block_box(width):
    """A block's picture box in its own units: the first row's baseline is y 0 and the first seat
    x 0; the margins hold the outlines, raised arms and flags that reach past the seats."""
    return (-16, -34, width + 56, (BLOCK_ROWS - 1) * CROWD_ROW + 54)


_blocks = {}


def crowd_block(width, variant, dark):
    """The picture of a block `width` units wide (seats while x < width, as along a whole row),
    written once; its path under assets/art."""
    key = (width, variant, dark)
    if key not in _blocks:
        rel = "%s/rows_%d_%d%s.svg" % (CROWD_DIR, width, variant, "_dark" if dark else "")
        rnd = 7 + 131 * variant + 17 * width + (999 if dark else 0)
        out = []
        for r in range(BLOCK_ROWS):
            x = (r % 2) * (CROWD_SEAT // 2)
            while x < width:
                rnd = (rnd * 1103515245 + 12345) & 0x7FFFFFFF
                out.append(supporter(x, r * CROWD_ROW, rnd, dark))
                x += CROWD_SEAT
        write_svg(rel, "".join(out), block_box(width))
        _blocks[key] = rel
    return _blocks[key]


def crowd(x0, x1, y, rows, seed, dark=False, color=None):
    """Block sprites filling a stand from x0 to x1, `rows` rows from the baseline y (stands
    units, y down); rows further forward draw later, so their heads overlap the row behind."""
    out = []
    for pair in range(rows // BLOCK_ROWS):
        by = y + pair * BLOCK_ROWS * CROWD_ROW
        bx, k = x0, 0
        while bx < x1:
            width = min(BLOCK_W, x1 - bx)
            # a scrambled pick, so no pattern of blocks repeats along a stand or down its rows
            variant = ((seed * 73856093) ^ (pair * 19349663) ^ (k * 83492791)) % 7919 % CROWD_VARIANTS
            rel = crowd_block(width, variant, dark)
            out.append(obj("crowd-%d-%d" % (pair, k), (bx, -by, 0),
                           [sprite(rel, pivot_of(block_box(width), (0, 0)), order=1 + pair, color=color)]))
            bx += BLOCK_W
            k += 1
    return out


STAND_BOX = (-1040, -640, 2080, 1280)


STANDS = {"bowl": "#6E6F86", "far": ("#7C7E96", "#6A6C84"), "near": ("#5E607A", "#54566E"), "sides": "#62647C",
          "roof": "#2E3B4E", "apron": "#4F9230", "lights": "#FFF3D6"}


# The front layer in two pictures, so the transparent middle costs nothing: the roof band with
# its floodlights (and a stadium's skyline or palms), and the grass apron with the ad boards.
ROOF_BOX = (STAND_BOX[0], STAND_BOX[1], STAND_BOX[2], 130)
APRON_BOX = (-FX - 96, -FY - 66, 2 * FX + 192, 2 * FY + 132)


def front_of(rel, part):
    """A front picture beside the stands' own: stands.svg -> stands_roof.svg, stands_apron.svg."""
    return rel[:-len(".svg")] + "_" + part + ".svg"


def make_stands(colours=None, rel="soccer/field/stands.svg", extra=None):
    """The stadium around the pitch, as the back and front pictures of its stands (the crowd
    between them comes from stands_object); the stadium shop's stadiums pass their own colours
    and an `extra` drawing (palms, a skyline, peaks) laid over the roof band."""
    c = dict(STANDS, **(colours or {}))
    x0, y0, w, h = STAND_BOX
    # the stand bowl: concrete tiers around the pitch, and the sides behind the goals. The tiers
    # cover the top and the bottom, so the bowl's own colour is needed only in the band between
    # (each pixel rasterised about once keeps this large picture quick to make).
    back = [draw(rect(x0, -FY - 62, w, 2 * FY + 124), c["bowl"], stroke=False)]
    for i in range(14):
        yy = -FY - 60 - i * 26
        back.append(draw(rect(x0, yy - 26, w, 26), c["far"][0] if i % 2 else c["far"][1], stroke=False))
    for i in range(12):
        yy = FY + 58 + i * 26
        back.append(draw(rect(x0, yy, w, 26), c["near"][0] if i % 2 else c["near"][1], stroke=False))
    for xa, xb in stand_sides():
        back.append(draw(rect(xa, -FY - 60, xb - xa, 2 * FY + 120), c["sides"], stroke=False))
    write_svg(rel, "".join(back), STAND_BOX)
    # in front of the crowd: a roof edge and floodlight glints at the very top
    roof = [draw(rect(x0, y0, w, 40), c["roof"], stroke=False)]
    if extra:
        roof.append(extra)
    for i in range(9):
        lx = x0 + 120 + i * 230
        roof.append(draw(rect(lx - 34, y0 + 6, 68, 22, 6), c["lights"], sw=3))
        roof.append(draw(rect(lx - 28, y0 + 10, 56, 6, 3), "#FFFFFF", stroke=False))
    write_svg(front_of(rel, "roof"), "".join(roof), ROOF_BOX)
    # grass apron between stands and pitch
    out = [draw(rect(-FX - 90, -FY - 60, 2 * FX + 180, 2 * FY + 120, 18), c["apron"], stroke=False)]
    # ad boards: along the far touchline, the near one, and behind both goals
    logos = ["coin", "gem", "star", "ball", "heart"]
    colours = c.get("boards") or [PAL["panel"], AWAY, PAL["danger"], "#2E3B4E", PAL["coin"], "#3E8E5A"]
    bw, gap = 150, 6
    i = 0
    x = -FX - 80
    while x + bw <= FX + 80 + 1:
        out.append(ad_board(x, -FY - 58, bw, 36, colours[i % len(colours)], logos[i % len(logos)], i))
        out.append(ad_board(x, FY + 20, bw, 36, colours[(i + 3) % len(colours)], logos[(i + 2) % len(logos)], i + 5))
        x += bw + gap
        i += 1
    for s in (-1, 1):
        for j in range(4):
            yy = -FY + 10 + j * 145
            out.append(ad_board(s * (FX + 76) - 14, yy, 28, 130, colours[(j + (s > 0) * 2) % len(colours)], "none", j))
    write_svg(front_of(rel, "apron"), "".join(out), APRON_BOX)


def stand_sides():
    """The stands behind the two goals, from the picture's edge to the apron."""
    x0, _, w, _ = STAND_BOX
    return [(x0, -(FX + 90) - 20), (FX + 90 + 20, x0 + w)]


def stands_object(rel, pos, color=None):
    """The "stands" object of a field: the back picture, the crowd blocks and the front pictures,
    all at the object's depth and ordered by their sorting order. Its origin is the stands'
    (0, 0), as a single picture of them had."""
    x0, _, w, _ = STAND_BOX
    pivot = pivot_of(STAND_BOX, (0, 0))
    children = [obj("stands-back", comps=[sprite(rel, pivot, color=color, size=[w, STAND_BOX[3]])])]
    # the upper crowd behind the far touchline, the near crowd in front (darker), and the sides
    # behind the goals filled down to the near stand
    children += [obj("crowd-far", children=crowd(x0 + 10, x0 + w, -FY - 60 - 13 * 26 + 10, 12, 7, color=color))]
    children += [obj("crowd-near", children=crowd(x0 + 10, x0 + w, FY + 76, 10, 99, dark=True, color=color))]
    for s, (xa, xb) in zip((-1, 1), stand_sides()):
        children += [obj("crowd-side-%d" % (s > 0), children=crowd(xa + 14, xb - 8, -FY - 40, 26, 31 + s, color=color))]
    for part, box in (("roof", ROOF_BOX), ("apron", APRON_BOX)):
        children += [obj("stands-" + part, comps=[sprite(front_of(rel, part), pivot_of(box, (0, 0)), order=FRONT_ORDER,
                                                         color=color, size=[box[2], box[3]])])]
    return obj("stands", pos, children=children)


def field_template():
    return obj("SoccerField", children=[
        stands_object("soccer/field/stands.svg", (0, 0, 1200)),
        obj("pitch", (0, 0, 1000), [sprite("soccer/field/pitch.svg", pivot_of(PITCH_BOX, (0, 0)))]),
    ])


# --- HUD ------------------------------------------------------------------------------------------

def make_hud():
    hud = "soccer/hud"
    panel, inner = PAL["panel"], PAL["panel_in"]

    def save(name, body, w, h):
        write_svg("%s/%s.svg" % (hud, name), body, (0, 0, w, h))

    # score board: two team halves round a dark score plate, round slots for the faces
    w, h = 520, 120
    b = [shaded(rect(6, 10, w - 12, h - 20, 30), panel, sw=5)]
    b.append(shaded(path("M36 20 L200 20 L200 100 L36 100 Q16 100 16 80 L16 40 Q16 20 36 20 Z"), HOME, sw=4))
    b.append(shaded(path("M320 20 L484 20 Q504 20 504 40 L504 80 Q504 100 484 100 L320 100 Z"), AWAY, sw=4))
    b.append(shaded(rect(196, 14, 128, 92, 20), "#2E3B4E", sw=4.5))
    b.append(draw(rect(206, 22, 108, 10, 5), "#FFFFFF", stroke=False, opacity=0.12))
    b.append(draw(circle(260, 60, 5), inner, stroke=False) + draw(circle(260, 60, 1), inner, stroke=False))
    for cx in (66, 454):
        b.append(flat(circle(cx, 60, 40), "#FFF3D6", sw=4.5))
    save("scoreboard", "".join(b), w, h)
    # clock: a pill with a stopwatch
    w, h = 220, 84
    b = [shaded(rect(4, 6, w - 8, h - 12, 34), panel, sw=5), draw(rect(14, 14, w - 28, h - 28, 26), inner, sw=3)]
    b.append(shaded(circle(46, 44, 22), "#FFFFFF", sw=4) + line(46, 44, 46, 30, sw=3.5) + line(46, 44, 56, 48, sw=3.5))
    b.append(shaded(rect(40, 14, 12, 8, 2), PAL["danger"], sw=3))
    save("clock", "".join(b), w, h)
    # round buttons: pause, exit
    def round_btn(col, icon, size=120):
        c = size / 2
        return (draw(circle(c, c + 4, c - 6), shade(col, 0.6), sw=5) + shaded(circle(c, c - 1, c - 8), col, s=0.9, sw=5) +
                draw(ellipse(c - 12, c - 22, 18, 8, rot=-20), "#FFFFFF", stroke=False, opacity=0.35) + icon)
    save("btn_pause", round_btn(PAL["coin"], flat(rect(42, 36, 13, 46, 4), "#FFFFFF", sw=4) + flat(rect(65, 36, 13, 46, 4), "#FFFFFF", sw=4)),
         120, 120)
    x_icon = (stroke_path("M42 38 L78 74 M78 38 L42 74", sw=16) + stroke_path("M42 38 L78 74 M78 38 L42 74", sw=8, color="#FFFFFF"))
    save("btn_exit", round_btn(PAL["danger"], x_icon), 120, 120)
    # the action buttons of the on-screen controls (140 x 140)
    S = 140

    def action(col, icon):
        return round_btn(col, icon, S)
    boot = lambda x, y, s: shaded(path("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        n(x), n(y), n(x + 14 * s), n(y), n(x + 30 * s), n(y + 4 * s), n(x + 30 * s), n(y + 14 * s), n(x - 2 * s), n(y + 14 * s),
        n(x - 6 * s), n(y + 8 * s), n(x), n(y))), "#3A2C26", dark="#241A15", sw=3.5)
    ball = lambda x, y, r: flat(circle(x, y, r), "#FFFFFF", sw=3.5) + draw(circle(x, y, r * 0.4), "#2E3B4E", stroke=False)
    shoot_icon = (boot(30, 70, 1.3) + ball(98, 64, 15) +
                  stroke_path("M72 52 L58 48 M74 64 L56 64 M72 76 L58 80", sw=5, color="#FFFFFF"))
    save("btn_shoot", action(PAL["danger"], shoot_icon), S, S)
    pass_icon = (ball(42, 88, 13) + stroke_path("M56 80 Q80 40 104 56", sw=11) + stroke_path("M56 80 Q80 40 104 56", sw=5, color="#FFFFFF") +
                 flat(path("M96 44 L114 60 L92 66 Z"), "#FFFFFF", sw=3.5))
    save("btn_pass", action(PAL["heal"], pass_icon), S, S)
    sw_icon = (stroke_path("M42 62 A28 28 0 0 1 96 54", sw=11) + stroke_path("M42 62 A28 28 0 0 1 96 54", sw=5, color="#FFFFFF") +
               flat(path("M88 40 L106 56 L84 64 Z"), "#FFFFFF", sw=3.5) +
               stroke_path("M98 82 A28 28 0 0 1 44 88", sw=11) + stroke_path("M98 82 A28 28 0 0 1 44 88", sw=5, color="#FFFFFF") +
               flat(path("M52 100 L34 86 L56 78 Z"), "#FFFFFF", sw=3.5))
    save("btn_switch", action(AWAY, sw_icon), S, S)
    bolt = flat(path("M78 26 L46 76 L68 76 L58 114 L96 58 L74 58 L86 26 Z"), PAL["stun"], sw=4.5)
    save("btn_sprint", action(PAL["buff"], bolt), S, S)
    tackle_icon = (boot(26, 82, 1.5) + stroke_path("M28 104 L112 104", sw=5, color="#FFFFFF", opacity=0.8) +
                   stroke_path("M78 62 L100 52 M80 74 L108 70", sw=5, color="#FFFFFF") + ball(110, 88, 12))
    save("btn_tackle", action(PAL["wood"], tackle_icon), S, S)
    star = flat(poly(star_points(70, 72, 34, 15)), PAL["gold"], sw=4.5)
    save("btn_technique", action("#7C5CD6", star), S, S)
    save("btn_technique_fill", draw(circle(70, 69, 62), PAL["gem"], stroke=False, opacity=0.85), S, S)
    glow = "".join(draw(circle(70, 69, r), "#FFF3A0", stroke=False, opacity=o) for r, o in ((69, 0.18), (64, 0.22), (58, 0.25)))
    save("btn_technique_light", glow, S, S)
    # joystick
    save("joystick_base", draw(circle(110, 110, 100), "#FFFFFF", opacity=0.18, sw=5, color="#FFFFFF") +
         draw(circle(110, 110, 100), "none", sw=3, color=INK) +
         "".join(flat(poly([(110 + 84 * math.cos(math.radians(a)) + 10 * math.cos(math.radians(a + 90)),
                             110 + 84 * math.sin(math.radians(a)) + 10 * math.sin(math.radians(a + 90))),
                            (110 + 96 * math.cos(math.radians(a)), 110 + 96 * math.sin(math.radians(a))),
                            (110 + 84 * math.cos(math.radians(a)) - 10 * math.cos(math.radians(a + 90)),
                             110 + 84 * math.sin(math.radians(a)) - 10 * math.sin(math.radians(a + 90)))]), "#FFFFFF", sw=2.5)
                 for a in (0, 90, 180, 270)), 220, 220)
    save("joystick_knob", draw(circle(50, 54, 44), shade(PAL["cream"], 0.7), sw=5) + shaded(circle(50, 50, 42), PAL["cream"], sw=5) +
         draw(ellipse(40, 36, 16, 8, rot=-20), "#FFFFFF", stroke=False, opacity=0.6), 100, 100)
    # power slots and panels
    save("power_slot", draw(circle(60, 64, 54), shade(panel, 0.7), sw=5) + shaded(circle(60, 60, 52), panel, sw=5) +
         draw(circle(60, 60, 42), inner, sw=3.5), 120, 124)
    save("power_slot_empty", draw(circle(60, 60, 52), "#000000", opacity=0.35, sw=4) + draw(circle(60, 60, 42), "none", sw=3, color="#FFFFFF",
                                                                                           opacity=0.5), 120, 120)
    save("power_count", shaded(circle(22, 22, 18), PAL["danger"], sw=3.5), 44, 44)
    save("power_panel", shaded(rect(6, 6, 428, 108, 40), panel, sw=5) + draw(rect(16, 16, 408, 88, 32), inner, sw=3) +
         shaded(circle(60, 60, 44), PAL["gold"], sw=4), 440, 120)
    plus = (flat(circle(62, 62, 40), "#FFFFFF", sw=5) + line(62, 62, 62, 36, sw=5) + line(62, 62, 80, 70, sw=5) +
            flat(path("M96 22 L110 22 L110 8 L124 8 L124 22 L138 22 L138 36 L124 36 L124 50 L110 50 L110 36 L96 36 Z"), PAL["heal"], sw=4))
    save("extra_time_panel", shaded(rect(6, 14, 368, 100, 44), "#3E8E5A", sw=5) + plus, 380, 124)
    # the double-score mark: a gold badge with x2 drawn as strokes
    x2 = (stroke_path("M50 52 L78 88 M78 52 L50 88", sw=14) + stroke_path("M50 52 L78 88 M78 52 L50 88", sw=7, color="#FFFFFF") +
          stroke_path("M90 56 Q104 40 116 54 Q120 64 92 90 L120 90", sw=14) +
          stroke_path("M90 56 Q104 40 116 54 Q120 64 92 90 L120 90", sw=7, color="#FFFFFF"))
    save("badge_double", shaded(poly(star_points(85, 72, 80, 60, k=12)), PAL["danger"], sw=5) + x2, 170, 150)
    # banners: a ribbon with folded tails
    def ribbon(w, h, col, extra=""):
        t = 40
        b = [shaded(path("M0 %s L%s %s L%s %s L%s %s L0 %s L24 %s Z" % (n(t + 10), n(t * 1.6), n(t + 10), n(t * 1.6), n(h - 4), n(t * 0.6),
                                                                     n(h - 4), n(h - 4), n((t + h) / 2 + 4))), shade(col, 0.7), sw=5)]
        b.append(shaded(path("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
            n(w), n(t + 10), n(w - t * 1.6), n(t + 10), n(w - t * 1.6), n(h - 4), n(w - t * 0.6), n(h - 4), n(w), n(h - 4),
            n(w - 24), n((t + h) / 2 + 4))), shade(col, 0.7), sw=5))
        b.append(shaded(rect(t, 6, w - 2 * t, h - 30, 18), col, sw=5))
        b.append(draw(rect(t + 14, 16, w - 2 * t - 28, 10, 5), "#FFFFFF", stroke=False, opacity=0.3))
        return "".join(b) + extra
    save("banner_goal", ribbon(760, 190, PAL["coin"],
                               "".join(shaded(poly(star_points(x, y, r, r * 0.45)), PAL["gold"], sw=4)
                                       for x, y, r in ((70, 40, 30), (690, 40, 30), (120, 150, 18), (640, 150, 18)))), 760, 190)
    cup = (shaded(path("M52 44 L100 44 Q100 84 76 92 Q52 84 52 44 Z"), PAL["gold"], sw=4) +
           shaded(rect(64, 96, 24, 10, 3), PAL["gold"], sw=3.5) + shaded(rect(58, 106, 36, 10, 3), PAL["wood"], sw=3.5) +
           stroke_path("M52 52 Q38 52 42 66 Q46 74 56 74 M100 52 Q114 52 110 66 Q106 74 96 74", sw=4))
    save("banner_end", ribbon(760, 190, PAL["panel"], cup + '<g transform="translate(608 0)">%s</g>' % cup), 760, 190)
    ko_ball = lambda x: flat(circle(x, 70, 26), "#FFFFFF", sw=4) + draw(circle(x, 70, 10), "#2E3B4E", stroke=False)
    save("banner_kickoff", ribbon(760, 170, AWAY, ko_ball(78) + ko_ball(682)), 760, 170)
    save("banner_win", ribbon(760, 190, PAL["heal"]), 760, 190)
    save("banner_lose", ribbon(760, 190, "#7D8590"), 760, 190)
    # "VS" disc for the kick-off screen (letters as strokes)
    vs = (stroke_path("M34 46 L50 86 L66 46", sw=14) + stroke_path("M34 46 L50 86 L66 46", sw=7, color="#FFFFFF") +
          stroke_path("M104 50 Q92 42 82 50 Q76 62 92 66 Q106 70 100 82 Q90 90 78 82", sw=14) +
          stroke_path("M104 50 Q92 42 82 50 Q76 62 92 66 Q106 70 100 82 Q90 90 78 82", sw=7, color="#FFFFFF"))
    save("vs_disc", shaded(circle(70, 66, 60), PAL["danger"], sw=5) + vs, 140, 132)
    # face frames for the kick-off and goal screens and the score board
    for name, col in (("face_frame_home", HOME), ("face_frame_away", AWAY)):
        save(name, draw(circle(80, 80, 74), col, sw=6) + draw(circle(80, 80, 62), "#FFF3D6", sw=4), 160, 160)
    # over-head bars: a back, the sprint fill and the shot-power fill
    save("bar_back", draw(rect(2, 2, 76, 14, 7), "#2B1D14", opacity=0.75, sw=2.5), 80, 18)
    save("bar_sprint", draw(rect(0, 0, 72, 10, 5), PAL["gem"], stroke=False) + draw(rect(4, 1.5, 60, 3, 1.5), "#FFFFFF", stroke=False, opacity=0.5),
         72, 10)
    save("bar_shot", draw(rect(0, 0, 72, 10, 5), PAL["buff"], stroke=False) + draw(rect(4, 1.5, 60, 3, 1.5), "#FFFFFF", stroke=False, opacity=0.5),
         72, 10)
    # pause / end screen panel
    save("panel_end", shaded(rect(8, 8, 704, 484, 48), panel, sw=6) + draw(rect(26, 26, 668, 448, 36), inner, sw=3.5), 720, 500)


# --- preview scene -------------------------------------------------------------------------------------

PREVIEW = [  # animal, kit, state, position, facing, keeper
    ("bull", "Home", "gk-move", (-505, 10), 1, True), ("rabbit", "Home", "move", (-250, 120), 1, False),
    ("duck", "Home", "move-ball", (-120, -40), 1, False),
    ("cat", "Away", "gk-move", (505, -20), -1, True), ("goat", "Away", "shoot", (150, 60), -1, False),
    ("dog", "Away", "tackle", (60, -160), -1, False),
    ("camel", "Home", "celebrate", (-380, -190), 1, False), ("sheep", "Away", "sad", (320, 200), -1, False),
    ("donkey", "Home", "pass", (-300, -60), 1, False), ("rooster", "Away", "run", (300, -120), -1, False),
]


PREVIEW_CLIP = {"move": "run", "run": "sprint", "move-ball": "dribble_run", "gk-move": "gk_gk_ready",
                "gk-hold": "gk_gk_hold"}


def write_preview(ctl):
    """Controllers that hold one pose each, so a screenshot shows every pose at once (the
    match code may drive the real parameters meanwhile; these states ignore them)."""
    for name in ("move", "move-ball", "gk-move", "shoot", "tackle", "celebrate", "sad", "pass", "run", "frozen",
                 "gk-save-up", "gk-save-down", "gk-hold", "flip-shoot", "drible-2"):
        if name in PREVIEW_CLIP:
            clip = PREVIEW_CLIP[name]
        else:
            clip = next(s for s in ctl["states"] if s["name"] == name)["clip"]
        write_json("animations/soccer_preview_%s.json" % name, {
            "parameters": ctl["parameters"], "default": name, "states": [{"name": name, "clip": clip, "loop": True}],
            "transitions": [], "clips": {clip: ctl["clips"][clip]}})


def rig_scene():
    """A close look: all ten animals in both kits, and a row of poses."""
    objs = [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -1000],
             "components": [{"type": "Camera", "m_Size": 200, "m_Background": "#6DB845"}]}]
    states = ["move", "run", "move-ball", "gk-move", "gk-hold", "pass", "shoot", "tackle", "gk-save-up", "gk-save-down",
              "celebrate", "sad", "flip-shoot", "drible-2", "frozen"]
    for i, a in enumerate(ANIMAL_ORDER):
        for row, kit in ((0, "Home"), (1, "Away")):
            x, y = -290 + i * 64, 110 - row * 100
            st = animal_set(a)
            st["direction-arrow"] = {"active": False}
            st["color-ring"] = {"active": False}
            objs.append({"template": "SoccerPlayer_" + kit, "name": "r-%s-%s" % (a, kit), "position": [x, y, y], "set": st})
    for i, state in enumerate(states):
        a = ANIMAL_ORDER[i % 10]
        x, y = -300 + (i % 8) * 84, -80 - (i // 8) * 100
        st = animal_set(a)
        st["direction-arrow"] = {"active": False}
        st["color-ring"] = {"active": False}
        st[RIG[:-1]] = {"components": [{"type": "Animator", "m_Controller": "soccer_preview_" + state}]}
        objs.append({"template": "SoccerPlayer_" + ("Home" if i % 2 else "Away"), "name": "s-" + state, "position": [x, y, y],
                     "set": st})
    return objs


def hud_mock():
    """The HUD pictures laid over the field as world sprites, to judge them in place."""
    cam_y = 20
    items = [  # picture, centre (screen-relative world units), size scale
        ("scoreboard", (0, 300), 1.0), ("clock", (0, 218), 0.8), ("btn_pause", (-570, 295), 0.75),
        ("power_slot", (440, 300), 0.7), ("power_slot", (520, 300), 0.7), ("power_slot", (360, 300), 0.7),
        ("joystick_base", (-500, -220), 1.0), ("joystick_knob", (-470, -200), 1.0),
        ("btn_shoot", (540, -250), 0.95), ("btn_pass", (400, -280), 0.8), ("btn_switch", (420, -150), 0.7),
        ("btn_sprint", (560, -110), 0.7), ("btn_technique", (300, -300), 0.62), ("badge_double", (240, 150), 0.6),
    ]
    objs = []
    for i, (pic, (x, y), sc) in enumerate(items):
        comps = [sprite("soccer/hud/%s.svg" % pic, order=i)]
        objs.append(obj("hud-%d" % i, (x, y + cam_y, -950), comps, scale=[sc, sc]))
    icons = [("icons/powers/extra_time.svg", 360), ("icons/powers/freeze.svg", 440), ("icons/powers/double_score.svg", 520)]
    for j, (ic, x) in enumerate(icons):
        objs.append(obj("hud-icon-%d" % j, (x, 300 + cam_y, -951), [sprite(ic, order=40, size=[58, 58])]))
    for j, a in enumerate(("bull", "cat")):
        objs.append(obj("hud-face-%d" % j, (-194 + 388 * j, 300 + cam_y, -951),
                        [sprite("icons/characters/%s.svg" % a, order=40, size=[70, 70])]))
    objs.append(obj("hud-bar", (-120, -40 + 110 + cam_y - 20, -952), [sprite("soccer/hud/bar_back.svg", order=41)],
                    [obj("fill", (-2, 0, -0.1), [sprite("soccer/hud/bar_sprint.svg", order=42)], scale=[0.7, 1])]))
    return objs


def goal_scene():
    """The left goal up close: a keeper holding the ball, a ball in the net, a striker."""
    objs = [{"name": "Main Camera", "tag": "MainCamera", "position": [-470, 10, -1000],
             "components": [{"type": "Camera", "m_Size": 150, "m_Background": "#3A4A7A"}]},
            {"template": "SoccerField", "name": "field"},
            {"template": "SoccerGoal", "name": "goal-0", "position": [-FX, 0, 0]},
            {"template": "SoccerBall", "name": "ball-net", "position": [-585, 30, 30]},
            {"template": "SoccerBall", "name": "ball-held", "position": [-480 + GK_BALL_POINT[0], -60, -60],
             "set": {"ball-height": {"position": [0, GK_BALL_POINT[1], 0]}, "ball-shadow": {"active": False}}},
            {"template": "SoccerBall", "name": "ball-feet", "position": [-380 + 24, 40, 40],
             "set": {"ball-height": {"position": [0, 4, 0]}}}]
    for name, a, kit, state, (x, y) in (("keeper", "bull", "Home", "gk-hold", (-480, -60)),
                                        ("striker", "goat", "Home", "move-ball", (-380, 40)),
                                        ("keeper-2", "dog", "Away", "gk-move", (-520, 90))):
        st = animal_set(a)
        st[RIG[:-1]] = {"components": [{"type": "Animator", "m_Controller": "soccer_preview_" + state}]}
        st["direction-arrow"] = {"active": name == "striker"}
        st["color-ring"] = {"active": name == "striker"}
        objs.append({"template": "SoccerPlayer_" + kit, "name": name, "position": [x, y, y], "set": st})
    return objs


GK_BALL_POINT = (21, 17)


def preview_scene():
    objs = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, -1000],
         "components": [{"type": "Camera", "m_Size": 360, "m_Background": "#3A4A7A"}]},
        {"template": "SoccerField", "name": "field"},
        {"template": "SoccerGoal", "name": "goal-0", "position": [-FX, 0, 0]},
        {"template": "SoccerGoal", "name": "goal-1", "position": [FX, 0, 0], "scale": [-1, 1]},
        {"template": "SoccerBall", "name": "ball", "position": [-96, -40, -40]},
        {"template": "SoccerBall", "name": "ball-air", "position": [20, 40, 40],
         "set": {"ball-height": {"position": [0, 40, 0]}}},
    ]
    for a, kit, state, (x, y), face, gk in PREVIEW:
        st = animal_set(a)
        st[RIG[:-1]] = {"components": [{"type": "Animator", "m_Controller": "soccer_preview_" + state}]}
        st["direction-base"] = {"scale": [face, 1]}
        if a != "duck":
            st["direction-arrow"] = {"active": False}
        if a not in ("duck",):
            st["color-ring"] = {"active": False}
        objs.append({"template": "SoccerPlayer_" + kit, "name": "p-" + a, "position": [x, y, y], "set": st})
    return objs


def main():
    parts = make_players()
    templates = []
    for kit, label in (("home", "Home"), ("away", "Away")):
        templates.append(player_template("SoccerPlayer_" + label, kit, DEFAULT_ANIMAL[kit], parts))
        for a in ANIMAL_ORDER:
            templates.append({"template": "SoccerPlayer_" + label, "name": "SoccerPlayer_%s_%s" % (label, cap(a)),
                              "set": animal_set(a)})
    templates.append(obj("SoccerIce", comps=[sprite("soccer/players/ice.svg", pivot_of((-33, -100, 66, 110), (0, 0)), 20)]))
    write_json("templates/soccer/players.json", {"templates": templates})
    ctl = controller()
    write_json("animations/soccer_player.json", ctl)
    write_preview(ctl)
    make_ball()
    write_json("templates/soccer/ball.json", {"templates": [ball_template()] + effects()})
    make_goal()
    goal_controllers()
    write_json("templates/soccer/goal.json", goal_template())
    make_field()
    make_stands()
    write_json("templates/soccer/field.json", field_template())
    make_hud()
    write_json("scenes/SoccerArtPreview.json", {"objects": preview_scene()})
    write_json("scenes/SoccerArtPreviewRig.json", {"objects": rig_scene()})
    write_json("scenes/SoccerArtPreviewHud.json", {"objects": preview_scene() + hud_mock()})
    write_json("scenes/SoccerArtPreviewGoal.json", {"objects": goal_scene()})


if __name__ == "__main__":
    main()
