#!/usr/bin/env python3
"""Writes Tarvona's catalogue (assets/catalogue/*.json) from the content tables below. The fighter
and effect templates it names are made by make_fighters.py and make_battle_fx.py.

    python3 scripts/art/make_catalogue.py

Edit the tables here, not the JSON: list order is identity (save keys use indexes), so new
entries only ever go at the end of a list. Persian texts are in logical order; "~" in them
stands for the zero-width non-joiner.
"""
import json
import os

import langfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CAT = os.path.join(ROOT, "assets", "catalogue")
TPL = os.path.join(ROOT, "assets", "templates")


def fa(text):
    return text.replace("~", "\u200c")


FA_DIGITS = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")


def fnum(v):
    return str(v).translate(FA_DIGITS)


def base(title, english, icon, coin=0, gem=0, unlocked=False, at_start=False, level=0):
    return {"m_TitleFarsi": fa(title), "m_TitleEnglish": english, "m_PriceInCoin": coin, "m_PriceInGem": gem,
            "m_Icon": icon, "m_Unlocked": unlocked, "m_UnlockedAtStart": at_start, "m_ItemLevel": level}


# --- the roster ------------------------------------------------------------------------------
# index, id, Persian title, English title, class letter, health, damage, defence, coin price
ROSTER = [
    ("bull", "گاو پهلوان", "Bull", "A", 165, 10, 35, 0),
    ("goat", "بزبز تفنگدار", "Goat", "B", 110, 11, 20, 1500),
    ("rabbit", "خرگوش هویجی", "Rabbit", "C", 105, 9, 15, 0),
    ("cat", "گربه~ی تبرزن", "Cat", "D", 115, 12, 20, 0),
    ("duck", "اردک کماندار", "Duck", "E", 95, 12, 15, 2000),
    ("camel", "شتر توپچی", "Camel", "F", 150, 11, 30, 2800),
    ("sheep", "گوسفند سپردار", "Sheep", "G", 180, 8, 40, 2400),
    ("donkey", "حکیم درازگوش", "Donkey", "H", 125, 8, 25, 3400),
    ("rooster", "خروس خنجرزن", "Rooster", "I", 100, 13, 15, 4000),
    ("dog", "سگ تک~تیرانداز", "Dog", "J", 115, 14, 20, 5000),
]
STARTING = {"bull", "rabbit", "cat"}  # characters 0, 2, 3

