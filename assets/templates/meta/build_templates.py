#!/usr/bin/env python3
"""Writes the main menu's screen templates (this folder) and the "MainMenu" scene
(assets/scenes/MainMenu.json). The JSON files are what the game reads; change the layout here
and rerun:
    python3 assets/templates/meta/build_templates.py
Canvas: 900 units high, any width. The hub's screens leave the bottom 150 units to the tab bar
and the middle to the squad's figures standing behind them.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, image_in, keep_direction, obj, rt, stretch, text, write as write_in  # noqa: E402
import langfile  # noqa: E402
import make_soccer  # noqa: E402  (the stands of the menu's stadium)

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "../../scenes")
ART = "meta/"
GOLD = "#FFC43D"
DIMTXT = "#8A6A4E"


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)



def button(name, handler, sprite, rect, arg=None, kids=None, slice_=0.0, target=None, extra=(), active=True):
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    if target:
        b["m_Target"] = target
    return obj(name, rect, image(sprite, slice_=slice_, raycast=True), b, *extra, children=kids, active=active)


def lbl(name, value, size=40, rect=None, active=True, **kw):
    return obj(name, rect or stretch((10, 6)), text(value, size, **kw), active=active)


def dark(name, value, size=36, rect=None, **kw):
    kw.setdefault("color", BROWN)
    kw.setdefault("outline", None)
    return lbl(name, value, size, rect, **kw)


def canvas_root(name, components, children, order=0):
    return {"name": name, "components": [{"type": "Canvas", "m_SortingOrder": order}, stretch()] + components,
            "children": children}


def dim(alpha="A6"):
    return obj("dim", stretch(), image(color="#1A0F08" + alpha, raycast=True))


def grow_in(speed=3):
    return {"type": "UIAnimation_GrowIn", "m_AnimSpeed": speed}


def panel(name, rect, kids, sprite="battle_ui/panel.svg"):
    return obj(name, rect, image(sprite, slice_=0.3, raycast=True), grow_in(), children=kids)


def ribbon(title, width=620):
    return obj("ribbon", rt((0.5, 1), (0, 28), (width, 130), pivot=(0.5, 0.5)), image("battle_ui/ribbon_win.svg"),
               children=[lbl("text-ribbon", title, 48, rt((0.5, 0.5), (0, 12), (width - 220, 70)))])


def close_button(handler="BtnClose", anchor=(1, 1), pos=(-10, -10)):
    return button("btn-close", handler, "ui/button_close.svg", rt(anchor, pos, (96, 96)))


def wide(name, handler, sprite, rect, caption, icon=None, arg=None, size=44, kids=()):
    k = list(kids)
    if icon:
        k.append(obj(name + "-icon", rt((1, 0.5), (-26, 4), (74, 74), pivot=(1, 0.5)), image(icon, aspect=True)))
    k.append(lbl(name + "-text", caption, size, {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1],
                                                 "m_Pivot": [0.5, 0.5], "m_AnchoredPosition": [-40 if icon else 0, 4],
                                                 "m_SizeDelta": [-130 if icon else -30, -20]}))
    return button(name, handler, sprite, rect, arg=arg, kids=k, slice_=0.3)


def coin_panel(pos, anchor=(0, 1)):
    return button("coin-panel", "ShowCoinShopUI", "battle_ui/reward_pill.svg", rt(anchor, pos, (230, 78), pivot=anchor), arg=0,
                  slice_=0.4, extra=[{"type": "CoinPanel", "m_CoinCount": "text-coin-count"}],
                  kids=[obj("img-coin", rt((0, 0.5), (-14, 2), (84, 84), pivot=(0, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
                        lbl("text-coin-count", "0", 40, rt((0.5, 0.5), (24, 3), (150, 60))),
                        obj("img-plus", rt((1, 0.5), (16, 0), (46, 46), pivot=(1, 0.5)), image("battle_ui/heart_plus.svg", aspect=True))])


def gem_panel(pos, anchor=(0, 1)):
    return button("gem-panel", "ShowCoinShopUI", "battle_ui/reward_pill.svg", rt(anchor, pos, (210, 78), pivot=anchor), arg=1,
                  slice_=0.4, extra=[{"type": "GemPanel", "m_GemCount": "text-gem-count"}],
                  kids=[obj("img-gem", rt((0, 0.5), (-14, 2), (80, 80), pivot=(0, 0.5)), image("icons/rewards/gem.svg", aspect=True)),
                        lbl("text-gem-count", "0", 40, rt((0.5, 0.5), (22, 3), (130, 60)))])


def currencies(y=-18):
    return [coin_panel((24, y)), gem_panel((280, y))]


# ---------------------------------------------------------------- hub


def round_button(name, handler, icon, rect, arg=None, kids=()):
    return button(name, handler, "battle_ui/btn_round.svg", rect, arg=arg,
                  kids=[obj(name + "-icon", rt((0.5, 0.5), (0, 4), (72, 72)), image(icon, aspect=True))] + list(kids))


def offer_button(name, handler, icon, y, caption):
    """A timed video offer on the left edge: icon, a count badge, the video mark or the clock."""
    kids = [obj("img-offer-icon", rt((0.5, 0.5), (0, 8), (104, 104)), image(icon, aspect=True)),
            obj("img-countback", rt((1, 1), (6, 6), (56, 56), pivot=(1, 1)), image("count_back.svg"),
                children=[lbl("text-count", "1", 32, rt((0.5, 0.5), (0, 2), (50, 44)))]),
            obj("img-video", rt((1, 1), (6, 6), (56, 56), pivot=(1, 1)), image("battle_ui/icon_video.svg", aspect=True)),
            obj("img-time", rt((1, 1), (6, 6), (56, 56), pivot=(1, 1)), image("icon_clock.svg", aspect=True), active=False),
            lbl("text-offer", caption, 28, rt((0.5, 0), (0, -6), (170, 40), pivot=(0.5, 0)))]
    return button(name, handler, "offer_back.svg", rt((0, 1), (24, y), (150, 150), pivot=(0, 1)), kids=kids,
                  extra=[{"type": "UiAnim_Loop_ScaleA"}] if name == "btn-freecoin" else [])


def free_coin_button(y):
    kids = [obj("img-flash-freecoin", rt((0.5, 0.5), (0, 6), (170, 170)), image("ui/rays.svg", color="#FFFFFFAA"),
                {"type": "UIAnimLoop_RotateA"}),
            obj("img-freecoin-video", rt((0.5, 0.5), (0, 8), (104, 104)), image("icons/rewards/coins.svg", aspect=True)),
            obj("img-video-mark", rt((1, 1), (6, 6), (56, 56), pivot=(1, 1)), image("battle_ui/icon_video.svg", aspect=True)),
            lbl("text-offer", "سکه‌ی رایگان", 28, rt((0.5, 0), (0, -6), (170, 40), pivot=(0.5, 0))),
            # While the offer waits its countdown covers the caption, inside the screen's edge
            # and clear of the wheel below.
            obj("img-time-bar-freecoin", rt((0, 0), (-14, 16), (200, 48), pivot=(0, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[lbl("txt-time-freecoin", "", 26, rt((0.5, 0.5), (0, 2), (184, 40)), m_DigitStrip=True)], active=False)]
    return button("btn-freecoin", "Btn_FreeCoin", "offer_back.svg", rt((0, 1), (24, y), (150, 150), pivot=(0, 1)), kids=kids,
                  extra=[{"type": "UiAnim_Loop_ScaleA"}])


def xp_bar():
    return button("xp-bar", "XPBarClick", "battle_ui/panel_hud.svg", rt((1, 1), (-22, -14), (430, 112), pivot=(1, 1)), slice_=0.45,
                  extra=[{"type": "XPBar", "Bar": "img-xp-fill", "ProfileImage": "img-profile", "PlayerName": "text-player-name",
                          "PlayerLevel": "text-player-level", "m_XPText": "text-xp"}],
                  kids=[obj("img-profile-back", rt((1, 0.5), (14, 0), (124, 124), pivot=(1, 0.5)), image("battle_ui/avatar_back.svg")),
                        obj("img-profile", rt((1, 0.5), (-1, 0), (94, 94), pivot=(1, 0.5)), image("avatars/stock_0.svg", aspect=True, m_Round=True)),
                        obj("img-profile-ring", rt((1, 0.5), (14, 0), (124, 124), pivot=(1, 0.5)), image("battle_ui/avatar_ring_gold.svg")),
                        obj("img-level-back", rt((1, 0), (-80, -8), (58, 58), pivot=(0.5, 0.5)), image("battle_ui/star.svg"),
                            children=[lbl("text-player-level", "0", 28, rt((0.5, 0.5), (0, -1), (50, 40)))]),
                        lbl("text-player-name", "Player", 36, rt((1, 1), (-130, -12), (250, 46), pivot=(1, 1)), halign="right"),
                        obj("img-xp-back", rt((1, 0), (-130, 18), (260, 32), pivot=(1, 0)), image("battle_ui/bar_back.svg", slice_=0.45),
                            children=[obj("img-xp-fill", stretch((8, 8)), image("battle_ui/bar_fill_gold.svg", slice_=0.45, m_FillMethod=1, m_FillOrigin=1)),
                                      lbl("text-xp", "0 / 100", 22, stretch((0, 0), (0, 1)))])])


def play_button(name, handler, sprite, y, caption, icon, note):
    return button(name, handler, sprite, rt((1, 0.5), (-30, y), (360, 128), pivot=(1, 0.5)), slice_=0.3,
                  kids=[obj(name + "-icon", rt((1, 0.5), (-22, 8), (104, 104), pivot=(1, 0.5)), image(icon, aspect=True)),
                        lbl(name + "-text", caption, 50, rt((0.5, 0.5), (-56, 16), (220, 60))),
                        lbl(name + "-note", note, 26, rt((0.5, 0.5), (-56, -30), (220, 36)), color="#FFF3D6CC")])


def side_menu():
    items = [("btn-menu-settings", "BtnSettings", "icon_settings.svg", "تنظیمات"),
             ("btn-menu-leaderboard", "Btn_LeaderBoard", "ui/icons/trophy.svg", "جدول برترین‌ها"),
             ("btn-menu-tutorial", "BtnTutorial", "icon_tutorial.svg", "آموزش بازی"),
             ("btn-menu-comment", "BtnComment", "ui/icons/star.svg", "امتیاز بده"),
             ("btn-menu-apps", "Btn_Ad", "icon_apps.svg", "بازی‌های دیگر ما"),
             ("btn-menu-exit", "BtnExit", "ui/icons/exit.svg", "خروج از بازی")]
    kids = [obj("menu-dim", stretch(), image(color="#1A0F0880", raycast=True),
                {"type": "Button", "m_Handler": "BtnClosePanel"})]
    rows = []
    for i, (name, handler, icon, caption) in enumerate(items):
        rows.append(wide(name, handler, "battle_ui/button_blue.svg" if handler != "BtnExit" else "battle_ui/button_red.svg",
                         rt((0.5, 1), (0, -108 - i * 94), (380, 86), pivot=(0.5, 1)), caption, icon, size=38))
    # Six entries clear of the tab bar below.
    kids.append(obj("menu-box", rt((0, 1), (20, -110), (440, 690), pivot=(0, 1)), image("battle_ui/panel.svg", slice_=0.3, raycast=True),
                    grow_in(4), children=[lbl("text-menu-title", "منو", 46, rt((0.5, 1), (0, -26), (300, 70), pivot=(0.5, 1)), color=CREAM)]
                    + rows + [close_button("BtnClosePanel", (1, 1), (30, 30))]))
    return obj("menus-panel", stretch(), children=kids, active=False)


def main_menu_ui():
    hub = {"type": "MainMenuUI", "m_WaitingPanel": "waiting-panel", "m_CommentBtn": "btn-menu-comment",
           "m_Music": [ART + "icon_music_on.svg", ART + "icon_music_off.svg"], "m_MusicMuteImage": "btn-music-icon",
           "m_RandomRewardButton": "btn-randombox", "m_RewardWheelButton": "btn-wheel", "m_FreeCoinButton": "btn-freecoin",
           "m_MenusPanel": "menus-panel", "m_MultiWait": "multi-wait"}
    waiting = obj("waiting-panel", stretch(), children=[
        dim(),
        panel("waiting-box", rt((0.5, 0.5), (0, 0), (640, 360)), [
            dark("text-waiting", "در حال ساختن حساب مهمان...", 40, rt((0.5, 0.5), (0, 60), (560, 80))),
            obj("img-waiting-spin", rt((0.5, 0.5), (0, -30), (90, 90)), image("ui/icons/wheel.svg"), {"type": "UIAnimLoop_RotateA"}),
            wide("btn-stop-account", "BtnStopCreaingAccount", "battle_ui/button_red.svg", rt((0.5, 0), (0, 30), (300, 96), pivot=(0.5, 0)), "انصراف")])],
        active=False)
    multi_wait = obj("multi-wait", rt((1, 0.5), (-210, 130), (84, 84)), image("ui/icons/wheel.svg"), {"type": "UIAnimLoop_RotateA"}, active=False)
    children = [
        xp_bar(),
        *currencies(),
        round_button("btn-music", "BtnMusicMute", "icon_music_on.svg", rt((0, 1), (520, -14), (92, 92), pivot=(0, 1))),
        round_button("btn-menu", "BtnMenusPanel", "icon_menu.svg", rt((0, 1), (622, -14), (92, 92), pivot=(0, 1))),
        free_coin_button(-130),
        offer_button("btn-wheel", "Btn_RewardWheel", "ui/icons/wheel.svg", -300, "گردونه"),
        offer_button("btn-randombox", "Btn_RandomReward", "ui/icons/box.svg", -470, "جعبه‌ی شانس"),
        round_button("btn-daily", "BtnDailyReward", "icon_calendar.svg", rt((0, 1), (200, -145), (104, 104), pivot=(0, 1))),
        round_button("btn-leaderboard", "Btn_LeaderBoard", "ui/icons/trophy.svg", rt((0, 1), (200, -260), (104, 104), pivot=(0, 1))),
        play_button("btn-play-map", "BtnOfflinePractice", "battle_ui/button_gold.svg", 200, "ماجراجویی", "icon_battle.svg", "نقشه و مرحله‌ها"),
        play_button("btn-play-online", "BtnMultiplayer", "battle_ui/button_blue.svg", 56, "آنلاین", "icon_online.svg", "نبرد با بازیکن‌ها"),
        play_button("btn-play-soccer", "BtnSoccer", "battle_ui/button_green.svg", -88, "فوتبال", "icon_soccer.svg", "مسابقه‌ی سه نفره"),
        multi_wait,
        wide("btn-squad-edit", "BtnPlayerSquad", "battle_ui/button_blue.svg", rt((1, 0.5), (-30, -220), (300, 100), pivot=(1, 0.5)), "تیم من", "icon_squad.svg", size=40),
        side_menu(),
        waiting,
    ]
    write("MainMenuUI", canvas_root("MainMenuUI", [hub], children))


TABS = [("icon_home.svg", "خانه"), ("icon_squad.svg", "تیم"), ("ui/icons/trophy.svg", "دستاوردها"),
        ("ui/icons/shop.svg", "فروشگاه"), ("icon_calendar.svg", "جایزه‌ی روزانه"), ("icon_progress.svg", "پیشرفت")]
TAB_SIZES = [(120, 140), (120, 100), (120, 100), (120, 100), (120, 100), (100, 90)]


def tab_bar():
    # Right to left: tab 0 (home) stands on the right.
    buttons = []
    n = len(TABS)
    for i, (icon, caption) in enumerate(TABS):
        x = -((i - (n - 1) / 2) * 150)
        w, h = TAB_SIZES[i]
        buttons.append(obj("tab-%d" % i, rt((0.5, 0), (x, 14), (w, h), pivot=(0.5, 0)), image("tab_normal.svg", raycast=True),
                           {"type": "Button", "m_Handler": "SelectTab", "m_Argument": str(i), "m_Target": "MainMenuTabs"},
                           children=[obj("img-tabicon", rt((0.5, 0.5), (0, 12), (84, 84)), image(icon, aspect=True)),
                                     lbl("text-tab", caption, 24, rt((0.5, 0), (0, 2), (150, 34), pivot=(0.5, 0)))]))
    bar = obj("tab-bar-back", rt((0.5, 0), (0, -20), (980, 150), pivot=(0.5, 0)), image("tab_bar.svg", slice_=0.45, raycast=True))
    tabs = {"type": "MainMenuTabsUI", "m_TabButtons": ["tab-%d" % i for i in range(n)],
            "m_TebBtnSprites": [ART + "tab_normal.svg", ART + "tab_selected.svg"],
            "m_TabSizes": [v for s in TAB_SIZES for v in s]}
    write("MainMenuTabs", canvas_root("MainMenuTabs", [tabs], [bar] + buttons, order=0))


# ---------------------------------------------------------------- squad


def squad_item_button():
    kids = [obj("img-icon", rt((0.5, 0.5), (0, 22), (104, 104)), image("icons/characters/bull.svg", aspect=True)),
            dark("text-title", "", 20, rt((0.5, 0), (0, 18), (130, 30), pivot=(0.5, 0))),
            obj("img-lock", rt((0, 1), (6, -6), (48, 48), pivot=(0, 1)), image("ui/icons/lock.svg", aspect=True)),
            obj("img-check", rt((1, 1), (-6, -6), (48, 48), pivot=(1, 1)), image("ui/icons/check.svg", aspect=True), active=False),
            obj("img-insquad", rt((1, 1), (-6, -6), (48, 48), pivot=(1, 1)), image("battle_ui/star.svg", aspect=True), active=False),
            obj("img-priceback-coin", rt((0.5, 0), (0, -18), (140, 44), pivot=(0.5, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[obj("img-price-coin", rt((0, 0.5), (-6, 0), (46, 46), pivot=(0, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
                          lbl("text-price-coin", "0", 26, rt((0.5, 0.5), (14, 1), (90, 36)))], active=False),
            obj("img-priceback-gem", rt((0.5, 0), (0, -18), (140, 44), pivot=(0.5, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[obj("img-price-gem", rt((0, 0.5), (-6, 0), (46, 46), pivot=(0, 0.5)), image("icons/rewards/gem.svg", aspect=True)),
                          lbl("text-price-gem", "0", 26, rt((0.5, 0.5), (14, 1), (90, 36)))], active=False)]
    t = obj("SquadItemButton", rt((0.5, 0.5), (0, 0), (170, 190)), image("ui/panel_cream.svg", slice_=0.3, raycast=True),
            {"type": "Button", "m_Handler": "BtnClicked"}, {"type": "ItemListButton", "m_FarsiTitles": "text-title"}, children=kids)
    write("SquadItemButton", t)


def stat_row(i, icon, caption, y):
    return obj("stat-%d" % i, rt((0.5, 1), (0, y), (440, 56), pivot=(0.5, 1)), image("battle_ui/reward_pill.svg", slice_=0.4),
               children=[obj("stat-icon-%d" % i, rt((1, 0.5), (10, 0), (62, 62), pivot=(1, 0.5)), image(icon, aspect=True)),
                         lbl("stat-caption-%d" % i, caption, 30, rt((1, 0.5), (-64, 2), (190, 44), pivot=(1, 0.5)), halign="right"),
                         lbl("text-stat-%d" % i, "0", 34, rt((0, 0.5), (40, 2), (130, 44), pivot=(0, 0.5)), halign="left", color=GOLD)])


def squad_ui():
    info = [
        dark("text-char-name", "", 48, rt((0.5, 1), (0, -24), (440, 64), pivot=(0.5, 1))),
        stat_row(0, "battle_ui/xp.svg", "سطح", -92),
        stat_row(1, "ui/icons/heart.svg", "جان", -148),
        stat_row(2, "icons/effects/hit.svg", "ضربه", -204),
        stat_row(3, "icons/effects/buff.svg", "دفاع", -260),
        dark("text-abilities", "توانایی‌ها", 30, rt((0.5, 1), (0, -318), (440, 40), pivot=(0.5, 1))),
    ]
    for i in range(3):
        info.append(obj("img-power-%d" % (i + 1), rt((0.5, 1), ((1 - i) * 130, -358), (100, 100), pivot=(0.5, 1)), image("battle_ui/ability_frame_normal.svg")))
    info.append(obj("img-lock-power", rt((0.5, 1), (-130, -358), (100, 100), pivot=(0.5, 1)), children=[
        obj("img-lock-power-icon", rt((0.5, 0.5), (0, 12), (56, 56)), image("ui/icons/lock.svg", aspect=True)),
        button("btn-unlock-power", "BtnActivate", "battle_ui/reward_pill.svg", rt((0.5, 0), (0, -26), (130, 50), pivot=(0.5, 0)), arg="Power",
               slice_=0.4, kids=[obj("img-power3-gem", rt((0, 0.5), (-8, 0), (46, 46), pivot=(0, 0.5)), image("icons/rewards/gem.svg", aspect=True)),
                                 lbl("txt-power3-price", "0", 28, rt((0.5, 0.5), (14, 1), (80, 40)))])], active=False))
    info.append(obj("accessory-buttons", rt((0.5, 1), (0, -486), (440, 104), pivot=(0.5, 1)), children=[
        button("btn-skins", "BtnAccessories", "ui/panel_cream.svg", rt((0.5, 0.5), (110, 0), (200, 100)), arg="Skin", slice_=0.3,
               kids=[obj("img-skin", rt((0.5, 0.5), (36, 8), (84, 84)), image(None, m_PreserveAspect=True)),
                     dark("text-skins", "لباس", 30, rt((0.5, 0.5), (-44, 0), (100, 50)))]),
        button("btn-weapons", "BtnAccessories", "ui/panel_cream.svg", rt((0.5, 0.5), (-110, 0), (200, 100)), arg="Weapon", slice_=0.3,
               kids=[obj("img-weapon", rt((0.5, 0.5), (36, 8), (84, 84)), image(None, m_PreserveAspect=True)),
                     dark("text-weapons", "سلاح", 30, rt((0.5, 0.5), (-44, 0), (100, 50)))])]))
    info.append(button("btn-upgrade", "BtnUpgradeLevel", "battle_ui/button_green.svg", rt((0.5, 0), (0, 26), (400, 96), pivot=(0.5, 0)), slice_=0.3,
                       kids=[lbl("text-upgrade", "ارتقا", 42, rt((1, 0.5), (-30, 4), (170, 60), pivot=(1, 0.5))),
                             obj("img-upgrade-gem", rt((0, 0.5), (28, 2), (58, 58), pivot=(0, 0.5)), image("icons/rewards/gem.svg", aspect=True)),
                             lbl("text-upgrade-price", "5", 42, rt((0, 0.5), (90, 4), (90, 60), pivot=(0, 0.5)), halign="left")]))
    info.append(obj("img-maxlevel", rt((0.5, 0), (0, 30), (400, 90), pivot=(0.5, 0)), image("battle_ui/reward_pill.svg", slice_=0.4),
                    children=[lbl("text-maxlevel", "بالاترین سطح!", 38, stretch((10, 10)))], active=False))
    info.append(obj("lock-panel", rt((0.5, 0), (0, 0), (470, 420), pivot=(0.5, 0)), image("ui/panel_cream.svg", slice_=0.3, raycast=True), children=[
        obj("img-lock-big", rt((0.5, 1), (0, -30), (110, 110), pivot=(0.5, 1)), image("ui/icons/lock.svg", aspect=True)),
        dark("text-locked", "این مبارز را هنوز نداری", 34, rt((0.5, 1), (0, -150), (420, 50), pivot=(0.5, 1))),
        obj("img-char-price", rt((0.5, 1), (0, -214), (260, 70), pivot=(0.5, 1)), image("battle_ui/reward_pill.svg", slice_=0.4),
            children=[obj("img-char-coin", rt((0, 0.5), (-10, 0), (76, 76), pivot=(0, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
                      lbl("txt-char-price", "0", 38, rt((0.5, 0.5), (24, 2), (160, 56)))]),
        wide("btn-buy-char", "BtnActivate", "battle_ui/button_gold.svg", rt((0.5, 0), (-90, 24), (250, 100), pivot=(0.5, 0)), "بخر", arg="Character"),
        wide("btn-back", "BtnBack", "battle_ui/button_red.svg", rt((0.5, 0), (130, 24), (170, 100), pivot=(0.5, 0)), "برگرد")], active=False))
    info_panel = obj("info-panel", rt((1, 0.5), (-20, 70), (500, 730), pivot=(1, 0.5)), image("battle_ui/panel.svg", slice_=0.3, raycast=True),
                     children=[obj("info-inner", stretch((34, 40)), image("ui/panel_cream.svg", slice_=0.3))] + info)
    listing = obj("list-panel", rt((0, 0.5), (20, 62), (560, 690), pivot=(0, 0.5)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), children=[
        lbl("text-list-title", "مبارزها", 44, rt((0.5, 1), (0, -20), (400, 60), pivot=(0.5, 1))),
        obj("list-view", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 1],
                          "m_AnchoredPosition": [0, -90], "m_SizeDelta": [-50, -120]},
            {"type": "RectMask"}, {"type": "ScrollRect", "m_Content": "list-content"},
            children=[obj("list-content", rt((0.5, 1), (0, 0), (500, 1500), pivot=(0.5, 1), anchor_max=(0.5, 1)),
                          {"type": "ListLayout", "m_Columns": 3, "m_CellSize": [158, 184], "m_Spacing": 10, "m_Padding": 6, "m_RightToLeft": True})])])
    slots = obj("slot-controls", rt((0.5, 0), (0, 170), (520, 100), pivot=(0.5, 0)), children=[
        button("btn-slot-next", "BtnPlayerNext", "battle_ui/btn_round.svg", rt((1, 0.5), (0, 0), (96, 96), pivot=(1, 0.5)),
               kids=[obj("img-next", rt((0.5, 0.5), (0, 0), (56, 56)), image("battle_ui/arrow.svg", m_DirectionIcon=True))]),
        button("btn-slot-prev", "BtnPlayerPrevious", "battle_ui/btn_round.svg", rt((0, 0.5), (0, 0), (96, 96), pivot=(0, 0.5)),
               kids=[obj("img-prev", rt((0.5, 0.5), (0, 0), (56, 56)), image("battle_ui/arrow.svg", m_DirectionIcon=True))]),
        obj("slot-pill", rt((0.5, 0.5), (0, 0), (240, 70)), image("battle_ui/reward_pill.svg", slice_=0.4), children=[
            lbl("text-slot-caption", "جایگاه", 30, rt((1, 0.5), (-24, 2), (110, 50), pivot=(1, 0.5))),
            lbl("text-slot", "1 / 3", 34, rt((0, 0.5), (24, 2), (90, 50), pivot=(0, 0.5)), color=GOLD)])])
    # The arrow picture points down: turned to point out of each side.
    slots["children"][0]["children"][0]["rotation"] = 90
    slots["children"][1]["children"][0]["rotation"] = -90
    accessory = obj("accessory-panel", stretch(), {"type": "AccessorySelectPanel", "m_ItemsPanel": "acc-content", "m_ItemButtonPrefab": "SquadItemButton"}, children=[
        dim(),
        obj("acc-box", rt((0.5, 0.5), (0, 40), (900, 560)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4), children=[
            lbl("txt-title", "", 46, rt((0.5, 1), (0, -24), (600, 64), pivot=(0.5, 1))),
            obj("acc-view", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
                             "m_AnchoredPosition": [0, -30], "m_SizeDelta": [-70, -150]}, {"type": "RectMask"},
                {"type": "ScrollRect", "m_Content": "acc-content", "m_Horizontal": True, "m_Vertical": False, "m_RightToLeft": True},
                children=[obj("acc-content", rt((1, 0), (0, 0), (900, 0), pivot=(1, 0.5), anchor_max=(1, 1)),
                              {"type": "ListLayout", "m_Horizontal": True, "m_Spacing": 16, "m_Padding": 10, "m_RightToLeft": True,
                               "m_CellSize": [190, 230]})]),
            close_button("CloseAccessories", (1, 1), (26, 26))])], active=False)
    squad = {"type": "SquadUI", "m_ItemsPanel": "list-content", "m_PlayerItemButton": "SquadItemButton",
             "m_PlayerName": "text-char-name", "m_CharacterAtrTexts": ["text-stat-%d" % i for i in range(4)],
             "m_LevelUpPrice": "text-upgrade-price", "m_UpgradeButton": "btn-upgrade", "m_PlayerSelectPanel": "info-panel",
             "m_WeaponImage": "img-weapon", "m_SkinImage": "img-skin", "m_AccessoryPanel": "accessory-panel", "m_SlotText": "text-slot"}
    exit_btn = button("btn-exit", "BtnExit", "battle_ui/btn_round.svg", rt((0.5, 1), (0, -16), (96, 96), pivot=(0.5, 1)),
                      kids=[obj("img-exit", rt((0.5, 0.5), (0, 4), (56, 56)), image("battle_ui/icon_home.svg"))])
    title = obj("squad-title", rt((0.5, 1), (0, -118), (360, 80), pivot=(0.5, 1)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[lbl("text-squad-title", "تیم من", 44, stretch((20, 10)))])
    write("SquadUI", canvas_root("SquadUI", [squad], [info_panel, listing, slots, exit_btn, title] + [coin_panel((-300, -18), (1, 1)) if False else obj("spacer", rt())] + [accessory]))


# ---------------------------------------------------------------- shop


def shop_card(name, handler, arg, x, icon, amount_name, amount, price_name, price, price_icon="icons/rewards/coin.svg", title=None, y=0):
    kids = [obj(name + "-icon", rt((0.5, 1), (0, -40), (150, 150), pivot=(0.5, 1)), image(icon, aspect=True)),
            dark(amount_name, amount, 44, rt((0.5, 1), (0, -196), (240, 56), pivot=(0.5, 1)))]
    if title:
        kids.append(dark(name + "-title", title, 30, rt((0.5, 1), (0, -246), (240, 44), pivot=(0.5, 1))))
    kids.append(obj(name + "-price", rt((0.5, 0), (0, 24), (230, 84), pivot=(0.5, 0)), image("battle_ui/button_gold.svg", slice_=0.3),
                    children=[obj(name + "-price-icon", rt((1, 0.5), (-14, 2), (58, 58), pivot=(1, 0.5)), image(price_icon, aspect=True)),
                              lbl(price_name, price, 38, rt((0.5, 0.5), (-24, 4), (140, 56)))]))
    return button(name, handler, "ui/panel_cream.svg", rt((0.5, 0.5), (x, y), (270, 360)), arg=arg, slice_=0.3, kids=kids)


def coin_shop_ui():
    tabs = [("سکه", "icons/rewards/coins.svg"), ("الماس", "icons/rewards/gems.svg"), ("آیتم", "icons/items/heal_potion.svg"),
            ("قدرت", "icons/powers/fire_shot.svg")]
    tab_buttons = []
    for i, (caption, icon) in enumerate(tabs):
        tab_buttons.append(obj("shop-tab-%d" % i, rt((0.5, 1), (330 - i * 220, -110), (210, 90), pivot=(0.5, 1)),
                               image("battle_ui/button_blue.svg", slice_=0.3, raycast=True),
                               {"type": "Button", "m_Handler": "SelectTab", "m_Argument": str(i), "m_Target": "shop-tabs"},
                               children=[obj("shop-tab-icon-%d" % i, rt((1, 0.5), (-10, 4), (64, 64), pivot=(1, 0.5)), image(icon, aspect=True)),
                                         lbl("shop-tab-text-%d" % i, caption, 34, rt((0.5, 0.5), (-30, 4), (120, 56)))]))
    free = button("btn-freecoin-shop", "BtnCoinPack", "ui/panel_cream.svg", rt((0.5, 0.5), (160, 0), (360, 400)), arg=0, slice_=0.3,
                  extra=[{"type": "UiAnim_Loop_ScaleA"}],
                  kids=[obj("img-rays", rt((0.5, 1), (0, -10), (240, 240), pivot=(0.5, 1)), image("ui/rays.svg", color="#FFC43D88"), {"type": "UIAnimLoop_RotateA"}),
                        obj("img-coins", rt((0.5, 1), (0, -40), (170, 170), pivot=(0.5, 1)), image("icons/rewards/coins.svg", aspect=True)),
                        dark("text-freecoin-amount", "+50", 50, rt((0.5, 1), (0, -220), (300, 60), pivot=(0.5, 1))),
                        obj("freecoin-caption-back", rt((0.5, 0), (0, 26), (320, 90), pivot=(0.5, 0)), image("battle_ui/button_green.svg", slice_=0.3),
                            children=[obj("img-freecoin-video", rt((1, 0.5), (-12, 4), (60, 60), pivot=(1, 0.5)), image("battle_ui/icon_video.svg", aspect=True)),
                                      lbl("text-freecoin-caption", "تماشای ویدئو", 32, rt((0.5, 0.5), (-30, 4), (230, 60)))])])
    note = dark("text-freecoin-note", "هر ویدئو ۵۰ سکه؛ چهار ویدئو،\nبعد کمی صبر کن تا دوباره آماده شود.", 34,
                rt((0.5, 0.5), (-260, 0), (420, 220)), m_Wrap=True, m_ShrinkToFit=False)
    page0 = obj("shop-page-0", stretch(), children=[free, note])
    page1 = obj("shop-page-1", stretch(), children=[
        shop_card("btn-gempack-%d" % i, "BtnGemPack", i, 310 - i * 310, ["icons/rewards/gem.svg", "icons/rewards/gems.svg", "icons/rewards/gems.svg"][i],
                  "text-gempack-%d" % i, "+5", "text-gempack-price-%d" % i, "1000") for i in range(3)])
    items = []
    for i in range(5):
        items.append(shop_card("btn-item-%d" % i, "BtnItem", i, 440 - i * 220, "icons/items/heal_potion.svg", "text-item-title-%d" % i, "",
                               "text-item-price-%d" % i, "600", y=0))
        items[-1]["components"][0]["m_SizeDelta"] = [205, 360]
        items[-1]["children"][0]["components"][0]["m_SizeDelta"] = [120, 120]
        items[-1]["children"][1]["components"][1]["m_FontSize"] = 28
        items[-1]["children"].append(obj("item-count-back-%d" % i, rt((0, 1), (6, -6), (70, 56), pivot=(0, 1)), image("count_back.svg"),
                                         children=[lbl("text-item-count-%d" % i, "0", 28, stretch((6, 6)))]))
        items[-1]["children"][2]["components"][0]["m_SizeDelta"] = [180, 80]
        for item_child in items[-1]["children"][2]["children"]:
            if item_child["name"].endswith("price-icon"):
                item_child["components"][0]["m_SizeDelta"] = [48, 48]
    for it, img in zip(items, ["icon-%d" % i for i in range(5)]):
        it["children"][0]["name"] = "img-item-" + it["name"][-1]
    page2 = obj("shop-page-2", stretch(), children=items)
    page3 = obj("shop-page-3", stretch(), children=[
        button("btn-powers", "BtnPowers", "ui/panel_cream.svg", rt((0.5, 0.5), (0, 0), (560, 380)), slice_=0.3, kids=[
            obj("img-power-a", rt((0.5, 1), (-140, -40), (130, 130), pivot=(0.5, 1)), image("icons/powers/fire_shot.svg", aspect=True)),
            obj("img-power-b", rt((0.5, 1), (0, -30), (150, 150), pivot=(0.5, 1)), image("icons/powers/double_score.svg", aspect=True)),
            obj("img-power-c", rt((0.5, 1), (140, -40), (130, 130), pivot=(0.5, 1)), image("icons/powers/freeze.svg", aspect=True)),
            dark("text-powers", "قدرت‌های مسابقه", 40, rt((0.5, 1), (0, -200), (460, 56), pivot=(0.5, 1))),
            wide("btn-powers-open", "BtnPowers", "battle_ui/button_gold.svg", rt((0.5, 0), (0, 26), (300, 96), pivot=(0.5, 0)), "ببین")])])
    pages = obj("shop-pages", rt((0.5, 0.5), (0, -70), (1300, 480)), {"type": "UITabControl", "m_Tabs": ["shop-page-%d" % i for i in range(4)],
                                                                     "m_TabButtons": ["shop-tab-%d" % i for i in range(4)]},
                children=[page0, page1, page2, page3])
    pages["name"] = "shop-tabs"
    box = obj("shop-box", rt((0.5, 0.5), (0, 20), (1400, 680)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4),
              children=[obj("shop-inner", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
                                           "m_AnchoredPosition": [0, -70], "m_SizeDelta": [-70, -200]}, image("ui/panel_cream.svg", slice_=0.2, color="#FFFFFF88")),
                        ribbon("فروشگاه", 560)] + tab_buttons + [pages, close_button("BtnClose", (1, 1), (24, 24))])
    shop = {"type": "CoinShopUI", "m_FreeCoinBtn": "btn-freecoin-shop", "m_FreeCoinTxt": "text-freecoin-caption"}
    write("CoinShopUI", canvas_root("CoinShopUI", [shop], [dim(), box, *[c for c in currencies(-10)]]))


def powers_video_ui():
    picks = []
    for i in range(3):
        picks.append(button("btn-power-%d" % i, "BtnPowerPack", "ui/panel_cream.svg", rt((0.5, 1), (230 - i * 230, -130), (200, 200), pivot=(0.5, 1)),
                            arg=i, slice_=0.3, kids=[obj("img-power-%d" % i, rt((0.5, 0.5), (0, 18), (110, 110)), image("icons/powers/fire_shot.svg", aspect=True)),
                                                     dark("text-power-title-%d" % i, "", 26, rt((0.5, 0), (0, 20), (170, 36), pivot=(0.5, 0))),
                                                     obj("count-back-%d" % i, rt((0, 1), (4, -4), (64, 52), pivot=(0, 1)), image("count_back.svg"),
                                                         children=[lbl("text-power-count-%d" % i, "0", 26, stretch((6, 6)))])]))
    chosen = [obj("pass-image-%d" % i, rt((0.5, 0.5), (0, 0), (230, 60)), image("battle_ui/star.svg", aspect=True), active=(i == 0)) for i in range(3)]
    for i, c in enumerate(chosen):
        c["components"][0]["m_AnchoredPosition"] = [230 - i * 230, 150]
    sheep = []
    texts = ["شوت آتشین: توپ با قدرت دو برابر به دروازه می‌رود.", "گل دوبل: تا چند ثانیه هر گل دو امتیاز دارد.",
             "یخ‌زدگی: بازیکن‌های حریف چند ثانیه یخ می‌زنند."]
    for i in range(3):
        sheep.append(dark("text-power-desc-%d" % i, "", 36, rt((0.5, 0.5), (0, -20), (760, 90)), m_Wrap=True, m_ShrinkToFit=False, active=(i == 0)))
        if i:
            sheep[-1]["active"] = False
    buy = button("btn-buy-power", "Btn_Buy", "battle_ui/button_gold.svg", rt((0.5, 0), (190, 40), (330, 110), pivot=(0.5, 0)), slice_=0.3,
                 kids=[obj("img-buy-coin", rt((1, 0.5), (-16, 4), (70, 70), pivot=(1, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
                       lbl("text-power-price", "1500", 44, rt((0.5, 0.5), (-30, 4), (200, 60)))])
    video = button("btn-power-video", "Btn_Video", "battle_ui/button_green.svg", rt((0.5, 0), (-190, 40), (330, 110), pivot=(0.5, 0)), slice_=0.3,
                   kids=[obj("img-video", rt((1, 0.5), (-16, 4), (64, 64), pivot=(1, 0.5)), image("battle_ui/icon_video.svg", aspect=True)),
                         obj("img-time", rt((1, 0.5), (-16, 4), (64, 64), pivot=(1, 0.5)), image("icon_clock.svg", aspect=True), active=False),
                         lbl("text-power-video", "ویدیو کوتاه ببین", 32, rt((0.5, 0.5), (-30, 4), (220, 60)))])
    pass_texts = [dark("pass-text-0", "یکی را انتخاب کن و بخر، یا با دیدن ویدئو رایگان بگیر.", 28, rt((0.5, 0.5), (0, -100), (760, 50)), color=DIMTXT),
                  dark("pass-text-1", "", 30, rt((0.5, 0.5), (0, -140), (600, 50)))]
    box = obj("powers-box", rt((0.5, 0.5), (0, -20), (900, 740)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4),
              children=[obj("powers-inner", stretch((60, 140), (0, -40)), image("ui/panel_cream.svg", slice_=0.2)), ribbon("قدرت‌ها", 520)]
              + picks + sheep + pass_texts + [buy, video, close_button("BtnClose", (1, 1), (24, 24))])
    ui = {"type": "PowersVideoUI", "m_PassImages": ["btn-power-%d" % i + "/img-power-%d" % i for i in range(3)],
          "m_SheepText": ["text-power-desc-%d" % i for i in range(3)], "m_PassTexts": ["pass-text-0", "pass-text-1"],
          "m_PowerCounts": ["text-power-count-%d" % i for i in range(3)], "m_PowerVideoBtn": "btn-power-video", "m_PowerVideoTxt": "text-power-video"}
    # The chosen power's picture is its own selection frame.
    ui["m_PassImages"] = ["pass-frame-%d" % i for i in range(3)]
    for i in range(3):
        picks[i]["children"].insert(0, obj("pass-frame-%d" % i, stretch((-16, -16)), image("battle_ui/fighter_frame_selected.svg", slice_=0.3), active=(i == 0)))
    write("PowersVideoUI", canvas_root("PowersVideoUI", [ui], [dim(), box, *currencies(-10)]))


# ---------------------------------------------------------------- rewards


def daily_reward_btn():
    kids = [obj("img-today", stretch((-12, -12)), image("day_today.svg", slice_=0.3), {"type": "UiAnim_Loop_ScaleA"}, active=False),
            dark("text-title", "", 30, rt((0.5, 1), (0, -12), (180, 44), pivot=(0.5, 1))),
            obj("img-rewardicon", rt((0.5, 0.5), (0, 10), (100, 100)), image("icons/rewards/coin.svg", aspect=True)),
            dark("text-rewardcount", "", 34, rt((0.5, 0), (0, 50), (180, 44), pivot=(0.5, 0))),
            obj("img-star", rt((1, 1), (10, 10), (56, 56), pivot=(1, 1)), image("battle_ui/star.svg", aspect=True), active=False),
            obj("img-icon-deactivate", stretch(), image(color="#2B1D1455", m_CornerRadius=24), active=False),
            button("BtnGetReward", "BtnClicked", "battle_ui/button_green.svg", rt((0.5, 0), (0, -26), (170, 70), pivot=(0.5, 0)), slice_=0.3,
                   kids=[obj("img-get-video", rt((1, 0.5), (-8, 2), (46, 46), pivot=(1, 0.5)), image("battle_ui/icon_video.svg", aspect=True)),
                         lbl("text-get", "بگیر", 30, rt((0.5, 0.5), (-20, 3), (100, 50)))], active=False)]
    write("DailyRewardBtn", obj("DailyRewardBtn", rt((0.5, 0.5), (0, 0), (200, 240)), image("ui/panel_cream.svg", slice_=0.3),
                                {"type": "DailyRewardsBtn"}, children=kids))


def daily_reward_ui():
    grid = obj("daily-grid", rt((0.5, 0.5), (0, -50), (1120, 520)),
               {"type": "ListLayout", "m_Columns": 5, "m_CellSize": [200, 236], "m_Spacing": 20, "m_RightToLeft": True, "m_FitContent": False})
    box = obj("daily-box", rt((0.5, 0.5), (0, 30), (1220, 680)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4),
              children=[ribbon("جایزه‌ی روزانه", 640), dark("text-daily-note", "هر روز سر بزن و جایزه‌ی آن روز را بگیر!", 32,
                                                              rt((0.5, 1), (0, -80), (900, 50), pivot=(0.5, 1))),
                        grid, close_button("BtnClose", (1, 1), (24, 24))])
    write("DailyRewardUI", canvas_root("DailyRewardUI", [{"type": "DailyRewardsUI", "m_DRBtnPrefab": "DailyRewardBtn", "m_ContentPart": "daily-grid"}],
                                       [dim(), box]))


def reward_wheel_ui():
    pics, counts = [], []
    slots = []
    for i in range(8):
        a = math.radians(45 * i + 22.5)
        x, y = -190 * math.sin(a), 190 * math.cos(a)
        slots.append(obj("prize-%d" % i, rt((0.5, 0.5), (x, y), (96, 96)), image("icons/rewards/coin.svg", aspect=True),
                         children=[lbl("prize-count-%d" % i, "+0", 30, rt((0.5, 0), (0, -34), (120, 44), pivot=(0.5, 0)))]))
        pics.append("prize-%d" % i)
        counts.append("prize-count-%d" % i)
    wheel = obj("wheel-disc", rt((0.5, 0.5), (0, -20), (600, 600)), image("wheel_disc.svg"), children=slots)
    prize_panel = obj("prize-panel", stretch(), children=[
        dim("80"),
        obj("prize-box", rt((0.5, 0.5), (0, 0), (520, 420)), image("battle_ui/panel.svg", slice_=0.3), grow_in(4), children=[
            ribbon("بردی!", 460),
            obj("prize-rays", rt((0.5, 0.5), (0, 10), (300, 300)), image("ui/rays.svg", color="#FFC43DAA"), {"type": "UIAnimLoop_RotateA"}),
            obj("img-prize-final", rt((0.5, 0.5), (0, 20), (170, 170)), image("icons/rewards/coin.svg", aspect=True)),
            lbl("text-prize-final", "+0", 56, rt((0.5, 0), (0, 40), (300, 70), pivot=(0.5, 0)))])], active=False)
    spin = button("btn-spin", "StartSpin", "battle_ui/button_gold.svg", rt((1, 0.5), (-120, -40), (300, 120), pivot=(1, 0.5)), slice_=0.3,
                  kids=[lbl("text-spin", "بچرخان!", 48, stretch((20, 10), (0, 4)))])
    spins = obj("spins-pill", rt((1, 0.5), (-150, 90), (240, 72), pivot=(1, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4), children=[
        obj("img-spins", rt((1, 0.5), (10, 0), (70, 70), pivot=(1, 0.5)), image("ui/icons/wheel.svg", aspect=True)),
        lbl("text-spins-caption", "چرخش", 28, rt((0.5, 0.5), (10, 2), (110, 44))),
        lbl("text-spins", "0", 34, rt((0, 0.5), (20, 2), (50, 44), pivot=(0, 0.5)), color=GOLD)])
    children = [dim(), obj("wheel-stand", rt((0.5, 0.5), (0, -330), (400, 160)), image("wheel_base.svg")), wheel,
                obj("wheel-pointer", rt((0.5, 0.5), (0, 290), (90, 120)), image("wheel_pointer.svg")),
                obj("wheel-title", rt((0.5, 1), (0, -20), (560, 120), pivot=(0.5, 1)), image("battle_ui/ribbon_win.svg"),
                    children=[lbl("text-wheel-title", "گردونه‌ی جایزه", 44, rt((0.5, 0.5), (0, 12), (360, 64)))]),
                spin, spins, close_button("BtnClose", (1, 1), (-20, -20)), prize_panel]
    ui = {"type": "RewardWheelUI", "m_CircleBase": "wheel-disc", "m_RewardPictures": pics, "m_RewardCounts": counts,
          "m_RewardPanel": "prize-panel", "m_RewardFinalText": "text-prize-final", "m_RewardFinalImage": "img-prize-final",
          "m_SpinButton": "btn-spin", "m_SpinsText": "text-spins"}
    write("RewardWheelUI", canvas_root("RewardWheelUI", [ui], children))


BOX_PRIZES = [("coin", 25), ("coin", 50), ("gem", 1), ("coin", 100), ("coin", 30), ("gem", 2), ("coin", 75), ("nothing", 0), ("coin", 40)]


def random_box_ui():
    pumpkins = []
    # Two rows (five, then four), right to left, between the title ribbon and the tab bar.
    for i in range(9):
        row, col = (0, i) if i < 5 else (1, i - 5)
        x = ((4 if row == 0 else 3) / 2 - col) * 230
        y = 95 if row == 0 else -110
        kids = [obj("img-light-%d" % i, rt((0.5, 0.5), (0, 0), (270, 270)), image("pumpkin_glow.svg"), {"type": "UIAnimLoop_RotateA"}, active=False),
                obj("img-pumpkin-%d" % i, rt((0.5, 0.5), (0, -8), (170, 160)), image("pumpkin_body.svg")),
                obj("img-lid", rt((0.5, 0.5), (0, 56), (170, 78)), image("pumpkin_lid.svg")),
                obj("img-prize-%d" % i, rt((0.5, 0.5), (0, 26), (94, 94)), image("icons/rewards/coin.svg", aspect=True), active=False),
                lbl("text-prize", "", 36, rt((0.5, 0.5), (0, -44), (170, 50)), active=False)]
        pumpkins.append(button("pumpkin-%d" % i, "BtnBox", None, rt((0.5, 0.5), (x, y), (170, 170)), arg=i, target="RandomBoxUI",
                               extra=[{"type": "RewardPumpkin_A", "m_MainImage": "img-pumpkin-%d" % i, "m_RewardImage": "img-prize-%d" % i,
                                       "m_light": "img-light-%d" % i}], kids=kids))
        pumpkins[-1]["components"][1]["m_Color"] = "#FFFFFF00"
    rewards = []
    icons = {"coin": "icons/rewards/coin.svg", "gem": "icons/rewards/gem.svg", "nothing": "ui/icons/question.svg"}
    for kind, n in BOX_PRIZES:
        rewards.append({"m_TitleFarsi": "", "m_Type": kind, "m_Count": n, "m_Icon": icons[kind]})
    ui = {"type": "RandomBoxUI", "m_RewardPumpkins": ["pumpkin-%d" % i for i in range(9)], "m_Rewards": rewards}
    title = obj("box-title", rt((0.5, 1), (0, -14), (640, 120), pivot=(0.5, 1)), image("battle_ui/ribbon_win.svg"),
                children=[lbl("text-box-title", "یک کدو را انتخاب کن!", 40, rt((0.5, 0.5), (0, 12), (440, 64)))])
    write("RandomBoxUI", canvas_root("RandomBoxUI", [ui], [dim("C0"), obj("box-field", rt((0.5, 0.5), (0, 0), (1180, 440)), children=pumpkins), title]))


# ---------------------------------------------------------------- levels and achievements


def xp_up_ui():
    # Rests at the bottom (over the tab bar for a moment), where no screen has its title.
    base = obj("xp-base", rt((0.5, 0), (0, 110), (620, 130), pivot=(0.5, 0.5)), image("battle_ui/panel_hud.svg", slice_=0.45), children=[
        obj("img-xp-icon", rt((1, 0.5), (30, 0), (110, 110), pivot=(1, 0.5)), image("battle_ui/xp.svg", aspect=True)),
        obj("img-level-now", rt((1, 0.5), (-96, 0), (70, 70), pivot=(0.5, 0.5)), image("battle_ui/star.svg"),
            children=[lbl("text-level-now", "0", 30, stretch((10, 10)))]),
        obj("img-level-next", rt((0, 0.5), (50, 0), (70, 70), pivot=(0.5, 0.5)), image("battle_ui/star.svg"),
            children=[lbl("text-level-next", "1", 30, stretch((10, 10)))]),
        # Code sizes the fill from the bar's left end: kept so, it grows from the reading side
        # of a left-to-right language too.
        obj("xp-bar-back", keep_direction(rt((0, 0.5), (100, 0), (370, 40), pivot=(0, 0.5))), image("battle_ui/bar_back.svg", slice_=0.45), children=[
            obj("xp-bar-fill", rt((0, 0.5), (10, 0), (0, 20), pivot=(0, 0.5)), image("battle_ui/bar_fill_gold.svg", slice_=0.45))])])
    ui = {"type": "XPUpUI", "m_CurrentLevelText": "text-level-now", "m_NextLevelText": "text-level-next", "m_Bar": "xp-bar-fill", "m_Base": "xp-base"}
    write("XPUpUi", canvas_root("XPUpUi", [ui], [base]))


def level_up_ui():
    box = obj("levelup-box", rt((0.5, 0.5), (0, 0), (620, 520)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(3), children=[
        ribbon("سطح جدید!", 560),
        obj("levelup-rays", rt((0.5, 0.5), (0, 70), (340, 340)), image("ui/rays.svg", color="#FFC43DAA"), {"type": "UIAnimLoop_RotateA"}),
        obj("levelup-star", rt((0.5, 0.5), (0, 70), (200, 200)), image("battle_ui/star.svg"), children=[
            lbl("text-level-old", "0", 80, stretch((30, 30), (0, -6))), lbl("text-level-new", "1", 90, stretch((30, 30), (0, -6)), active=False)]),
        obj("levelup-reward", rt((0.5, 0), (0, 190), (260, 76), pivot=(0.5, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4), children=[
            obj("img-levelup-reward", rt((1, 0.5), (10, 0), (76, 76), pivot=(1, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
            lbl("text-levelup-reward", "+10", 40, rt((0.5, 0.5), (-20, 2), (160, 56)))]),
        obj("levelup-box-note", rt((0.5, 0), (0, 135), (520, 44), pivot=(0.5, 0.5)), text("و یک جعبه‌ی شانس!", 30, color=BROWN, outline=None)),
        wide("btn-levelup-ok", "BtnClose", "battle_ui/button_green.svg", rt((0.5, 0), (0, 24), (260, 90), pivot=(0.5, 0)), "عالی!")])
    ui = {"type": "LevelUpUI", "m_CurrentLevelText": "text-level-old", "m_NextLevelText": "text-level-new",
          "m_RewardText": "text-levelup-reward", "m_RewardIcon": "img-levelup-reward"}
    write("LevelUpUI", canvas_root("LevelUpUI", [ui], [dim(), box]))


def achievement_btn():
    kids = [obj("img-icon-back", rt((1, 0.5), (-16, 0), (130, 130), pivot=(1, 0.5)), image("battle_ui/avatar_back.svg")),
            obj("img-icon", rt((1, 0.5), (-26, 0), (110, 110), pivot=(1, 0.5)), image(None, m_PreserveAspect=True)),
            dark("text-title", "", 36, rt((1, 1), (-170, -14), (560, 48), pivot=(1, 1)), halign="right"),
            dark("text-desc", "", 26, rt((1, 1), (-170, -62), (560, 40), pivot=(1, 1)), halign="right", color=DIMTXT),
            # Code sizes the fill from the bar's left end (kept so for a left-to-right language).
            obj("img-barback", keep_direction(rt((1, 0), (-170, 22), (430, 34), pivot=(1, 0))), image("battle_ui/bar_back.svg", slice_=0.45), children=[
                obj("img-bar", stretch(), image("battle_ui/bar_fill_gold.svg", slice_=0.45)),
                lbl("text-count", "0 / 10", 22, stretch())]),
            obj("reward-pill", rt((0, 0.5), (30, 24), (220, 70), pivot=(0, 0.5)), image("battle_ui/reward_pill.svg", slice_=0.4), children=[
                obj("img-rewardicon", rt((1, 0.5), (8, 0), (66, 66), pivot=(1, 0.5)), image(None, m_PreserveAspect=True)),
                lbl("text-rewardcount", "", 32, rt((0, 0.5), (22, 2), (110, 50), pivot=(0, 0.5)))]),
            obj("img-star", rt((1, 1), (-10, -6), (52, 52), pivot=(1, 1)), image("battle_ui/star.svg", aspect=True), active=False),
            obj("img-claimed", rt((0, 0.5), (230, 24), (60, 60), pivot=(0, 0.5)), image("ui/icons/check.svg", aspect=True), active=False),
            button("BtnGetReward", "BtnClicked", "battle_ui/button_green.svg", rt((0, 0), (30, 14), (200, 64), pivot=(0, 0)), slice_=0.3,
                   kids=[lbl("text-claim", "دریافت", 30, stretch((10, 6), (0, 3)))], active=False)]
    write("AchievementBtn", obj("AchievementBtn", rt((0.5, 0.5), (0, 0), (900, 170)), image("ui/panel_cream.svg", slice_=0.3),
                                {"type": "AchievementBtn"}, children=kids))


def achievements_ui():
    view = obj("ach-view", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
                            "m_AnchoredPosition": [0, -40], "m_SizeDelta": [-60, -150]}, {"type": "RectMask"},
               {"type": "ScrollRect", "m_Content": "ach-content"},
               children=[obj("ach-content", rt((0.5, 1), (0, 0), (0, 0), pivot=(0.5, 1), anchor_max=(0.5, 1)),
                             {"type": "ListLayout", "m_Spacing": 14, "m_Padding": 8})])
    view["children"][0]["components"][0]["m_AnchorMin"] = [0, 1]
    view["children"][0]["components"][0]["m_AnchorMax"] = [1, 1]
    box = obj("ach-box", rt((0.5, 0.5), (0, 35), (1040, 650)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4),
              children=[ribbon("دستاوردها", 560), view, close_button("BtnClose", (1, 1), (24, 24))])
    write("AchievementsUI", canvas_root("AchievementsUI", [{"type": "AchievementsUI", "m_ListPanel": "ach-content", "m_ButtonPrefab": "AchievementBtn"}],
                                        [dim("80"), box]))


def progress_row(name, icon, caption, y, value="0"):
    return obj(name, rt((0.5, 1), (0, y), (760, 90), pivot=(0.5, 1)), image("ui/panel_cream.svg", slice_=0.3), children=[
        obj(name + "-icon", rt((1, 0.5), (-14, 0), (74, 74), pivot=(1, 0.5)), image(icon, aspect=True)),
        dark(name + "-caption", caption, 34, rt((1, 0.5), (-104, 2), (400, 56), pivot=(1, 0.5)), halign="right"),
        dark("text-" + name.split("-", 1)[1], value, 38, rt((0, 0.5), (30, 2), (250, 56), pivot=(0, 0.5)), halign="left")])


def player_progress_ui():
    tabs = []
    for i, caption in enumerate(["سطح", "مجموعه"]):
        tabs.append(obj("progress-tab-%d" % i, rt((0.5, 1), (130 - i * 260, -110), (240, 88), pivot=(0.5, 1)),
                        image("battle_ui/button_blue.svg", slice_=0.3, raycast=True),
                        {"type": "Button", "m_Handler": "SelectTab", "m_Argument": str(i), "m_Target": "progress-pages"},
                        children=[lbl("progress-tab-text-%d" % i, caption, 36, stretch((20, 10), (0, 4))),
                                  obj("img-alert", rt((0, 1), (-10, 10), (52, 52), pivot=(0, 1)), image("count_back.svg"),
                                      children=[lbl("text-alert-count", "", 26, stretch((4, 4)))])]))
    page0 = obj("progress-page-0", stretch(), children=[
        obj("level-star", rt((0.5, 1), (250, -20), (170, 170), pivot=(0.5, 1)), image("battle_ui/star.svg"),
            children=[lbl("text-level", "0", 64, stretch((30, 30), (0, -4)))]),
        obj("xp-back", rt((0.5, 1), (-110, -70), (470, 50), pivot=(0.5, 1)), image("battle_ui/bar_back.svg", slice_=0.45), children=[
            obj("img-xp-fill", stretch((10, 10)), image("battle_ui/bar_fill_gold.svg", slice_=0.45, m_FillMethod=1, m_FillOrigin=1)),
            lbl("text-xp", "0 / 100", 28, stretch())]),
        dark("text-xp-caption", "امتیاز تجربه تا سطح بعد", 30, rt((0.5, 1), (-110, -130), (470, 44), pivot=(0.5, 1))),
        obj("next-reward", rt((0.5, 1), (0, -220), (760, 90), pivot=(0.5, 1)), image("ui/panel_cream.svg", slice_=0.3), children=[
            dark("next-reward-caption", "جایزه‌ی سطح بعد", 34, rt((1, 0.5), (-30, 2), (400, 56), pivot=(1, 0.5)), halign="right"),
            obj("img-next-coin", rt((0, 0.5), (30, 0), (64, 64), pivot=(0, 0.5)), image("icons/rewards/coin.svg", aspect=True)),
            obj("img-next-gem", rt((0, 0.5), (30, 0), (64, 64), pivot=(0, 0.5)), image("icons/rewards/gem.svg", aspect=True), active=False),
            dark("text-next-reward", "+10", 38, rt((0, 0.5), (110, 2), (150, 56), pivot=(0, 0.5)), halign="left")])])
    page1 = obj("progress-page-1", stretch(), children=[
        progress_row("row-achievements", "ui/icons/trophy.svg", "دستاوردهای کامل", -20, "0 / 10"),
        progress_row("row-characters", "icon_squad.svg", "مبارزهای تو", -124, "0 / 10"),
        progress_row("row-wins", "battle_ui/star.svg", "مرحله‌های برده", -228, "0")], active=False)
    pages = obj("progress-pages", rt((0.5, 0.5), (0, -80), (800, 340)),
                {"type": "UITabControl", "m_Tabs": ["progress-page-0", "progress-page-1"], "m_TabButtons": ["progress-tab-0", "progress-tab-1"]},
                children=[page0, page1])
    box = obj("progress-box", rt((0.5, 0.5), (0, 40), (900, 620)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4),
              children=[ribbon("پیشرفت من", 560)] + tabs + [pages, close_button("BtnClose", (1, 1), (24, 24))])
    write("PlayerProgressUI", canvas_root("PlayerProgressUI", [{"type": "PlayerProgressUI"}], [dim("80"), box]))


# ---------------------------------------------------------------- videos


def video_waiting_ui():
    box = obj("wait-box", rt((0.5, 0.5), (0, 0), (560, 320)), image("battle_ui/panel.svg", slice_=0.3, raycast=True), grow_in(4), children=[
        obj("wait-spin", rt((0.5, 0.5), (0, 40), (110, 110)), image("icon_film.svg"), {"type": "UiAnim_Loop_ScaleA"}),
        lbl("text-wait", "ویدئو آماده می‌شود...", 38, rt((0.5, 0), (0, 40), (480, 60), pivot=(0.5, 0)))])
    write("VideoWaitingUI", canvas_root("VideoWaitingUI", [], [dim(), box]))


def simulated_video_ui():
    screen = obj("video-screen", rt((0.5, 0.5), (0, 30), (1100, 690)), image("video_screen.svg", slice_=0.1), children=[
        obj("video-star", rt((0.5, 0.5), (0, 40), (220, 220)), image("battle_ui/star.svg"), {"type": "UIAnimLoop_RotateA"}),
        obj("video-hero", rt((0.5, 0.5), (0, 30), (260, 260)), image("icons/characters/bull.svg", aspect=True), {"type": "UiAnim_Loop_ScaleA"}),
        lbl("text-video-title", "تاروُنا: مبارزهای مزرعه!", 52, rt((0.5, 1), (0, -50), (900, 80), pivot=(0.5, 1))),
        obj("video-progress-back", rt((0.5, 0), (0, 40), (900, 36), pivot=(0.5, 0)), image("battle_ui/bar_back.svg", slice_=0.45), children=[
            obj("video-progress", stretch((10, 10)), image("battle_ui/bar_fill_gold.svg", slice_=0.45, m_FillMethod=1, m_FillOrigin=1))])])
    count = obj("video-count-back", rt((0, 1), (30, -30), (110, 110), pivot=(0, 1)), image("battle_ui/timer.svg"),
                children=[lbl("text-video-count", "5", 48, stretch((20, 20), (0, -6)), color=BROWN, outline=None, m_DigitStrip=True)])
    done = obj("video-done", rt((0.5, 0), (0, 30), (760, 100), pivot=(0.5, 0)), image("battle_ui/reward_pill.svg", slice_=0.4),
               children=[lbl("text-video-done", "جایزه‌ات آماده است! ویدئو را ببند.", 40, stretch((20, 10)))], active=False)
    ad_tag = obj("ad-tag", rt((1, 1), (-150, -40), (150, 60), pivot=(1, 1)), image("battle_ui/reward_pill.svg", slice_=0.4),
                 children=[lbl("text-ad-tag", "تبلیغ", 32, stretch((10, 6)))])
    close = button("btn-video-close", "BtnCloseVideo", "ui/button_close.svg", rt((1, 1), (-24, -24), (100, 100), pivot=(1, 1)))
    ui = {"type": "SimulatedVideoUI", "m_CountdownText": "text-video-count", "m_ProgressBar": "video-progress", "m_DonePanel": "video-done"}
    write("SimulatedVideoUI", canvas_root("SimulatedVideoUI", [ui], [obj("video-black", stretch(), image(color="#0E0A08F2", raycast=True)),
                                                                      screen, count, ad_tag, done, close], order=500))


# ---------------------------------------------------------------- backdrop and scene


def backdrops():
    def field(name, stands_color=None, pitch_color=None):
        pitch = {"type": "SpriteRenderer", "m_Sprite": "soccer/field/pitch.svg", "m_Size": [2200, 1124]}
        if pitch_color:
            pitch["m_Color"] = pitch_color
        return {"name": name, "children": [make_soccer.stands_object("soccer/field/stands.svg", (0, 250, 60), stands_color),
                                           {"name": "pitch", "position": [0, -330, 50], "components": [pitch]}]}
    write("MenuField_0", field("MenuField_0"))
    write("MenuField_1", field("MenuField_1", "#8C96C8", "#9AA6D0"))
    clouds = {"name": "MenuWeather_0", "children": []}
    for i, (x, y, s) in enumerate(((-600, 360, 1.0), (150, 400, 0.8), (700, 330, 1.1))):
        clouds["children"].append({"name": "cloud-%d" % i, "position": [x, y, 40],
                                   "components": [{"type": "SpriteRenderer", "m_Sprite": ART + "cloud.svg", "m_Size": [300 * s, 150 * s]},
                                                  {"type": "SwingLinear", "m_Speed": 0.15 + 0.05 * i, "m_Radius": 60, "m_Axis": [1, 0, 0]}]})
    write("MenuWeather_0", clouds)


def scene():
    stands = []
    xs = [(0, -250, 0, 1.0), (-300, -210, 5, 0.8), (300, -210, 5, 0.8)]
    for i, (x, y, z, s) in enumerate(xs):
        stands.append({"name": "stand-%d" % i, "position": [x, y, z], "scale": [s, s], "components": [], "children": [
            {"name": "stand-disc-%d" % i, "position": [0, -12, 8], "components": [{"type": "SpriteRenderer", "m_Sprite": ART + "stand.svg", "m_Size": [300, 135], "m_Pivot": [0.5, 0.62]}]}]})
    shadows = [{"name": "shadow-%d" % i, "position": [x, y, 7], "components": [{"type": "SpriteRenderer", "m_Sprite": ART + "shadow.svg", "m_Size": [170, 50]}]}
               for i, (x, y, z, s) in enumerate(xs)]
    objects = [
        {"template": "UIRoot", "name": "UISystem"},
        {"template": "SoundGallery"},
        {"template": "MenuMusic", "name": "MusicPlayer"},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -1100], "components": [{"type": "Camera", "m_Size": 450, "m_Background": "#7EC8F2"}]},
        {"name": "MenuFields", "components": [{"type": "MainMenuFieldsControl", "m_Camera": "Main Camera", "m_FieldPrefabs": ["MenuField_0", "MenuField_1"],
                                               "m_WeatherPrefabs": ["MenuWeather_0"], "m_StartField": 0, "m_StartWeather": 0}]},
        {"name": "Squad", "position": [-140, 0, 0], "components": [{"type": "SquadCustomize", "m_CharacterPoints": ["stand-%d" % i for i in range(3)],
                                          "m_Shadows": ["shadow-%d" % i for i in range(3)], "m_FigureScale": 2.3,
                                          "m_Positions": [0, -250, 0, -300, -210, 5, 300, -210, 5]}],
         "children": stands + shadows},
        {"name": "RewardClock", "components": [{"type": "TimeControl"}, {"type": "XPBarAdd"}]},
        # The player database (guest accounts for online play, uploads) and the web scripts:
        # the version check before online play, the leaderboard, the daily cup, match and message.
        {"name": "Database", "components": [{"type": "ExchangingJsons"},
                                            {"type": "DbControl", "str_MessageUI": ["ارتباط با پایگاه داده برقرار نشد."]}]},
        {"name": "WebServer", "components": [{"type": "CheckVersion"}, {"type": "DBRanks"}, {"type": "DBDailyCup"},
                                             {"type": "CheckDailyMatch"}, {"type": "CheckServerMessage"}]},
        {"template": "MainMenuTabs", "name": "MainMenuTabs"},
        {"name": "AvatarSystem", "components": [{"type": "AvatarSystem"}]},
    ]
    langfile.key_and_merge("MainMenu", objects)
    with open(os.path.join(SCENES, "MainMenu.json"), "w", encoding="utf-8") as f:
        json.dump({"objects": objects}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main_menu_ui()
    tab_bar()
    squad_item_button()
    squad_ui()
    coin_shop_ui()
    powers_video_ui()
    daily_reward_btn()
    daily_reward_ui()
    reward_wheel_ui()
    random_box_ui()
    xp_up_ui()
    level_up_ui()
    achievement_btn()
    achievements_ui()
    player_progress_ui()
    video_waiting_ui()
    simulated_video_ui()
    backdrops()
    scene()
