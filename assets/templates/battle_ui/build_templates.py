#!/usr/bin/env python3
"""Writes the battle screen templates of this folder (GameUI, PauseUI, LevelEndUI, LevelLoseUI).

The JSON files are what the game reads; change the layout here and rerun:
    python3 assets/templates/battle_ui/build_templates.py
Canvas: 900 units high, any width; elements anchor to the edge or corner they belong to.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, canvas_root, image_in, keep_direction, label, obj, rt, stretch, text, write as write_in  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "battle_ui/"


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)



def button(name, handler, sprite, rect, arg=None, kids=None, slice_=0.3):
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    return obj(name, rect, image(sprite, slice_=slice_, raycast=True), b, children=kids)


def wide_button(name, handler, sprite, pos, caption, icon, width=440, height=110):
    """A wide panel button: icon on the right (Persian reads from the right), caption beside it."""
    kids = [obj(name + "-icon", rt((1, 0.5), (-34, 4), (70, 70), pivot=(1, 0.5)), image(icon, aspect=True)),
            obj(name + "-text", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1],
                                 "m_Pivot": [0.5, 0.5], "m_AnchoredPosition": [-40, 4], "m_SizeDelta": [-120, -20]},
                text(caption, 46))]
    return button(name, handler, sprite, rt((0.5, 0.5), pos, (width, height)), kids=kids)



def dim(alpha="A6"):
    # Blocks taps on whatever lies under the screen.
    return obj("dim", stretch(), image(color="#1A0F08" + alpha, raycast=True))


# ---------------------------------------------------------------- GameUI

def squad_hud(side):
    """Portrait, squad health bar and number of one side; the opponent's mirrors the player's.
    Both fit beside the pause button on a 4:3 screen (canvas 1200 wide)."""
    left = side == 0
    ax = 0 if left else 1
    sgn = 1 if left else -1
    ring = "avatar_ring_gold.svg" if left else "avatar_ring_blue.svg"
    fill = "bar_fill_gold.svg" if left else "bar_fill_blue.svg"
    caption = "تیم شما" if left else "حریف"
    return obj(
        "hud-%s" % ("player" if left else "opponent"),
        rt((ax, 1), (sgn * 22, -18), (505, 132), pivot=(ax, 1)),
        children=[
            obj("hud-back-%d" % side, rt((ax, 0.5), (sgn * 70, 0), (415, 104), pivot=(ax, 0.5)),
                image("panel_hud.svg", slice_=0.45)),
            obj("img-avatar-back-%d" % side, rt((ax, 0.5), (0, 0), (128, 128), pivot=(ax, 0.5)),
                image("avatar_back.svg")),
            obj("img-team-player-%d" % side, rt((ax, 0.5), (sgn * 15, 0), (98, 98), pivot=(ax, 0.5)),
                image("avatars/stock_0.svg", aspect=True, m_Round=True)),
            obj("img-avatar-ring-%d" % side, rt((ax, 0.5), (0, 0), (128, 128), pivot=(ax, 0.5)),
                image(ring)),
            obj("text-team-name-%d" % side, rt((ax, 0.5), (sgn * 150, 25), (300, 40), pivot=(ax, 0.5)),
                text(caption, 30, halign="left" if left else "right")),
            obj("bar-back-%d" % side, rt((ax, 0.5), (sgn * 136, -18), (357, 44), pivot=(ax, 0.5)),
                image("bar_back.svg", slice_=0.45),
                children=[
                    obj("bar-life-%d" % side, rt((ax, 0.5), (sgn * 6, 0), (345, 32), pivot=(ax, 0.5)),
                        image(fill, slice_=0.45)),
                    obj("text-life-%d" % side, stretch((0, 0), (0, 2)), text("0", 30)),
                ]),
        ])


def fighter_buttons():
    kids = []
    for i in range(3):
        kids.append(button(
            "btn-fighter-%d" % i, "BtnSelectCharacter", "fighter_frame_normal.svg",
            rt((0, 0), (i * 156, 0), (144, 144), pivot=(0, 0)), arg=i, slice_=0,
            kids=[obj("img-fighter-%d" % i, rt((0.5, 0.5), (0, 4), (112, 112)), image("icons/characters/bull.svg", aspect=True)),
                  obj("img-dead-%d" % i, rt((0.5, 0.5), (0, 4), (96, 96)), image("dead_mark.svg"), active=False)]))
    return obj("fighters-panel", rt((0, 0), (22, 18), (3 * 156 - 12, 144), pivot=(0, 0)), children=kids)


def ability_buttons():
    kids = []
    for i in range(3):
        kids.append(button(
            "btn-ability-%d" % i, "UseAbility", "ability_frame_normal.svg",
            rt((0, 0), (i * 170, 26), (156, 156), pivot=(0, 0)), arg=i, slice_=0,
            kids=[obj("img-ability-%d" % i, rt((0.5, 0.5), (0, 4), (118, 118)), image("icons/abilities/bull_hoof_stomp.svg", aspect=True)),
                  obj("text-cooldown-%d" % i, rt((0.5, 0.5), (0, 4), (120, 120)), text("1", 84), active=False),
                  obj("img-lock-%d" % i, rt((1, 1), (6, 6), (64, 64), pivot=(1, 1)), image("lock.svg"), active=False),
                  obj("text-ability-name-%d" % i, rt((0.5, 0), (0, -28), (170, 40), pivot=(0.5, 0)),
                      text("", 26))]))
    return obj("abilities-panel", rt((1, 0), (-22, 10), (3 * 170 - 14, 186), pivot=(1, 0)), children=kids, active=False)


def power_buttons():
    items = ["heal_potion", "stun_bomb", "buff_drink", "bleed_thorns"]
    kids = []
    for i, item in enumerate(items):
        kids.append(button(
            "btn-power-%d" % i, "UsePower", "btn_round.svg",
            rt((0, 0.5), (i * 104, 0), (94, 94), pivot=(0, 0.5)), arg=i, slice_=0,
            kids=[obj("img-power-%d" % i, rt((0.5, 0.5), (0, 2), (76, 76)), image("icons/items/%s.svg" % item, aspect=True)),
                  obj("power-count-back-%d" % i, rt((1, 0), (8, -6), (44, 44), pivot=(1, 0)),
                      image(color=BROWN, m_CornerRadius=22),
                      children=[obj("text-power-count-%d" % i, stretch((0, 0), (0, 1)), text("0", 28))])]))
    return obj("power-panel", rt((0, 1), (30, -162), (4 * 104 - 10, 94), pivot=(0, 1)), children=kids)


def add_life_button():
    return button("btn-add-life", "BtnAddLifeVideo", "btn_round.svg",
                  rt((0, 1), (30 + 4 * 104 + 14, -162), (94, 94), pivot=(0, 1)), slice_=0,
                  kids=[obj("img-add-life", rt((0.5, 0.5), (0, 2), (70, 70)), image("heart_plus.svg")),
                        obj("img-add-life-video", rt((1, 0), (10, -8), (48, 48), pivot=(1, 0)), image("icon_video.svg"))])


def turn_banner(name, sprite, caption):
    return obj(name, rt((0.5, 0.5), (0, 0), (720, 162)), image(sprite),
               children=[obj(name + "-text", stretch((260, 60), (0, 14)), text(caption, 60, color=CREAM))],
               active=False)


TUTORIAL = [
    # (text, anchor, position, arrow: None or (anchor in panel, position, rotation))
    ("به تارونا خوش آمدی! این اولین نبرد توست.", (0.5, 0.5), (0, 60), None),
    ("سه مبارز تو در برابر سه دشمن می‌جنگند و هر طرف به نوبت حمله می‌کند.", (0.5, 0.5), (0, 60), None),
    ("یکی از مبارزهایت را انتخاب کن.", (0, 0), (40, 220), ((0.2, 0), (0, -60), 0)),
    ("حالا یکی از توانایی‌های او را انتخاب کن.", (1, 0), (-40, 250), ((0.75, 0), (0, -60), 0)),
    ("هر توانایی ضربه‌ی خودش را دارد. بعضی‌ها بعد از استفاده باید چند نوبت استراحت کنند.", (1, 0), (-40, 250), None),
    ("روی یکی از دشمن‌ها بزن تا حمله کنی!", (1, 0.5), (-60, 215), ((0.7, 0), (0, -60), 0)),
    ("حالا نوبت دشمن است. آماده باش!", (0.5, 0.5), (0, 150), None),
    ("آفرین! حالا همه‌ی دشمن‌ها را شکست بده.", (0.5, 0.5), (0, 150), None),
]


def tutorial_panel(i):
    value, anchor, pos, arrow = TUTORIAL[i]
    kids = [obj("tut-guide-back-%d" % i, rt((1, 0.5), (56, 10), (136, 136), pivot=(1, 0.5)), image("avatar_back.svg")),
            obj("tut-guide-%d" % i, rt((1, 0.5), (50, 14), (118, 118), pivot=(1, 0.5)), image("icons/characters/donkey.svg", aspect=True)),
            obj("tut-guide-ring-%d" % i, rt((1, 0.5), (56, 10), (136, 136), pivot=(1, 0.5)), image("avatar_ring_gold.svg")),
            obj("tut-text-%d" % i, stretch((150, 40), (-50, 4)),
                text(value, 38, color=BROWN, outline=None, halign="auto", m_Wrap=True, m_ShrinkToFit=False))]
    if arrow:
        a_anchor, a_pos, rot = arrow
        a = obj("tut-arrow-%d" % i, rt(a_anchor, a_pos, (70, 84)), image("arrow.svg"))
        a["rotation"] = rot
        kids.append(a)
    # About 28 letters a line at this size: a longer text gets a taller bubble for its third line.
    height = 170 if len(value) <= 52 else 222
    return obj("tut-panel-%d" % i, rt(anchor, pos, (620, height), pivot=(anchor[0], 0.5 if anchor[1] == 0.5 else 0)),
               image("bubble.svg", slice_=0.3), children=kids, active=False)


def exit_prompt():
    return obj("exit-prompt", stretch(), children=[
        dim(),
        obj("exit-panel", rt((0.5, 0.5), (0, 0), (680, 420)), image("panel.svg", slice_=0.3, raycast=True), children=[
            obj("exit-ribbon", rt((0.5, 1), (0, 30), (600, 136), pivot=(0.5, 0.5)), image("ribbon_lose.svg"),
                children=[label("exit-title", "خروج از نبرد", 50, inset=(220, 50), pos=(0, 10))]),
            obj("exit-text", rt((0.5, 0.5), (0, 30), (560, 150)),
                text("اگر الان بروی، این نبرد باخت حساب می‌شود. می‌روی؟", 40, color=BROWN, outline=None,
                     m_Wrap=True, m_ShrinkToFit=False)),
            button("btn-exit-yes", "Btn_ExitGameYes", "button_red.svg", rt((0.5, 0), (135, 40), (250, 110), pivot=(0.5, 0)),
                   kids=[label("btn-exit-yes-text", "بله", 48, pos=(0, 4))]),
            button("btn-exit-no", "Btn_ExitGameNo", "button_green.svg", rt((0.5, 0), (-135, 40), (250, 110), pivot=(0.5, 0)),
                   kids=[label("btn-exit-no-text", "نه", 48, pos=(0, 4))]),
        ]),
    ], active=False)


def game_ui():
    timer = obj("timer-panel", rt((0.5, 1), (0, -150), (112, 112), pivot=(0.5, 1)), image("timer.svg"),
                children=[obj("text-timer", rt((0.5, 0.5), (0, -6), (90, 70)), text("16", 48, color=BROWN, outline=None, m_DigitStrip=True))],
                active=False)
    pause = button("btn-pause", "BtnPause", "btn_round.svg", rt((0.5, 1), (0, -18), (112, 112), pivot=(0.5, 1)), slice_=0,
                   kids=[obj("img-pause", rt((0.5, 0.5), (0, 4), (62, 62)), image("icon_pause.svg"))])
    children = [squad_hud(0), squad_hud(1), pause, timer, power_buttons(), add_life_button(),
                fighter_buttons(), ability_buttons(),
                turn_banner("banner-player-turn", "banner_player.svg", "نوبت شما"),
                turn_banner("banner-opponent-turn", "banner_opponent.svg", "نوبت حریف")]
    children += [tutorial_panel(i) for i in range(len(TUTORIAL))]
    # The squads' bars and buttons, and the tutorial pointing at them, stand by the fighters
    # of their side: they keep their sides whichever way the language reads.
    children = [obj("battle-sides", keep_direction(stretch()), children=children), exit_prompt()]
    ui = {
        "type": "GameUI",
        "m_ExitMessageImage": "exit-prompt",
        "m_AddLifeBtn": "btn-add-life",
        "m_TimerText": "text-timer",
        "m_TimerPanel": "timer-panel",
        "m_TutorialPanels": ["tut-panel-%d" % i for i in range(len(TUTORIAL))],
        "m_ButtonsPanel": "abilities-panel",
        "m_AbilityButtons": ["btn-ability-%d" % i for i in range(3)],
        "m_AbilityImages": ["img-ability-%d" % i for i in range(3)],
        "m_AbilityFrames": ["btn-ability-%d" % i for i in range(3)],
        "m_AbilityNames": ["text-ability-name-%d" % i for i in range(3)],
        "m_CoolDownText": ["text-cooldown-%d" % i for i in range(3)],
        "m_AbilityFrameSprites": [ART + "ability_frame_normal.svg", ART + "ability_frame_chosen.svg",
                                  ART + "ability_frame_locked.svg"],
        "m_LockImage": ["img-lock-%d" % i for i in range(3)],
        "m_PowerPanel": "power-panel",
        "m_PowerButtons": ["btn-power-%d" % i for i in range(4)],
        "m_PowerIcons": ["img-power-%d" % i for i in range(4)],
        "m_PowerCountTexts": ["text-power-count-%d" % i for i in range(4)],
        "m_PlayerTurn1": "banner-player-turn",
        "m_PlayerTurn2": "banner-opponent-turn",
        "m_TotalLifeBars": ["bar-life-0", "bar-life-1"],
        "m_TotalLifeTexts": ["text-life-0", "text-life-1"],
        "m_CharacterFrames": ["btn-fighter-%d" % i for i in range(3)],
        "m_CharacterFrameSprites": [ART + "fighter_frame_normal.svg", ART + "fighter_frame_selected.svg"],
        "m_CharacterImages": ["img-fighter-%d" % i for i in range(3)],
        "m_CharDeadImages": ["img-dead-%d" % i for i in range(3)],
        "m_TeamPlayerImages": ["img-team-player-0", "img-team-player-1"],
    }
    return canvas_root("GameUI", ui, children)


# ---------------------------------------------------------------- end screens and pause

def titled_panel(name, ribbon, title, size, kids):
    return obj(name, rt((0.5, 0.5), (0, -10), size), image("panel.svg", slice_=0.3, raycast=True), children=[
        obj(name + "-ribbon", rt((0.5, 1), (0, 26), (700, 158), pivot=(0.5, 0.5)), image(ribbon),
            children=[label(name + "-title", title, 64, inset=(250, 62), pos=(0, 14))]),
    ] + kids)


def pause_ui():
    panel = titled_panel("pause-panel", "banner_player.svg", "توقف", (620, 560), [
        wide_button("btn-continue", "BtnContinue", "button_green.svg", (0, 90), "ادامه", ART + "icon_play.svg"),
        wide_button("btn-retry", "BtnRetry", "button_gold.svg", (0, -40), "از نو", ART + "icon_restart.svg"),
        wide_button("btn-exit", "BtnExit", "button_red.svg", (0, -170), "خروج", ART + "icon_home.svg"),
    ])
    return canvas_root("PauseUI", {"type": "PauseUI"}, [dim(), panel])


def reward_pill(name, icon, value, pos):
    return obj(name, rt((0.5, 0.5), pos, (230, 96)), image("reward_pill.svg", slice_=0.45), children=[
        obj(name + "-icon", rt((1, 0.5), (14, 0), (96, 96), pivot=(1, 0.5)), image(icon, aspect=True)),
        obj(name + "-text", rt((0, 0.5), (18, 2), (140, 70), pivot=(0, 0.5)), text(value, 50, color=BROWN, outline=None)),
    ])


def level_end_ui():
    stars = [obj("star-%d" % i, rt((0.5, 1), (x, y), (s, s), pivot=(0.5, 1)), image("star.svg"))
             for i, (x, y, s) in enumerate([(-150, -96, 110), (0, -70, 140), (150, -96, 110)])]
    coin_panel = obj("coin-panel", rt((0.5, 0.5), (0, 50), (560, 110)), children=[
        reward_pill("reward-coin", "icons/rewards/coin.svg", "+100", (130, 0)),
        reward_pill("reward-xp", ART + "xp.svg", "+10", (-130, 0)),
    ])
    replay = obj("text-replay", rt((0.5, 0.5), (0, 50), (560, 110)),
                 text("این مرحله را قبلا برده بودی؛ جایزه فقط بار اول است.", 34, color=BROWN, outline=None,
                      m_Wrap=True, m_ShrinkToFit=False), active=False)
    free_coin = button("btn-free-coin", "BtnFreeCoin", "button_gold.svg", rt((0.5, 0.5), (0, -80), (520, 110)), kids=[
        obj("btn-free-coin-video", rt((1, 0.5), (-28, 4), (70, 70), pivot=(1, 0.5)), image("icon_video.svg")),
        obj("btn-free-coin-text", rt((0.5, 0.5), (10, 4), (260, 80)), text("سکه‌ی رایگان", 42)),
        obj("btn-free-coin-coin", rt((0, 0.5), (28, 4), (70, 70), pivot=(0, 0.5)), image("icons/rewards/coin.svg")),
    ])
    cont = wide_button("btn-continue", "BtnContinue", "button_green.svg", (60, -210), "ادامه", ART + "icon_play.svg",
                       width=400)
    restart = button("btn-restart", "BtnRestart", "button_blue.svg", rt((0.5, 0.5), (-200, -210), (120, 110)),
                     kids=[obj("btn-restart-icon", rt((0.5, 0.5), (0, 4), (70, 70)), image("icon_restart.svg"))])
    panel = titled_panel("end-panel", "ribbon_win.svg", "پیروزی!", (720, 640),
                         stars + [coin_panel, replay, free_coin, cont, restart])
    glow = obj("glow", rt((0.5, 0.5), (0, 60), (1100, 1100)), image("glow.svg"))
    return canvas_root("LevelEndUI", {"type": "LevelEndUI", "m_CoinPanel": "coin-panel", "m_ReplayText": "text-replay",
                                      "m_CoinText": "reward-coin-text", "m_XPText": "reward-xp-text"},
                       [dim(), glow, panel])


def level_lose_ui():
    panel = titled_panel("lose-panel", "ribbon_lose.svg", "شکست!", (680, 660), [
        obj("img-broken-heart", rt((0.5, 1), (0, -84), (176, 158), pivot=(0.5, 1)), image("heart_broken.svg")),
        obj("text-lose", rt((0.5, 0.5), (0, 20), (560, 100)),
            text("این بار نشد! مبارزهایت را قوی‌تر کن و دوباره امتحان کن.", 36, color=BROWN, outline=None,
                 m_Wrap=True, m_ShrinkToFit=False)),
        wide_button("btn-restart", "BtnRestart", "button_gold.svg", (0, -100), "دوباره", ART + "icon_restart.svg"),
        wide_button("btn-exit", "BtnExit", "button_red.svg", (0, -215), "خروج", ART + "icon_home.svg", height=100),
    ])
    return canvas_root("LevelLoseUI", {"type": "LevelLoseUI"}, [dim(), panel])


if __name__ == "__main__":
    write("GameUI", game_ui())
    write("PauseUI", pause_ui())
    write("LevelEndUI", level_end_ui())
    write("LevelLoseUI", level_lose_ui())