# per character: three abilities (icon file, Persian, English, min, max, stun, bleed, blade, cool-down, distance)
# third ability price in gems below
ABILITIES = {
    "bull": [("hoof_stomp", "سم~کوب", "Hoof Stomp", 13, 19, False, False, False, 0, 60),
             ("horn_charge", "شاخ~زنی", "Horn Charge", 16, 22, True, False, False, 1, 55),
             ("earthquake", "زمین~لرزه", "Earthquake", 30, 38, True, False, False, 3, 60)],
    "goat": [("twin_shot", "شلیک دوتایی", "Twin Shot", 20, 28, False, False, False, 0, 50),
             ("goat_kick", "جفتک", "Goat Kick", 15, 21, True, False, False, 1, 45),
             ("dynamite", "دینامیت", "Dynamite", 26, 34, True, False, False, 3, 50)],
    "rabbit": [("carrot_whack", "ضربه~ی هویج", "Carrot Whack", 11, 17, False, False, False, 0, 45),
               ("belly_bump", "ضربه~ی شکم", "Belly Bump", 14, 20, True, False, False, 1, 40),
               ("carrot_rain", "باران هویج", "Carrot Rain", 9, 13, False, False, False, 3, 50)],
    "cat": [("axe_slash", "ضربه~ی تبر", "Axe Slash", 12, 18, False, False, True, 0, 55),
            ("axe_throw", "تبر پرنده", "Flying Axe", 22, 30, False, True, True, 1, 50),
            ("vanish_strike", "ضربه~ی نامرئی", "Vanish Strike", 10, 15, False, True, True, 3, 60)],
    "duck": [("quick_arrow", "تیر سریع", "Quick Arrow", 15, 21, False, False, True, 0, 50),
             ("bill_smack", "نوک~کوب", "Bill Smack", 12, 17, True, False, False, 1, 40),
             ("arrow_rain", "باران تیر", "Arrow Rain", 11, 15, False, True, True, 3, 50)],
    "camel": [("cannon_ball", "گلوله~ی توپ", "Cannon Ball", 16, 24, False, False, False, 0, 50),
              ("camel_punch", "مشت سنگین", "Heavy Punch", 14, 20, True, False, False, 1, 60),
              ("earth_shatter", "زمین~شکاف", "Earth Shatter", 13, 18, True, False, False, 3, 70)],
    "sheep": [("shield_bash", "ضربه~ی سپر", "Shield Bash", 12, 17, False, False, False, 0, 50),
              ("wool_headbutt", "کله~ی پشمی", "Woolly Headbutt", 15, 21, True, False, False, 1, 45),
              ("shield_boomerang", "سپر چرخان", "Spinning Shield", 10, 15, True, False, False, 3, 50)],
    "donkey": [("staff_orb", "گوی جادویی", "Magic Orb", 13, 19, False, False, False, 0, 50),
               ("staff_bonk", "ضربه~ی عصا", "Staff Bonk", 12, 18, True, False, False, 1, 55),
               ("group_heal", "شفای گروهی", "Group Heal", 0, 0, False, False, False, 3, 50)],
    "rooster": [("sharp_peck", "نوک تیز", "Sharp Peck", 13, 19, False, False, True, 0, 40),
                ("spur_kick", "لگد مهمیز", "Spur Kick", 15, 22, False, True, True, 1, 45),
                ("dagger_fan", "باران خنجر", "Dagger Fan", 11, 16, False, True, True, 3, 50)],
    "dog": [("aimed_shot", "شلیک دقیق", "Aimed Shot", 12, 17, False, False, False, 0, 50),
            ("knife_jab", "ضربه~ی چاقو", "Knife Jab", 14, 20, False, True, True, 1, 45),
            ("sniper_barrage", "رگبار هدفمند", "Sniper Barrage", 14, 19, True, False, False, 3, 50)],
}
THIRD_GEMS = {"bull": 15, "goat": 18, "rabbit": 12, "cat": 15, "duck": 20, "camel": 25, "sheep": 18,
              "donkey": 25, "rooster": 22, "dog": 30}

NOUN = {"bull": "گاو", "goat": "بز", "rabbit": "خرگوش", "cat": "گربه", "duck": "اردک", "camel": "شتر",
        "sheep": "گوسفند", "donkey": "درازگوش", "rooster": "خروس", "dog": "سگ"}
PLURAL = dict({"bull": "گاوها", "goat": "بزها", "camel": "شترها", "sheep": "گوسفندها", "dog": "سگ~ها",
               "cat": "گربه~ها", "rabbit": "خرگوش~ها", "duck": "اردک~ها", "rooster": "خروس~ها", "donkey": "درازگوش~ها"})

SKIN1 = {"bull": "گاو سیاه", "goat": "بز کوهی", "rabbit": "خرگوش برفی", "cat": "گربه~ی خاکستری", "duck": "اردک سرسبز",
         "camel": "شتر سفید", "sheep": "گوسفند سیاه", "donkey": "درازگوش قهوه~ای", "rooster": "خروس سفید", "dog": "سگ خال~سیاه"}
SKIN_PRICE = {  # skin 1, skin 2 (coins); added health 0 / +10 / +20
    "bull": (600, 2000), "goat": (650, 2200), "rabbit": (500, 1800), "cat": (600, 2000), "duck": (700, 2400),
    "camel": (800, 2600), "sheep": (700, 2400), "donkey": (800, 2800), "rooster": (900, 3000), "dog": (1000, 3200)}
