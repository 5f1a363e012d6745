#!/usr/bin/env python3
"""Builds the battle's effects, projectiles and stage backdrops.

    python3 scripts/art/make_battle_fx.py

Writes
  assets/art/effects/*.svg, assets/art/projectiles/*.svg, assets/art/stages/stage_<N>_{back,front}.svg
  assets/templates/effects/visuals.json       Fx_* (hit, blade hit, muzzle, impacts, death, heal,
                                              selection, stun, buff, bleed, teleport, explosion,
                                              highlight mark, cross-hair) and Shadow
  assets/templates/projectiles/projectiles.json  Proj_* (one per projectile class)
  assets/animations/fx/*.json                 the effects' own little clips
Only the Python standard library; same style helpers as the icons (svgkit.py).
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import INK, PAL, circle, draw, ellipse, n, path, poly, rect, shade, shaded, star_points, stroke_path, tint, line  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
ART = os.path.join(ASSETS, "art")


def svg(body, w, h, vb=None):
    vb = vb or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s">%s</svg>\n'
            % (w, h, " ".join(n(v) for v in vb), body))


def put(rel, text):
    p = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write(text)
    return rel


def write_json(rel, data):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --- effect pictures (64 box unless said) ----------------------------------------------------------

def star_burst(color, core, k=8, sw=3.5):
    pts = star_points(32, 32, 30, 13, k=k, rot=-90)
    return draw(poly(pts), color, sw=sw) + draw(poly(star_points(32, 32, 16, 8, k=k, rot=-90)), core, stroke=False)


def effect_art():
    e = {}
    e["pow"] = svg(star_burst(PAL["gold"], "#FFFFFF"), 64, 64)
    e["spark"] = svg(draw(poly(star_points(16, 16, 15, 5, k=4, rot=-90)), "#FFF3B0", sw=2.5), 32, 32)
    e["slash"] = svg(draw(path("M6 56 Q30 10 60 4 Q40 20 14 58 Z"), "#FFFFFF", sw=3) +
                     draw(path("M14 52 Q34 18 54 8"), "none", sw=2, color=PAL["danger"]), 64, 64)
    e["muzzle"] = svg(draw(poly([(4, 32), (26, 20), (30, 6), (38, 22), (62, 32), (38, 42), (30, 58), (26, 44)]), PAL["gold"], sw=3) +
                      draw(ellipse(30, 32, 10, 7), "#FFFFFF", stroke=False), 64, 64)
    e["smoke"] = svg(draw(circle(16, 16, 13), "#E8E2D6", sw=2.5) + draw(circle(12, 12, 5), "#FFFFFF", stroke=False), 32, 32)
    e["dust"] = svg(draw(circle(16, 16, 13), "#E9D3B0", sw=2.5), 32, 32)
    e["plus"] = svg(draw(path("M12 2 H20 V12 H30 V20 H20 V30 H12 V20 H2 V12 H12 Z"), PAL["heal"], sw=2.5), 32, 32)
    e["star"] = svg(draw(poly(star_points(16, 16, 15, 7, k=5)), PAL["stun"], sw=2.6) + draw(circle(13, 13, 2.5), "#FFFFFF", stroke=False), 32, 32)
    e["drop"] = svg(draw(path("M16 2 Q28 18 26 24 Q22 31 16 31 Q10 31 6 24 Q4 18 16 2 Z"), PAL["bleed"], sw=2.5) +
                    draw(ellipse(12, 22, 2.5, 4), "#FF8A9A", stroke=False), 32, 32)
    e["arrow_up"] = svg(draw(path("M16 2 L29 16 H21 V30 H11 V16 H3 Z"), PAL["buff"], sw=2.5), 32, 32)
    e["aura"] = svg('<ellipse cx="64" cy="64" rx="60" ry="60" fill="%s" fill-opacity="0.25"/>' % PAL["buff"] +
                    '<ellipse cx="64" cy="64" rx="44" ry="44" fill="%s" fill-opacity="0.25"/>' % PAL["gold"], 128, 128)
    e["ring"] = svg('<ellipse cx="80" cy="24" rx="74" ry="19" fill="none" stroke="#FFFFFF" stroke-width="8"/>'
                    '<ellipse cx="80" cy="24" rx="74" ry="19" fill="#FFFFFF" fill-opacity="0.18"/>', 160, 48)
    e["select"] = svg('<ellipse cx="80" cy="24" rx="72" ry="18" fill="none" stroke="%s" stroke-width="9"/>' % INK +
                      '<ellipse cx="80" cy="24" rx="72" ry="18" fill="none" stroke="%s" stroke-width="5" stroke-dasharray="18 10"/>' % PAL["gold"], 160, 48)
    e["swirl"] = svg('<circle cx="64" cy="64" r="54" fill="#8E6BFF" fill-opacity="0.3"/>' +
                     stroke_path("M64 14 A50 50 0 0 1 114 64", sw=9, color="#B9A4FF") + stroke_path("M64 114 A50 50 0 0 1 14 64", sw=9, color="#B9A4FF") +
                     stroke_path("M64 34 A30 30 0 0 1 94 64", sw=6, color="#FFFFFF") + stroke_path("M64 94 A30 30 0 0 1 34 64", sw=6, color="#FFFFFF"), 128, 128)
    e["boom"] = svg(draw(poly(star_points(64, 64, 60, 34, k=11)), PAL["buff"], sw=5) +
                    draw(poly(star_points(64, 64, 40, 24, k=9, rot=-70)), PAL["gold"], stroke=False) +
                    draw(circle(64, 64, 18), "#FFF3B0", stroke=False), 128, 128)
    e["crosshair"] = svg(draw(circle(40, 40, 28), "none", sw=9) + draw(circle(40, 40, 28), "none", sw=4.5, color=PAL["danger"]) +
                         "".join(line(*seg, sw=8) + line(*seg, sw=3.5, color=PAL["danger"]) for seg in
                                 ((40, 2, 40, 22), (40, 58, 40, 78), (2, 40, 22, 40), (58, 40, 78, 40))) +
                         draw(circle(40, 40, 4), PAL["danger"], sw=2.5), 80, 80)
    for name, text in e.items():
        put("effects/%s.svg" % name, text)


# --- projectile pictures (drawn pointing right) -------------------------------------------------------

def projectile_art():
    p = {}
    p["arrow"] = svg(line(6, 12, 64, 12, sw=7) + line(6, 12, 64, 12, sw=3, color=PAL["wood"]) +
                     draw(poly([(60, 4), (78, 12), (60, 20), (64, 12)]), "#C9CED6", sw=3) +
                     draw(poly([(2, 4), (16, 12), (2, 20), (8, 12)]), PAL["danger"], sw=2.5), 80, 24)
    p["dagger"] = svg(draw(path("M26 10 L56 12 L70 16 L56 20 L26 22 Z"), "#D9DEE5", sw=3) +
                      line(30, 16, 58, 16, sw=1.6, color="#9AA2AD") +
                      draw(rect(20, 6, 6, 20, 3), "#8D949E", sw=2.5) + draw(rect(4, 11, 17, 10, 4), "#5B3A29", sw=2.5), 74, 32)
    p["carrot"] = svg(shaded(path("M10 8 Q22 2 30 10 L60 26 Q34 32 10 22 Q4 14 10 8 Z"), PAL["buff"], sw=3.2) +
                      stroke_path("M20 14 L26 16 M30 20 L36 21", sw=2.4) +
                      draw(path("M12 10 Q0 0 6 -6 Q10 2 14 6 Z", anchor=(6, -6)), PAL["grass"], sw=2.6), 64, 40, (-2, -10, 64, 40))
    p["cannonball"] = svg(shaded(circle(18, 18, 14), "#4A4E57", sw=3.4) + draw(circle(13, 13, 3.5), "#9AA2AD", stroke=False), 36, 36)
    p["dynamite"] = svg(shaded(rect(6, 10, 30, 16, 4), PAL["danger"], sw=3) + line(14, 10, 14, 26, sw=2) + line(28, 10, 28, 26, sw=2) +
                        stroke_path("M36 18 Q44 14 44 6", sw=2.6) + draw(poly(star_points(44, 6, 6, 2.5, k=5)), PAL["gold"], sw=1.6), 52, 32, (0, -2, 52, 32))
    p["staff_bolt"] = svg('<ellipse cx="22" cy="18" rx="20" ry="8" fill="%s" fill-opacity="0.35"/>' % PAL["heal"] +
                          draw(circle(32, 18, 11), PAL["heal"], sw=3) + draw(circle(32, 18, 5), "#E6FFEF", stroke=False), 46, 36)
    p["enemy_bolt"] = svg('<ellipse cx="20" cy="16" rx="18" ry="7" fill="#6A4FB0" fill-opacity="0.35"/>' +
                          shaded(poly(star_points(30, 16, 12, 6, k=6)), "#6A4FB0", sw=3) + draw(circle(30, 16, 4), "#D8CCFF", stroke=False), 44, 32)
    for name, text in p.items():
        put("projectiles/%s.svg" % name, text)


# --- effect templates ---------------------------------------------------------------------------------

def burst(name, sprite, count, life, speed, size, color, end=None, gravity=600, spread=360, order=20, destroy=True, rot=0):
    c = {"type": "ParticleBurst", "m_Sprite": sprite, "m_Count": count, "m_Lifetime": life,
         "m_SpeedMin": speed[0], "m_SpeedMax": speed[1], "m_Gravity": gravity, "m_StartSize": size[0], "m_EndSize": size[1],
         "m_StartColor": color, "m_EndColor": end or (color[:7] + "00"), "m_Spread": spread, "m_DestroyWhenDone": destroy,
         "m_SortingOrder": order}
    o = {"name": name, "components": [c]}
    if rot:
        o["rotation"] = rot
    return o


def sprite(name, pic, order=21, pos=(0, 0), scale=None, color=None):
    o = {"name": name, "position": [pos[0], pos[1], 0],
         "components": [{"type": "SpriteRenderer", "m_Sprite": pic, "m_SortingOrder": order}]}
    if scale:
        o["scale"] = [scale, scale]
    if color:
        o["components"][0]["m_Color"] = color
    return o


def anim(controller):
    return {"type": "Animator", "m_Controller": controller}


def pop_clip(part, dur, s0, s1, hold=0.0, spin=0):
    tr = {"scale": [[0, s0, s0, "out"], [dur * 0.35, s1, s1, "out"], [dur, s1 * 1.1, s1 * 1.1]],
          "color": [[0, "#FFFFFF"], [max(hold, dur * 0.4), "#FFFFFF", "in"], [dur, "#FFFFFF00"]]}
    if spin:
        tr["rotation"] = [[0, 0], [dur, spin]]
    return {"duration": dur, "tracks": {part: tr}}


def one_shot(clip):
    return {"default": "play", "states": [{"name": "play", "clip": "c"}], "clips": {"c": clip}}


def looping(clip):
    return {"default": "play", "states": [{"name": "play", "clip": "c", "loop": True}], "clips": {"c": clip}}


def orbit_track(phase, dur, rx=30, ry=9):
    keys = []
    for i in range(9):
        a = 2 * math.pi * (i / 8 + phase)
        keys.append([round(dur * i / 8, 3), round(rx * math.cos(a), 2), round(ry * math.sin(a), 2)])
    return keys


def effects():
    fx, ctrls = [], {}
    ctrls["pop"] = one_shot(pop_clip("pic", 0.35, 0.3, 1.25, spin=25))
    ctrls["slash"] = one_shot({"duration": 0.3, "tracks": {"pic": {
        "scale": [[0, 0.4, 1.2, "out"], [0.12, 1.3, 1.0], [0.3, 1.4, 0.6]],
        "color": [[0, "#FFFFFF"], [0.12, "#FFFFFF", "in"], [0.3, "#FFFFFF00"]]}}})
    ctrls["muzzle"] = one_shot(pop_clip("pic", 0.16, 0.6, 1.2))
    ctrls["boom"] = one_shot(pop_clip("pic", 0.5, 0.2, 1.6, hold=0.2, spin=30))
    ctrls["ring_out"] = one_shot({"duration": 0.6, "tracks": {"pic": {
        "scale": [[0, 0.3, 0.3, "out"], [0.6, 1.3, 1.3]], "color": [[0, "#FFFFFF"], [0.25, "#FFFFFF", "in"], [0.6, "#FFFFFF00"]]}}})
    ctrls["swirl"] = one_shot({"duration": 0.7, "tracks": {"pic": {
        "scale": [[0, 0.2, 1.2, "out"], [0.25, 1.1, 1.1], [0.7, 0.2, 1.6, "in"]], "rotation": [[0, 0], [0.7, 540]],
        "color": [[0, "#FFFFFF"], [0.45, "#FFFFFF", "in"], [0.7, "#FFFFFF00"]]}}})
    ctrls["select"] = looping({"duration": 1.0, "tracks": {"pic": {
        "scale": [[0, 1, 1, "inOut"], [0.5, 1.08, 1.08, "inOut"], [1, 1, 1]]}}})
    ctrls["mark"] = ctrls["select"]
    ctrls["stun"] = looping({"duration": 1.2, "tracks": {
        "s%d" % i: {"position": orbit_track(i / 3, 1.2), "rotation": [[0, 0], [1.2, 360]]} for i in range(3)}})
    ctrls["buff"] = looping({"duration": 1.0, "tracks": {
        "aura": {"scale": [[0, 0.9, 0.9, "inOut"], [0.5, 1.08, 1.08, "inOut"], [1, 0.9, 0.9]]},
        "a0": {"position": [[0, -26, -50], [1, -26, 10]], "color": [[0, "#FFFFFF00"], [0.2, "#FFFFFF"], [0.7, "#FFFFFF"], [1, "#FFFFFF00"]]},
        "a1": {"position": [[0, 28, -30], [1, 28, 30]], "color": [[0, "#FFFFFF00"], [0.3, "#FFFFFF"], [0.8, "#FFFFFF"], [1, "#FFFFFF00"]]}}})
    ctrls["bleed"] = looping({"duration": 0.9, "tracks": {
        "d0": {"position": [[0, -12, 0, "in"], [0.9, -14, -40]], "color": [[0, "#FFFFFF"], [0.6, "#FFFFFF"], [0.9, "#FFFFFF00"]],
               "scale": [[0, 0.6, 0.6], [0.3, 1, 1]]},
        "d1": {"position": [[0, 14, -22], [0.45, 15, -44, "in"], [0.46, 14, 0, "in"], [0.9, 14, -22]],
               "color": [[0, "#FFFFFF"], [0.4, "#FFFFFF00"], [0.46, "#FFFFFF00"], [0.6, "#FFFFFF"]]}}})
    ctrls["heal"] = one_shot({"duration": 1.2, "tracks": {"ring": {
        "scale": [[0, 0.4, 0.4, "out"], [0.5, 1.2, 1.2]], "color": [[0, "#FFFFFF"], [0.6, "#FFFFFF", "in"], [1.2, "#FFFFFF00"]]}}})
    for name, c in ctrls.items():
        write_json("animations/fx/%s.json" % name, c)

    def fx_obj(name, children, comps=None):
        fx.append({"name": name, "components": comps or [], "children": children})

    gold, white = PAL["gold"], "#FFFFFF"
    fx_obj("Fx_Hit", [sprite("pic", "effects/pow.svg", scale=1.1), burst("sparks", "effects/spark.svg", 10, 0.45, (180, 380), (22, 4), "#FFF3B0FF")],
           [anim("fx/pop")])
    fx_obj("Fx_BladeHit", [sprite("pic", "effects/slash.svg", scale=1.5), burst("sparks", "effects/spark.svg", 8, 0.4, (160, 340), (18, 4), "#FFFFFFFF"),
                           burst("drops", "effects/drop.svg", 5, 0.5, (120, 240), (14, 6), "#FFFFFFFF", gravity=900, spread=120)],
           [anim("fx/slash")])
    fx_obj("Fx_Muzzle", [sprite("pic", "effects/muzzle.svg", scale=0.9), burst("smoke", "effects/smoke.svg", 5, 0.6, (40, 110), (14, 30), "#FFFFFFCC", gravity=-120, spread=80, order=19)],
           [anim("fx/muzzle")])
    fx_obj("Fx_ProjectileHit", [sprite("pic", "effects/pow.svg", scale=0.8), burst("sparks", "effects/spark.svg", 8, 0.35, (150, 300), (18, 3), "#FFE08AFF")],
           [anim("fx/pop")])
    fx_obj("Fx_CarrotHit", [sprite("pic", "effects/pow.svg", scale=0.7), burst("bits", None, 12, 0.5, (150, 320), (12, 4), PAL["buff"] + "FF", gravity=900)],
           [anim("fx/pop")])
    fx_obj("Fx_Death", [burst("puff", "effects/smoke.svg", 14, 0.9, (60, 200), (40, 70), "#FFFFFFEE", gravity=-80, order=22),
                        burst("stars", "effects/star.svg", 6, 0.9, (120, 260), (26, 8), "#FFFFFFFF", gravity=300, order=23)])
    fx_obj("Fx_Heal", [sprite("ring", "effects/ring.svg", order=2, color=PAL["heal"]),
                       burst("plus", "effects/plus.svg", 10, 1.3, (60, 140), (26, 10), "#FFFFFFFF", gravity=-160, spread=70, order=24)],
           [anim("fx/heal")])
    fx_obj("Fx_Select", [sprite("pic", "effects/select.svg", order=1)], [anim("fx/select")])
    fx_obj("Fx_Mark", [sprite("pic", "effects/ring.svg", order=1)], [anim("fx/mark")])
    fx_obj("Fx_Stun", [sprite("s%d" % i, "effects/star.svg", order=30) for i in range(3)], [anim("fx/stun")])
    fx_obj("Fx_Buff", [sprite("aura", "effects/aura.svg", order=-1, pos=(0, -60), scale=1.1),
                       sprite("a0", "effects/arrow_up.svg", order=30), sprite("a1", "effects/arrow_up.svg", order=30)], [anim("fx/buff")])
    fx_obj("Fx_Bleed", [sprite("d0", "effects/drop.svg", order=30), sprite("d1", "effects/drop.svg", order=30)], [anim("fx/bleed")])
    fx_obj("Fx_Teleport", [sprite("pic", "effects/swirl.svg", scale=1.1),
                           burst("sparks", "effects/spark.svg", 14, 0.7, (100, 260), (20, 4), "#D8CCFFFF", gravity=-100)],
           [anim("fx/swirl")])
    fx_obj("Fx_Explosion", [sprite("pic", "effects/boom.svg", scale=1.3),
                            burst("smoke", "effects/smoke.svg", 12, 1.0, (80, 220), (40, 80), "#E8E2D6EE", gravity=-60, order=19),
                            burst("debris", None, 14, 0.7, (250, 500), (12, 4), "#5B3A29FF", gravity=1200, order=22)],
           [anim("fx/boom")])
    fx_obj("Fx_CrossHair", [sprite("pic", "effects/crosshair.svg", order=40)], [anim("fx/select")])
    fx.append({"name": "Shadow", "components": [{"type": "Shadow"},
                                                {"type": "SpriteRenderer", "m_Sprite": "fighters/shadow.svg", "m_SortingOrder": 0}]})
    write_json("templates/effects/visuals.json", {"templates": fx})
    old = os.path.join(ASSETS, "templates", "effects", "placeholders.json")
    if os.path.exists(old):
        os.remove(old)
    return [f["name"] for f in fx]


def curve(*pts):
    return {"m_Keys": [{"m_Time": t, "m_Value": v, "m_InTangent": d, "m_OutTangent": d} for t, v, d in pts]}


def projectiles():
    pj = []

    def proj(name, comp, pic, scale=1.0, child=True):
        o = {"name": name, "tag": "Projectile", "components": [comp]}
        spr = {"name": "sprite", "components": [{"type": "SpriteRenderer", "m_Sprite": pic, "m_SortingOrder": 30}]}
        if scale != 1:
            spr["scale"] = [scale, scale]
        o["children"] = [spr]
        pj.append(o)

    arc = curve((0, 0, 320), (0.5, 80, 0), (1, 0, -320))
    lob = curve((0, 0, 560), (0.5, 140, 0), (1, 0, -560))
    proj("Proj_Arrow", {"type": "Arrow", "m_Curve": arc, "m_HitParticle": "Fx_BladeHit"}, "projectiles/arrow.svg")
    proj("Proj_Carrot", {"type": "Carrot", "m_HitParticle": "Fx_CarrotHit"}, "projectiles/carrot.svg")
    proj("Proj_Dagger", {"type": "Dagger", "m_HitParticle": "Fx_BladeHit"}, "projectiles/dagger.svg")
    proj("Proj_Dynamite", {"type": "Dynamite", "m_Curve": lob, "m_Explosion": "Fx_Explosion", "m_Sprite": "sprite"}, "projectiles/dynamite.svg")
    proj("Proj_Shield", {"type": "Shield", "m_HitParticle": "Fx_Hit", "m_Sprite": "sprite"}, "icons/weapons/held/sheep_0.svg", 0.55)
    proj("Proj_Axe", {"type": "Axe", "Speed": 900, "m_Axe": "sprite",
                      "m_Axes": ["icons/weapons/held/cat_0.svg", "icons/weapons/held/cat_1.svg"]}, "icons/weapons/held/cat_0.svg", 0.5)
    proj("Proj_Cannon", {"type": "Cannon", "Speed": 1000}, "projectiles/cannonball.svg")
    proj("Proj_StaffBolt", {"type": "Projectile", "Speed": 700}, "projectiles/staff_bolt.svg")
    proj("Proj_Enemy", {"type": "EnemyProjectile", "Speed": 800}, "projectiles/enemy_bolt.svg")
    write_json("templates/projectiles/projectiles.json", {"templates": pj})
    return [p["name"] for p in pj]


# --- stages ---------------------------------------------------------------------------------------------
# 1600 x 900 units, shown centred on the camera: picture y = 450 - world y. The fighters stand on
# world y -330 .. -20 (picture 470 .. 780); the horizon sits just above at picture ~430.

W, HGT = 1600, 900
THEMES = [
    # name, sky top, sky low, far hills, ground, ground dark, path
    ("farm", "#7EC8F2", "#CFEFFF", "#8FD16A", "#7CC242", "#5A9E2F", "#D9B277"),
    ("wheat", "#FF9E5E", "#FFE0A3", "#E0A84A", "#E8C45A", "#C99A35", "#D08A4B"),
    ("river", "#8FD3F5", "#E2F6FF", "#7FC79B", "#86C85A", "#5E9E3F", "#C9A66E"),
    ("desert", "#F6C97A", "#FFF0C9", "#E8B878", "#EFCB8A", "#D7A560", "#E2B77C"),
    ("snow", "#8DB8E0", "#E6F1FB", "#B8C6D8", "#F2F6FA", "#CFDCE8", "#D7E2EC"),
]


def sky(top, low):
    return ('<defs><linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="{0}"/>'
            '<stop offset="100%" stop-color="{1}"/></linearGradient></defs><rect width="1600" height="900" fill="url(#sky)"/>').format(top, low)


def cloud(x, y, s, color="#FFFFFF"):
    parts = [(0, 0, 34), (36, -14, 40), (76, 0, 32), (38, 10, 36)]
    body = "".join(draw(circle(x + dx * s, y + dy * s, r * s), INK, stroke=False) for dx, dy, r in parts)
    body += "".join(draw(circle(x + dx * s, y + dy * s, (r - 5) * s), color, stroke=False) for dx, dy, r in parts)
    return body


def hills(color, y, amp, seed, dark=None):
    rnd = random.Random(seed)
    pts = ["M0 %d" % (y + 40)]
    x = 0
    while x < W:
        nx = x + rnd.randint(180, 320)
        pts.append("Q%d %d %d %d" % ((x + nx) // 2, y - rnd.randint(amp // 2, amp), nx, y + rnd.randint(-10, 20)))
        x = nx
    pts.append("L1600 900 L0 900 Z")
    return draw(path(" ".join(pts)), color, sw=5)


def ground(col, dark, path_c):
    # the field: a flat band with a soft rim, a trodden path across the middle where squads meet
    g = draw(path("M0 440 Q400 420 800 432 Q1200 444 1600 426 L1600 900 L0 900 Z"), col, sw=5)
    g += draw(path("M0 600 Q400 560 800 590 Q1200 620 1600 580 L1600 900 L0 900 Z"), dark, stroke=False, opacity=0.35)
    g += draw(ellipse(800, 650, 330, 120), path_c, stroke=False, opacity=0.45)  # a trodden clearing between the squads
    g += draw(ellipse(800, 650, 240, 80), path_c, stroke=False, opacity=0.35)
    rnd = random.Random(4)
    for _ in range(40):  # tufts
        x, y = rnd.randint(20, 1580), rnd.randint(470, 880)
        g += stroke_path("M%d %d l-6 -12 M%d %d l0 -15 M%d %d l6 -12" % (x, y, x, y, x, y), sw=3.2, color=shade(dark, 0.85))
    return g


def barn(x, y, s=1.0):
    b = shaded(path("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (n(x), n(y), n(x), n(y - 120 * s), n(x + 90 * s), n(y - 190 * s),
                                                            n(x + 180 * s), n(y - 120 * s), n(x + 180 * s), n(y))), "#C8402F")
    b += draw(path("M%s %s L%s %s L%s %s" % (n(x - 12 * s), n(y - 112 * s), n(x + 90 * s), n(y - 200 * s), n(x + 192 * s), n(y - 112 * s))), "none", sw=16)
    b += draw(path("M%s %s L%s %s L%s %s" % (n(x - 12 * s), n(y - 112 * s), n(x + 90 * s), n(y - 200 * s), n(x + 192 * s), n(y - 112 * s))), "none", sw=8, color=PAL["cream"])
    b += shaded(rect(x + 55 * s, y - 80 * s, 70 * s, 80 * s, 4), "#8A2A2A")
    b += line(x + 55 * s, y - 80 * s, x + 125 * s, y, sw=5, color=PAL["cream"]) + line(x + 125 * s, y - 80 * s, x + 55 * s, y, sw=5, color=PAL["cream"])
    b += shaded(rect(x + 72 * s, y - 150 * s, 36 * s, 30 * s, 3), PAL["cream"])
    return b


def fence(y, x0=0, x1=1600, color=PAL["wood"]):
    f = draw(rect(x0, y - 34, x1 - x0, 10, 4), color, sw=4) + draw(rect(x0, y - 16, x1 - x0, 10, 4), color, sw=4)
    for x in range(x0 + 20, x1, 90):
        f += shaded(path("M%d %d L%d %d L%d %d L%d %d L%d %d Z" % (x, y + 6, x, y - 44, x + 9, y - 54, x + 18, y - 44, x + 18, y + 6)), color, sw=4)
    return f


def hay(x, y, s=1.0):
    return (shaded(ellipse(x, y - 34 * s, 58 * s, 40 * s), PAL["gold"]) +
            stroke_path("M%s %s Q%s %s %s %s" % (n(x - 40 * s), n(y - 40 * s), n(x), n(y - 60 * s), n(x + 40 * s), n(y - 44 * s)), sw=3, color="#C99A35") +
            stroke_path("M%s %s Q%s %s %s %s" % (n(x - 44 * s), n(y - 20 * s), n(x), n(y - 34 * s), n(x + 46 * s), n(y - 22 * s)), sw=3, color="#C99A35"))


def tree(x, y, s=1.0, leaf=PAL["grass"]):
    t = shaded(rect(x - 12 * s, y - 90 * s, 24 * s, 90 * s, 6), PAL["wood"])
    for dx, dy, r in ((0, -150, 60), (-44, -110, 44), (46, -112, 46)):
        t += shaded(circle(x + dx * s, y + dy * s, r * s), leaf)
    return t


def pine(x, y, s=1.0, snow=True):
    t = shaded(rect(x - 9 * s, y - 40 * s, 18 * s, 40 * s, 4), PAL["wood"])
    for k in range(3):
        w, top = (70 - k * 14) * s, y - (40 + k * 50) * s
        t += shaded(poly([(x - w, top), (x, top - 80 * s), (x + w, top)]), "#3E7A4A")
        if snow:
            t += draw(poly([(x - w * 0.45, top - 44 * s), (x, top - 80 * s), (x + w * 0.45, top - 44 * s)]), "#FFFFFF", stroke=False)
    return t


def palm(x, y, s=1.0):
    t = stroke_path("M%s %s Q%s %s %s %s" % (n(x), n(y), n(x - 20 * s), n(y - 120 * s), n(x + 10 * s), n(y - 230 * s)), sw=26 * s, color=INK)
    t += stroke_path("M%s %s Q%s %s %s %s" % (n(x), n(y), n(x - 20 * s), n(y - 120 * s), n(x + 10 * s), n(y - 230 * s)), sw=16 * s, color=PAL["wood"])
    cx, cy = x + 10 * s, y - 230 * s
    for a in (-160, -120, -60, -20, 20, 200):
        r = math.radians(a)
        ex, ey = cx + math.cos(r) * 110 * s, cy + math.sin(r) * 60 * s + 30 * s
        t += draw(path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (n(cx), n(cy), n((cx + ex) / 2), n(min(cy, ey) - 40 * s), n(ex), n(ey),
                                                              n((cx + ex) / 2), n(min(cy, ey) - 5 * s), n(cx), n(cy))), "#4E9A3A", sw=4)
    return t


def scarecrow(x, y):
    s = line(x, y, x, y - 170, sw=16) + line(x, y, x, y - 170, sw=8, color=PAL["wood"])
    s += line(x - 70, y - 130, x + 70, y - 130, sw=14) + line(x - 70, y - 130, x + 70, y - 130, sw=7, color=PAL["wood"])
    s += shaded(path("M%d %d L%d %d L%d %d L%d %d Z" % (x - 36, y - 140, x + 36, y - 140, x + 28, y - 70, x - 28, y - 70)), "#3F6FB8")
    s += shaded(circle(x, y - 170, 26), "#F2D59A")
    s += shaded(path("M%d %d L%d %d L%d %d Z" % (x - 44, y - 186, x + 44, y - 186, x, y - 226)), PAL["wood"])
    return s


def mill(x, y):
    m = shaded(rect(x, y - 180, 150, 180, 6), "#B0753C") + shaded(path("M%d %d L%d %d L%d %d Z" % (x - 14, y - 176, x + 75, y - 250, x + 164, y - 176)), "#8A3A30")
    m += shaded(rect(x + 52, y - 90, 46, 90, 20), "#6A4426")
    wx, wy = x - 20, y - 90
    m += draw(circle(wx, wy, 86), "none", sw=16) + draw(circle(wx, wy, 86), "none", sw=8, color=PAL["wood"])
    for a in range(0, 180, 30):
        r = math.radians(a)
        m += line(wx - math.cos(r) * 86, wy - math.sin(r) * 86, wx + math.cos(r) * 86, wy + math.sin(r) * 86, sw=8) + \
            line(wx - math.cos(r) * 86, wy - math.sin(r) * 86, wx + math.cos(r) * 86, wy + math.sin(r) * 86, sw=4, color=PAL["wood"])
    m += shaded(circle(wx, wy, 16), "#8D949E")
    return m


def arch(x, y):
    a = shaded(path("M%d %d L%d %d L%d %d Q%d %d %d %d L%d %d L%d %d L%d %d Q%d %d %d %d L%d %d Z" % (
        x, y, x, y - 220, x + 70, y - 220, x + 130, y - 330, x + 190, y - 220, x + 260, y - 220, x + 260, y, x + 190, y,
        x + 130, y - 170, x + 70, y, x + 70, y)), "#D9A86A")
    a += shaded(rect(x - 20, y - 250, 300, 34, 6), "#C48E52")
    for k in range(5):
        a += draw(rect(x - 10 + k * 60, y - 280, 40, 32, 4), "#C48E52", sw=4)
    return a


def hut(x, y):
    h = shaded(rect(x, y - 110, 170, 110, 4), PAL["wood"]) + shaded(path("M%d %d L%d %d L%d %d Z" % (x - 20, y - 104, x + 85, y - 190, x + 190, y - 104)), "#6A4426")
    h += draw(path("M%d %d L%d %d L%d %d L%d %d Q%d %d %d %d Z" % (x - 20, y - 104, x + 85, y - 190, x + 190, y - 104, x + 150, y - 112,
                                                               x + 85, y - 150, x - 20, y - 104)), "#FFFFFF", sw=4)
    h += shaded(rect(x + 62, y - 70, 46, 70, 4), "#5B3A29") + shaded(rect(x + 16, y - 84, 34, 30, 3), PAL["gold"])
    return h


def peaks():
    p = draw(path("M0 430 L200 180 L330 330 L520 110 L700 330 L860 200 L1040 380 L1240 140 L1420 330 L1600 220 L1600 470 L0 470 Z"), "#9AA7B8", sw=5)
    for x, y in ((200, 180), (520, 110), (860, 200), (1240, 140), (1600, 220)):
        p += draw(path("M%d %d L%d %d L%d %d L%d %d L%d %d Z" % (x - 50, y + 60, x, y, x + 50, y + 60, x + 20, y + 50, x - 10, y + 66)), "#FFFFFF", sw=4)
    return p


def dunes():
    return (draw(path("M0 400 Q300 300 600 390 Q900 300 1200 380 Q1450 320 1600 370 L1600 470 L0 470 Z"), "#E8B878", sw=5) +
            draw(path("M0 440 Q250 380 520 430 Q820 370 1100 430 Q1380 390 1600 420 L1600 480 L0 480 Z"), "#F0C98C", sw=5))


def river():
    return (draw(path("M0 410 Q400 400 800 420 Q1200 440 1600 405 L1600 455 Q1200 470 800 458 Q400 446 0 452 Z"), PAL["water"], sw=5) +
            stroke_path("M120 425 q30 -8 60 0 M620 438 q30 -8 60 0 M1200 440 q30 -8 60 0", sw=4, color="#BFE8FA"))


def reeds(x, y):
    r = ""
    for k, dx in enumerate((-14, 0, 14)):
        r += line(x + dx, y, x + dx * 1.6, y - 80 - k * 8, sw=9) + line(x + dx, y, x + dx * 1.6, y - 80 - k * 8, sw=4, color="#5E9E3F")
        r += shaded(ellipse(x + dx * 1.6, y - 84 - k * 8, 6, 14), "#8A5530", sw=3)
    return r


def snowflakes(seed):
    rnd = random.Random(seed)
    return "".join(draw(circle(rnd.randint(0, 1600), rnd.randint(0, 430), rnd.randint(3, 6)), "#FFFFFF", stroke=False, opacity=0.8) for _ in range(60))


def stage(i):
    name, top, low, far, gcol, gdark, pathc = THEMES[i]
    b = sky(top, low)
    if name == "wheat":
        b += draw(circle(1220, 250, 90), "#FFD36E", stroke=False) + draw(circle(1220, 250, 70), "#FFF0B8", stroke=False)
    elif name == "desert":
        b += draw(circle(300, 190, 70), "#FFF6D8", stroke=False)
    else:
        b += draw(circle(1340, 170, 56), "#FFF3B0", stroke=False)
    b += cloud(260, 160, 1.1) + cloud(980, 120, 0.8) + cloud(1400, 260, 0.7)
    if name == "farm":
        b += hills(far, 400, 90, 1) + barn(1180, 440, 1.0) + tree(260, 440, 0.9) + fence(452, 0, 700)
    elif name == "wheat":
        b += hills(far, 410, 60, 2)
        for x in range(0, 1600, 26):  # wheat line at the horizon
            b += line(x, 440, x + 4, 396, sw=7, color="#C99A35") + draw(ellipse(x + 4, 396, 5, 12), PAL["gold"], sw=2.5)
        b += hay(300, 448, 1.1) + hay(1360, 446, 0.9) + scarecrow(1080, 450)
    elif name == "river":
        b += hills(far, 380, 80, 3) + river() + mill(1240, 400) + tree(200, 420, 0.8, "#5E9E3F")
    elif name == "desert":
        b += dunes() + arch(1120, 450) + palm(240, 450, 1.0) + palm(380, 456, 0.75)
    elif name == "snow":
        b += peaks() + hills(far, 420, 50, 5) + hut(1180, 446) + pine(180, 450, 0.9) + pine(320, 452, 0.7) + snowflakes(7)
    b += ground(gcol, gdark, pathc)
    put("stages/stage_%d_back.svg" % i, svg(b, W, HGT))
    # foreground strip: grass tufts, flowers, stones along the bottom edge, in front of the fighters
    f = ""
    rnd = random.Random(10 + i)
    fg = {"farm": ("#5A9E2F", PAL["danger"]), "wheat": ("#C99A35", PAL["gold"]), "river": ("#4E8A33", "#FFFFFF"),
          "desert": ("#C48E52", "#8A6236"), "snow": ("#FFFFFF", "#A7C7E7")}[name]
    for x in range(-20, 1640, 70):
        h = rnd.randint(40, 90)
        if name == "desert":
            f += shaded(ellipse(x, 200, 40, h * 0.4), fg[0])
        elif name == "snow":
            f += draw(ellipse(x, 200, 50, h * 0.5), "#FFFFFF", sw=4)
        else:
            f += draw(path("M%d 200 Q%d %d %d %d Q%d %d %d 200 Z" % (x - 22, x - 18, 200 - h, x - 6, 200 - h * 0.9, x + 4, 200 - h * 0.3, x + 22)), fg[0], sw=4)
    for _ in range(10):
        x = rnd.randint(30, 1570)
        if name in ("farm", "river"):
            f += draw(circle(x, 160 + rnd.randint(0, 20), 9), fg[1], sw=3) + draw(circle(x, 160 + rnd.randint(0, 2), 3.5), PAL["gold"], stroke=False)
        elif name == "river" or name == "wheat":
            f += reeds(x, 200) if name == "river" else line(x, 200, x + 6, 130, sw=7, color="#8A6236") + draw(ellipse(x + 6, 128, 6, 16), PAL["gold"], sw=2.5)
        else:
            f += shaded(ellipse(x, 190, 22, 14), PAL["stone"] if name == "desert" else "#CFDCE8")
    put("stages/stage_%d_front.svg" % i, svg(f, W, 200))


def main():
    effect_art()
    projectile_art()
    names = effects()
    pnames = projectiles()
    for i in range(len(THEMES)):
        stage(i)
    print("effects:", ", ".join(names))
    print("projectiles:", ", ".join(pnames))


if __name__ == "__main__":
    main()
