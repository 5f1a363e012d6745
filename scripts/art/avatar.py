"""Profile pictures: ten stacking layers of avatar parts (all in the same 128 box) and the stock
pictures, which are fixed stacks of those same parts.

Layer order (the drawing order of the avatar rig): 0 background, 1 clothes, 2 skin (head, ears,
neck in one tone), 3 nose and cheeks, 4 eyes, 5 brows, 6 mouth, 7 beard, 8 hair, 9 hat.
Part 0 of every layer makes the default face; for beard and hat part 0 draws nothing.
"""
import math

from svgkit import (INK, PAL, circle, draw, ellipse, flat, glint, line, n, path, poly, rect, shade, shaded,
                    star_points, stroke_path, tint)

HX, HY = 64, 60


def bg(color, deco=""):
    return draw(rect(0, 0, 128, 128), color, stroke=False) + deco


def backgrounds():
    clouds = draw(ellipse(30, 30, 16, 8), "#FFFFFF", stroke=False, opacity=0.9) + draw(ellipse(100, 22, 12, 6), "#FFFFFF", stroke=False, opacity=0.9)
    hills = draw(path("M0 104 Q40 88 80 100 Q106 108 128 96 L128 128 L0 128 Z"), PAL["grass_d"], stroke=False)
    rays = "".join(draw(poly([(64, 64), (64 + 120 * math.cos(math.radians(a - 7)), 64 + 120 * math.sin(math.radians(a - 7))),
                               (64 + 120 * math.cos(math.radians(a + 7)), 64 + 120 * math.sin(math.radians(a + 7)))]),
                        "#FFE08A", stroke=False) for a in range(0, 360, 30))
    stars = "".join(flat(poly(star_points(x, y, 4, 1.8)), "#FFF3D6", outline=False) for x, y in ((18, 20), (108, 30), (24, 90), (104, 96), (60, 12)))
    dots = "".join(draw(circle(x, y, 5), "#FFFFFF", stroke=False, opacity=0.25) for x in range(8, 128, 24) for y in range(8, 128, 24))
    return [
        ("آسمان", bg(PAL["sky"], clouds)),
        ("چمنزار", bg("#A6DD7A", hills)),
        ("آفتابی", bg(PAL["gold"], rays)),
        ("شب پرستاره", bg(PAL["night"], stars)),
        ("صورتی", bg("#F7A8B8", dots)),
        ("آبی تیم", bg(PAL["foe"], dots)),
        ("مزرعه", bg(PAL["sky"], farm())),
        ("ورزشگاه", bg("#2F6B3A", stadium())),
        ("غروب", bg("#F4A259", sunset())),
    ]


def farm():
    """A red barn on a green hill under two clouds."""
    clouds = draw(ellipse(22, 22, 13, 6), "#FFFFFF", stroke=False, opacity=0.9) + draw(ellipse(108, 30, 11, 5), "#FFFFFF", stroke=False, opacity=0.9)
    hill = draw(path("M0 96 Q64 78 128 96 L128 128 L0 128 Z"), PAL["grass"], stroke=False)
    barn = (flat(poly([(90, 92), (90, 66), (104, 54), (118, 66), (118, 92)]), PAL["danger"], sw=2.6) +
            flat(rect(99, 76, 10, 16), "#FFF3D6", sw=2.2) + line(99, 76, 109, 92, sw=1.8) + line(109, 76, 99, 92, sw=1.8))
    fence = "".join(flat(rect(x, 96, 3, 10), "#FFF3D6", sw=1.4) for x in range(4, 40, 8)) + line(2, 100, 40, 100, sw=1.6)
    return clouds + hill + barn + fence


