"""The ten farm-animal fighters as portrait heads (128 x 128), drawn from parametric parts.

Each animal function takes a colour set (its fur tones can be swapped for skins) and returns
(bust, head): the bust sits inside the portrait frame, the head in front of it so that ears,
horns and combs break out of the frame. `HAT` gives where a crown or helmet sits on each head.
"""
from svgkit import (INK, OUT, PAL, circle, draw, ellipse, flat, glint, line, path, poly,
                    shade, shaded, stroke_path, tint, n, star_points)

CX, CY = 64, 60


# --- shared face parts -------------------------------------------------------------------------

def eye(x, y, rx=7.5, ry=8.5, look=(1.2, 1.5), iris=None, pupil_r=4.3, lid=0.0, slit=False, bar=False):
    out = [flat(ellipse(x, y, rx, ry), "#FFFFFF", sw=3.4)]
    px, py = x + look[0], y + look[1]
    if iris:
        out.append(draw(circle(px, py, pupil_r + 1.8), iris, stroke=False))
    if bar:  # goat: a horizontal bar pupil
        out.append(draw(("rect", {"x": px - 4.5, "y": py - 1.8, "width": 9, "height": 3.6, "rx": 1.8}, (0, 0)), INK, stroke=False))
    elif slit:
        out.append(draw(ellipse(px, py, 1.9, pupil_r + 0.8), INK, stroke=False))
    else:
        out.append(draw(circle(px, py, pupil_r), INK, stroke=False))
    out.append(glint(px - 1.7, py - 2.0, 1.6))
    if lid > 0:  # heavy lid from the top (sleepy camel, wise donkey)
        top = y - ry
        h = ry * 2 * lid
        d = "M%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (n(x - rx), n(y - ry + h), n(rx), n(ry), n(x + rx), n(y - ry + h),
                                                  n(x - rx), n(y - ry + h))
        d = "M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(x - rx - 0.5), n(top + h), n(x), n(top - ry * 0.35), n(x + rx + 0.5),
                                                   n(top + h), n(x), n(top + h + 2.5), n(x - rx - 0.5), n(top + h))
        out.append(draw(path(d), lid_color.get("c", "#C8A070"), stroke=True, sw=3.0))
    return "".join(out)


lid_color = {"c": "#C8A070"}


def brows(xl, xr, y, angry=True, sw=4.6, color=INK, span=7):
    if angry:
        return (line(xl - span, y - 4, xl + span - 1, y + 1.5, sw=sw, color=color) +
                line(xr + span, y - 4, xr - span + 1, y + 1.5, sw=sw, color=color))
    return (stroke_path("M%s %s Q%s %s %s %s" % (n(xl - span), n(y), n(xl), n(y - 4), n(xl + span), n(y)), sw=sw, color=color) +
            stroke_path("M%s %s Q%s %s %s %s" % (n(xr - span), n(y), n(xr), n(y - 4), n(xr + span), n(y)), sw=sw, color=color))


def smirk(x, y, w=9, up=3.0, sw=3.6):
    return stroke_path("M%s %s Q%s %s %s %s" % (n(x - w), n(y), n(x + 1), n(y + up + 2), n(x + w), n(y - up)), sw=sw)


def cheek(x, y, r=4.5):
    return draw(ellipse(x, y, r, r * 0.6), "#F27B8A", stroke=False, opacity=0.45)


# --- frame parts ---------------------------------------------------------------------------------

def bust(color, top=88, collar=None):
    """Shoulders inside the frame: a soft curve on top, the frame circle below."""
    import math
    ye = top + 16
    dx = math.sqrt(max(0.0, 59 * 59 - (ye - 64) ** 2))
    d = "M%s %s Q64 %s %s %s A59 59 0 0 1 %s %s Z" % (n(64 - dx), n(ye), n(top - 10), n(64 + dx), n(ye), n(64 - dx), n(ye))
    out = shaded(path(d, anchor=(40, top)), color, s=0.94)
    if collar:
        out += collar
    return out


