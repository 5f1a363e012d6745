#!/usr/bin/env python3
"""Writes the soccer match screens of this folder: SoccerMatchHud (controls, over-head bars,
powers), SoccerInGameUI, MatchStartUI, SoccerGoalUI, SoccerEndUI and SoccerPauseUI.

The JSON files are what the game reads; change the layout here and rerun:
    python3 assets/templates/soccer_ui/build_templates.py
Canvas: 900 units high, any width. The stick takes touches in the left 60 % below the top
10 %, so every button lives on the right or in the top band; A-D sit under the right thumb.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, image_in, keep_direction, label, obj, stretch, text, write as write_in  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
HUD = "soccer/hud/"
GOLD = "#F5A623"
BLUE = "#4A7BD0"


def image(sprite=None, **kw):
    return image_in(HUD, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)


def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor_max or anchor),
            "m_Pivot": list(pivot or (0.5, 0.5)), "m_AnchoredPosition": list(pos), "m_SizeDelta": list(size)}


def button(name, handler, sprite, rect, arg=None, kids=None, slice_=0.0, sound=None):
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
    return button(name, handler, "ui/" + sprite, rt((0.5, 0.5), pos, (width, height)), kids=kids, slice_=0.3)


def canvas_root(name, components, children, order=0, keep_sides=False):
    """keep_sides: the screen keeps its sides whichever way the language reads (controls
    under the player's hands, marks that follow the players on the pitch)."""
    rect = keep_direction(stretch()) if keep_sides else stretch()
    return {"name": name,
            "components": [{"type": "Canvas", "m_SortingOrder": order}, rect] + components,
            "children": children}


def dim(alpha="A6"):
    # Blocks taps on whatever lies under the screen.
    return obj("dim", stretch(), image(color="#1A0F08" + alpha, raycast=True))


def grow_in(speed=2.5):
    return {"type": "UIAnimation_GrowIn", "m_AnimSpeed": speed}


def move_in(dx, dy, seconds=0.5):
    return {"type": "UIAnimation_MoveIn", "m_Offset": [dx, dy], "m_Time": seconds}


def face(name, frame, pos, size, anchor=(0.5, 0.5), kids=None):
    """A round team-coloured frame with a round picture filling its cream circle (radius 60 of 160)."""
    inner = int(size * 0.74)
    return obj(name + "-frame", rt(anchor, pos, (size, size)), image(frame), children=[
        obj(name, rt((0.5, 0.5), (0, 0), (inner, inner)), image("avatars/stock_0.svg", aspect=True, m_Round=True)),
    ] + (kids or []))


# ---------------------------------------------------------------- SoccerMatchHud

def joy_button(name, sprite, pos, size, caption=None, kids=None):
    """A thumb button: the root is the hit area, the child "-shape" is what squashes."""
    shape_kids = list(kids or [])
    if caption is not None:
        shape_kids.append(obj("text-" + name, rt((0.5, 0), (0, -14), (size + 40, 40), pivot=(0.5, 0.5)),
                              text(caption, 30)))
    return obj(name, rt((1, 0), pos, (size, size)), {"type": "JoystickButton", "ButtonShape": name + "-shape"},
               children=[obj(name + "-shape", stretch(), image(sprite), children=shape_kids)])


def controls():
    stick = obj("stick", rt((0, 0), (0, 0), (0, 0), pivot=(0, 0)),
                {"type": "Joystick_Stick", "Back": "stick-base", "Stick": "stick-knob"}, children=[
        obj("stick-base", rt((0, 0), (300, 230), (240, 240)), image("joystick_base.svg", color="#FFFFFFCC")),
        obj("stick-knob", rt((0, 0), (300, 230), (110, 110)), image("joystick_knob.svg"), active=False),
    ])
    technique = joy_button("btn-d", "btn_technique.svg", (-330, 336), 124, kids=[
        obj("img-technique-fill", stretch(), image("btn_technique_fill.svg", m_FillMethod=2, m_FillAmount=0)),
        obj("img-technique-light", rt((0.5, 0.5), (0, 0), (190, 190)), image("btn_technique_light.svg"),
            active=False),
    ])
    buttons = [
        joy_button("btn-a", "btn_tackle.svg", (-150, 184), 190, caption="تکل"),
        joy_button("btn-b", "btn_switch.svg", (-368, 140), 146, caption="تعویض"),
        joy_button("btn-c", "btn_sprint.svg", (-128, 410), 132, caption="سرعت"),
        technique,
    ]
    joystick = {"type": "Joystick", "LeftStick": "stick", "ButtonA": "btn-a", "ButtonB": "btn-b",
                "ButtonC": "btn-c", "ButtonD": "btn-d", "m_TechniqueFill": "img-technique-fill",
                "m_TechniqueLight": "img-technique-light", "JoyButtonTexts": ["text-btn-a", "text-btn-b"],
                "JoyButtonStrings": ["تکل", "تعویض", "شوت", "پاس"]}
    return canvas_root("soccer-controls", [joystick], [stick] + buttons, keep_sides=True)


def overhead():
    bars, sprint, shot = [], [], []
    for i in range(6):
        for kind, fill, lst in (("sprint", "bar_sprint.svg", sprint), ("shot", "bar_shot.svg", shot)):
            name = "bar-%s-%d" % (kind, i)
            lst.append(name)
            bars.append(obj(name, rt((0, 0), (0, 0), (80, 18)), image("bar_back.svg"),
                            {"type": "SprintChargeBar", "m_Bar": name + "-fill"}, children=[
                obj(name + "-fill", rt((0.5, 0.5), (0, 0), (72, 10)),
                    image(fill, m_FillMethod=1, m_FillOrigin=1, m_FillAmount=1)),
            ], active=False))
    names = []
    for i in range(6):
        names.append("text-name-%d" % i)
        bars.append(obj(names[-1], rt((0, 0), (0, 0), (160, 36)), text("", 24), active=False))
    return canvas_root("soccer-overhead", [{"type": "ScreenNamesControl", "m_NameTexts": names,
                                            "m_SprintBars": sprint, "m_ShotPowerBars": shot}], bars, keep_sides=True)


def match_hud():
    return {"name": "SoccerMatchHud",
            "components": [{"type": "SoccerMatchHud", "m_Joystick": "soccer-controls", "m_Controls": "soccer-controls",
                            "m_ButtonASprites": [HUD + "btn_tackle.svg", HUD + "btn_shoot.svg"],
                            "m_ButtonBSprites": [HUD + "btn_switch.svg", HUD + "btn_pass.svg"]},
                           {"type": "PowersControl"}],
            "children": [overhead(), controls()]}


# ---------------------------------------------------------------- SoccerInGameUI

POWER_X = [-86, -216, -346]


def power_button(i):
    name = "btn-power-%d" % i
    return button(name, "BtnPower", HUD + "power_slot.svg", rt((1, 0), (POWER_X[i], 560), (116, 120)), arg=i, kids=[
        obj("img-power-%d" % i, rt((0.5, 0.5), (0, 4), (62, 62)), image("icons/powers/extra_time.svg", aspect=True)),
        obj("power-count-%d" % i, rt((1, 1), (-8, -8), (46, 46)), image("power_count.svg"), children=[
            label("text-power-count-%d" % i, "0", 28, inset=(6, 6), pos=(0, 1)),
        ]),
    ])


def exit_prompt():
    return obj("exit-message", stretch(), children=[
        dim(),
        obj("exit-panel", rt((0.5, 0.5), (0, 0), (640, 380)), image("ui/panel_box.svg", slice_=0.3, raycast=True),
            children=[
                label("exit-text", "بازی را ترک می‌کنی؟\nباخت حساب می‌شود.", 44, inset=(80, 200), pos=(0, 70),
                      m_Wrap=True, m_ShrinkToFit=False, color=BROWN, outline=None),
                button("btn-exit-yes", "Btn_ExitGameYes", "ui/button_red.svg", rt((0.5, 0), (140, 50), (240, 110),
                       pivot=(0.5, 0)), slice_=0.3, kids=[label("btn-exit-yes-text", "بله", 46)]),
                button("btn-exit-no", "Btn_ExitGameNo", "ui/button_green.svg", rt((0.5, 0), (-140, 50), (240, 110),
                       pivot=(0.5, 0)), slice_=0.3, kids=[label("btn-exit-no-text", "نه", 46)]),
            ]),
    ], active=False)


def in_game_ui():
    board = obj("scoreboard", rt((0.5, 1), (0, -14), (520, 120), pivot=(0.5, 1)), image("scoreboard.svg"), children=[
        obj("img-player-0", rt((0, 0.5), (66, 0), (80, 80)), image("avatars/stock_0.svg", aspect=True, m_Round=True)),
        obj("img-player-1", rt((1, 0.5), (-66, 0), (80, 80)), image("avatars/stock_1.svg", aspect=True, m_Round=True)),
        obj("text-score-0", rt((0.5, 0.5), (-34, 2), (56, 80)), text("0", 62)),
        obj("text-score-colon", rt((0.5, 0.5), (0, 6), (20, 70)), text(":", 52, color="#FFE7B3")),
        obj("text-score-1", rt((0.5, 0.5), (34, 2), (56, 80)), text("0", 62)),
    ])
    board["components"][0] = keep_direction(board["components"][0])  # its sides are the pitch's
    clock = obj("clock", rt((0.5, 1), (0, -136), (220, 84), pivot=(0.5, 1)), image("clock.svg"), children=[
        obj("text-time", rt((0, 0.5), (140, 2), (120, 64)), text("60", 50, color=CREAM, outline=INK, m_DigitStrip=True)),
    ])
    me = obj("controlled-player", rt((0, 1), (24, -14), (330, 110), pivot=(0, 1)), children=[
        face("img-controlled", "face_frame_home.svg", (55, 0), 106, anchor=(0, 0.5)),
        obj("text-controlled", rt((0, 0.5), (118, 0), (210, 60), pivot=(0, 0.5)),
            text("", 34, halign="left")),
    ])
    pause = button("btn-pause", "BtnPause", HUD + "btn_pause.svg", rt((1, 1), (-78, -74), (112, 112)))
    leave = button("btn-exit", "BtnExit", HUD + "btn_exit.svg", rt((1, 1), (-78, -74), (112, 112)), )
    leave["active"] = False
    power_panel = obj("power-panel", rt((0.5, 1), (0, -236), (440, 120), pivot=(0.5, 1)), image("power_panel.svg"),
                      grow_in(3), children=[
        obj("img-current-power", rt((0, 0.5), (60, 0), (70, 70)), image("icons/powers/freeze.svg", aspect=True)),
        obj("text-current-power", rt((0, 0.5), (250, 2), (290, 64)), text("", 40)),
    ], active=False)
    extra = obj("extra-time-panel", rt((0.5, 1), (300, -120), (300, 98), pivot=(0.5, 1)),
                image("extra_time_panel.svg"), grow_in(3), children=[
        obj("text-extra-time", rt((0.5, 0.5), (30, 2), (190, 60)), text("+۱۰ ثانیه", 40)),
    ], active=False)
    tests = [button("btn-test-win", "BtnTestWin", "ui/button_green.svg", rt((0, 1), (420, -60), (90, 90)),
                    slice_=0.3, kids=[label("btn-test-win-text", "W", 40)]),
             button("btn-test-lose", "BtnTestLose", "ui/button_red.svg", rt((0, 1), (520, -60), (90, 90)),
                    slice_=0.3, kids=[label("btn-test-lose-text", "L", 40)])]
    for t in tests:
        t["active"] = False
    content = obj("content", stretch(), children=[board, clock, me, pause, leave, power_panel, extra]
                  + [power_button(i) for i in range(3)] + tests + [exit_prompt()])
    ui = {"type": "SoccerInGameUI", "m_ScoreTexts": ["text-score-0", "text-score-1"],
          "m_PlayerImages": ["img-player-0", "img-player-1"], "m_TeamPlayerImages": ["img-controlled"],
          "m_TeamPlayerNames": ["text-controlled"], "m_BtnExit": "btn-exit", "m_BtnPause": "btn-pause",
          "m_GameTime": "text-time", "m_ExitMessage": "exit-message", "m_CurrentPowerPanel": "power-panel",
          "m_CurrentPowerImage": "img-current-power", "m_CurrentPowerTitle": "text-current-power",
          "m_ExtraTimePanel": "extra-time-panel", "m_Content": "content",
          "m_PowerButtons": ["btn-power-%d" % i for i in range(3)],
          "m_PowerImages": ["img-power-%d" % i for i in range(3)],
          "m_PowerCountTexts": ["text-power-count-%d" % i for i in range(3)],
          "m_TestButtons": ["btn-test-win", "btn-test-lose"]}
    return canvas_root("SoccerInGameUI", [ui], [content])


# ---------------------------------------------------------------- MatchStartUI

def side(i, x):
    frame = "face_frame_home.svg" if i == 0 else "face_frame_away.svg"
    colour = GOLD if i == 0 else BLUE
    return obj("side-%d" % i, rt((0.5, 0.5), (x, -20), (300, 360)), move_in(-600 if i == 0 else 600, 0, 0.45),
               children=[
        face("img-start-player-%d" % i, frame, (0, 50), 230),
        obj("name-plate-%d" % i, rt((0.5, 0.5), (0, -120), (320, 76)), image(color=colour, m_CornerRadius=30),
            children=[label("text-start-name-%d" % i, "", 40, inset=(60, 14), pos=(0, 4))]),
    ])


def match_start_ui():
    banner = obj("kickoff-banner", rt((0.5, 1), (0, -40), (760, 180), pivot=(0.5, 1)), image("banner_kickoff.svg"),
                 move_in(0, 300, 0.4), children=[label("text-kickoff", "شروع مسابقه!", 64, inset=(140, 50), pos=(0, 10))])
    vs = obj("vs", rt((0.5, 0.5), (0, 30), (150, 142)), image("vs_disc.svg"), grow_in(2.5), children=[
        label("text-vs", "VS", 52, inset=(30, 30), pos=(0, 4))])
    ui = {"type": "MatchStartUI", "m_PlayerImages": ["img-start-player-0", "img-start-player-1"],
          "m_PlayerNames": ["text-start-name-0", "text-start-name-1"]}
    return canvas_root("MatchStartUI", [ui], [dim("80"), banner, side(0, -330), side(1, 330), vs])


# ---------------------------------------------------------------- SoccerGoalUI

def goal_ui():
    banner = obj("goal-banner", rt((0.5, 0.5), (0, 70), (780, 190)), image("banner_goal.svg"), grow_in(3), children=[
        label("text-goal", "گـــل!", 96, inset=(200, 40), pos=(60, 14)),
        face("img-scorer", "face_frame_home.svg", (120, 10), 170, anchor=(0, 0.5)),
    ])
    name = obj("scorer-plate", rt((0.5, 0.5), (0, -70), (420, 80)), image(color=BROWN + "E6", m_CornerRadius=30),
               move_in(0, -200, 0.35), children=[label("text-scorer", "", 40, inset=(70, 16), pos=(0, 4))])
    double = obj("img-multiply", rt((0.5, 0.5), (380, 150), (170, 150)), image("badge_double.svg"), grow_in(2),
                 {"type": "UiAnim_Loop_ScaleA", "m_Radius": 0.08}, active=False)
    ui = {"type": "GoalUI", "m_Scorrer": "img-scorer", "m_ScorerName": "text-scorer", "m_Multiply": "img-multiply"}
    return canvas_root("SoccerGoalUI", [ui], [banner, name, double])


# ---------------------------------------------------------------- SoccerEndUI

def end_ui():
    banners = [
        obj("banner-win", rt((0.5, 1), (0, 60), (760, 190)), image("banner_win.svg"),
            children=[label("text-banner-win", "بردی!", 70, inset=(160, 50), pos=(0, 12))]),
        obj("banner-lose", rt((0.5, 1), (0, 60), (760, 190)), image("banner_lose.svg"),
            children=[label("text-banner-lose", "باختی", 70, inset=(160, 50), pos=(0, 12))]),
        obj("banner-draw", rt((0.5, 1), (0, 60), (760, 190)), image("banner_end.svg"),
            children=[label("text-banner-draw", "مساوی", 70, inset=(160, 50), pos=(0, 12))]),
    ]
    score = obj("end-score", keep_direction(rt((0.5, 0.5), (0, 60), (600, 190))), children=[
        face("img-end-player-0", "face_frame_home.svg", (-210, 0), 150),
        face("img-end-player-1", "face_frame_away.svg", (210, 0), 150),
        obj("end-score-plate", rt((0.5, 0.5), (0, 0), (230, 120)), image(color="#2B1D14E6", m_CornerRadius=28),
            children=[
                obj("text-end-score-0", rt((0.5, 0.5), (-62, 2), (80, 100)), text("0", 80, color=GOLD)),
                obj("text-end-colon", rt((0.5, 0.5), (0, 8), (30, 90)), text(":", 64, color="#FFE7B3", outline=None)),
                obj("text-end-score-1", rt((0.5, 0.5), (62, 2), (80, 100)), text("0", 80, color="#8FB4F0")),
            ]),
    ])
    result = obj("text-result", rt((0.5, 0.5), (0, -70), (600, 60)), text("", 38, color=BROWN, outline=None))
    again = wide_button("btn-restart", "BtnRestart", "button_green.svg", (140, -170), "دوباره", "battle_ui/icon_restart.svg",
                        width=300)
    back = wide_button("btn-back", "BtnBack", "button_gold.svg", (-170, -170), "بازگشت", "battle_ui/icon_home.svg",
                       width=300)
    panel = obj("end-panel", rt((0.5, 0.5), (0, -30), (720, 500)), image("panel_end.svg", raycast=True), grow_in(2.5),
                children=banners + [score, result, again, back])
    ui = {"type": "SoccerEndUI", "m_ResultBanners": ["banner-win", "banner-lose", "banner-draw"],
          "m_ScoreTexts": ["text-end-score-0", "text-end-score-1"],
          "m_PlayerImages": ["img-end-player-0", "img-end-player-1"], "m_ResultText": "text-result",
          "m_ResultStrings": ["آفرین! این بازی مال تو بود", "دفعه‌ی بعد جبران می‌کنی", "هیچ‌کس نبرد؛ یک بار دیگر؟"],
          "m_WinSound": "You Win (5)", "m_LoseSound": "You Lose (6)"}
    glow = obj("glow", rt((0.5, 0.5), (0, 40), (1100, 1100)), image("ui/rays.svg", color="#FFFFFF55"),
               {"type": "UIAnimLoop_RotateA"})
    return canvas_root("SoccerEndUI", [ui], [dim(), glow, panel])


# ---------------------------------------------------------------- SoccerPauseUI

def pause_ui():
    # Game time stands still under the pause: the entrance steps once a frame instead.
    panel = obj("pause-panel", rt((0.5, 0.5), (0, -30), (620, 520)), image("panel_end.svg", raycast=True),
                {"type": "UIAnimation", "AnimType": 3, "Speed": 1.5},
                children=[
        obj("pause-banner", rt((0.5, 1), (0, 60), (700, 170)), image("banner_end.svg"),
            children=[label("text-pause", "توقف", 66, inset=(160, 50), pos=(0, 12))]),
        wide_button("btn-continue", "BtnContinue", "button_green.svg", (0, 75), "ادامه", "battle_ui/icon_play.svg"),
        wide_button("btn-restart", "BtnRestart", "button_gold.svg", (0, -45), "از نو", "battle_ui/icon_restart.svg"),
        wide_button("btn-exit", "BtnExit", "button_red.svg", (0, -165), "خروج", "battle_ui/icon_home.svg"),
    ])
    return canvas_root("SoccerPauseUI", [{"type": "SoccerPauseUI"}], [dim(), panel])


if __name__ == "__main__":
    write("SoccerMatchHud", match_hud())
    write("SoccerInGameUI", in_game_ui())
    write("MatchStartUI", match_start_ui())
    write("SoccerGoalUI", goal_ui())
    write("SoccerEndUI", end_ui())
    write("SoccerPauseUI", pause_ui())