def stadium():
    """Floodlit stands above a striped pitch."""
    stands = draw(rect(0, 0, 128, 54), "#3A4A7A", stroke=False) + "".join(
        draw(circle(x, y, 2.2), c, stroke=False) for x in range(6, 128, 10) for y, c in ((14, "#FFC43D"), (26, "#E5484D"), (38, "#FFFFFF")))
    lights = draw(circle(14, 8, 5), "#FFF3D6", stroke=False) + draw(circle(114, 8, 5), "#FFF3D6", stroke=False)
    pitch = "".join(draw(rect(0, 54 + i * 15, 128, 15), "#4C9A4A" if i % 2 else "#5DAE55", stroke=False) for i in range(5))
    return stands + lights + pitch + stroke_path("M0 70 L128 70", sw=2, color="#FFFFFF", opacity=0.7)


def sunset():
    """A low sun over purple hills."""
    sky = draw(rect(0, 0, 128, 44), "#F27B8A", stroke=False, opacity=0.55)
    sun = draw(circle(64, 84, 30), "#FFD36B", stroke=False)
    hills = (draw(path("M0 96 Q30 80 64 94 Q96 106 128 88 L128 128 L0 128 Z"), "#7A4E8A", stroke=False) +
             draw(path("M0 112 Q50 98 128 112 L128 128 L0 128 Z"), "#5A3A6A", stroke=False))
    birds = stroke_path("M20 30 q4 -4 8 0 q4 -4 8 0", sw=2) + stroke_path("M96 20 q3 -3 6 0 q3 -3 6 0", sw=2)
    return sky + sun + hills + birds


def torso(color, extra=""):
    d = "M10 128 C10 104 30 94 50 92 L78 92 C98 94 118 104 118 128 Z"
    return shaded(path(d, anchor=(30, 96)), color, s=0.95) + extra


def clothes():
    vneck = draw(path("M52 92 L64 108 L76 92 Z"), "#F2C6A0", sw=3.4)
    overall = (draw(path("M40 128 L40 106 L88 106 L88 128 Z"), "#3F6FB8", sw=4) + line(44, 94, 46, 108, sw=6, color=INK) +
               line(84, 94, 82, 108, sw=6, color=INK) + line(44, 94, 46, 108, sw=3, color="#3F6FB8") + line(84, 94, 82, 108, sw=3, color="#3F6FB8") +
               flat(circle(47, 110, 3), PAL["gold"], sw=2) + flat(circle(81, 110, 3), PAL["gold"], sw=2))
    jersey = stroke_path("M36 102 L36 128 M92 102 L92 128", sw=6, color="#FFFFFF") + draw(path("M54 92 Q64 102 74 92"), "none", sw=4)
    hood = draw(path("M40 94 Q64 112 88 94"), "none", sw=4) + line(58, 104, 58, 116, sw=3) + line(70, 104, 70, 116, sw=3)
    vest = draw(path("M24 128 C24 108 36 98 50 94 L58 128 Z"), PAL["wood"], sw=4) + draw(path("M104 128 C104 108 92 98 78 94 L70 128 Z"), PAL["wood"], sw=4)
    return [
        ("تی‌شرت قرمز", torso(PAL["danger"], vneck)),
        ("لباس کار", torso("#F4EFE6", overall)),
        ("پیراهن تیم", torso(PAL["grass"], jersey)),
        ("هودی", torso("#8A8F99", hood)),
        ("جلیقه", torso("#FFF3D6", vest)),
        ("لباس طلایی", torso(PAL["gold"], draw(path("M52 92 L64 104 L76 92"), "none", sw=4) + flat(poly(star_points(64, 116, 7, 3)), PAL["danger"], sw=2.4))),
        ("پیراهن راه‌راه", torso(PAL["foe"], stripes() + draw(path("M54 92 Q64 102 74 92"), "none", sw=4))),
        ("کت و پاپیون", torso("#3B3F4A", suit())),
        ("پیراهن چهارخانه", torso("#C8433F", plaid())),
    ]


def body_top(x):
    """Roughly where the torso's top edge runs at x, so stripes start inside it."""
    return 94.5 + 0.0034 * (x - 64) ** 2