def bandana(color, y=92):
    d = "M40 %s Q64 %s 88 %s L80 %s Q64 %s 48 %s Z" % (n(y - 4), n(y + 6), n(y - 4), n(y + 8), n(y + 16), n(y + 8))
    knot = "M60 %s L52 %s L62 %s Z M68 %s L78 %s L66 %s Z" % (n(y + 10), n(y + 22), n(y + 16), n(y + 10), n(y + 21), n(y + 16))
    return shaded(path(d), color) + shaded(path(knot), color)


# --- the animals --------------------------------------------------------------------------------

def bull(c):
    fur, muzzle, horn = c.get("fur", "#A0603A"), c.get("muzzle", "#F4C3A8"), c.get("horn", PAL["cream"])
    bustp = bust(fur, collar=bandana(c.get("scarf", PAL["danger"])))
    h = []
    for sx in (-1, 1):
        hx = lambda x: CX + sx * (x - CX)
        d = "M%s 46 C%s 44 %s 36 %s 16 C%s 22 %s 30 %s 40 Z" % (n(hx(44)), n(hx(28)), n(hx(18)), n(hx(20)), n(hx(27)), n(hx(34)), n(hx(47)))
        h.append(shaded(path(d, anchor=(hx(20) if sx < 0 else hx(47), 16 if sx < 0 else 40)), horn))
        h.append(shaded(ellipse(hx(31), 58, 11, 6.5, rot=-22 * sx), fur))
        h.append(draw(ellipse(hx(31.5), 58, 6, 3, rot=-22 * sx), "#E99A8A", stroke=False))
    h.append(shaded(ellipse(CX, 60, 31, 28.5), fur))
    h.append(draw(path("M54 34 Q58 26 62 33 Q66 24 70 33 Q74 27 76 36 Q66 40 54 34 Z"), shade(fur, 0.6), sw=3))
    h.append(shaded(ellipse(CX, 78, 22, 13.5), muzzle))
    h.append(draw(ellipse(55.5, 78, 3, 4.2), INK, stroke=False) + draw(ellipse(72.5, 78, 3, 4.2), INK, stroke=False))
    h.append('<circle cx="64" cy="89" r="6.5" fill="none" stroke="%s" stroke-width="7.5"/>' % INK)
    h.append('<circle cx="64" cy="89" r="6.5" fill="none" stroke="%s" stroke-width="3.4"/>' % PAL["gold"])
    h.append(draw(ellipse(64, 96, 0.1, 0.1), INK, stroke=False))
    h.append(eye(51, 55, look=(1.4, 1.2)) + eye(77, 55, look=(-0.6, 1.2)))
    h.append(brows(51, 77, 44, sw=5.5))
    return bustp, "".join(h)


def goat(c):
    fur, horn, beard = c.get("fur", "#EFE8DC"), c.get("horn", "#8E8A84"), c.get("beard", "#D8CDBA")
    bustp = bust(fur, collar=bandana(c.get("scarf", PAL["danger"])))
    h = []
    for sx in (-1, 1):
        hx = lambda x: CX + sx * (x - CX)
        d = "M%s 40 C%s 26 %s 18 %s 22 C%s 24 %s 32 %s 44 Z" % (n(hx(50)), n(hx(46)), n(hx(34)), n(hx(26)), n(hx(36)), n(hx(44)), n(hx(58)))
        h.append(shaded(path(d), horn))
        h.append(shaded(ellipse(hx(30), 62, 13, 5.5, rot=24 * sx), fur))
        h.append(draw(ellipse(hx(29), 62.5, 7, 2.4, rot=24 * sx), "#E7A9A0", stroke=False))
    # a long face
    d = "M38 56 C38 36 90 36 90 56 C90 72 80 90 64 92 C48 90 38 72 38 56 Z"
    h.append(shaded(path(d, anchor=(42, 44)), fur))
    # beard
    h.append(shaded(path("M54 88 Q64 114 74 88 Q64 94 54 88 Z"), beard, sw=3.6))
    h.append(draw(ellipse(64, 80, 13, 8), shade(fur, 0.9), stroke=False))
    h.append(draw(ellipse(58.5, 78, 2.2, 3), INK, stroke=False) + draw(ellipse(69.5, 78, 2.2, 3), INK, stroke=False))
    h.append(smirk(65, 85, w=6, up=2.5, sw=3.2))
    h.append(eye(52, 60, bar=True, iris="#F2C14E", look=(0.8, 0.6)) + eye(76, 60, bar=True, iris="#F2C14E", look=(-0.8, 0.6)))
    h.append(brows(52, 76, 49))
    # gunslinger hat
    hat = c.get("hat", PAL["wood"])
    if not c.get("nohat"):
        h.append(shaded(ellipse(64, 38, 36, 7), hat))
        h.append(shaded(path("M44 38 C44 14 50 12 64 16 C78 12 84 14 84 38 Q64 44 44 38 Z"), hat))
        h.append(draw(path("M45 33 Q64 38 83 33 L83.5 38 Q64 43 44.5 38 Z"), PAL["danger"], stroke=False))
        h.append(stroke_path("M45 33 Q64 38 83 33", sw=2.6))
    return bustp, "".join(h)