WEAPONS = {
    "bull": ("چماق چوبی", "گرز آهنی", "گرز طلایی"), "goat": ("تپانچه~ی قدیمی", "تپانچه~ی فولادی", "تپانچه~ی طلایی"),
    "rabbit": ("هویج گنده", "هویج یخی", "هویج طلایی"), "cat": ("تبر هیزم~شکنی", "تبر دوسر", "تبر طلایی"),
    "duck": ("کمان چوبی", "کمان جنگی", "کمان طلایی"), "camel": ("توپ آهنی", "توپ برنجی", "توپ طلایی"),
    "sheep": ("سپر چوبی", "سپر فولادی", "سپر طلایی"), "donkey": ("عصای جنگلی", "عصای بلورین", "عصای طلایی"),
    "rooster": ("خنجر ساده", "خنجر خمیده", "خنجر طلایی"), "dog": ("تفنگ شکاری", "تفنگ دوربین~دار", "تفنگ طلایی"),
}
WEAPON_EN = {
    "bull": ("Wooden Club", "Iron Mace", "Golden Mace"), "goat": ("Old Pistol", "Steel Pistol", "Golden Pistol"),
    "rabbit": ("Big Carrot", "Frost Carrot", "Golden Carrot"), "cat": ("Woodcutter Axe", "Double Axe", "Golden Axe"),
    "duck": ("Wooden Bow", "War Bow", "Golden Bow"), "camel": ("Iron Cannon", "Brass Cannon", "Golden Cannon"),
    "sheep": ("Wooden Shield", "Steel Shield", "Golden Shield"), "donkey": ("Forest Staff", "Crystal Staff", "Golden Staff"),
    "rooster": ("Plain Dagger", "Curved Dagger", "Golden Dagger"), "dog": ("Hunting Rifle", "Scoped Rifle", "Golden Rifle"),
}
WEAPON_PRICE = {  # weapon 1, weapon 2 (coins); added damage 0 / +3 / +6
    "bull": (700, 2200), "goat": (750, 2400), "rabbit": (600, 2000), "cat": (700, 2200), "duck": (800, 2600),
    "camel": (900, 2800), "sheep": (800, 2600), "donkey": (900, 3000), "rooster": (1000, 3200), "dog": (1100, 3400)}

# --- enemies ---------------------------------------------------------------------------------
# toughness scales the enemy templates' health; ranged animals get the second (ranged) attack
TOUGH = {"bull": 1.2, "goat": 0.95, "rabbit": 0.85, "cat": 0.9, "duck": 0.85, "camel": 1.15, "sheep": 1.25,
         "donkey": 1.0, "rooster": 0.85, "dog": 0.95}
MELEE_ONLY = {"bull", "sheep"}
VARIANTS = [("rookie", "تازه~کار", "Rookie", 60), ("", "", "", 100), ("veteran", "کهنه~کار", "Veteran", 150),
            ("boss", "", "Boss", 200)]
BOSSES = ["bull", "rooster", "duck", "camel", "goat"]


def hp(animal, mult):
    return int(round(TOUGH[animal] * mult / 5.0) * 5)


def cap(s):
    return s[0].upper() + s[1:]


def ability_records(animal):
    out = []
    for i, (icon, title, en, lo, hi, stun, bleed, blade, cd, dist) in enumerate(ABILITIES[animal]):
        third = i == 2
        rec = base(title, en, "icons/abilities/%s_%s.svg" % (animal, icon), 0, THIRD_GEMS[animal] if third else 0,
                   unlocked=not third, at_start=not third)
        rec.update({"m_BaseDamageRangeMin": lo, "m_BaseDamageRangeMax": hi, "m_Stun": stun, "m_Bleed": bleed,
                    "m_Blade": blade, "m_CoolDown": cd, "m_AttackDistance": dist})
        out.append(rec)
    return out