def stripes():
    bars = "".join(draw(poly([(x, body_top(x) + 1.5), (x + 8, body_top(x + 8) + 1.5), (x + 8, 128), (x, 128)]), "#FFFFFF", stroke=False)
                   for x in (20, 38, 82, 100))
    return bars + draw(path("M10 128 C10 104 30 94 50 92 L78 92 C98 94 118 104 118 128 Z"), "none", sw=4.5)


def suit():
    shirt = flat(path("M50 92 L64 128 L78 92 Z"), "#FFFFFF", sw=3)
    lapels = flat(path("M50 92 L60 112 L54 128 L42 128 Z"), "#2A2D36", sw=3) + flat(path("M78 92 L68 112 L74 128 L86 128 Z"), "#2A2D36", sw=3)
    bow = flat(path("M64 98 L54 92 L54 104 Z"), PAL["danger"], sw=2.6) + flat(path("M64 98 L74 92 L74 104 Z"), PAL["danger"], sw=2.6) + \
        flat(circle(64, 98, 3), PAL["danger"], sw=2.2)
    return shirt + lapels + bow


def plaid():
    lines = "".join(draw(poly([(x, body_top(x) + 1.5), (x + 5, body_top(x + 5) + 1.5), (x + 5, 128), (x, 128)]), "#7A1F1F",
                         stroke=False, opacity=0.5) for x in (18, 34, 50, 74, 90, 106))
    lines += "".join(draw(poly([(14, y), (114, y), (116 if y > 106 else 112, y + 4), (12 if y > 106 else 16, y + 4)]), "#FFF3D6",
                          stroke=False, opacity=0.45) for y in (104, 116))
    collar = flat(path("M50 92 L58 104 L64 96 L70 104 L78 92 Z"), "#FFF3D6", sw=3)
    return lines + draw(path("M10 128 C10 104 30 94 50 92 L78 92 C98 94 118 104 118 128 Z"), "none", sw=4.5) + collar


SKIN = [("روشن", "#FFE0C4"), ("گندمی", "#F2C6A0"), ("برنزه", "#D9A57A"), ("سبزه", "#B07A52"), ("تیره", "#7E5236"), ("صورتی", "#FFD2C8")]


def head(tone, shape="oval"):
    neck = shaded(rect(53, 80, 22, 18, 6), tone, sw=4)
    ears = shaded(ellipse(34, 62, 7, 9), tone, sw=4) + shaded(ellipse(94, 62, 7, 9), tone, sw=4)
    if shape == "round":  # fuller cheeks, same crown, so hair and hats still fit
        face = shaded(path("M34 56 C34 34 48 27 64 27 C80 27 94 34 94 56 C96 76 86 94 64 94 C42 94 32 76 34 56 Z"), tone, s=0.92)
    elif shape == "square":
        face = shaded(path("M34 54 C34 33 48 27 64 27 C80 27 94 33 94 54 L93 76 C92 88 80 94 64 94 C48 94 36 88 35 76 Z"), tone, s=0.92)
    else:
        face = shaded(ellipse(HX, HY, 30, 33), tone, s=0.92)
    return neck + ears + face


FACES = [("صورت گرد", "#F2C6A0", "round"), ("صورت چهارگوش", "#D9A57A", "square"), ("گرد تیره", "#7E5236", "round")]


