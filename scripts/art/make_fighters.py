#!/usr/bin/env python3
"""Builds the battle fighters: part pictures, rig templates and animator controllers.

    python3 scripts/art/make_fighters.py

Writes
  assets/art/fighters/<animal>/<look>/<part>.svg (+ <part>_flash.svg, the white hit flash)
  assets/templates/fighters/rigs.json      Fighter_<Animal>_<k>, Body_<Animal>_<k>, Enemy_*
  assets/animations/fighters/<animal>.json     one controller per class (all its skins)
  assets/animations/fighters/enemy_<animal>.json (+ _strong: veterans and bosses hit harder)

Rig (see assets/templates/fighters/README.md): root (the Pawn) > body_base (CharacterBody +
Animator, x-scale = facing) > leg_back, leg_front, body > tail, arm_back, head, arm_front > weapon.
Only the Python standard library; the heads come from the portraits (animals.py).
"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fighter_rig as R  # noqa: E402
import fighter_anims as FA  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
ART = os.path.join(ASSETS, "art")

ROSTER = ["bull", "goat", "rabbit", "cat", "duck", "camel", "sheep", "donkey", "rooster", "dog"]
CLASS = dict(zip(ROSTER, "ABCDEFGHIJ"))
# enemy health and second attack (assets/catalogue/README.md, "Enemy fighter templates")
ENEMIES = {
    "bull": {"Rookie": (70, False), "": (120, False), "Veteran": (180, False), "Boss": (240, False)},
    "goat": {"Rookie": (55, False), "": (95, True), "Veteran": (140, True), "Boss": (190, True)},
    "rabbit": {"Rookie": (50, False), "": (85, True), "Veteran": (130, True)},
    "cat": {"Rookie": (55, False), "": (90, True), "Veteran": (135, True)},
    "duck": {"Rookie": (50, False), "": (85, True), "Veteran": (130, True), "Boss": (170, True)},
    "camel": {"Rookie": (70, False), "": (115, True), "Veteran": (170, True), "Boss": (230, True)},
    "sheep": {"Rookie": (75, False), "": (125, False), "Veteran": (190, False)},
    "donkey": {"Rookie": (60, False), "": (100, True), "Veteran": (150, True)},
    "rooster": {"Rookie": (50, False), "": (85, True), "Veteran": (130, True), "Boss": (170, True)},
    "dog": {"Rookie": (55, False), "": (95, True), "Veteran": (140, True)},
}

# per class: projectile templates and launch points
EXTRAS = {
    "goat": {"m_DynamitePrefab": "Proj_Dynamite", "m_ThrowPoint": "throw_point"},
    "rabbit": {"m_CarrotPrefab": "Proj_Carrot", "m_LoosePoint": "loose_point"},
    "cat": {"m_AxePrefab": "Proj_Axe", "m_LoosePoint": ["loose_point", "loose_point_2"], "m_TeleportParticle": "Fx_Teleport"},
    "duck": {"m_ArrowPrefab": "Proj_Arrow", "m_LoosePoint": "loose_point"},
    "camel": {"m_CannonPrefab": "Proj_Cannon", "m_ShootPoint": "shoot_point"},
    "sheep": {"m_ShieldPrefab": "Proj_Shield", "m_Shield": "weapon", "m_ThrowPoint": "throw_point"},
    "donkey": {"m_ProjectilePrefab": "Proj_StaffBolt", "m_ShootPoint": "shoot_point"},
    "rooster": {"m_DaggerPrefab": "Proj_Dagger", "m_LoosePoint": "loose_point"},
    "dog": {"m_CrossHair": "Fx_CrossHair"},
    "bull": {},
}
GUNS = {"goat", "camel", "dog"}  # the muzzle point sits on the weapon's barrel

ORDER = {"shadow": 0, "tail": 1, "leg_back": 2, "weapon_2": 3, "arm_back": 4, "leg_front": 5, "body": 6, "head": 8,
         "weapon": 9, "arm_front": 10}

_written = {}


def cap(a):
    return a[0].upper() + a[1:]


def put(rel, text):
    """Writes an art file once; identical pictures of one animal share the first file."""
    animal = rel.split("/")[1]
    key = (animal, hashlib.sha1(text.encode()).hexdigest(), rel.rsplit("_flash", 1)[-1] == rel)
    if key in _written:
        return _written[key]
    p = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write(text)
    _written[key] = rel
    return rel


def part_file(animal, lookname, name, pic):
    text, box = pic.svg()
    rel = put("fighters/%s/%s/%s.svg" % (animal, lookname, name), text)
    flash_rel = rel[:-4] + "_flash.svg"
    p = os.path.join(ART, flash_rel)
    if not os.path.exists(p) or open(p, encoding="utf-8").read() != R.flash_of(text):
        with open(p, "w", encoding="utf-8") as f:
            f.write(R.flash_of(text))
    return rel, box


def pivot(box, joint):
    x0, y0, w, h = box
    return [round((joint[0] - x0) / w, 4), round((y0 + h - joint[1]) / h, 4)]


def local(child, parent):
    return [round(child[0] - parent[0], 2), round(parent[1] - child[1], 2), 0]


def sprite_obj(name, rel, box, joint, parent_joint, order, rotation=0, extra=None):
    o = {"name": name, "position": local(joint, parent_joint),
         "components": [{"type": "SpriteRenderer", "m_Sprite": rel, "m_Pivot": pivot(box, joint), "m_SortingOrder": order}]}
    if rotation:
        o["rotation"] = round(rotation, 2)
    if extra:
        o["components"][0].update(extra)
    return o


def point(name, at, parent_joint):
    return {"name": name, "position": local(at, parent_joint)}


def build_rig(animal, look_kind, lookname):
    """The body_base hierarchy of one look, and facts the templates and clips need."""
    col, head_c, extra = R.look(animal, look_kind)
    an = R.ANAT[animal]
    origin = (0, 0)
    leg_b, hip_b = R.leg_pic(animal, col, False)
    leg_f, hip_f = R.leg_pic(animal, col, True)
    torso, pelvis = R.torso_pic(animal, col, extra)
    if animal == "camel":  # the long neck belongs to the torso picture
        nx, ny = an["neck"]
        top = pelvis[1] - an["torso"][1]
        torso.shape(R.capsule(nx - 2, top + 14, nx, ny + 6, 22), col["fur"])
        torso.shape(R.ellipse(nx + 6, top + 26, 7, 14), col["belly"], mode="none")
    tail, tail_j = R.tail_pic(animal, col)
    head, neck = R.head_pic(animal, head_c, extra)
    arm_b, sh_b, hand_b = R.arm_pic(animal, col, False, extra)
    arm_f, sh_f, hand_f = R.arm_pic(animal, col, True, extra)

    files = {}
    for name, pic in (("leg_back", leg_b), ("leg_front", leg_f), ("body", torso), ("tail", tail), ("head", head),
                      ("arm_back", arm_b), ("arm_front", arm_f)):
        files[name] = part_file(animal, lookname, name, pic)

    wp = R.WEAPON[animal]
    weapon_rel = "icons/weapons/held/%s_0.svg" % animal
    if look_kind in (0, 1, 2):
        weapon_rel = "icons/weapons/held/%s_0.svg" % animal
    grip_pivot = [round(wp["grip"][0] / 128, 4), round(1 - wp["grip"][1] / 128, 4)]
    w_rot = wp["want"] - wp["axis"] - R.ARM_REST["front"]

    def weapon_obj(name, hand, arm_rest, parent_joint, order):
        o = {"name": name, "position": local(hand, parent_joint), "rotation": round(wp["want"] - wp["axis"] - arm_rest, 2),
             "scale": [wp["s"], wp["s"]],
             "components": [{"type": "SpriteRenderer", "m_Sprite": weapon_rel, "m_Pivot": grip_pivot, "m_SortingOrder": order,
                             "m_FlipX": wp["flip"]}]}
        return o

    # points on the weapon (muzzle, release), in the weapon's own frame: along its axis
    import math
    reach = 128 * wp["s"] * 0.55

    def along(hand, arm_rest, dist):
        a = math.radians(wp["want"] - arm_rest)  # weapon direction inside the arm's frame
        return [round(math.cos(a) * dist, 2), round(math.sin(a) * dist, 2), 0]

    weapon = weapon_obj("weapon", hand_f, R.ARM_REST["front"], sh_f, ORDER["weapon"] if animal != "sheep" else 11)
    front_points = []
    if animal in GUNS:
        wchild = [{"name": "muzzle", "position": [round(reach / wp["s"] * (1 if not wp["flip"] else -1) * 0, 2), 0, 0]}]
    arm_front = sprite_obj("arm_front", files["arm_front"][0], files["arm_front"][1], sh_f, neck, ORDER["arm_front"],
                           rotation=R.ARM_REST["front"])
    # launch points hang on the front hand: they follow the throw
    hand_local = local(hand_f, sh_f)
    muzzle = along(hand_f, R.ARM_REST["front"], reach)
    tip = [round(hand_local[0] + muzzle[0], 2), round(hand_local[1] + muzzle[1], 2), 0]
    names = {"loose_point", "throw_point", "shoot_point", "hit_point"}
    arm_front["children"] = [weapon] + [{"name": nm, "position": tip if (animal in GUNS or animal in ("duck", "donkey")) else hand_local}
                                        for nm in sorted(names)]
    arm_back = sprite_obj("arm_back", files["arm_back"][0], files["arm_back"][1], sh_b, neck, ORDER["arm_back"],
                          rotation=R.ARM_REST["back"])
    back_hand = local(hand_b, sh_b)
    arm_back["children"] = [{"name": "loose_point_2", "position": back_hand}]
    if animal == "goat":  # the second pistol
        w2 = weapon_obj("weapon_2", hand_b, R.ARM_REST["back"], sh_b, ORDER["weapon_2"])
        arm_back["children"].append(w2)
        arm_back["children"].append({"name": "hit_point_2", "position": along(hand_b, R.ARM_REST["back"], reach)})
    # the head carries the torso-relative joints of the arms, so arms and head are torso children
    body_children = []
    tail_o = sprite_obj("tail", files["tail"][0], files["tail"][1], tail_j, pelvis, ORDER["tail"])
    head_o = sprite_obj("head", files["head"][0], files["head"][1], neck, pelvis, ORDER["head"])
    arm_front["position"] = local(sh_f, pelvis)
    arm_back["position"] = local(sh_b, pelvis)
    body_children = [tail_o, arm_back, head_o, arm_front]
    body_o = sprite_obj("body", files["body"][0], files["body"][1], pelvis, origin, ORDER["body"])
    body_o["children"] = body_children
    legs = [sprite_obj("leg_back", files["leg_back"][0], files["leg_back"][1], hip_b, origin, ORDER["leg_back"]),
            sprite_obj("leg_front", files["leg_front"][0], files["leg_front"][1], hip_f, origin, ORDER["leg_front"])]
    head_top = neck[1] - 92 * an["hs"]
    chest = (0, pelvis[1] - an["torso"][1] * 0.5)
    points = [point("head_point", (0, head_top), origin), point("projectile_hit_point", chest, origin)]
    parts = legs + [body_o] + points
    rig = {"paths": {"body", "body/head", "body/arm_front", "body/arm_back", "body/arm_front/weapon", "body/tail",
                     "leg_front", "leg_back"} | ({"body/arm_back/weapon_2"} if animal == "goat" else set()),
           "flash": ["body", "body/head", "body/arm_front", "body/arm_back", "body/tail", "leg_front", "leg_back"],
           "fade": ["body", "body/head", "body/arm_front", "body/arm_back", "body/tail", "leg_front", "leg_back",
                    "body/arm_front/weapon"] + (["body/arm_back/weapon_2"] if animal == "goat" else []),
           "hip": -pelvis[1]}
    return parts, rig, extra


def weapon_names(animal):
    return ["weapon", "weapon_2"] if animal == "goat" else ["weapon"]


def body_base(animal, parts, controller, battle=True):
    comps = [{"type": "Animator", "m_Controller": controller}]
    if battle:
        comps.insert(0, {"type": "CharacterBody", "m_MainWeaponSprites": weapon_names(animal)})
    return {"name": "body_base", "components": comps, "children": parts}


def shadow():
    return {"name": "shadow", "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "m_Sprite": "fighters/shadow.svg", "m_SortingOrder": ORDER["shadow"],
                            "m_Color": "#FFFFFF"}]}


def pawn_fields(animal):
    f = {"m_BodyBase": "body_base", "m_Head": "head_point",
         "m_HitPoint": "hit_point", "m_ProjectileHitPoint": "projectile_hit_point",
         "m_MarkPrefab": "Fx_Mark", "m_HitParticle": "Fx_ProjectileHit", "m_GunParticle": "Fx_Muzzle",
         "m_DeathParticle": "Fx_Death"}
    return f


def fighter_template(animal, k, parts, scale):
    comp = {"type": "Character" + CLASS[animal]}
    comp.update(pawn_fields(animal))
    comp["m_WeaponSprites"] = weapon_names(animal)
    comp.update(EXTRAS[animal])
    return {"name": "Fighter_%s_%d" % (cap(animal), k), "tag": "Pawn", "scale": [scale, scale],
            "components": [comp, {"type": "CharacterHealth"},
                           {"type": "CircleCollider2D", "m_Radius": 60, "m_Offset": [0, 70]}],
            "children": [shadow(), body_base(animal, parts, "fighters/" + animal)]}


def enemy_template(animal, variant, parts, scale, strong):
    health, second = ENEMIES[animal][variant]
    comp = {"type": "EnemyPawn_A"}
    comp.update(pawn_fields(animal))
    comp.update({"m_WeaponSprites": [], "m_SecondAttack": second, "m_Projectile": "Proj_Enemy", "m_ShootPoint": "shoot_point"})
    name = "Enemy_%s" % cap(animal) + ("_" + variant if variant else "")
    ctrl = "fighters/enemy_%s%s" % (animal, "_strong" if strong else "")
    base = body_base(animal, parts, ctrl)
    base["components"][0]["m_MainWeaponSprites"] = []
    return {"name": name, "tag": "Pawn", "scale": [scale, scale],
            "components": [comp, {"type": "CharacterHealth", "m_UseCharacterData": False, "m_MaxHealth": health,
                                  "m_Health": health, "m_TempHealth": health},
                           {"type": "CircleCollider2D", "m_Radius": 60, "m_Offset": [0, 70]}],
            "children": [shadow(), base]}


def empty_template():
    comp = {"type": "EnemyPawn_A", "m_BodyBase": "body_base", "m_Head": "body_base", "m_HitPoint": "body_base",
            "m_ProjectileHitPoint": "body_base", "m_ShootPoint": "body_base", "m_WeaponSprites": [],
            "m_SecondAttack": False, "m_Projectile": "Proj_Enemy", "m_MarkPrefab": "Fx_Mark",
            "m_HitParticle": "Fx_ProjectileHit", "m_GunParticle": "Fx_Muzzle", "m_DeathParticle": "Fx_Death"}
    return {"name": "Enemy_Empty", "tag": "Pawn",
            "components": [comp, {"type": "CharacterHealth", "m_UseCharacterData": False, "m_MaxHealth": 1, "m_Health": 1,
                                  "m_TempHealth": 1}],
            "children": [{"name": "body_base", "components": [{"type": "CharacterBody", "m_MainWeaponSprites": []}]}]}


def write_json(rel, data):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def shadow_svg():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="110" height="26" viewBox="0 0 110 26">'
            '<ellipse cx="55" cy="13" rx="52" ry="11" fill="#2B1D14" fill-opacity="0.28"/>'
            '<ellipse cx="55" cy="13" rx="38" ry="7" fill="#2B1D14" fill-opacity="0.12"/></svg>\n')


def write_previews(templates):
    """Art-check scenes (assets/scenes/ArtPreview*.json): rows of fighters without battle code."""
    by = {t["name"]: t for t in templates}

    def figure(name, x, y, flip=False):
        t = json.loads(json.dumps(by[name]))
        base = next(c for c in t["children"] if c["name"] == "body_base")
        base["components"] = [c for c in base["components"] if c["type"] == "Animator"]
        if flip:
            base["scale"] = [-1, 1]
        kids = [c for c in t["children"] if c["name"] != "body_base"] + [base]
        return {"name": name, "position": [x, y, round(0.2 * y, 2)], "scale": t.get("scale", [1, 1]), "children": kids}

    def scene(rows, states=None, interval=2.5, start=0, backdrop=None):
        objs = [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -100],
                 "components": [{"type": "Camera", "m_Size": 360, "m_Background": "#BFE4F7"}]}]
        if backdrop:
            objs.append({"name": "backdrop", "position": [0, 0, 200],
                         "components": [{"type": "SpriteRenderer", "m_Sprite": backdrop}]})
        for y, names in rows:
            step = 1180 / max(1, len(names))
            for i, nm in enumerate(names):
                objs.append(figure(nm, round(-590 + step * (i + 0.5)), y))
        objs.append({"name": "preview", "components": [{"type": "ArtPreview", "m_States": states or [],
                                                        "m_Interval": interval, "m_StartTime": start}]})
        return {"objects": objs}

    heroes = ["Fighter_%s_0" % cap(a) for a in ROSTER]
    write_json("scenes/ArtPreview.json", scene([(40, heroes[:5]), (-300, heroes[5:])]))
    rows = [(150 - 240 * k, ["Fighter_%s_%d" % (cap(a), k) for a in ROSTER]) for k in (1, 2)]
    write_json("scenes/ArtPreviewSkins.json", scene([(120, ["Fighter_%s_1" % cap(a) for a in ROSTER[:5]] + ["Fighter_%s_2" % cap(a) for a in ROSTER[:5]]),
                                                    (-300, ["Fighter_%s_1" % cap(a) for a in ROSTER[5:]] + ["Fighter_%s_2" % cap(a) for a in ROSTER[5:]])]))
    enemies = [t["name"] for t in templates if t["name"].startswith("Enemy_") and t["name"] != "Enemy_Empty"]
    plain = [e for e in enemies if e.count("_") == 1]
    special = [e for e in enemies if e.endswith("_Boss")] + [e for e in enemies if e.endswith("_Veteran")][:5]
    write_json("scenes/ArtPreviewEnemies.json", scene([(120, plain), (-300, special)]))
    for st in ("run-1", "ready-1", "hit-1", "death-1", "attack-1", "attack-2", "attack-3", "attack-4"):
        write_json("scenes/ArtPreview_%s.json" % st.replace("-", ""), scene([(40, heroes[:5]), (-300, heroes[5:])], [st], 0))
    tiles = [(-190, -150), (-360, -70), (-400, -250)]
    squads = [(["Fighter_Bull_0", "Fighter_Duck_0", "Fighter_Donkey_0"], ["Enemy_Goat", "Enemy_Sheep_Rookie", "Enemy_Camel_Boss"]),
              (["Fighter_Cat_1", "Fighter_Rabbit_2", "Fighter_Dog_0"], ["Enemy_Rooster_Veteran", "Enemy_Cat", "Enemy_Duck_Boss"]),
              (["Fighter_Sheep_0", "Fighter_Goat_1", "Fighter_Camel_2"], ["Enemy_Bull_Boss", "Enemy_Dog", "Enemy_Rabbit_Rookie"]),
              (["Fighter_Rooster_0", "Fighter_Camel_0", "Fighter_Goat_0"], ["Enemy_Donkey_Veteran", "Enemy_Bull", "Enemy_Goat_Boss"]),
              (["Fighter_Dog_2", "Fighter_Donkey_1", "Fighter_Cat_0"], ["Enemy_Sheep_Veteran", "Enemy_Rooster_Boss", "Enemy_Camel"])]
    for i, (mine, theirs) in enumerate(squads):
        sc = scene([], backdrop="stages/stage_%d_back.svg" % i)
        sc["objects"].insert(2, {"name": "front", "position": [0, -350, -200],
                                 "components": [{"type": "SpriteRenderer", "m_Sprite": "stages/stage_%d_front.svg" % i}]})
        for slot, (x, y) in enumerate(tiles):
            sc["objects"].append(figure(mine[slot], x, y))
            sc["objects"].append(figure(theirs[slot], -x, y, flip=True))
        write_json("scenes/ArtPreviewStage%d.json" % i, sc)
    write_json("scenes/ArtPreviewCycle.json", scene([(40, heroes[:5]), (-300, heroes[5:])],
                                                    ["stand-1", "attack-1", "attack-2", "attack-3", "attack-4", "hit-1",
                                                     "run-1", "ready-1", "death-1"], 2.5))


def main():
    templates = []
    os.makedirs(os.path.join(ART, "fighters"), exist_ok=True)
    with open(os.path.join(ART, "fighters", "shadow.svg"), "w") as f:
        f.write(shadow_svg())
    summary = {}
    for animal in ROSTER:
        rig_facts = None
        for k in (0, 1, 2):
            parts, rig, extra = build_rig(animal, k, str(k))
            rig_facts = rig_facts or rig
            templates.append(fighter_template(animal, k, parts, 1.0))
            body = {"name": "Body_%s_%d" % (cap(animal), k), "children": [body_base(animal, json.loads(json.dumps(parts)),
                                                                                   "fighters/" + animal, battle=False)]}
            templates.append(body)
        ctrl = FA.controller(rig_facts, FA.attacks(animal, rig_facts))
        write_json("animations/fighters/%s.json" % animal, ctrl)
        summary[animal] = {s["name"]: [e[1] for e in ctrl["clips"][s["clip"]].get("events", [])] for s in ctrl["states"]}
        for strong in (False, True):
            write_json("animations/fighters/enemy_%s%s.json" % (animal, "_strong" if strong else ""),
                       FA.controller(rig_facts, FA.enemy_attacks(animal, rig_facts, strong)))
        for variant in ENEMIES[animal]:
            kind = {"": "enemy", "Rookie": "rookie", "Veteran": "veteran", "Boss": "boss"}[variant]
            parts, rig, extra = build_rig(animal, kind, kind)
            templates.append(enemy_template(animal, variant, parts, extra["scale"], variant in ("Veteran", "Boss")))
    templates.append(empty_template())
    write_previews(templates)
    write_json("templates/fighters/rigs.json", {"templates": templates})
    old = os.path.join(ASSETS, "templates", "fighters", "placeholders.json")
    if os.path.exists(old):
        os.remove(old)
    print(len(templates), "fighter templates")
    for a, s in summary.items():
        print(a, {k: v for k, v in s.items() if v})


if __name__ == "__main__":
    main()
