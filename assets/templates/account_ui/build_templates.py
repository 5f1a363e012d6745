#!/usr/bin/env python3
"""Writes the account and leaderboard screens of this folder: PlayerAccountUI (login and
sign-up panels), PlayerRankingUI (the top ten and the player's own line), PlayerRankItem
(one leaderboard line) and DailyMessageUI (the day's picture).

The JSON files are what the game reads; change the layout here and rerun:
    python3 assets/templates/account_ui/build_templates.py
Canvas: 900 units high, any width (at least 1200 on a 4:3 screen). Persian reads from the
right, so icons sit at the right end of fields and the place number at the right of a line.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, canvas_root, image_in, label, obj, rt, stretch, text, write as write_in  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "account_ui/"
BATTLE = "battle_ui/"


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)



def button(name, handler, sprite, rect, kids=None, slice_=0.3, arg=None):
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    look = image(sprite, slice_=slice_, raycast=True) if sprite else image(color="#00000000", raycast=True)
    return obj(name, rect, look, b, children=kids)


def wide_button(name, handler, sprite, pos, caption, width=420, height=104, size=44):
    return button(name, handler, BATTLE + sprite, rt((0.5, 0.5), pos, (width, height)),
                  kids=[obj(name + "-text", stretch((40, 20), (0, 4)), text(caption, size))])



def dim(alpha="A6"):
    return obj("dim", stretch(), image(color="#1A0F08" + alpha, raycast=True))


def titled_panel(name, title, size, kids, pos=(0, -10), ribbon=(640, 150), ribbon_y=30):
    w, h = ribbon
    return obj(name, rt((0.5, 0.5), pos, size), image(BATTLE + "panel.svg", slice_=0.3, raycast=True), children=[
        obj(name + "-ribbon", rt((0.5, 1), (0, ribbon_y), (w, h), pivot=(0.5, 0.5)), image(BATTLE + "banner_player.svg"),
            children=[label(name + "-title", title, int(58 * h / 150), inset=(w * 0.34, h * 0.4), pos=(0, h * 0.09))]),
    ] + kids)


def close_button(name, handler):
    return button(name, handler, "ui/button_close.svg", rt((1, 1), (26, 26), (96, 96), pivot=(1, 1)), slice_=0)


def field(name, placeholder, icon, y, password=False):
    """A text entry: the box, the icon at its right end, the entry itself left of the icon."""
    return obj(name + "-box", rt((0.5, 0.5), (0, y), (560, 96)), image("field_box.svg", slice_=0.35), children=[
        obj(name + "-icon", rt((1, 0.5), (-18, 2), (62, 62), pivot=(1, 0.5)), image(icon, aspect=True)),
        obj(name, {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
                   "m_AnchoredPosition": [-40, 2], "m_SizeDelta": [-110, -16]},
            {"type": "InputField", "m_Placeholder": placeholder, "m_FontSize": 34, "m_Color": INK,
             "m_HAlign": "right" if not password else "center", "m_Password": password, "m_MaxLength": 64,
             "m_Padding": 14}),
    ])


def waiting_panel(caption, leave=None):
    """Covers the screen while a request runs; with `leave` (a handler) the player may still go."""
    kids = [
        obj("waiting-spinner", rt((0.5, 0.5), (0, 40), (150, 150)), image("spinner.svg"),
            {"type": "UIAnimationLoop", "AnimType": 4, "Speed": 1.2}),
        obj("waiting-text", rt((0.5, 0.5), (0, -80), (700, 70)), text(caption, 40)),
    ]
    if leave:
        kids.append(button("btn-waiting-back", leave, "ui/button_close.svg", rt((1, 1), (-30, -30), (96, 96), pivot=(1, 1)),
                           slice_=0))
    return obj("waiting-panel", stretch(), image(color="#1A0F08C0", raycast=True), children=kids, active=False)


def tab(name, handler, sprite, x, caption):
    return button(name, handler, BATTLE + sprite, rt((0.5, 1), (x, -92), (250, 84), pivot=(0.5, 1)),
                  kids=[obj(name + "-text", stretch((30, 16), (0, 4)), text(caption, 38))])


# ---------------------------------------------------------------- PlayerAccountUI

MESSAGES = [
    "نام، ایمیل یا رمز را درست بنویس.",
    "",
    "ایمیل یا رمز عبور درست نیست.",
    "رمزت را فراموش کرده‌ای؟\nاز صفحه‌ی پروفایل روی دستگاه قبلی\nرمز تازه بگذار یا با ما تماس بگیر.",
    "اطلاعات با موفقیت ذخیره شد.",
]


def account_ui():
    login = obj("login-panel", stretch(), children=[
        field("input-login-email", "ایمیل", "icon_mail.svg", 88),
        field("input-login-password", "رمز عبور", "icon_key.svg", -22, password=True),
        wide_button("btn-login", "BtnLogin", "button_green.svg", (0, -150), "ورود"),
        button("btn-forget-password", "BtnForgetPassword", None, rt((0.5, 0.5), (0, -238), (420, 56)),
               kids=[obj("btn-forget-password-text", stretch(), text("رمز را فراموش کرده‌ای؟", 30, color=BROWN,
                                                                  outline=None))]),
    ])
    signup = obj("signup-panel", stretch(), children=[
        field("input-signup-name", "نام", "icon_person.svg", 118),
        field("input-signup-email", "ایمیل", "icon_mail.svg", 12),
        field("input-signup-password", "رمز عبور", "icon_key.svg", -94, password=True),
        wide_button("btn-signup", "ConfirmSignupBtn", "button_gold.svg", (0, -210), "ثبت‌نام"),
    ], active=False)
    panel = titled_panel("account-panel", "حساب کاربری", (760, 700), [
        tab("btn-tab-login", "BtnOpenLogin", "button_blue.svg", 135, "ورود"),
        tab("btn-tab-signup", "BtnOpenSignup", "button_blue.svg", -135, "ثبت‌نام"),
        obj("account-pages", rt((0.5, 0.5), (0, -50), (760, 560)), children=[login, signup]),
        close_button("btn-back", "BtnBack"),
    ])
    component = {"type": "PlayerAccountUI",
                 "m_LoginInputs": ["input-login-email", "input-login-password"],
                 "m_SignupInput": ["input-signup-name", "input-signup-email", "input-signup-password"],
                 "m_LoginPanel": "login-panel", "m_SignupPanel": "signup-panel", "m_WaitingPanel": "waiting-panel",
                 "m_TabImages": ["btn-tab-login", "btn-tab-signup"],
                 "str_MessageUI": MESSAGES}
    return canvas_root("PlayerAccountUI", component, [dim(), panel, waiting_panel("در حال دریافت حساب...")])


# ---------------------------------------------------------------- leaderboard

def rank_item():
    """One line, 58 high: place (number or medal) and picture at the right, name over e-mail,
    then level and wins towards the left."""
    medals = [obj("img-medal-%d" % i, rt((1, 0.5), (-16, 1), (58, 58), pivot=(1, 0.5)), image("medal_%d.svg" % i),
                  active=False) for i in (1, 2, 3)]
    kids = [
        obj("back-top", stretch(), image("rank_line.svg", slice_=0.4)),
        obj("back-own", stretch(), image("rank_line_own.svg", slice_=0.4), active=False),
        obj("num-badge", rt((1, 0.5), (-16, 1), (54, 54), pivot=(1, 0.5)), image("rank_badge.svg"), children=[
            obj("text-num", stretch((6, 6), (0, 2)), text("1", 28))]),
    ] + medals + [
        obj("avatar-back", rt((1, 0.5), (-84, 1), (52, 52), pivot=(1, 0.5)), image(BATTLE + "avatar_back.svg"), children=[
            obj("img-avatar", stretch((20, 20)), image("avatars/stock_0.svg", aspect=True))]),
        obj("text-name", rt((1, 0.5), (-150, 13), (440, 30), pivot=(1, 0.5)),
            text("", 28, color=INK, outline=None, halign="right")),
        obj("text-email", rt((1, 0.5), (-150, -10), (440, 22), pivot=(1, 0.5)),
            text("", 18, color=BROWN, outline=None, halign="right", bold=False)),
        obj("level-icon", rt((0, 0.5), (250, 1), (42, 42), pivot=(0, 0.5)), image(BATTLE + "xp.svg", aspect=True)),
        obj("text-level", rt((0, 0.5), (298, 1), (90, 40), pivot=(0, 0.5)),
            text("0", 30, color=INK, outline=None, halign="left")),
        obj("wins-icon", rt((0, 0.5), (40, 1), (44, 44), pivot=(0, 0.5)), image("ui/icons/trophy.svg", aspect=True)),
        obj("text-wins", rt((0, 0.5), (92, 1), (130, 40), pivot=(0, 0.5)),
            text("0", 30, color=INK, outline=None, halign="left")),
    ]
    component = {"type": "PlayerRankData", "m_NumberText": "text-num", "m_NameText": "text-name",
                 "m_PlayerLevelText": "text-level", "m_EmailText": "text-email", "m_WinCountText": "text-wins",
                 "m_PlayerAvatar": "img-avatar", "m_BackImages": ["back-top", "back-own"],
                 "m_Medals": ["img-medal-1", "img-medal-2", "img-medal-3"]}
    item = obj("PlayerRankItem", rt((0.5, 1), (0, 0), (940, 58), pivot=(0.5, 1)), component, children=kids)
    return item


def header(name, caption, anchor_x, x, width, halign):
    return obj(name, rt((anchor_x, 1), (x, -58), (width, 40), pivot=(anchor_x, 1)),
               text(caption, 28, color=BROWN, outline=None, halign=halign))


def ranking_ui():
    # Eleven lines of 58 with 4 between fit the viewport; the scroll area is there for taller fonts.
    scroll = obj("rank-scroll", rt((0.5, 0.5), (0, -11), (960, 690)),
                 {"type": "ScrollRect", "m_Content": "rank-list", "m_Horizontal": False},
                 image(color="#00000000", raycast=True), children=[
        obj("rank-list", rt((0.5, 1), (0, 0), (940, 0), pivot=(0.5, 1)),
            {"type": "ListLayout", "m_Spacing": 4, "m_Padding": 2, "m_FitContent": True})])
    panel = titled_panel("ranking-panel", "جدول قهرمان‌ها", (1020, 860), [
        header("head-place", "رتبه", 1, -40, 120, "right"),
        header("head-name", "بازیکن", 1, -200, 300, "right"),
        header("head-level", "سطح", 0, 300, 120, "left"),
        header("head-wins", "برد", 0, 96, 120, "left"),
        scroll,
        close_button("btn-back", "BtnBack"),
    ], pos=(0, -30), ribbon=(520, 122), ribbon_y=-4)
    component = {"type": "PlayerRankingUI", "Player_Items_Parent": "rank-list", "m_ItemRankPrefab1": "PlayerRankItem",
                 "m_WaitingPanel": "waiting-panel",
                 "str_MessageUI": ["جدول قهرمان‌ها الان خوانده نشد. کمی بعد دوباره ببین."]}
    return canvas_root("PlayerRankingUI", component, [dim(), panel, waiting_panel("در حال دریافت جدول...", "BtnBack")])


def daily_message_ui():
    panel = titled_panel("daily-panel", "پیام امروز", (820, 640), [
        obj("img-daily-back", rt((0.5, 0.5), (0, -30), (700, 470)), image(BATTLE + "reward_pill.svg", slice_=0.2),
            children=[obj("img-daily", stretch((30, 30)), image("ui/icons/star.svg", aspect=True))]),
        close_button("btn-exit", "BtnExit"),
    ])
    return canvas_root("DailyMessageUI", {"type": "DailyMessageUI", "m_MainImage": "img-daily"}, [dim(), panel])


def server_message_panel():
    panel = titled_panel("server-message-panel", "خبر تازه", (820, 640), [
        obj("img-message-back", rt((0.5, 0.5), (0, -30), (700, 470)), image(BATTLE + "reward_pill.svg", slice_=0.2),
            children=[obj("img-message", stretch((30, 30)), image("ui/icons/star.svg", aspect=True))]),
        close_button("btn-exit", "BtnExit"),
    ])
    return canvas_root("ServerMessagePanel", {"type": "ServerMessagePanel", "m_MessageImage": "img-message"},
                       [dim(), panel])


def main():
    write("PlayerAccountUI", account_ui())
    write("PlayerRankingUI", ranking_ui())
    write("PlayerRankItem", rank_item())
    write("DailyMessageUI", daily_message_ui())
    write("ServerMessagePanel", server_message_panel())


if __name__ == "__main__":
    main()