def noses():
    return [
        ("بینی کوچک", stroke_path("M62 64 Q58 72 64 72", sw=3.4)),
        ("بینی گرد", draw(ellipse(64, 70, 6, 4.5), "#000000", stroke=False, opacity=0.12) + stroke_path("M59 70 Q64 76 69 70", sw=3.4)),
        ("کک‌ومک", stroke_path("M62 64 Q58 72 64 72", sw=3.4) +
         "".join(draw(circle(x, y, 1.5), "#B0653C", stroke=False, opacity=0.8) for x, y in ((44, 70), (49, 73), (45, 76), (84, 70), (79, 73), (83, 76)))),
        ("گونه‌ی سرخ", stroke_path("M62 64 Q58 72 64 72", sw=3.4) + draw(ellipse(44, 73, 6, 3.5), "#F27B8A", stroke=False, opacity=0.5) +
         draw(ellipse(84, 73, 6, 3.5), "#F27B8A", stroke=False, opacity=0.5)),
        ("بینی بزرگ", stroke_path("M63 58 Q56 74 60 76 Q64 78 68 75", sw=3.6)),
        ("بینی دلقک", shaded(circle(64, 70, 7), PAL["danger"], sw=3.2) + glint(61.5, 67.5, 1.8)),
        ("بینی خوکی", shaded(ellipse(64, 71, 9, 6.5), "#F7A8B8", sw=3.2) + draw(ellipse(60.5, 71, 1.8, 2.6), "#8A3A4A", stroke=False) +
         draw(ellipse(67.5, 71, 1.8, 2.6), "#8A3A4A", stroke=False)),
    ]


def eyes_list():
    def pair(fn):
        return fn(51) + fn(77)
    dot = lambda x: draw(ellipse(x, 58, 4, 5), INK, stroke=False) + glint(x - 1.3, 56, 1.4)
    big = lambda x: flat(ellipse(x, 58, 7, 8), "#FFFFFF", sw=3.2) + draw(circle(x + 0.5, 59, 4), "#5B3A29", stroke=False) + \
        draw(circle(x + 0.5, 59, 2), INK, stroke=False) + glint(x - 1.5, 56.5, 1.4)
    sleepy = lambda x: flat(path("M%s 58 A7 6 0 0 0 %s 58 Z" % (n(x - 7), n(x + 7))), "#FFFFFF", sw=3) + draw(circle(x, 60.5, 2.6), INK, stroke=False)
    happy = lambda x: stroke_path("M%s 60 Q%s 52 %s 60" % (n(x - 6), n(x), n(x + 6)), sw=3.8)
    glasses = lambda x: draw(circle(x, 58, 9), "#FFFFFF", sw=3.6, opacity=0.35) + draw(ellipse(x, 58, 3.5, 4.5), INK, stroke=False)
    green = lambda x: flat(ellipse(x, 58, 7, 8), "#FFFFFF", sw=3.2) + draw(circle(x + 0.5, 59, 4), "#4E9A4A", stroke=False) + \
        draw(circle(x + 0.5, 59, 2), INK, stroke=False) + glint(x - 1.5, 56.5, 1.4)
    return [
        ("چشم گرد", pair(dot)),
        ("چشم درشت", pair(big)),
        ("خواب‌آلود", pair(sleepy)),
        ("خندان", pair(happy)),
        ("عینکی", pair(glasses) + line(60, 58, 68, 58, sw=3.4) + line(42, 56, 35, 54, sw=3.4) + line(86, 56, 93, 54, sw=3.4)),
        ("چشم سبز", pair(green)),
        ("عینک گرد طلایی", pair(dot) + pair(lambda x: draw(circle(x, 58, 10), "#FFFFFF", stroke=False, opacity=0.3) +
                                           draw(circle(x, 58, 10), "none", sw=3, color=PAL["coin"])) +
         stroke_path("M61 57 Q64 54 67 57", sw=3, color=PAL["coin"]) + line(41, 57, 35, 55, sw=3, color=PAL["coin"]) +
         line(87, 57, 93, 55, sw=3, color=PAL["coin"])),
        ("عینک آفتابی", shades_pair()),
        ("عینک ستاره‌ای", "".join(flat(poly(star_points(x, 58, 14, 7.5)), c, sw=3) + draw(circle(x, 59, 3.4), INK, stroke=False) +
                                  glint(x - 1, 57.6, 1.1) for x, c in ((49, "#FF6FB5"), (79, "#FFC43D"))) + line(62, 57, 66, 57, sw=3)),
        ("عینک ورزشی", flat(path("M36 52 Q64 46 92 52 L90 64 Q78 68 66 62 L62 62 Q50 68 38 64 Z"), "#3FA9E0", sw=3.4) +
         draw(path("M40 54 Q50 52 56 54"), "none", sw=2.2, color="#FFFFFF") + line(35, 56, 31, 55, sw=4) + line(93, 56, 97, 55, sw=4)),
        ("چشمک", dot(51) + stroke_path("M71 59 Q77 54 83 59", sw=3.8)),
    ]