def rabbit(c):
    fur, inner = c.get("fur", "#D9A872"), c.get("inner", "#F7B7C2")
    bustp = bust(fur, collar=bandana(c.get("scarf", PAL["grass"])))
    h = []
    h.append(shaded(ellipse(49, 24, 9.5, 24, rot=-12), fur))
    h.append(draw(ellipse(49.5, 26, 4.5, 16, rot=-12), inner, stroke=False))
    h.append(shaded(ellipse(80, 26, 9.5, 24, rot=18), fur))
    h.append(draw(ellipse(79.5, 28, 4.5, 16, rot=18), inner, stroke=False))
    h.append(shaded(ellipse(CX, 64, 29, 26), fur))
    h.append(draw(ellipse(64, 76, 15, 10), tint(fur, 0.55), stroke=False))
    h.append(draw(path("M59 71 Q64 67 69 71 Q64 76 59 71 Z"), "#F27B8A", sw=2.6))
    # buck teeth
    h.append(flat(("rect", {"x": 59.5, "y": 78, "width": 9, "height": 9, "rx": 2}, (0, 0)), "#FFFFFF", sw=2.8))
    h.append(line(64, 78.5, 64, 86.5, sw=2.2))
    h.append(stroke_path("M54 77 Q59 80 64 77 Q69 80 74 77", sw=3))
    h.append(eye(52, 60, ry=9, look=(1.2, 1.2)) + eye(76, 60, ry=9, look=(-0.4, 1.2)))
    h.append(brows(52, 76, 48.5, sw=4.4))
    h.append(cheek(45, 72) + cheek(83, 72))
    # whiskers
    for sx in (-1, 1):
        for dy in (-2, 3):
            h.append(line(64 + sx * 17, 75 + dy, 64 + sx * 28, 73 + dy * 2, sw=1.8))
    # a carrot held up at the side
    h.append(carrot(100, 96, -35, 1.0))
    return bustp, "".join(h)


def carrot(x, y, rot=0.0, s=1.0):
    body = shaded(path("M-7 -16 Q0 -20 7 -16 L1.5 18 Q0 21 -1.5 18 Z"), PAL["buff"], sw=3.6)
    leaves = shaded(path("M-2 -16 Q-9 -28 -4 -32 Q0 -24 0 -17 Q1 -28 7 -30 Q7 -22 2 -16 Z"), PAL["grass"], sw=3)
    lines = line(-5, -6, -1, -5, sw=2) + line(1, 4, 4, 5, sw=2)
    return '<g transform="translate(%s %s) rotate(%s) scale(%s)">%s%s%s</g>' % (n(x), n(y), n(rot), n(s), leaves, body, lines)


