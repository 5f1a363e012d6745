#!/usr/bin/env python3
"""Writes the settings screen of this folder: SettingsUI (music and sound volumes, the language,
the account with sign-out and sign-in as another player, the game's version and the credits).

Its texts are the Persian messages of assets/lang/fa.json (by the indices the screen's code names)
and the credits of assets/catalogue/meta.json, so the template shows what the code will write. The JSON
file is what the game reads; change the layout here and rerun:
    python3 assets/templates/settings_ui/build_templates.py
Canvas: 900 units high, any width (at least 1200 on a 4:3 screen). Persian reads from the right:
captions stand at the right end of each row, controls to their left, and the keyboard walks the
rows from the top, each row from the right.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, image_in, obj, rt, stretch, text, write as write_in  # noqa: E402
import langfile  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "../..")
ART = "meta/"
VOLUME_STEP = 10


def load_messages():
    persian = langfile.read("fa")
    return {int(k.split("/")[1]): v for k, v in persian.items() if k.startswith("message/")}


MESSAGES = load_messages()
# The same indices as the screen's code (src/meta/SettingsUI.cpp).
TITLE, MUSIC, SOUND, LANGUAGE, ACCOUNT, GUEST, SIGN_OUT, SIGN_IN_OTHER, VERSION, CREDITS = range(77, 87)
# Each language is named in its own words, whichever language the screen shows.
PERSIAN, ENGLISH = "فارسی", "English"


def msg(index):
    return MESSAGES[index]


def credits():
    return "\n".join(langfile.resolved(json.load(open(os.path.join(ASSETS, "catalogue/meta.json"), encoding="utf-8")))["m_Credits"])


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def lbl(name, value, size, rect, color=CREAM, outline="#2B1D14", **kw):
    return obj(name, rect, text(value, size, color=color, outline=outline, **kw))


def dark(name, value, size, rect, **kw):
    return lbl(name, value, size, rect, color=BROWN, outline=None, **kw)


def focus_ring():
    """Shown around the element the keyboard rests on."""
    return obj("focus-frame", stretch((-20, -20)), image("focus_ring.svg", slice_=0.4), active=False)


def button(name, handler, sprite, rect, caption, size=38, arg=None, focusable=True, slice_=0.3):
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    kids = [lbl(name + "-text", caption, size, stretch((30, 16), (0, 4)))]
    if focusable:
        kids.append(focus_ring())
    return obj(name, rect, image(sprite, slice_=slice_, raycast=True), b, children=kids)


def round_step(name, handler, sign, x):
    return button(name, handler, "battle_ui/btn_round.svg", rt((0, 0.5), (x, 0), (78, 78), pivot=(0, 0.5)), sign, 52, focusable=False,
                  slice_=0)


def row(name, y, icon, caption, kids, focusable=False):
    """A cream row: the icon and caption at the right, the row's controls to their left."""
    head = [obj(name + "-icon", rt((1, 0.5), (-16, 0), (72, 72), pivot=(1, 0.5)), image(icon, aspect=True)),
            dark(name + "-caption", caption, 36, rt((1, 0.5), (-104, 2), (250, 60), pivot=(1, 0.5)), halign="right")]
    return obj(name, rt((0.5, 1), (0, y), (1000, 92), pivot=(0.5, 1)), image("ui/panel_cream.svg", slice_=0.3),
               children=head + kids + ([focus_ring()] if focusable else []))


def volume_row(name, y, icon, caption, channel):
    # Right to left like the reading: the quieter step, the bar filling from the right, the louder step.
    return row(name, y, icon, caption, [
        round_step("btn-%s-up" % channel, "Btn%sUp" % channel.capitalize(), "+", 24),
        obj("%s-bar" % channel, rt((0, 0.5), (120, 0), (400, 40), pivot=(0, 0.5)), image("battle_ui/bar_back.svg", slice_=0.45),
            children=[obj("img-%s-fill" % channel, stretch((10, 10)), image("battle_ui/bar_fill_gold.svg", slice_=0.45, m_FillMethod=1, m_FillOrigin=1))]),
        round_step("btn-%s-down" % channel, "Btn%sDown" % channel.capitalize(), "−", 538),
        dark("text-%s-value" % channel, "۱۰۰", 36, rt((0, 0.5), (630, 2), (110, 60), pivot=(0, 0.5)))], focusable=True)