def shades_pair():
    lens = lambda x: flat(path("M%s 52 L%s 52 Q%s 66 %s 66 Q%s 66 %s 52 Z" % (n(x - 11), n(x + 11), n(x + 10), n(x), n(x - 10), n(x - 11))),
                          "#2F2626", sw=3) + draw(path("M%s 55 L%s 55 L%s 60 Z" % (n(x - 7), n(x - 2), n(x - 6))), "#FFFFFF",
                                                  stroke=False, opacity=0.7)
    return lens(50) + lens(78) + line(61, 54, 67, 54, sw=3.4) + line(39, 54, 34, 53, sw=3.4) + line(89, 54, 94, 53, sw=3.4)


def brows_list():
    return [
        ("ابروی ساده", stroke_path("M44 45 Q51 41 58 45", sw=3.8) + stroke_path("M70 45 Q77 41 84 45", sw=3.8)),
        ("ابروی پرپشت", draw(path("M42 46 Q50 38 59 43 L58 47 Q50 44 43 49 Z"), "#3A2A22", sw=2.6) +
         draw(path("M86 46 Q78 38 69 43 L70 47 Q78 44 85 49 Z"), "#3A2A22", sw=2.6)),
        ("اخمو", line(43, 42, 58, 47, sw=4.5) + line(85, 42, 70, 47, sw=4.5)),
        ("متعجب", stroke_path("M43 42 Q51 34 58 40", sw=3.6) + stroke_path("M70 40 Q77 34 85 42", sw=3.6)),
        ("ابروی نازک", stroke_path("M45 44 Q51 42 57 44", sw=2.4) + stroke_path("M71 44 Q77 42 83 44", sw=2.4)),
        ("ابروی کمانی", stroke_path("M43 47 Q50 36 58 44", sw=3.4) + stroke_path("M70 44 Q78 36 85 47", sw=3.4)),
        ("ابروی طلایی", draw(path("M42 46 Q50 39 59 43 L58 47 Q50 44 43 49 Z"), "#E8B44A", sw=2.4) +
         draw(path("M86 46 Q78 39 69 43 L70 47 Q78 44 85 49 Z"), "#E8B44A", sw=2.4)),
    ]


def mouths():
    return [
        ("لبخند", stroke_path("M54 80 Q64 88 74 80", sw=3.8)),
        ("خنده", draw(path("M52 78 Q64 96 76 78 Z"), "#8A2A2A", sw=3.6) + draw(path("M56 79 L72 79 L71 83 L57 83 Z"), "#FFFFFF", stroke=False)),
        ("پوزخند", stroke_path("M54 82 Q66 86 76 78", sw=3.8)),
        ("جدی", line(56, 82, 72, 82, sw=3.8)),
        ("تعجب", draw(ellipse(64, 82, 5, 6.5), "#8A2A2A", sw=3.6)),
        ("زبان درازی", stroke_path("M54 80 Q64 86 74 80", sw=3.8) + draw(path("M60 83 L70 83 Q71 92 65 92 Q59 92 60 83 Z"), "#F27B8A", sw=3)),
        ("لبخند دندانی", draw(path("M52 79 Q64 92 76 79 Z"), "#FFFFFF", sw=3.6) + line(58, 80.5, 58, 85, sw=1.6) + line(64, 81, 64, 87, sw=1.6) +
         line(70, 80.5, 70, 85, sw=1.6)),
        ("سوت", draw(ellipse(66, 82, 4, 4), "#8A2A2A", sw=3.2) + stroke_path("M76 76 q3 -3 6 0 M80 70 q3 -3 6 0", sw=2.4)),
        ("لب صورتی", flat(path("M54 81 Q59 77 64 80 Q69 77 74 81 Q69 88 64 88 Q59 88 54 81 Z"), "#E86A8A", sw=3) +
         line(56, 81.5, 72, 81.5, sw=1.8)),
    ]