def cat(c):
    fur, stripe, mask = c.get("fur", "#F39A3B"), c.get("stripe", "#C8641E"), c.get("mask", "#5B3A29")
    bustp = bust(fur, collar=bandana(mask))
    h = []
    for sx in (-1, 1):
        hx = lambda x: CX + sx * (x - CX)
        h.append(shaded(poly([(hx(36), 50), (hx(34), 18), (hx(60), 38)]), fur))
        h.append(draw(poly([(hx(39), 44), (hx(38), 26), (hx(53), 38)]), "#F7B7C2", stroke=False))
    h.append(shaded(path("M34 62 C34 36 94 36 94 62 C94 82 80 92 64 92 C48 92 34 82 34 62 Z", anchor=(40, 44)), fur))
    # tabby stripes
    for x0, y0, x1, y1 in ((64, 36, 64, 44), (56, 37, 58, 44), (72, 37, 70, 44)):
        h.append(line(x0, y0, x1, y1, sw=3.6, color=stripe))
    for sx in (-1, 1):
        h.append(line(64 + sx * 30, 66, 64 + sx * 24, 67, sw=3.2, color=stripe))
        h.append(line(64 + sx * 30, 73, 64 + sx * 24, 72, sw=3.2, color=stripe))
    # the bandit mask across the eyes, with tails flying to the left
    h.append(draw(path("M36 52 Q64 46 92 52 L92 64 Q64 58 36 64 Z"), mask, sw=3.2))
    h.append(draw(path("M37 55 L24 50 L28 57 L20 60 L37 61 Z"), mask, sw=3))
    h.append(draw(ellipse(64, 78, 14, 9), tint(fur, 0.7), stroke=False))
    h.append(draw(path("M60 72 L68 72 L64 77 Z"), "#F27B8A", sw=2.6))
    h.append(stroke_path("M56 80 Q60 84 64 79 Q68 84 72 80", sw=3))
    h.append(eye(51, 57, rx=7, ry=7.5, iris="#8BD14F", slit=True, look=(1.0, 0.4)) +
             eye(77, 57, rx=7, ry=7.5, iris="#8BD14F", slit=True, look=(-1.0, 0.4)))
    h.append(brows(51, 77, 48, sw=4.8))
    for sx in (-1, 1):
        for dy in (-2, 4):
            h.append(line(64 + sx * 16, 77 + dy, 64 + sx * 31, 75 + dy * 2.2, sw=1.8))
    return bustp, "".join(h)


def duck(c):
    fur, bill, hat = c.get("fur", "#FFFFFF"), c.get("bill", "#FF9A3D"), c.get("hat", PAL["grass"])
    bustp = bust(fur, collar=bandana(c.get("scarf", PAL["wood"])))
    h = []
    h.append(shaded(ellipse(CX, 62, 29, 29), fur, dark=c.get("fur_d", "#DCD6CC")))
    if c.get("ring"):  # mallard neck ring
        h.append(draw(path("M40 84 Q64 96 88 84"), "none", sw=3))
    # bill, wide and flat, seen from the front
    h.append(shaded(path("M40 74 C40 64 88 64 88 74 C88 84 76 88 64 88 C52 88 40 84 40 74 Z", anchor=(46, 67)), bill))
    h.append(stroke_path("M44 76 Q64 82 84 76", sw=3))
    h.append(draw(ellipse(57, 70, 2, 1.4), INK, stroke=False) + draw(ellipse(71, 70, 2, 1.4), INK, stroke=False))
    h.append(eye(52, 54, look=(1.2, 1.2)) + eye(76, 54, look=(-0.4, 1.2)))
    h.append(brows(52, 76, 43, sw=4.6))
    h.append(cheek(41, 66, 3.5) + cheek(87, 66, 3.5))
    if not c.get("nohat"):
        # an archer's pointed cap with a feather
        h.append(shaded(path("M108 22 Q114 6 104 2 Q100 14 94 30 Z"), PAL["danger"], sw=3.4))
        h.append(shaded(path("M34 40 C40 22 70 16 100 28 L92 34 Q64 30 34 40 Z", anchor=(40, 28)), hat))
        h.append(draw(path("M34 40 Q64 30 92 34 L94 39 Q64 34 36 45 Z"), shade(hat, 0.7), sw=3.2))
    else:
        h.append(draw(path("M58 34 Q60 24 66 26 Q64 30 68 33"), "none", sw=3.4))
    return bustp, "".join(h)