def settings_ui():
    rows = [
        volume_row("row-music", -86, "icon_music_on.svg", msg(MUSIC), "music"),
        volume_row("row-sound", -190, "icon_sound.svg", msg(SOUND), "sound"),
        row("row-language", -294, "icon_online.svg", msg(LANGUAGE), [
            button("btn-lang-fa", "BtnLanguage", "battle_ui/button_gold.svg", rt((0, 0.5), (360, 0), (250, 80), pivot=(0, 0.5)), PERSIAN, 36, arg=0),
            button("btn-lang-en", "BtnLanguage", "battle_ui/button_blue.svg", rt((0, 0.5), (70, 0), (250, 80), pivot=(0, 0.5)), ENGLISH, 36, arg=1)]),
        row("row-account", -398, "ui/icons/profile.svg", msg(ACCOUNT), [
            dark("text-account", msg(GUEST), 34, rt((0, 0.5), (40, 2), (600, 60), pivot=(0, 0.5)), halign="right")]),
        button("btn-sign-out", "BtnSignOut", "battle_ui/button_red.svg", rt((0.5, 1), (250, -500), (420, 88), pivot=(0.5, 1)), msg(SIGN_OUT), 36),
        button("btn-sign-in-other", "BtnSignInOther", "battle_ui/button_blue.svg", rt((0.5, 1), (-250, -500), (420, 88), pivot=(0.5, 1)), msg(SIGN_IN_OTHER), 34),
        dark("text-version-caption", msg(VERSION), 32, rt((1, 0), (-60, 40), (260, 56), pivot=(1, 0)), halign="right"),
        dark("text-version", "0.1.0", 32, rt((1, 0), (-330, 40), (220, 56), pivot=(1, 0)), halign="right"),
        button("btn-credits", "BtnCredits", "battle_ui/button_green.svg", rt((0, 0), (60, 34), (300, 84), pivot=(0, 0)), msg(CREDITS), 36),
    ]
    credits_panel = obj("credits-panel", stretch((40, 40)), image("ui/panel_cream.svg", slice_=0.3, raycast=True), children=[
        dark("text-credits-title", msg(CREDITS), 46, rt((0.5, 1), (0, -30), (500, 70), pivot=(0.5, 1))),
        dark("text-credits", credits(), 32, rt((0.5, 0.5), (0, -30), (880, 420))),
        button("btn-credits-close", "BtnCloseCredits", "ui/button_close.svg", rt((1, 1), (10, 10), (90, 90)), "", 10, slice_=0)], active=False)
    ribbon = obj("ribbon", rt((0.5, 1), (0, 28), (600, 130), pivot=(0.5, 0.5)), image("battle_ui/ribbon_win.svg"),
                 children=[lbl("text-settings-title", msg(TITLE), 48, rt((0.5, 0.5), (0, 12), (380, 70)))])
    close = button("btn-close", "BtnClose", "ui/button_close.svg", rt((1, 1), (24, 24), (96, 96)), "", 10, slice_=0)
    box = obj("settings-box", rt((0.5, 0.5), (0, -6), (1100, 740)), image("battle_ui/panel.svg", slice_=0.3, raycast=True),
              {"type": "UIAnimation_GrowIn", "m_AnimSpeed": 4}, children=[ribbon] + rows + [close, credits_panel])
    focus = ["row-music", "row-sound", "btn-lang-fa", "btn-lang-en", "btn-sign-out", "btn-sign-in-other", "btn-credits", "btn-close"]
    screen = {"type": "SettingsUI", "m_VolumeStep": VOLUME_STEP, "m_LanguageSprites": ["battle_ui/button_gold.svg", "battle_ui/button_blue.svg"]}
    keys = {"type": "KeyboardFocus", "m_Items": focus, "m_Steppers": ["row-music", "row-sound"]}
    root = {"name": "SettingsUI", "components": [{"type": "Canvas", "m_SortingOrder": 0}, stretch(), screen, keys],
            "children": [obj("dim", stretch(), image(color="#1A0F0899", raycast=True)), box]}
    write_in(HERE, "SettingsUI", root)


if __name__ == "__main__":
    settings_ui()