def beards():
    hair = "#3A2A22"
    return [
        ("بدون ریش", ""),
        ("سبیل", draw(path("M50 78 Q57 70 64 75 Q71 70 78 78 Q71 76 64 79 Q57 76 50 78 Z"), hair, sw=2.8)),
        ("ریش کامل", draw(path("M34 62 C34 84 44 98 64 98 C84 98 94 84 94 62 C90 74 84 80 78 78 C72 74 56 74 50 78 C44 80 38 74 34 62 Z"), hair, sw=3.6) +
         draw(path("M50 78 Q57 72 64 76 Q71 72 78 78 Q64 80 50 78 Z"), hair, sw=2.6) + draw(ellipse(64, 84, 7, 3.5), "#8A2A2A", stroke=False)),
        ("ریش بزی", draw(path("M56 88 Q64 104 72 88 Q64 92 56 88 Z"), hair, sw=3)),
        ("ته‌ریش", "".join(draw(circle(x, y, 1.2), hair, stroke=False, opacity=0.55)
                           for x, y in ((44, 80), (48, 86), (54, 90), (60, 92), (68, 92), (74, 90), (80, 86), (84, 80), (52, 84), (76, 84), (64, 94)))),
        ("سبیل چخماقی", draw(path("M64 76 C58 72 50 72 46 78 C44 82 40 80 40 76 C42 84 52 84 58 80 Q62 78 64 79 Q66 78 70 80 "
                                 "C76 84 86 84 88 76 C88 80 84 82 82 78 C78 72 70 72 64 76 Z"), hair, sw=2.6)),
        ("ریش سفید بلند", draw(path("M36 66 C36 96 50 112 64 114 C78 112 92 96 92 66 C88 78 80 82 76 80 C70 76 58 76 52 80 "
                                   "C46 82 40 78 36 66 Z"), "#F4EFE6", sw=3.6) +
         draw(path("M48 80 Q56 72 64 76 Q72 72 80 80 Q64 82 48 80 Z"), "#F4EFE6", sw=2.6) + stroke_path("M56 96 Q64 102 72 96", sw=2, color="#B8B0A0")),
    ]