def characters():
    chars, skins, weapons = [], [], []
    for animal, title, en, cls, health, dmg, dfc, price in ROSTER:
        start = animal in STARTING
        A = cap(animal)
        skin_ids, weapon_ids = [], []
        s1, s2 = SKIN_PRICE[animal]
        for k, (stitle, sen, sprice, added) in enumerate((("ظاهر اصلی", "%s Classic" % A, 0, 0), (SKIN1[animal], "%s Alt" % A, s1, 10),
                                                         (NOUN[animal] + " تاجدار", "Crowned %s" % A, s2, 20))):
            sid = "%s-skin-%d" % (animal, k)
            rec = {"id": sid}
            rec.update(base(stitle, sen, "icons/skins/%s_%d.svg" % (animal, k), sprice, 0, unlocked=(k == 0), at_start=(k == 0)))
            rec.update({"m_Prefab": "Fighter_%s_%d" % (A, k), "m_BaseBodyPrefab": "Body_%s_%d" % (A, k), "m_AddedHealth": added})
            skins.append(rec)
            skin_ids.append(sid)
        w1, w2 = WEAPON_PRICE[animal]
        for k in range(3):
            wid = "%s-weapon-%d" % (animal, k)
            rec = {"id": wid}
            rec.update(base(WEAPONS[animal][k], WEAPON_EN[animal][k], "icons/weapons/%s_%d.svg" % (animal, k),
                            (0, w1, w2)[k], 0, unlocked=(k == 0), at_start=(k == 0)))
            rec.update({"m_BodySprite": "icons/weapons/held/%s_%d.svg" % (animal, k), "m_AddedDamage": (0, 3, 6)[k]})
            weapons.append(rec)
            weapon_ids.append(wid)
        rec = {"id": animal}
        rec.update(base(title, en, "icons/characters/%s.svg" % animal, price, 0, unlocked=start, at_start=start))
        rec.update({"m_EmptyCharacter": "Enemy_%s" % A, "m_Abilities": ability_records(animal), "m_Health": health,
                    "m_Damage": dmg, "m_Defence": dfc, "m_Skins": skin_ids, "m_Weapons": weapon_ids,
                    "m_SkinNum": 0, "m_WeaponNum": 0})
        chars.append(rec)
    return chars, skins, weapons


def enemies():
    out = []
    rec = {"id": "empty"}
    rec.update(base("خالی", "empty", "icons/ui/empty_slot.svg", 0, 0, True, True))
    rec.update({"m_EmptyCharacter": "Enemy_Empty", "m_Abilities": ability_records("rabbit"), "m_Health": 0, "m_Damage": 0,
                "m_Defence": 0, "m_Skins": [], "m_Weapons": [], "m_SkinNum": 0, "m_WeaponNum": 0})
    out.append(rec)
    table = []
    for vkey, vfa, ven, mult in VARIANTS:
        if not vkey:
            continue
        for animal, *_ in ROSTER:
            if vkey == "boss" and animal not in BOSSES:
                continue
            A = cap(animal)
            title = ("سردار " + PLURAL[animal]) if vkey == "boss" else (NOUN[animal] + " " + vfa)
            r = {"id": "%s-%s" % (animal, vkey)}
            r.update(base(title, "%s %s" % (A, ven), "icons/enemies/%s_%s.svg" % (animal, vkey), 0, 0, True, True))
            r.update({"m_EmptyCharacter": "Enemy_%s_%s" % (A, ven), "m_Abilities": ability_records(animal),
                      "m_Health": hp(animal, mult), "m_Damage": 0, "m_Defence": 0, "m_Skins": [], "m_Weapons": [],
                      "m_SkinNum": 0, "m_WeaponNum": 0})
            out.append(r)
    return out


def enemy_templates():
    """(template name, picture, health, second attack) of every enemy fighter template."""
    rows = [("Enemy_Empty", "icons/ui/empty_slot.svg", 1, False)]
    for animal, *_ in ROSTER:
        A = cap(animal)
        for vkey, _, ven, mult in VARIANTS:
            if vkey == "boss" and animal not in BOSSES:
                continue
            name = "Enemy_%s" % A + ("_" + ven if ven else "")
            pic = "icons/enemies/%s%s.svg" % (animal, "_" + vkey if vkey else "")
            second = animal not in MELEE_ONLY and vkey != "rookie"
            rows.append((name, pic, hp(animal, mult), second))
    return rows