def camel(c):
    fur, muzzle = c.get("fur", "#D9A45B"), c.get("muzzle", "#EBC891")
    bustp = bust(fur, top=94, collar=draw(path("M46 106 Q64 112 82 106 L82 116 Q64 122 46 116 Z"), PAL["danger"], sw=3.4)
                 + "".join(draw(circle(x, 117 + (2 if x == 64 else 0), 3), PAL["gold"], sw=2.5) for x in (50, 57, 64, 71, 78)))
    bustp = shaded(path("M74 100 C74 70 92 62 104 66 C114 70 114 86 108 100 Z"), fur) + bustp
    h = []
    for sx in (-1, 1):
        hx = lambda x: CX + sx * (x - CX)
        h.append(shaded(ellipse(hx(40), 40, 6, 9, rot=-35 * sx), fur))
    # a long head: narrow brow, broad soft muzzle
    d = "M46 44 C46 22 82 22 82 44 L84 62 C94 70 94 94 64 96 C34 94 34 70 44 62 Z"
    h.append(shaded(path(d, anchor=(50, 30)), fur))
    h.append(shaded(path("M38 76 C38 62 90 62 90 76 C90 88 80 92 64 90 C48 92 38 88 38 76 Z"), muzzle, s=0.9))
    h.append(stroke_path("M52 72 Q55 68 58 73", sw=3.2) + stroke_path("M76 72 Q73 68 70 73", sw=3.2))
    h.append(line(64, 76, 64, 86, sw=3))
    # the droopy lower lip
    h.append(shaded(path("M50 88 Q64 104 78 88 Q64 92 50 88 Z"), shade(muzzle, 0.92), sw=3.4))
    h.append(draw(path("M56 24 Q58 14 64 20 Q68 12 72 22 Q66 28 56 24 Z"), shade(fur, 0.62), sw=3))
    lid_color["c"] = shade(fur, 0.85)
    h.append(eye(53, 48, rx=7, ry=8, lid=0.42, look=(1.0, 2.0)) + eye(75, 48, rx=7, ry=8, lid=0.42, look=(-0.6, 2.0)))
    h.append(brows(53, 75, 36, sw=4.6))
    # a gold headband with a jewel
    if not c.get("nohat"):
        h.append(draw(path("M45 34 Q64 28 83 34 L83.5 39 Q64 33 44.5 39 Z"), PAL["gold"], sw=3))
        h.append(shaded(ellipse(64, 33, 4.2, 5), PAL["danger"], sw=2.8))
    return bustp, "".join(h)


def sheep(c):
    wool, face = c.get("wool", "#FBF7EF"), c.get("face", "#5E4B43")
    bustp = bust(wool)
    h = []
    # the wool cloud: a ring of puffs
    import math
    puffs = []
    for i in range(12):
        a = math.radians(i * 30 - 90)
        puffs.append((CX + 35 * math.cos(a), 60 + 33 * math.sin(a)))
    cloud = "M" + " ".join("%s %s" % (n(x), n(y)) for x, y in [puffs[0]])
    d = []
    for i in range(12):
        x0, y0 = puffs[i]
        x1, y1 = puffs[(i + 1) % 12]
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        ox, oy = mx - CX, my - 60
        L = (ox * ox + oy * oy) ** 0.5
        d.append("Q%s %s %s %s" % (n(mx + ox / L * 11), n(my + oy / L * 11), n(x1), n(y1)))
    h.append(shaded(path(cloud + " " + " ".join(d) + " Z", anchor=(36, 36)), wool, dark=c.get("wool_d", "#E2D6C2"), s=0.9))
    for sx in (-1, 1):
        h.append(shaded(ellipse(CX + sx * 30, 62, 11, 5.5, rot=-18 * sx), face))
    h.append(shaded(path("M46 52 C46 40 82 40 82 52 L80 78 C78 92 50 92 48 78 Z"), face))
    # a tuft of wool on the brow
    h.append(shaded(path("M46 50 Q44 38 54 38 Q58 30 66 34 Q74 30 78 38 Q86 40 82 50 Q64 44 46 50 Z"), wool,
                    dark=c.get("wool_d", "#E2D6C2")))
    h.append(draw(ellipse(58, 78, 2.2, 2.8), INK, stroke=False) + draw(ellipse(70, 78, 2.2, 2.8), INK, stroke=False))
    h.append(stroke_path("M57 84 Q64 88 71 84", sw=3, color="#F1E4D0"))
    h.append(eye(55, 61, rx=6.5, ry=7.5, look=(1.0, 1.0)) + eye(73, 61, rx=6.5, ry=7.5, look=(-0.6, 1.0)))
    h.append(brows(55, 73, 51.5, sw=4, color="#F1E4D0", span=6))
    if not c.get("nohat"):  # the knight's iron cap
        h.append(shaded(path("M40 34 C42 10 86 10 88 34 Q64 28 40 34 Z"), c.get("helm", PAL["stone"])))
        h.append(shaded(path("M60 22 L64 4 L68 22 Z"), PAL["danger"], sw=3))
        h.append(line(64, 14, 64, 31, sw=2.6, color=shade(c.get("helm", PAL["stone"]), 0.6)))
    return bustp, "".join(h)