def hairs():
    brown, black, blond = "#7A4A2A", "#2F2626", "#E8B44A"
    short = draw(path("M34 56 C30 30 46 22 64 22 C84 22 100 30 94 56 C90 44 80 38 64 40 C50 38 38 44 34 56 Z"), brown, sw=4)
    curly = "".join(shaded(circle(x, y, 9), black, sw=3.6) for x, y in ((38, 44), (46, 32), (58, 26), (70, 26), (82, 32), (90, 44)))
    bob = draw(path("M30 74 C24 30 44 20 64 20 C84 20 104 30 98 74 L90 74 C92 52 86 44 76 40 Q64 48 46 42 C40 50 38 60 38 74 Z"), blond, sw=4)
    spiky = draw(path("M34 54 L36 34 L44 40 L46 22 L56 34 L64 16 L72 34 L82 22 L84 40 L92 34 L94 54 C86 42 76 40 64 40 C52 40 42 42 34 54 Z"), black, sw=4)
    scarf = (draw(path("M28 78 C22 30 40 16 64 16 C88 16 106 30 100 78 C104 96 88 104 80 100 L90 70 C92 52 84 34 64 34 C44 34 36 52 38 70 L48 100 C40 104 24 96 28 78 Z"),
                  "#3E8E5A", sw=4) + stroke_path("M40 34 Q64 24 88 34", sw=3, color=tint("#3E8E5A", 0.4)))
    bun = shaded(circle(64, 20, 11), brown, sw=4) + draw(path("M34 58 C30 32 46 26 64 26 C84 26 100 32 94 58 C88 44 78 40 64 42 C50 40 40 44 34 58 Z"), brown, sw=4)
    return [
        ("موی کوتاه", short),
        ("بدون مو", ""),
        ("موی فرفری", curly),
        ("موی کوتاه طلایی", bob),
        ("موی سیخ‌سیخی", spiky),
        ("روسری سبز", scarf),
        ("موی گوجه‌ای", bun),
        ("موی بلند", draw(path("M30 96 C20 40 40 20 64 20 C88 20 108 40 98 96 L88 96 C92 70 90 50 82 42 Q66 50 42 42 C38 52 36 70 40 96 Z"),
                          "#5B3A29", sw=4) + stroke_path("M52 26 Q46 34 44 44", sw=2.4, color=tint("#5B3A29", 0.35))),
        ("دم اسبی قرمز", shaded(path("M86 34 C108 38 112 64 100 84 C104 64 96 50 84 46 Z"), "#D9542B", sw=3.6) +
         draw(path("M34 56 C30 30 46 22 64 22 C84 22 100 30 94 56 C88 42 78 38 64 40 C50 38 40 44 34 56 Z"), "#D9542B", sw=4) +
         flat(circle(88, 38, 4), PAL["gold"], sw=2.4)),
        ("کاکل", draw(path("M52 44 C50 28 54 10 64 8 C74 10 78 28 76 44 C72 40 56 40 52 44 Z"), "#7A3FB8", sw=4) +
         draw(path("M34 58 C33 50 36 45 40 44 L40 56 Z M94 58 C95 50 92 45 88 44 L88 56 Z"), "#2F2626", sw=2.4)),
    ]


def hats():
    cap = (shaded(path("M32 44 C32 16 96 16 96 44 Z"), PAL["danger"]) + shaded(path("M60 40 L108 40 Q112 48 100 50 L60 48 Z"), PAL["danger"], sw=4) +
           flat(circle(64, 20, 4), PAL["gold"], sw=2.6))
    straw = (shaded(ellipse(64, 40, 50, 11), "#E8C46A", sw=4.5) + shaded(path("M40 40 C40 12 88 12 88 40 Z"), "#E8C46A") +
             draw(path("M40 34 Q64 40 88 34 L88 40 Q64 46 40 40 Z"), PAL["danger"], sw=3))
    beanie = (shaded(path("M32 48 C30 16 98 16 96 48 Z"), PAL["water"]) + shaded(rect(30, 40, 68, 12, 6), tint(PAL["water"], 0.3), sw=4) +
              shaded(circle(64, 14, 7), "#FFFFFF", sw=3.4))
    crown = (shaded(poly([(40, 40), (38, 14), (52, 26), (64, 8), (76, 26), (90, 14), (88, 40)]), PAL["gold"]) +
             shaded(circle(64, 30, 4.5), PAL["danger"], sw=2.8))
    phones = (stroke_path("M34 60 C30 20 98 20 94 60", sw=10) + stroke_path("M34 60 C30 20 98 20 94 60", sw=5, color=PAL["foe"]) +
              shaded(rect(26, 52, 14, 24, 6), PAL["foe"], sw=4) + shaded(rect(88, 52, 14, 24, 6), PAL["foe"], sw=4))
    return [
        ("بدون کلاه", ""),
        ("کلاه نقاب‌دار", cap),
        ("کلاه حصیری", straw),
        ("کلاه بافتنی", beanie),
        ("تاج", crown),
        ("هدفون", phones),
        ("کلاه کابوی", cowboy()),
        ("کلاه جشن", party()),
        ("کلاه آشپزی", chef()),
    ]


