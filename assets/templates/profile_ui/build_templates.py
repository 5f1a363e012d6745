#!/usr/bin/env python3
"""Writes the profile screens of this folder: PlayerInfoUI (name, e-mail, level and picture, with
the rename, e-mail, stock-picture and waiting panels) and PlayerAvatarUI (the avatar builder:
a preview of the ten layers, one tab per layer and the grid of that layer's parts).

The JSON files are what the game reads; change the layout here and rerun:
    python3 assets/templates/profile_ui/build_templates.py
Canvas: 900 units high, any width (at least 1200 on a 4:3 screen). Persian reads from the
right: the picture stands on the right, the first tab is the right-most.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, canvas_root, image_in, label, obj, rt, stretch, text, write as write_in  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "profile_ui/"
ACCOUNT = "account_ui/"
BATTLE = "battle_ui/"

LAYER_TITLES = ["پس‌زمینه", "لباس", "صورت", "بینی و گونه", "چشم و عینک", "ابرو", "دهان", "ریش و سبیل", "مو", "کلاه"]


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)



def button(name, handler, sprite, rect, kids=None, slice_=0.3, arg=None):
    """The handlers play their own sounds."""
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    look = image(sprite, slice_=slice_, raycast=True) if sprite else image(color="#00000000", raycast=True)
    return obj(name, rect, look, b, children=kids)


def wide_button(name, handler, sprite, pos, caption, icon=None, width=420, height=100, size=40):
    kids = []
    if icon:
        kids.append(obj(name + "-icon", rt((1, 0.5), (-26, 4), (60, 60), pivot=(1, 0.5)), image(icon, aspect=True)))
    inset = (130, 20) if icon else (40, 20)
    kids.append(obj(name + "-text", stretch(inset, (-30 if icon else 0, 4)), text(caption, size)))
    return button(name, handler, BATTLE + sprite, rt((0.5, 0.5), pos, (width, height)), kids=kids)



def dim(name="dim", alpha="A6"):
    return obj(name, stretch(), image(color="#1A0F08" + alpha, raycast=True))


def titled_panel(name, title, size, kids, pos=(0, -10), ribbon=(620, 146), ribbon_y=28):
    w, h = ribbon
    return obj(name, rt((0.5, 0.5), pos, size), image(BATTLE + "panel.svg", slice_=0.3, raycast=True), children=[
        obj(name + "-ribbon", rt((0.5, 1), (0, ribbon_y), (w, h), pivot=(0.5, 0.5)), image(BATTLE + "banner_player.svg"),
            children=[label(name + "-title", title, int(58 * h / 150), inset=(w * 0.34, h * 0.4), pos=(0, h * 0.09))]),
    ] + kids)


def close_button(name, handler):
    return button(name, handler, "ui/button_close.svg", rt((1, 1), (26, 26), (96, 96), pivot=(1, 1)), slice_=0)


def field(name, placeholder, icon, y, password=False, width=560, max_length=64, halign="right"):
    """A text entry: the box, the icon at its right end, the entry itself left of the icon."""
    return obj(name + "-box", rt((0.5, 0.5), (0, y), (width, 96)), image(ACCOUNT + "field_box.svg", slice_=0.35), children=[
        obj(name + "-icon", rt((1, 0.5), (-18, 2), (62, 62), pivot=(1, 0.5)), image(ACCOUNT + icon, aspect=True)),
        obj(name, {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 0.5],
                   "m_AnchoredPosition": [-40, 2], "m_SizeDelta": [-110, -16]},
            {"type": "InputField", "m_Placeholder": placeholder, "m_FontSize": 34, "m_Color": INK,
             "m_HAlign": "center" if password else halign, "m_Password": password, "m_MaxLength": max_length,
             "m_Padding": 14}),
    ])


def waiting_panel(caption):
    return obj("waiting-panel", stretch(), image(color="#1A0F08C0", raycast=True), children=[
        obj("waiting-spinner", rt((0.5, 0.5), (0, 40), (150, 150)), image(ACCOUNT + "spinner.svg"),
            {"type": "UIAnimationLoop", "AnimType": 4, "Speed": 1.2}),
        obj("waiting-text", rt((0.5, 0.5), (0, -80), (700, 70)), text(caption, 40)),
    ], active=False)


def info_row(name, icon, y, edit_handler, caption):
    """One line of the card: its icon at the right, a small caption over the value, and the
    edit button at the left end."""
    return obj(name + "-row", rt((0.5, 0.5), (0, y), (620, 118)), image(ACCOUNT + "field_box.svg", slice_=0.35), children=[
        obj(name + "-icon", rt((1, 0.5), (-20, 0), (70, 70), pivot=(1, 0.5)), image(ACCOUNT + icon, aspect=True)),
        obj(name + "-caption", rt((1, 1), (-108, -10), (380, 34), pivot=(1, 1)),
            text(caption, 26, color=BROWN, outline=None, halign="right", bold=False)),
        obj("text-" + name, rt((1, 0), (-108, 14), (400, 52), pivot=(1, 0)),
            text("", 36, color=INK, outline=None, halign="right")),
        button("btn-edit-" + name, edit_handler, BATTLE + "btn_round.svg", rt((0, 0.5), (18, 0), (86, 86), pivot=(0, 0.5)),
               slice_=0, kids=[obj("btn-edit-" + name + "-icon", rt((0.5, 0.5), (0, 2), (50, 50)), image("icon_edit.svg"))]),
    ])


# ---------------------------------------------------------------- PlayerInfoUI

# The small panels stand with their ribbon over the profile's own, so one title shows.
def rename_panel():
    panel = titled_panel("rename-box", "تغییر نام", (780, 470), [
        obj("rename-note", rt((0.5, 1), (0, -96), (640, 50), pivot=(0.5, 1)),
            text("نامی که بقیه در بازی می‌بینند:", 32, color=BROWN, outline=None)),
        field("input-name", "نام تازه", "icon_person.svg", 10, max_length=20),
        wide_button("btn-apply-name", "Btn_ApplyName", "button_green.svg", (0, -140), "ذخیره"),
        close_button("btn-close-name", "Btn_CloseNamePanel"),
    ], pos=(0, 115))
    return obj("rename-panel", stretch(), children=[dim(), panel], active=False)


def email_panel():
    panel = titled_panel("email-box", "ثبت ایمیل", (800, 600), [
        obj("email-note", rt((0.5, 1), (0, -92), (700, 80), pivot=(0.5, 1)),
            text("با ایمیل و رمز، حسابت را روی هر دستگاهی داری.", 30, color=BROWN, outline=None)),
        field("input-email", "ایمیل", "icon_mail.svg", 60, halign="left"),
        field("input-password", "رمز عبور", "icon_key.svg", -50, password=True),
        wide_button("btn-register", "Btn_Register", "button_gold.svg", (0, -190), "ثبت"),
        close_button("btn-close-email", "Btn_CloseRenamePanel"),
    ], pos=(0, 50))
    return obj("email-panel", stretch(), children=[dim(), panel], active=False)


def icon_panel():
    grid = obj("icon-scroll", rt((0.5, 0.5), (0, -40), (990, 480)), {"type": "RectMask"},
               {"type": "ScrollRect", "m_Content": "icon-list", "m_Horizontal": False},
               image(color="#00000000", raycast=True), children=[
        obj("icon-list", rt((0.5, 1), (0, 0), (970, 0), pivot=(0.5, 1), anchor_max=(0.5, 1)),
            {"type": "ListLayout", "m_Columns": 5, "m_CellSize": [180, 210], "m_Spacing": 16, "m_Padding": 8,
             "m_RightToLeft": True})])
    panel = titled_panel("icon-box", "تصویرهای آماده", (1080, 640), [grid, close_button("btn-close-icons", "Btn_CloseIconPanel")],
                         pos=(0, 30))
    return obj("icon-panel", stretch(), children=[dim(), panel], active=False)


def info_ui():
    picture = obj("player-picture", rt((0.5, 0.5), (300, 80), (330, 330)), image(ART + "avatar_frame_back.svg"), children=[
        obj("img-player", stretch((36, 36)), image("avatars/stock_0.svg", aspect=True, m_Round=True)),
        obj("player-picture-ring", stretch(), image(ART + "avatar_frame.svg")),
        obj("level-badge", rt((0, 0), (10, 4), (112, 112), pivot=(0, 0)), image(ART + "level_badge.svg"), children=[
            obj("text-level", stretch((30, 34), (0, -2)), text("0", 40))]),
    ])
    login = wide_button("btn-login", "Btn_ShowLoginPanel", "button_blue.svg", (0, -236), "ورود با حساب دیگر", icon="icon_login.svg",
                        width=560, size=36)
    login["children"][0]["components"][1]["m_DirectionIcon"] = True  # its arrow points into the reading side
    card = obj("info-card", rt((0.5, 0.5), (-230, 40), (640, 480)), children=[
        info_row("name", "icon_person.svg", 150, "Btn_ShowRenamePanel", "نام"),
        info_row("email", "icon_mail.svg", 16, "Btn_ShowChangeEmailPanel", "ایمیل"),
        wide_button("btn-upload", "BtnUploadData", "button_green.svg", (0, -126), "ذخیره روی سرور", icon="icon_upload.svg",
                    width=560),
        login,
    ])
    panel = titled_panel("profile-panel", "پروفایل", (1240, 760), [
        card, picture,
        wide_button("btn-customize", "Btn_CustomizeAvatar", "button_gold.svg", (300, -164), "چهره‌ساز", icon="icon_builder.svg",
                    width=380),
        wide_button("btn-icons", "Btn_ShowIconPanel", "button_blue.svg", (300, -272), "تصویر آماده", icon="icon_gallery.svg",
                    width=380),
        close_button("btn-back", "BtnBack"),
    ], pos=(0, -30))
    component = {"type": "PlayerInfoUI", "m_IconPanel": "icon-panel", "m_IconList": "icon-list",
                 "m_RenamePanel": "rename-panel", "m_NameInput": "input-name", "ChangeEmailPanel": "email-panel",
                 "m_SignupInput": ["input-email", "input-password"], "m_WaitingPanel": "waiting-panel",
                 "m_PlayerName": "text-name", "m_PlayerEmail": "text-email", "m_PlayerLevel": "text-level",
                 "m_PlayerImage": "img-player", "m_UploadButton": "btn-upload"}
    return canvas_root("PlayerInfoUI", component, [dim(), panel, rename_panel(), email_panel(), icon_panel(),
                                                   waiting_panel("در حال ذخیره...")])


# ---------------------------------------------------------------- PlayerAvatarUI

def avatar_ui():
    layers = [obj("preview-layer-%d" % i, stretch((40, 40)), image("avatars/parts/0_background_0.svg", aspect=True))
              for i in range(10)]
    preview = obj("avatar-preview", rt((0.5, 0.5), (430, 60), (420, 420)), image(ART + "avatar_frame_back.svg"),
                  children=layers + [obj("avatar-preview-ring", stretch(), image(ART + "avatar_frame.svg"))])
    tabs = []
    for i in range(10):
        x = -14 - i * 90  # from the right
        tabs.append(button("btn-tab-%d" % i, "Btn_ShowLayer", ART + "tab_back.svg", rt((1, 0.5), (x, 0), (84, 84), pivot=(1, 0.5)),
                           slice_=0, arg=i, kids=[obj("img-tab-icon", stretch((14, 14)), image("avatars/parts/0_background_0.svg",
                                                                                              aspect=True))]))
    tab_row = obj("tab-row", rt((0.5, 0.5), (-250, 250), (900, 96)), children=tabs)
    grid = obj("parts-scroll", rt((0.5, 0.5), (-250, -120), (880, 500)), image(ART + "grid_back.svg", slice_=0.15),
               {"type": "RectMask"}, {"type": "ScrollRect", "m_Content": "parts-list", "m_Horizontal": False}, children=[
        obj("parts-list", rt((0.5, 1), (0, -8), (856, 0), pivot=(0.5, 1), anchor_max=(0.5, 1)),
            {"type": "ListLayout", "m_Columns": 4, "m_CellSize": [200, 230], "m_Spacing": 14, "m_Padding": 6,
             "m_RightToLeft": True})])
    title = obj("text-layer-title", rt((0.5, 0.5), (-250, 178), (600, 50)), text(LAYER_TITLES[0], 38, color=BROWN, outline=None))
    panel = titled_panel("avatar-panel", "چهره‌ساز", (1480, 800), [
        tab_row, title, grid, preview,
        wide_button("btn-save", "Btn_SaveImage", "button_green.svg", (430, -262), "ذخیره‌ی چهره", icon="icon_save.svg",
                    width=420),
        close_button("btn-back", "BtnBack"),
    ], pos=(0, -36))
    component = {"type": "PlayerAvatarUI", "m_ListPanel": "parts-list", "m_WaitingPanel": "waiting-panel",
                 "m_Buttons": ["btn-tab-%d" % i for i in range(10)],
                 "m_PreviewLayers": ["preview-layer-%d" % i for i in range(10)],
                 "m_LayerTitle": "text-layer-title", "m_LayerTitles": LAYER_TITLES,
                 "m_TabOn": ART + "tab_back_on.svg", "m_TabOff": ART + "tab_back.svg"}
    return canvas_root("PlayerAvatarUI", component, [dim(), panel, waiting_panel("در حال ذخیره‌ی چهره...")])


if __name__ == "__main__":
    write("PlayerInfoUI", info_ui())
    write("PlayerAvatarUI", avatar_ui())
    print("profile screens written to", HERE)