# --- levels ----------------------------------------------------------------------------------
THEMES = [
    ("مزرعه", "Farm", "icons/themes/0_farm.svg"),
    ("گندمزار", "Wheat field", "icons/themes/1_wheat.svg"),
    ("رودخانه", "River and mill", "icons/themes/2_river.svg"),
    ("کویر", "Desert caravanserai", "icons/themes/3_desert.svg"),
    ("کوهستان برفی", "Snowy mountains", "icons/themes/4_snow.svg"),
]
LEVELS = [  # title, three enemies in slot order
    ("دروازه~ی مزرعه", ["empty", "rabbit-rookie", "empty"]),
    ("کنار آغل", ["bull-rookie", "empty", "rabbit-rookie"]),
    ("حیاط طویله", ["rabbit-rookie", "sheep-rookie", "empty"]),
    ("انبار علوفه", ["sheep-rookie", "bull-rookie", "rabbit-rookie"]),
    ("باغچه~ی هویج", ["rabbit", "bull-rookie", "cat-rookie"]),
    ("میدان مزرعه", ["bull-rookie", "bull-boss", "rabbit"]),
    ("گندمزار طلایی", ["cat-rookie", "rooster-rookie", "cat-rookie"]),
    ("کنار خرمن", ["goat-rookie", "rabbit", "rooster-rookie"]),
    ("جاده~ی خاکی", ["cat", "rooster-rookie", "goat"]),
    ("تپه~ی کاه", ["rooster", "goat", "rabbit"]),
    ("مترسک تنها", ["cat", "rooster", "bull"]),
    ("خرمنگاه", ["goat", "rooster-boss", "cat"]),
    ("لب رودخانه", ["duck-rookie", "sheep", "duck-rookie"]),
    ("پل چوبی", ["donkey-rookie", "duck", "sheep"]),
    ("آسیاب آبی", ["duck", "donkey", "rooster"]),
    ("نیزار", ["sheep-veteran", "duck", "donkey"]),
    ("آبشار کوچک", ["duck-veteran", "sheep", "goat-veteran"]),
    ("جزیره~ی اردک~ها", ["donkey-veteran", "duck-boss", "sheep-veteran"]),
    ("دروازه~ی کویر", ["camel", "dog-rookie", "camel"]),
    ("تپه~های شنی", ["dog", "camel", "goat-veteran"]),
    ("نخلستان", ["camel-veteran", "dog", "rooster-veteran"]),
    ("چاه آب", ["dog-veteran", "camel-veteran", "cat-veteran"]),
    ("کاروانسرای متروک", ["bull-veteran", "dog-veteran", "duck-veteran"]),
    ("قلعه~ی شنی", ["camel-veteran", "camel-boss", "dog-veteran"]),
    ("دامنه~ی برفی", ["goat-veteran", "sheep-veteran", "dog-veteran"]),
    ("گردنه~ی یخی", ["rabbit-veteran", "bull-veteran", "donkey-veteran"]),
    ("کلبه~ی چوپان", ["rooster-veteran", "camel-veteran", "cat-veteran"]),
    ("غار یخ", ["sheep-veteran", "bull-boss", "dog-veteran"]),
    ("قله~ی مه~آلود", ["duck-boss", "goat-veteran", "rooster-boss"]),
    ("قله~ی قهرمانان", ["camel-boss", "goat-boss", "bull-boss"]),
]


def levels():
    out = []
    for i, (title, foes) in enumerate(LEVELS):
        theme = i // 6
        rec = base(title, "Level %d" % (i + 1), THEMES[theme][2], 0, 0, unlocked=(i == 0), at_start=(i == 0))
        rec.update({"m_LevelNum": i, "m_EnemyCharacters": foes, "m_LevelTheme": theme})
        out.append(rec)
    tut = base("آموزش نبرد", "Tutorial", THEMES[0][2], 0, 0, True, True)
    tut.update({"m_LevelNum": 0, "m_EnemyCharacters": ["rabbit-rookie", "sheep-rookie", "bull-rookie"], "m_LevelTheme": 0})
    return out, tut


# --- the rest --------------------------------------------------------------------------------

def reward(kind, count):
    if kind == "coin":
        title, icon = fnum(count) + " سکه", "icons/rewards/coin.svg" if count < 150 else "icons/rewards/coins.svg"
    else:
        title, icon = fnum(count) + " الماس", "icons/rewards/gem.svg" if count < 5 else "icons/rewards/gems.svg"
    return {"m_TitleFarsi": fa(title), "m_Type": kind, "m_Count": count, "m_Icon": icon, "m_Aquired": False}