def donkey(c):
    fur, muzzle, tip = c.get("fur", "#9A96A0"), c.get("muzzle", "#EDE4D6"), c.get("tip", "#4A4450")
    bustp = bust(c.get("robe", "#3E8E5A"))
    h = []
    for sx in (-1, 1):
        cx = CX + sx * 20
        h.append(shaded(ellipse(cx, 22, 8.5, 20, rot=18 * sx), fur))
        h.append(draw(ellipse(cx - sx * 0.5, 25, 4, 12, rot=18 * sx), "#E7B9B7", stroke=False))
        h.append(draw(ellipse(cx, 4.5, 5, 3.2, rot=18 * sx), tip, stroke=False))
    d = "M42 48 C42 28 86 28 86 48 L86 68 C90 80 84 98 64 98 C44 98 38 80 42 68 Z"
    h.append(shaded(path(d, anchor=(46, 36)), fur))
    h.append(shaded(path("M43 78 C43 66 85 66 85 78 C85 92 76 98 64 98 C52 98 43 92 43 78 Z"), muzzle, s=0.9))
    h.append(draw(ellipse(56, 78, 2.4, 3.4), INK, stroke=False) + draw(ellipse(72, 78, 2.4, 3.4), INK, stroke=False))
    h.append(stroke_path("M55 88 Q64 93 73 88", sw=3.4))
    # the mane between the ears
    h.append(draw(path("M54 34 Q56 22 62 28 Q66 18 70 28 Q76 24 74 36 Q64 32 54 34 Z"), tip, sw=3))
    lid_color["c"] = shade(fur, 0.85)
    h.append(eye(53, 56, rx=7, ry=7.5, lid=0.3, look=(0.8, 1.4)) + eye(75, 56, rx=7, ry=7.5, lid=0.3, look=(-0.8, 1.4)))
    # bushy white brows of a wise old healer
    for sx in (-1, 1):
        bx = CX + sx * 11
        h.append(draw(path("M%s 45 Q%s 38 %s 42 Q%s 40 %s 46 Z" % (n(bx - sx * 9), n(bx), n(bx + sx * 7), n(bx + sx * 9), n(bx + sx * 10))),
                      "#FFFFFF", sw=2.6))
    if not c.get("nohat"):  # a leafy healer's wreath
        for i, (x, y, r) in enumerate(((44, 40, -40), (52, 33, -20), (76, 33, 20), (84, 40, 40))):
            h.append(shaded(ellipse(x, y, 7, 3.8, rot=r), PAL["heal"], sw=2.8))
        h.append(shaded(circle(64, 30, 4.5), PAL["danger"], sw=2.8))
    return bustp, "".join(h)


def rooster(c):
    fur, comb, beak = c.get("fur", "#E07A3A"), c.get("comb", PAL["danger"]), c.get("beak", PAL["gold"])
    bustp = bust(c.get("hackle", "#F2B134"))
    h = []
    # neck hackles fanning out behind the head
    hk = c.get("hackle", "#F2B134")
    for sx in (-1, 1):
        for i, (dx, dy, r) in enumerate(((28, 84, 35), (32, 72, 55), (30, 60, 75))):
            h.append(shaded(ellipse(CX + sx * dx, dy, 15, 6.5, rot=sx * r if sx > 0 else 180 - r), hk, sw=3.6))
    # comb
    h.append(shaded(path("M46 36 Q40 22 52 22 Q52 8 64 14 Q72 2 80 14 Q92 12 86 28 Q92 34 82 38 Z", anchor=(42, 24)), comb))
    h.append(shaded(ellipse(CX, 60, 27, 28), fur))
    # beak and wattle
    h.append(shaded(path("M54 66 L74 66 L64 84 Z"), beak, sw=3.6))
    h.append(line(55, 71, 73, 71, sw=2.4))
    h.append(shaded(path("M60 82 Q56 96 64 96 Q70 96 67 82 Z"), comb, sw=3.4))
    h.append(eye(53, 54, rx=6.5, ry=8, iris="#F2C14E", look=(1.2, 1.0), pupil_r=3.6) +
             eye(75, 54, rx=6.5, ry=8, iris="#F2C14E", look=(-0.6, 1.0), pupil_r=3.6))
    h.append(brows(53, 75, 43.5, sw=5, span=7.5))
    return bustp, "".join(h)


