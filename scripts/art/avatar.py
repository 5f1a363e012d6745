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
    ]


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
    ]


SKIN = [("روشن", "#FFE0C4"), ("گندمی", "#F2C6A0"), ("برنزه", "#D9A57A"), ("سبزه", "#B07A52"), ("تیره", "#7E5236"), ("صورتی", "#FFD2C8")]


def head(tone):
    neck = shaded(rect(53, 80, 22, 18, 6), tone, sw=4)
    ears = shaded(ellipse(34, 62, 7, 9), tone, sw=4) + shaded(ellipse(94, 62, 7, 9), tone, sw=4)
    face = shaded(ellipse(HX, HY, 30, 33), tone, s=0.92)
    return neck + ears + face


def noses():
    return [
        ("بینی کوچک", stroke_path("M62 64 Q58 72 64 72", sw=3.4)),
        ("بینی گرد", draw(ellipse(64, 70, 6, 4.5), "#000000", stroke=False, opacity=0.12) + stroke_path("M59 70 Q64 76 69 70", sw=3.4)),
        ("کک‌ومک", stroke_path("M62 64 Q58 72 64 72", sw=3.4) +
         "".join(draw(circle(x, y, 1.5), "#B0653C", stroke=False, opacity=0.8) for x, y in ((44, 70), (49, 73), (45, 76), (84, 70), (79, 73), (83, 76)))),
        ("گونه‌ی سرخ", stroke_path("M62 64 Q58 72 64 72", sw=3.4) + draw(ellipse(44, 73, 6, 3.5), "#F27B8A", stroke=False, opacity=0.5) +
         draw(ellipse(84, 73, 6, 3.5), "#F27B8A", stroke=False, opacity=0.5)),
        ("بینی بزرگ", stroke_path("M63 58 Q56 74 60 76 Q64 78 68 75", sw=3.6)),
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
    ]


def brows_list():
    return [
        ("ابروی ساده", stroke_path("M44 45 Q51 41 58 45", sw=3.8) + stroke_path("M70 45 Q77 41 84 45", sw=3.8)),
        ("ابروی پرپشت", draw(path("M42 46 Q50 38 59 43 L58 47 Q50 44 43 49 Z"), "#3A2A22", sw=2.6) +
         draw(path("M86 46 Q78 38 69 43 L70 47 Q78 44 85 49 Z"), "#3A2A22", sw=2.6)),
        ("اخمو", line(43, 42, 58, 47, sw=4.5) + line(85, 42, 70, 47, sw=4.5)),
        ("متعجب", stroke_path("M43 42 Q51 34 58 40", sw=3.6) + stroke_path("M70 40 Q77 34 85 42", sw=3.6)),
        ("ابروی نازک", stroke_path("M45 44 Q51 42 57 44", sw=2.4) + stroke_path("M71 44 Q77 42 83 44", sw=2.4)),
    ]


def mouths():
    return [
        ("لبخند", stroke_path("M54 80 Q64 88 74 80", sw=3.8)),
        ("خنده", draw(path("M52 78 Q64 96 76 78 Z"), "#8A2A2A", sw=3.6) + draw(path("M56 79 L72 79 L71 83 L57 83 Z"), "#FFFFFF", stroke=False)),
        ("پوزخند", stroke_path("M54 82 Q66 86 76 78", sw=3.8)),
        ("جدی", line(56, 82, 72, 82, sw=3.8)),
        ("تعجب", draw(ellipse(64, 82, 5, 6.5), "#8A2A2A", sw=3.6)),
        ("زبان درازی", stroke_path("M54 80 Q64 86 74 80", sw=3.8) + draw(path("M60 83 L70 83 Q71 92 65 92 Q59 92 60 83 Z"), "#F27B8A", sw=3)),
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
    ]


LAYER_NAMES = ["background", "clothes", "skin", "nose", "eyes", "brows", "mouth", "beard", "hair", "hat"]
LAYER_TITLES = ["پس‌زمینه", "لباس", "رنگ پوست", "بینی و گونه", "چشم", "ابرو", "دهان", "ریش و سبیل", "مو", "کلاه"]


def layers():
    return [backgrounds(), clothes(), [(t, head(c)) for t, c in SKIN], noses(), eyes_list(), brows_list(), mouths(), beards(), hairs(), hats()]


# stock pictures: part numbers per layer
STOCK = [
    [0, 0, 1, 0, 0, 0, 0, 0, 0, 0],
    [1, 1, 2, 0, 1, 1, 1, 1, 0, 2],
    [4, 4, 0, 3, 1, 4, 0, 0, 5, 0],
    [3, 2, 3, 1, 0, 2, 2, 2, 2, 5],
    [2, 3, 1, 2, 5, 0, 5, 0, 3, 3],
    [5, 5, 4, 0, 3, 0, 1, 4, 4, 4],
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