POWERS = [("وقت اضافه", "Extra Time", "extra_time"), ("یخ~بندان", "Freeze", "freeze"),
          ("گل دوبل", "Double Score", "double_score"), ("شوت آتشین", "Fire Shot", "fire_shot"),
          ("سرعت برق~آسا", "Lightning Speed", "lightning_speed")]
SPECIAL = [("شوت قیچی~برگردان", "Bicycle Kick", "icons/powers/fire_shot.svg", 40),
           ("دریبل جادویی", "Magic Dribble", "icons/powers/lightning_speed.svg", 40),
           ("دیوار دفاعی", "Defence Wall", "icons/powers/freeze.svg", 50)]

ACHIEVEMENTS = [  # index: title, description, icon, CounterMax, reward
    ("برنده~ی آنلاین", "۵ نبرد آنلاین را ببر.", "online_win", 5, ("coin", 200)),
    ("جنگجوی خستگی~ناپذیر", "۵۰ بار با قهرمان~هایت حمله کن.", "attacks", 50, ("coin", 150)),
    ("استاد معجون~ها", "در نبردها ۵ بار از آیتم قدرت استفاده کن.", "items", 5, ("coin", 200)),
    ("ماجراجوی مزرعه", "۵ مرحله~ی تازه را برای اولین بار ببر.", "levels", 5, ("coin", 250)),
    ("قدرت پنهان", "توانایی سوم یکی از قهرمان~ها را باز کن.", "third_ability", 1, ("gem", 5)),
    ("شکارچی مرحله~ها", "۳۰ حریف را در مرحله~ها شکست بده.", "enemies_single", 30, ("coin", 300)),
    ("شکست~ناپذیر آنلاین", "۲۰ حریف را در نبرد آنلاین از پا دربیاور.", "enemies_online", 20, ("gem", 5)),
    ("قهرمان کارکشته", "یک قهرمان را تا بالاترین سطح ارتقا بده.", "max_level", 1, ("gem", 10)),
    ("قهرمان طلایی آنلاین", "۲۵ نبرد آنلاین را ببر.", "online_win_gold", 25, ("gem", 20)),
    ("فاتح طلایی مزرعه", "هر ۳۰ مرحله را ببر.", "levels_gold", 30, ("gem", 25)),
]

DAYS = ["اول", "دوم", "سوم", "چهارم", "پنجم", "ششم", "هفتم", "هشتم", "نهم", "دهم"]
DAILY = [("coin", 50), ("coin", 75), ("coin", 100), ("gem", 2), ("coin", 150), ("coin", 200), ("gem", 3),
         ("coin", 250), ("coin", 300), ("gem", 10)]
WHEEL = [("coin", 50), ("gem", 2), ("coin", 100), ("coin", 25), ("gem", 5), ("coin", 150), ("gem", 1), ("coin", 300)]

CHAT = ["سلام!", "بازی خوبی بود!", "آفرین، عالی بود!", "شانس آوردی!", "زودباش، نوبت توئه!", "حالا نوبت منه!",
        "ای وای!", "یه دست دیگه بازی کنیم؟", "خداحافظ!"]
EMOJIS = ["happy", "laugh", "angry", "sad", "cool", "surprised", "love", "cheeky"]
NAMES = ["آرش", "سارا", "کیان", "نیلوفر", "امیرعلی", "پریا", "رضا", "مهسا", "سینا", "یاسمن", "پویا", "الناز",
         "داریوش", "شیرین", "بردیا", "ترانه", "کاوه", "بهار", "نیما", "ستاره", "محمدرضا", "زهرا", "فرهاد", "مریم",
         "شاهین", "رها", "علی قهرمان", "پهلوان مزرعه"]

TIMERS = [  # position: title, hours
    ("time-random-reward-video", 3), ("time-reward-wheel-video", 4), ("time-free-coin-video", 6),
    ("time-powers-video", 12), ("time-free-life-video", 1), ("time-chest-video", 2), ("time-daily-reward", 24),
]