def dog(c):
    fur, patch, ear = c.get("fur", "#FFF6EA"), c.get("patch", "#B9783F"), c.get("ear", "#8A5530")
    bustp = bust(c.get("coat", "#5A7A3A"))
    h = []
    h.append(shaded(path("M38 44 C26 42 20 58 24 78 C26 86 36 84 38 76 Z"), ear))
    h.append(shaded(path("M90 44 C102 42 108 58 104 78 C102 86 92 84 90 76 Z"), ear))
    h.append(shaded(path("M36 58 C36 34 92 34 92 58 C92 80 82 92 64 92 C46 92 36 80 36 58 Z", anchor=(42, 42)), fur,
                    dark=c.get("fur_d", "#E6D8C4")))
    h.append(draw(path("M66 40 C80 38 90 46 90 58 C88 66 78 68 70 62 C64 56 62 46 66 40 Z"), patch, stroke=False))
    h.append(draw(ellipse(64, 77, 14, 10), tint(patch, 0.8), stroke=False))
    h.append(shaded(path("M57 70 Q64 66 71 70 Q70 77 64 78 Q58 77 57 70 Z"), "#3A2A22", sw=2.6))
    h.append(glint(60.5, 70.5, 1.4))
    h.append(stroke_path("M56 82 Q60 86 64 81 Q68 86 72 82", sw=3))
    h.append(draw(path("M63 84 Q62 92 66 92 Q69 91 68 84 Z"), "#F27B8A", sw=2.4))
    # one eye open and aiming, one squinting
    h.append(eye(52, 58, rx=7.5, ry=8.5, look=(1.4, 0.8), iris="#7A4A24"))
    h.append(stroke_path("M69 59 Q76 55 83 59", sw=4.2))
    h.append(line(44, 47, 58, 51, sw=5) + line(84, 49, 70, 52, sw=5))
    if not c.get("nohat"):  # a sharpshooter's beret
        beret = c.get("beret", "#556B2F")
        h.append(shaded(path("M34 44 C30 24 66 16 96 30 C100 36 96 42 90 42 Q62 34 34 44 Z", anchor=(40, 26)), beret))
        h.append(shaded(circle(78, 32, 4.5), PAL["gold"], sw=2.6))
    return bustp, "".join(h)


ANIMALS = {
    "bull": bull, "goat": goat, "rabbit": rabbit, "cat": cat, "duck": duck,
    "camel": camel, "sheep": sheep, "donkey": donkey, "rooster": rooster, "dog": dog,
}

# where a crown or a helmet sits: (x, y of its base, width)
HAT = {
    "bull": (64, 38, 36), "goat": (64, 42, 34), "rabbit": (64, 42, 34), "cat": (64, 42, 38),
    "duck": (64, 38, 36), "camel": (64, 30, 32), "sheep": (64, 32, 36), "donkey": (64, 36, 34),
    "rooster": (64, 40, 30), "dog": (64, 40, 40),
}
# a cheek spot (rookie plaster) and the eye a veteran's scar crosses
CHEEK = {
    "bull": (84, 68), "goat": (80, 72), "rabbit": (82, 68), "cat": (84, 68), "duck": (84, 62),
    "camel": (80, 62), "sheep": (78, 72), "donkey": (80, 66), "rooster": (80, 68), "dog": (82, 70),
}
EYE_L = {
    "bull": (51, 55), "goat": (52, 60), "rabbit": (52, 60), "cat": (51, 57), "duck": (52, 54),
    "camel": (53, 48), "sheep": (55, 61), "donkey": (53, 56), "rooster": (53, 54), "dog": (52, 58),
}
