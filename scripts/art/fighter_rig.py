"""The battle fighters' rigs: one SVG per body part, drawn in one model space and cut out.

Model space is SVG space (y down) in world units, the origin on the ground between the feet,
the fighter facing right (+x). Every part is drawn at its place in that space; its picture is
the box around what was drawn, and its pivot is its joint inside that box. A child's local
position is its joint minus its parent's joint (y flipped, world y is up).

The heads are the catalogue portraits' heads (animals.py), so a fighter looks like its icon.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import INK, PAL, circle, draw, ellipse, n, path, rect, shade, shaded, stroke_path, tint, line  # noqa: E402
import animals as A  # noqa: E402
import make_icons as MI  # noqa: E402

OUTLINE = 5.0  # about 4 % of a 140-unit fighter


class Pic:
    """One part picture: SVG fragments in model space plus the box around them."""

    def __init__(self):
        self.body = []
        self.box = [1e9, 1e9, -1e9, -1e9]

    def grow(self, x0, y0, x1, y1, pad=OUTLINE):
        b = self.box
        b[0], b[1] = min(b[0], x0 - pad), min(b[1], y0 - pad)
        b[2], b[3] = max(b[2], x1 + pad), max(b[3], y1 + pad)

    def add(self, svg, box):
        self.body.append(svg)
        self.grow(*box)

    def shape(self, shp, fill, dark=None, sw=OUTLINE, mode="shaded"):
        tag, a, _ = shp
        if tag == "circle":
            self.grow(a["cx"] - a["r"], a["cy"] - a["r"], a["cx"] + a["r"], a["cy"] + a["r"])
        elif tag == "ellipse":
            r = max(a["rx"], a["ry"])
            self.grow(a["cx"] - r, a["cy"] - r, a["cx"] + r, a["cy"] + r)
        elif tag == "rect":
            self.grow(a["x"], a["y"], a["x"] + a["width"], a["y"] + a["height"])
        else:
            nums = [float(v) for v in re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)", a["d"])]
            xs, ys = nums[0::2], nums[1::2]
            self.grow(min(xs), min(ys), max(xs), max(ys))
        if mode == "shaded":
            self.body.append(shaded(shp, fill, dark=dark, sw=sw))
        elif mode == "flat":
            self.body.append(draw(shp, fill, sw=sw))
        else:  # no outline
            self.body.append(draw(shp, fill, stroke=False))

    def svg(self, extra_box=None):
        x0, y0, x1, y1 = [math.floor(self.box[0]), math.floor(self.box[1]), math.ceil(self.box[2]), math.ceil(self.box[3])]
        w, h = x1 - x0, y1 - y0
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">%s</svg>\n'
                % (w, h, x0, y0, w, h, "".join(self.body))), (x0, y0, w, h)


def flash_of(svg_text):
    """The white hit-flash copy: every fill but the ink turns white, outlines stay."""
    def sub(m):
        c = m.group(2)
        return m.group(1) + ('"%s"' % c if c.upper() in (INK, "NONE") else '"#FFFFFF"')
    t = re.sub(r'(fill=)"(#[0-9A-Fa-f]{6}|none)"', sub, svg_text)
    return t


def capsule(x0, y0, x1, y1, w):
    """A rounded limb from (x0, y0) to (x1, y1), w wide."""
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy) or 1
    nx, ny = -dy / L * w / 2, dx / L * w / 2
    r = w / 2
    d = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
        n(x0 + nx), n(y0 + ny), n(x1 + nx), n(y1 + ny), n(r), n(r), n(x1 - nx), n(y1 - ny),
        n(x0 - nx), n(y0 - ny), n(r), n(r), n(x0 + nx), n(y0 + ny))
    return path(d, anchor=(min(x0, x1) - r * 0.3, min(y0, y1)))


# --- colours per animal and look ---------------------------------------------------------------

BASE = {  # fur, belly, outfit, trim, limb (legs), feet
    "bull": dict(fur="#A0603A", belly="#F4C3A8", outfit=PAL["danger"], trim=PAL["gold"], feet="#3A2A22"),
    "goat": dict(fur="#EFE8DC", belly="#D8CDBA", outfit=PAL["wood"], trim=PAL["danger"], feet="#5B4A3E"),
    "rabbit": dict(fur="#D9A872", belly="#F7E6CC", outfit=PAL["grass"], trim=PAL["cream"], feet="#D9A872"),
    "cat": dict(fur="#F39A3B", belly="#FFE2BC", outfit="#5B3A29", trim=PAL["danger"], feet="#F39A3B", stripe="#C8641E"),
    "duck": dict(fur="#FFFFFF", belly="#F1ECE4", outfit=PAL["grass"], trim=PAL["wood"], feet="#FF9A3D"),
    "camel": dict(fur="#D9A45B", belly="#EBC891", outfit="#B8402F", trim=PAL["gold"], feet="#8A6236"),
    "sheep": dict(fur="#FBF7EF", belly="#E2D6C2", outfit=PAL["stone"], trim="#8D949E", feet="#5E4B43"),
    "donkey": dict(fur="#9A96A0", belly="#EDE4D6", outfit="#3E8E5A", trim=PAL["gold"], feet="#4A4450"),
    "rooster": dict(fur="#E07A3A", belly="#F2B134", outfit="#5B3A29", trim=PAL["gold"], feet=PAL["gold"]),
    "dog": dict(fur="#FFF6EA", belly="#FFFFFF", outfit="#5A7A3A", trim=PAL["gold"], feet="#B9783F", patch="#B9783F"),
}

# skin 1 of every animal: the coat of its portrait (make_icons.SKIN1) and an outfit to match
SKIN1_BODY = {
    "bull": dict(fur="#4A3A36", belly="#D9B3A0", outfit=PAL["gold"], trim="#2B1D14"),
    "goat": dict(fur="#B9804F", belly="#8A5A34", outfit="#3E3A38", trim=PAL["heal"]),
    "rabbit": dict(fur="#F4F1EC", belly="#FFFFFF", outfit=PAL["danger"], trim=PAL["cream"], feet="#F4F1EC"),
    "cat": dict(fur="#9EA3AB", belly="#E4E6EA", outfit="#B8202F", trim=PAL["gold"], feet="#9EA3AB", stripe="#5F646C"),
    "duck": dict(fur="#3E9A5A", belly="#E9E2D4", outfit=PAL["wood"], trim=PAL["cream"]),
    "camel": dict(fur="#F2E6CF", belly="#FFF6E4", outfit="#3F6FB8", trim=PAL["cream"], feet="#B8A27E"),
    "sheep": dict(fur="#4C4448", belly="#372F33", outfit=PAL["gold"], trim="#E0A21E", feet="#2F2629"),
    "donkey": dict(fur="#8A6A50", belly="#EDE4D6", outfit="#3F6FB8", trim=PAL["cream"], feet="#3A2A22"),
    "rooster": dict(fur="#F7F3EA", belly="#E9E2D4", outfit="#3F6FB8", trim=PAL["gold"]),
    "dog": dict(fur="#FFF6EA", belly="#FFFFFF", outfit="#8A3A30", trim=PAL["gold"], feet="#2F2A2A", patch="#2F2A2A"),
}
ROYAL = "#7B4FC9"   # the crowned skins' cape
FOE = PAL["foe"]
FOE_D = "#2F4E8A"


def darker(c, f=0.8):
    return shade(c, f)


def look(animal, kind):
    """Colours and extras for one look: kind is 0, 1, 2 (skins) or an enemy variant."""
    col = dict(BASE[animal])
    head = {}
    extra = {"cape": None, "mask": False, "crown": None, "mark": None, "scale": 1.0}
    if kind == 1:
        col.update(SKIN1_BODY[animal])
        head = dict(MI.SKIN1[animal][0])
    elif kind == 2:
        col["trim"] = PAL["gold"]
        extra["cape"] = ROYAL
        extra["crown"] = "gold"
        head = {"nohat": True}
    elif kind in ("enemy", "rookie", "veteran", "boss"):
        col["outfit"], col["trim"] = FOE, FOE_D
        col["fur"] = darker(col["fur"], 0.86)
        extra["mask"] = True
        head = {"fur": col["fur"]}
        if animal == "sheep":
            head = {"wool": col["fur"]}
        if kind == "rookie":
            extra["mark"] = "rookie"
        elif kind == "veteran":
            extra["mark"] = "veteran"
            extra["scale"] = 1.06
        elif kind == "boss":
            extra["crown"] = "boss"
            extra["cape"] = "#3A2F4A"
            extra["scale"] = 1.16
            head["nohat"] = True
    return col, head, extra


# --- anatomy -----------------------------------------------------------------------------------

# hip (y), leg length and width, torso (w, h), neck joint, head scale, shoulders, arm length and
# width, hands, feet, tail kind and root
ANAT = {
    "bull":    dict(leg=(13, 30, 19), torso=(70, 50), neck=(4, -74), hs=1.0, sh=(-19, 20, -66), arm=(30, 18), hand="hoof", foot="hoof", tail="tuft"),
    "goat":    dict(leg=(9, 34, 13), torso=(46, 44), neck=(2, -76), hs=0.9, sh=(-12, 13, -68), arm=(30, 12), hand="hoof", foot="hoof", tail="goat"),
    "rabbit":  dict(leg=(11, 22, 15), torso=(54, 46), neck=(2, -60), hs=0.92, sh=(-14, 15, -54), arm=(24, 12), hand="paw", foot="bigfoot", tail="puff"),
    "cat":     dict(leg=(9, 30, 13), torso=(44, 44), neck=(2, -70), hs=0.9, sh=(-12, 12, -64), arm=(28, 12), hand="paw", foot="paw", tail="cat"),
    "duck":    dict(leg=(9, 22, 8), torso=(58, 52), neck=(4, -64), hs=0.92, sh=(-14, 16, -58), arm=(26, 14), hand="wing", foot="web", tail="duck"),
    "camel":   dict(leg=(11, 42, 14), torso=(58, 48), neck=(10, -98), hs=0.9, sh=(-14, 17, -78), arm=(32, 13), hand="hoof", foot="hoof", tail="tuft", hump=True),
    "sheep":   dict(leg=(12, 22, 11), torso=(80, 60), neck=(4, -72), hs=0.9, sh=(-22, 22, -62), arm=(24, 11), hand="hoof", foot="hoof", tail="puff"),
    "donkey":  dict(leg=(10, 30, 13), torso=(52, 50), neck=(4, -74), hs=0.92, sh=(-14, 15, -68), arm=(30, 13), hand="hoof", foot="hoof", tail="tuft", robe=True),
    "rooster": dict(leg=(8, 30, 6), torso=(50, 50), neck=(4, -74), hs=0.85, sh=(-13, 14, -66), arm=(26, 13), hand="wing", foot="claw", tail="fan"),
    "dog":     dict(leg=(10, 30, 14), torso=(50, 46), neck=(3, -72), hs=0.92, sh=(-13, 14, -66), arm=(28, 13), hand="paw", foot="paw", tail="dog"),
}

# the held weapon pictures (icons/weapons/held/<animal>_<k>.svg, 128 box): grip point, whether
# the picture is mirrored, the direction it points (degrees, counter-clockwise, after the
# mirror), the direction wanted at rest, and its size on the fighter
WEAPON = {
    "bull":    dict(grip=(80, 93), flip=True, axis=57, want=68, s=0.62),
    "goat":    dict(grip=(59, 80), flip=True, axis=-9.5, want=-30, s=0.52),
    "rabbit":  dict(grip=(44, 42), flip=False, axis=-51.6, want=95, s=0.55),
    "cat":     dict(grip=(84, 100), flip=True, axis=59.5, want=95, s=0.6),
    "duck":    dict(grip=(72, 57), flip=False, axis=22.5, want=20, s=0.85),
    "camel":   dict(grip=(33, 100), flip=False, axis=20, want=-10, s=0.55),
    "sheep":   dict(grip=(64, 65), flip=False, axis=0, want=0, s=0.52),
    "donkey":  dict(grip=(48, 88), flip=False, axis=59.6, want=88, s=0.9),
    "rooster": dict(grip=(70, 76), flip=True, axis=51, want=80, s=0.42),
    "dog":     dict(grip=(77, 65), flip=True, axis=-21, want=-25, s=0.62),
}
ARM_REST = {"front": 18, "back": -10}  # rest turn of the arms (counter-clockwise)


def rotate(x, y, deg):
    """Turn a model-space offset (y down) by deg counter-clockwise as seen on screen."""
    a = math.radians(deg)
    return x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a)


# --- parts -------------------------------------------------------------------------------------

def leg_pic(animal, col, front):
    an = ANAT[animal]
    hx, L, w = an["leg"]
    x = hx if front else -hx
    hip = -L
    p = Pic()
    limb = col["fur"] if animal not in ("duck", "rooster", "sheep") else col["feet"]
    if animal == "sheep":
        limb = col["feet"]
    if an.get("robe"):
        limb = col["fur"]
    tone = limb if front else shade(limb, 0.9)
    foot = an["foot"]
    if foot in ("web", "claw"):
        p.shape(capsule(x, hip, x, -6, w), tone)
        if foot == "web":
            p.shape(path("M%s -8 L%s -1 Q%s 3 %s 0 L%s -8 Z" % (n(x - 7), n(x - 9), n(x + 10), n(x + 18), n(x + 3))), tone)
        else:
            for dx in (-9, 3, 13):
                p.shape(capsule(x, -5, x + dx, -1, 5), tone)
    else:
        p.shape(capsule(x, hip, x, -8, w), tone)
        fc = col["feet"] if foot == "hoof" else tint(limb, 0.25)
        if foot == "bigfoot":
            p.shape(ellipse(x + 6, -6, w * 0.95, 7), tint(limb, 0.2))
        elif foot == "hoof":
            p.shape(rect(x - w / 2 - 2, -12, w + 6, 12, 4), fc)
        else:
            p.shape(ellipse(x + 3, -6, w * 0.7, 6.5), fc)
    # shorts / trousers top for the outfit wearers
    if animal in ("bull", "goat", "dog", "camel", "cat"):
        p.shape(rect(x - w / 2 - 2, hip - 4, w + 4, 16, 5), shade(col["outfit"], 0.95) if not front else col["outfit"])
    return p, (x, hip)


def torso_pic(animal, col, extra):
    an = ANAT[animal]
    tw, th = an["torso"]
    L = an["leg"][1]
    hip = -L + 4
    top = hip - th
    cx = 0
    p = Pic()
    if extra.get("cape"):
        cape = extra["cape"]
        p.shape(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            n(-tw * 0.25), n(top + 6), n(-tw * 0.9), n(top + th * 0.5), n(-tw * 0.8 - 8), n(hip + 8),
            n(-tw * 0.2), n(hip + 2), n(-tw * 0.2), n(top + th * 0.5), n(-tw * 0.25), n(top + 6))), cape)
        p.shape(path("M%s %s L%s %s" % (n(-tw * 0.8 - 8), n(hip + 8), n(-tw * 0.2), n(hip + 2))), "none", mode="flat", sw=3)
    if an.get("hump"):
        p.shape(ellipse(-8, top + 4, 22, 16), col["fur"])
    if animal == "sheep":  # a cloud of wool
        wool = col["fur"]
        p.shape(ellipse(cx, top + th / 2, tw / 2, th / 2), wool, dark=col["belly"])
        for ox, oy, r in ((-28, -14, 16), (0, -24, 17), (26, -14, 16), (-32, 10, 15), (30, 10, 15), (0, 22, 16)):
            p.shape(circle(cx + ox, top + th / 2 + oy, r), wool, dark=col["belly"])
        p.shape(ellipse(cx, top + th / 2, tw / 2 - 12, th / 2 - 10), wool, dark=col["belly"], mode="none")
        # chest plate
        p.shape(path("M-14 %s Q0 %s 14 %s L10 %s Q0 %s -10 %s Z" % (n(top + 16), n(top + 10), n(top + 16), n(top + 38), n(top + 44), n(top + 38))), col["outfit"])
        return p, (0, hip)
    body = ellipse(cx, top + th / 2, tw / 2, th / 2)
    p.shape(body, col["fur"])
    if animal == "cat":  # stripes on the back
        for i in range(3):
            y = top + 12 + i * 10
            p.add(stroke_path("M%s %s Q%s %s %s %s" % (n(-tw / 2 + 3), n(y), n(-tw / 2 + 9), n(y + 2), n(-tw / 2 + 12), n(y + 6)), sw=4.5, color=col["stripe"]), (-tw / 2, y, -tw / 2 + 12, y + 6))
    if animal == "dog":
        p.shape(ellipse(-tw * 0.18, top + th * 0.4, tw * 0.22, th * 0.2, rot=-20), col["patch"], mode="none")
    belly = ellipse(cx + tw * 0.12, top + th * 0.58, tw * 0.3, th * 0.34)
    p.shape(belly, col["belly"], mode="none")
    if animal in ("duck", "rooster"):  # feather scallops on the chest
        for i in range(3):
            y = top + 16 + i * 9
            p.add(stroke_path("M%s %s Q%s %s %s %s" % (n(2), n(y), n(8), n(y + 5), n(14), n(y)), sw=2.8, color=shade(col["belly"], 0.75)), (2, y, 14, y + 5))
    # outfits
    if animal == "bull":  # wrestler's belt
        p.shape(rect(-tw / 2 + 4, hip - 16, tw - 8, 12, 5), col["outfit"])
        p.shape(ellipse(6, hip - 10, 9, 8), col["trim"])
    elif animal == "goat":  # gunslinger vest, bandolier
        p.shape(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
            n(-tw / 2 + 2), n(top + th / 2), n(-tw / 2 + 2), n(top + 4), n(-2), n(top + 4), n(4), n(hip - 6),
            n(-6), n(hip), n(-tw / 2 + 4), n(hip - 10))), col["outfit"])
        p.add(line(-tw / 2 + 6, top + 8, tw / 2 - 4, hip - 10, sw=9, color=INK) + line(-tw / 2 + 6, top + 8, tw / 2 - 4, hip - 10, sw=4.5, color=col["trim"]), (-tw / 2, top, tw / 2, hip))
    elif animal in ("rabbit", "duck", "cat", "rooster", "camel"):  # sash / tunic belt
        p.shape(rect(-tw / 2 + 3, hip - 18, tw - 6, 11, 5), col["outfit"])
        p.shape(rect(4, hip - 20, 12, 15, 3), col["trim"])
    elif animal == "dog":  # jacket
        p.shape(path("M%s %s Q%s %s %s %s L%s %s L%s %s Q%s %s %s %s Z" % (
            n(-tw / 2 + 1), n(top + th * 0.55), n(-tw / 2), n(top + 4), n(0), n(top + 2), n(6), n(top + 18), n(2), n(hip - 2),
            n(-tw / 3), n(hip + 2), n(-tw / 2 + 1), n(top + th * 0.55))), col["outfit"])
        p.shape(circle(6, top + 26, 3), col["trim"], sw=2.5)
        p.shape(circle(5, top + 38, 3), col["trim"], sw=2.5)
    if an.get("robe"):  # the healer's long robe
        p.shape(path("M%s %s Q0 %s %s %s L%s %s Q0 %s %s %s Z" % (
            n(-tw / 2 + 2), n(top + 10), n(top - 2), n(tw / 2 - 2), n(top + 10), n(tw / 2 + 8), n(hip + 20),
            n(hip + 26), n(-tw / 2 - 8), n(hip + 20))), col["outfit"])
        p.shape(rect(-tw / 2 + 2, hip - 16, tw - 4, 9, 4), col["trim"])
        p.shape(path("M-4 %s L4 %s L0 %s Z" % (n(top + 12), n(top + 12), n(hip + 22))), tint(col["outfit"], 0.3), mode="none")
    # neck scarf for the heroes (enemies wear their blue sash the same way)
    return p, (0, hip)


def arm_pic(animal, col, front, extra):
    an = ANAT[animal]
    sx_b, sx_f, sy = an["sh"]
    L, w = an["arm"]
    x = sx_f if front else sx_b
    p = Pic()
    fur = col["fur"] if front else shade(col["fur"], 0.9)
    hand = an["hand"]
    if hand == "wing":
        p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            n(x - w / 2), n(sy - 2), n(x - w / 2 - 4), n(sy + L * 0.7), n(x), n(sy + L + 6), n(x + 4), n(sy + L - 2),
            n(x + w / 2 + 4), n(sy + L * 0.5), n(x + w / 2), n(sy - 4), n(x - w / 2), n(sy - 2))), fur)
        for k in range(2):
            yy = sy + L * 0.45 + k * 8
            p.add(stroke_path("M%s %s Q%s %s %s %s" % (n(x - 2), n(yy), n(x + 2), n(yy + 6), n(x + 6), n(yy + 2)), sw=2.6, color=shade(fur, 0.7)), (x - 2, yy, x + 6, yy + 6))
    else:
        sleeve = None
        if animal in ("goat", "dog", "camel") or an.get("robe"):
            sleeve = col["outfit"] if front else shade(col["outfit"], 0.9)
        if animal == "sheep":
            fur = col["feet"] if front else shade(col["feet"], 0.9)
        p.shape(capsule(x, sy, x, sy + L, w), fur)
        if sleeve:
            p.shape(capsule(x, sy, x, sy + L * 0.55, w + 5), sleeve)
        if hand == "hoof":
            p.shape(ellipse(x, sy + L, w * 0.62, w * 0.55), col["feet"] if animal != "sheep" else shade(col["feet"], 0.7))
        else:
            p.shape(circle(x, sy + L, w * 0.62), tint(col["fur"], 0.15))
    if animal == "sheep":  # woolly shoulder puff
        p.shape(circle(x, sy + 2, w * 0.95), col["fur"] if front else shade(col["fur"], 0.92), dark=col["belly"])
    return p, (x, sy), (x, sy + L)


def tail_pic(animal, col):
    an = ANAT[animal]
    tw, th = an["torso"]
    L = an["leg"][1]
    hip = -L + 4
    kind = an["tail"]
    p = Pic()
    rx, ry = -tw / 2 + 4, hip - th * 0.3
    fur = col["fur"]
    if kind == "cat":
        d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s" % (
            n(rx), n(ry), n(rx - 26), n(ry + 6), n(rx - 30), n(ry - 22), n(rx - 20), n(ry - 40),
            n(rx - 16), n(ry - 46), n(rx - 8), n(ry - 44), n(rx - 10), n(ry - 38))
        p.add(stroke_path(d, sw=15, color=INK) + stroke_path(d, sw=7.5, color=fur), (rx - 40, ry - 62, rx + 4, ry + 10))
        p.add(stroke_path("M%s %s L%s %s" % (n(rx - 26), n(ry - 14), n(rx - 33), n(ry - 18)), sw=4, color=col.get("stripe", INK)), (rx - 34, ry - 20, rx - 26, ry - 14))
        p.add(stroke_path("M%s %s L%s %s" % (n(rx - 28), n(ry - 34), n(rx - 35), n(ry - 34)), sw=4, color=col.get("stripe", INK)), (rx - 36, ry - 36, rx - 28, ry - 32))
    elif kind == "dog":
        d = "M%s %s Q%s %s %s %s" % (n(rx), n(ry), n(rx - 22), n(ry - 4), n(rx - 26), n(ry - 30))
        p.add(stroke_path(d, sw=16, color=INK) + stroke_path(d, sw=8, color=fur), (rx - 34, ry - 38, rx + 4, ry + 8))
        p.shape(ellipse(rx - 26, ry - 32, 6, 8, rot=-15), tint(col.get("patch", fur), 0.1))
    elif kind == "tuft":
        d = "M%s %s Q%s %s %s %s" % (n(rx), n(ry), n(rx - 16), n(ry + 4), n(rx - 20), n(ry + 26))
        p.add(stroke_path(d, sw=9, color=INK) + stroke_path(d, sw=3.5, color=fur), (rx - 24, ry - 4, rx + 4, ry + 30))
        p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(rx - 26), n(ry + 22), n(rx - 22), n(ry + 40), n(rx - 18), n(ry + 40),
                                                            n(rx - 12), n(ry + 34), n(rx - 16), n(ry + 22))), col["feet"])
    elif kind == "puff":
        p.shape(circle(rx - 2, ry + 4, 10), tint(fur, 0.3) if animal != "sheep" else fur, dark=col["belly"])
    elif kind == "goat":
        p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(rx + 2), n(ry - 2), n(rx - 12), n(ry - 14), n(rx - 10), n(ry - 22),
                                                            n(rx - 2), n(ry - 12), n(rx + 4), n(ry + 6))), fur)
    elif kind == "duck":
        p.shape(path("M%s %s L%s %s Q%s %s %s %s Z" % (n(rx + 2), n(ry - 6), n(rx - 16), n(ry - 14), n(rx - 12), n(ry), n(rx + 4), n(ry + 8))), fur, dark=col["belly"])
    elif kind == "fan":  # the rooster's big tail
        cols = ["#2E7A44", "#3B5BA0", "#C8402F", "#2E7A44"]
        for i, (a, ln) in enumerate(((150, 46), (128, 54), (108, 50), (168, 38))):
            t = math.radians(a)
            ex, ey = rx + math.cos(t) * ln, ry - math.sin(t) * ln
            mx, my = rx + math.cos(t + 0.35) * ln * 0.6, ry - math.sin(t + 0.35) * ln * 0.6
            p.shape(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(rx), n(ry - 4), n(mx), n(my), n(ex), n(ey),
                                                                n(rx + math.cos(t - 0.3) * ln * 0.55), n(ry - math.sin(t - 0.3) * ln * 0.55), n(rx + 2), n(ry + 4))), cols[i])
    return p, (rx, ry)


def eye_mask(animal):
    """A bandit's eye mask across the portrait's eyes (evenodd holes for the eyes)."""
    xl, y = A.EYE_L[animal]
    xr = 128 - xl
    band = "M%s %s Q64 %s %s %s L%s %s Q64 %s %s %s Z" % (n(xl - 15), n(y - 9), n(y - 14), n(xr + 15), n(y - 9),
                                                      n(xr + 13), n(y + 9), n(y + 4), n(xl - 13), n(y + 9))
    # mean little eyes on top of the mask (white with the pupil to the front)
    eyes = "".join(draw(ellipse(ex, y + 1, 7, 6.5), "#FFFFFF", sw=2.6) + draw(circle(ex + 1.8, y + 1.6, 3.2), INK, stroke=False)
                   for ex in (xl, xr))
    brows = line(xl - 9, y - 10, xl + 6, y - 5, sw=4.4) + line(xr + 9, y - 10, xr - 6, y - 5, sw=4.4)
    tails = "M%s %s L%s %s L%s %s Z M%s %s L%s %s L%s %s Z" % (
        n(xl - 13), n(y - 4), n(xl - 30), n(y - 12), n(xl - 26), n(y + 2), n(xl - 13), n(y + 3), n(xl - 28), n(y + 10), n(xl - 20), n(y + 14))
    return ('<path d="%s" fill="#1E2A44" stroke="%s" stroke-width="3.4" stroke-linejoin="round"/>' % (band, INK) +
            '<path d="%s" fill="#1E2A44" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (tails, INK) + eyes + brows)


def head_pic(animal, head_colours, extra):
    an = ANAT[animal]
    _, head = A.ANIMALS[animal](dict(head_colours))
    hx, hy, hw = A.HAT[animal]
    if extra.get("crown") == "gold":
        head += MI.crown(hx, hy, hw * 0.8)
    elif extra.get("crown") == "boss":
        head += MI.crown(hx, max(hy, 38), hw * 0.9, metal="#6E7681", jewel=PAL["danger"], spikes=True)
    if extra.get("mask"):
        head += eye_mask(animal)
    if extra.get("mark") == "rookie":
        head += MI.plaster(*A.CHEEK[animal])
    elif extra.get("mark") == "veteran":
        head += MI.scar(*A.EYE_L[animal])
    s = an["hs"]
    nx, ny = an["neck"]
    # the portrait's chin sits near (64, 92); put it on the neck joint
    tx, ty = nx - 64 * s, ny - 90 * s
    p = Pic()
    p.body.append('<g transform="translate(%s %s) scale(%s)">%s</g>' % (n(tx), n(ty), n(s), head))
    p.box = [tx + 8 * s, ty + 2 * s, tx + 120 * s, ty + 120 * s]
    return p, (nx, ny)


def neck_pic(animal, col):
    """The camel's long neck (drawn with the torso's colours, part of the torso picture)."""
    return None