def cowboy():
    brim = shaded(path("M16 40 Q24 50 64 48 Q104 50 112 40 Q110 54 64 56 Q18 54 16 40 Z"), "#A0662E", sw=4)
    crown = shaded(path("M38 46 C36 22 44 12 54 18 Q64 24 74 18 C84 12 92 22 90 46 Q64 50 38 46 Z"), "#B0753C")
    band = draw(path("M38 40 Q64 44 90 40 L90 46 Q64 50 38 46 Z"), "#5B3A29", sw=3)
    return crown + band + brim


def party():
    cone = shaded(poly([(42, 40), (64, -2), (86, 40)]), "#3BC7E6")
    dots = "".join(draw(circle(x, y, 3), c, stroke=False) for x, y, c in ((58, 22, PAL["gold"]), (70, 30, PAL["danger"]), (62, 34, "#FFFFFF")))
    pom = shaded(circle(64, 2, 6), PAL["gold"], sw=3)
    return cone + dots + pom + draw(path("M40 40 Q64 46 88 40 L88 44 Q64 50 40 44 Z"), "#FFFFFF", sw=3)


def chef():
    puff = "".join(shaded(circle(x, y, r), "#FFFFFF", sw=3.6) for x, y, r in ((46, 22, 12), (64, 14, 14), (82, 22, 12)))
    band = shaded(rect(38, 26, 52, 20, 4), "#F4EFE6", sw=4)
    return puff + band + line(52, 30, 52, 42, sw=2, color="#C8BFB0") + line(64, 30, 64, 42, sw=2, color="#C8BFB0") + \
        line(76, 30, 76, 42, sw=2, color="#C8BFB0")


LAYER_NAMES = ["background", "clothes", "skin", "nose", "eyes", "brows", "mouth", "beard", "hair", "hat"]
LAYER_TITLES = ["پس‌زمینه", "لباس", "صورت", "بینی و گونه", "چشم و عینک", "ابرو", "دهان", "ریش و سبیل", "مو", "کلاه"]


def layers():
    return [backgrounds(), clothes(), [(t, head(c)) for t, c in SKIN] + [(t, head(c, f)) for t, c, f in FACES], noses(), eyes_list(), brows_list(), mouths(), beards(), hairs(), hats()]


# stock pictures: part numbers per layer
STOCK = [
    [0, 0, 1, 0, 0, 0, 0, 0, 0, 0],
    [1, 1, 2, 0, 1, 1, 1, 1, 0, 2],
    [4, 4, 0, 3, 1, 4, 0, 0, 5, 0],
    [3, 2, 3, 1, 0, 2, 2, 2, 2, 5],
    [2, 3, 1, 2, 5, 0, 5, 0, 3, 3],
    [5, 5, 4, 0, 3, 0, 1, 4, 4, 4],
    [6, 7, 6, 0, 7, 6, 8, 5, 1, 6],
    [7, 6, 8, 5, 8, 3, 7, 0, 7, 7],
    [8, 8, 7, 6, 10, 5, 0, 6, 8, 8],
]

PART_FILES = {}  # (layer, part) -> path; filled by make_all


def make_all(out):
    all_layers = layers()
    for li, parts in enumerate(all_layers):
        for pi, (title, body) in enumerate(parts):
            PART_FILES[(li, pi)] = out("avatars/parts/%d_%s_%d.svg" % (li, LAYER_NAMES[li], pi), body)
    for si, combo in enumerate(STOCK):
        body = "".join(all_layers[li][pi][1] for li, pi in enumerate(combo))
        out("avatars/stock_%d.svg" % si, body)
    return all_layers


def icon_path(layer, part):
    """The list icon of a part (make_avatars.py draws it)."""
    return "avatars/icons/%d_%s_%d.svg" % (layer, LAYER_NAMES[layer], part)