def dump(name, data):
    langfile.key_catalogue(name[:-len(".json")], data)
    os.makedirs(CAT, exist_ok=True)
    with open(os.path.join(CAT, name), "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def avatar_parts():
    import sys
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import avatar as AV
    lists = []
    for li, parts in enumerate(AV.layers()):
        recs = []
        for pi, (title, _) in enumerate(parts):
            pic = "avatars/parts/%d_%s_%d.svg" % (li, AV.LAYER_NAMES[li], pi)
            rec = base(title, "%s %d" % (AV.LAYER_NAMES[li], pi), AV.icon_path(li, pi), 0, 0, True, True)
            rec["m_PartSprite"] = pic
            recs.append(rec)
        lists.append({"m_Parts": recs})
    return lists, len(AV.STOCK)


def main():
    chars, skins, weapons = characters()
    dump("characters.json", {"m_Characters": chars})
    dump("enemies.json", {"m_Enemies": enemies()})
    dump("skins.json", {"m_CharacterSkins": skins})
    dump("weapons.json", {"m_CharacterWeapons": weapons})
    lv, tut = levels()
    dump("levels.json", {"m_Levels": lv, "m_Tutorial": tut})
    powers = []
    for i, (title, en, icon) in enumerate(POWERS):
        rec = base(title, en, "icons/powers/%s.svg" % icon, 1500, 0, True, True)
        rec["m_PowerNum"] = i
        powers.append(rec)
    dump("powers.json", {"m_Powers": powers})
    dump("special_powers.json", {"m_SpecialPower": [base(t, e, i, 0, g) for t, e, i, g in SPECIAL]})
    parts, stock = avatar_parts()
    dump("avatar_parts.json", {"m_AvatarPartList": parts})
    dump("avatars.json", {"m_PlayerAvatars": ["avatars/stock_%d.svg" % i for i in range(stock)]})
    dump("achievements.json", {"m_Achievements": [
        {"m_TitleFarsi": fa(t), "m_Description": fa(d), "m_Icon": "icons/achievements/%s.svg" % icon, "CounterMax": mx,
         "Counter": 0, "m_Reward": reward(*r), "m_Achieved": False, "m_GotReward": False}
        for t, d, icon, mx, r in ACHIEVEMENTS]})
    dump("daily_rewards.json", {"m_DailyRewards": [
        {"m_TitleFarsi": fa("روز " + DAYS[i]), "m_DayNum": i, "m_Reward": reward(*DAILY[i]), "m_ReachedDay": False,
         "m_GotReward": False} for i in range(10)]})
    dump("wheel.json", {"m_WheelRewards": [reward(*w) for w in WHEEL]})
    dump("chat.json", {"m_ChatMessages": [fa(c) for c in CHAT], "m_ChatEmojis": ["emojis/%s.svg" % e for e in EMOJIS]})
    dump("names.json", {"m_RandomPlayerNames": [fa(x) for x in NAMES]})
    dump("camera.json", {"m_CamLerp": {"m_Keys": [
        {"m_Time": 0.0, "m_Value": 0.0, "m_InTangent": 0.0, "m_OutTangent": 0.5},
        {"m_Time": 1.0, "m_Value": 1.0, "m_InTangent": 0.0, "m_OutTangent": 0.0}]}})
    dump("gameplay_contents.json", {"m_StatParticles": ["Fx_Stun", "Fx_Buff", "Fx_Bleed"],
                                    "m_HitParticles": ["Fx_Hit", "Fx_BladeHit"],
                                    "m_SelectPawnParticle": "Fx_Select", "m_HealParticle": "Fx_Heal"})
    dump("timers.json", {"m_TimeInstances": [
        {"m_Title": t, "m_HoursCount": float(h), "m_DaysCount": 0.0, "m_MinutesCount": 0.0, "m_AutoReset": False}
        for t, h in TIMERS]})
    dump("store.json", {"m_BazaarBuildType": True, "m_MyketBuildType": False})
    print("catalogue written to", CAT)


if __name__ == "__main__":
    main()
