#!/usr/bin/env python3
"""Writes the soccer match set-up screens of this folder: MatchSetupUI (OfflineMatchUI with its
PowerSelectPanel), MatchSettingsUI (the draw), StadiumUI with StadiumItemButton, TuPuzUI, the
cup screens OfflineCupUI, IranCupUI, EnglishCupUI and AsiaCupUI with LeagueTableRow.
(The stadium, weather and backdrop templates here come from scripts/art/make_match_setup.py.)
    python3 assets/templates/match_setup/build_templates.py
Canvas: 900 units high, any width; the hub's tab bar keeps the bottom 150 units.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../../scripts/art"))
sys.path.insert(0, os.path.join(HERE, "../meta"))
import build_templates as mt  # noqa: E402  the hub's building blocks
from uikit import BROWN, CREAM, image_in, obj, stretch, text, write as write_in  # noqa: E402
import langfile  # noqa: E402

GOLD = "#FFC43D"
CATALOGUE = os.path.join(HERE, "../../catalogue")
rt, button, lbl, dark, canvas_root, dim, ribbon, close_button, wide = (mt.rt, mt.button, mt.lbl, mt.dark, mt.canvas_root,
                                                                        mt.dim, mt.ribbon, mt.close_button, mt.wide)


def image(sprite=None, **kw):
    return image_in("", sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)


def grow(speed=3):
    return {"type": "UIAnimation_GrowIn", "m_AnimSpeed": speed}


def box(name, r, kids, sprite="battle_ui/panel.svg", extra=()):
    return obj(name, r, image(sprite, slice_=0.3, raycast=True), *extra, children=kids)


def side_card(i, caption, ring):
    x = 270 if i == 0 else -270
    squad = obj("squad-%d" % i, rt((0.5, 0), (0, 30), (330, 100), pivot=(0.5, 0)), children=[
        obj("img-squad-%d" % k, rt((0.5, 0.5), ((k - 1) * 110, 0), (96, 96)), image("icons/characters/bull.svg", aspect=True))
        for k in range(3)])
    return box("card-%d" % i, rt((0.5, 0.5), (x, 20), (420, 450)), [
        obj("card-inner-%d" % i, stretch((30, 30)), image("ui/panel_cream.svg", slice_=0.3)),
        dark("text-side-%d" % i, caption, 30, rt((0.5, 1), (0, -30), (300, 44), pivot=(0.5, 1)), color="#8A6A4E"),
        obj("ring-%d" % i, rt((0.5, 1), (0, -78), (190, 190), pivot=(0.5, 1)), image(ring), children=[
            obj("img-logo-%d" % i, stretch((44, 44)), image("avatars/stock_0.svg", aspect=True, m_Round=True))]),
        obj("name-back-%d" % i, rt((0.5, 0.5), (0, -70), (340, 70)), image("battle_ui/reward_pill.svg", slice_=0.4), children=[
            lbl("text-name-%d" % i, "", 38, stretch((30, 8)))]),
        squad], extra=[grow(3)])


def power_panel():
    slots = []
    for i in range(3):
        x = 120 - i * 125
        slots.append(button("btn-power-%d" % i, "BtnPower", "soccer/hud/power_slot.svg", rt((0.5, 0.5), (x, 0), (110, 110)), arg=i,
                            kids=[obj("img-power-%d" % i, stretch((24, 24)), image("icons/powers/extra_time.svg", aspect=True)),
                                  obj("count-back-%d" % i, rt((0, 0), (-6, -6), (50, 50), pivot=(0, 0)), image("soccer/hud/power_count.svg"),
                                      children=[lbl("text-power-%d" % i, "0", 28, stretch((6, 6)))])]))
    add = button("btn-add-power", "BtnAdd", "battle_ui/btn_round.svg", rt((0.5, 0.5), (-270, 0), (90, 90)),
                 kids=[obj("img-add", rt((0.5, 0.5), (0, 2), (54, 54)), image("battle_ui/heart_plus.svg", aspect=True))])
    panel = {"type": "PowerSelectPanel", "m_PowerButtons": ["img-power-%d" % i for i in range(3)],
             "m_PowerCounts": ["text-power-%d" % i for i in range(3)]}
    return obj("power-panel", rt((0.5, 0), (-255, 150), (680, 140), pivot=(0.5, 0)), image("battle_ui/panel_hud.svg", slice_=0.3, raycast=True),
               panel, children=[lbl("text-powers", "قدرت‌ها", 30, rt((1, 0.5), (-16, 0), (110, 50), pivot=(1, 0.5)))] + slots + [add])


def cup_button(i, screen, title, trophy, lock_caption):
    y = 250 - i * 150
    return button("btn-cup-%d" % i, "BtnCups", "ui/panel_box.svg", rt((1, 0.5), (-24, y), (300, 132), pivot=(1, 0.5)), arg=i, slice_=0.3,
                  kids=[obj("img-cup-%d" % i, rt((1, 0.5), (-14, 0), (100, 100), pivot=(1, 0.5)), image(trophy, aspect=True)),
                        dark("text-cup-%d" % i, title, 32, rt((0, 0.5), (26, 16), (156, 50), pivot=(0, 0.5))),
                        dark("text-cup-lock-%d" % i, lock_caption, 24, rt((0, 0.5), (16, -28), (170, 36), pivot=(0, 0.5)), color="#8A6A4E")])


def persian_number(n):
    return str(n).translate(str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹"))


def lock_caption(cup, texts):
    # What a new player sees; the screen redraws it from the player's level and purchases.
    if cup["m_UnlockLevel"] > 0:
        return texts["m_TxtCaptionLevel"].replace("{}", persian_number(cup["m_UnlockLevel"]))
    if cup["m_PriceInCoin"] > 0:
        return texts["m_TxtCaptionPrice"].replace("{}", persian_number(cup["m_PriceInCoin"]))
    return texts["m_TxtCaptionOpen"]


def match_setup_ui(cups, texts):
    cards = [side_card(0, "تو", "battle_ui/avatar_ring_gold.svg"), side_card(1, "حریف", "battle_ui/avatar_ring_blue.svg"),
             obj("img-vs", rt((0.5, 0.5), (0, 40), (150, 150)), image("soccer/setup/vs.svg", aspect=True), grow(2))]
    stage = obj("stage", rt((0.5, 0.5), (-160, 110), (1000, 500)), children=cards)
    tools = []
    for i, (name, handler, icon, caption) in enumerate((("btn-stadium", "BtnStadium", "icons/stadiums/stadium_1.svg", "ورزشگاه"),
                                                         ("btn-draw", "BtnDraw", "icons/setup/draw.svg", "قرعه"),
                                                         ("btn-tip", "BtnTip", "icons/setup/tip.svg", "راهنما"))):
        tools.append(mt.round_button(name, handler, icon, rt((0, 1), (24, -150 - i * 150), (120, 120), pivot=(0, 1)),
                                     kids=[lbl(name + "-caption", caption, 26, rt((0.5, 0), (0, -34), (160, 40), pivot=(0.5, 0)))]))
    cup_list = [lbl("text-cups", "جام‌ها", 40, rt((1, 0.5), (-100, 350), (200, 60), pivot=(1, 0.5)))]
    cup_list += [cup_button(i, c["m_ScreenName"], c["m_TitleFarsi"], c["m_Trophy"], lock_caption(c, texts)) for i, c in enumerate(cups)]
    start = wide("btn-start", "BtnStartMatch", "battle_ui/button_green.svg", rt((0.5, 0), (282, 160), (370, 120), pivot=(0.5, 0)),
                 "شروع بازی", "battle_ui/icon_play.svg", size=48)
    start["components"].append({"type": "UiAnim_Loop_ScaleA", "m_Type": 2})
    ui = {"type": "OfflineMatchUI", "m_PlayerLogos": ["img-logo-0", "img-logo-1"], "m_PlayerNames": ["text-name-0", "text-name-1"],
          "m_PlayerSquads": ["squad-0", "squad-1"], "m_ModeTitle": "text-ribbon", "m_FriendlyTitle": "مسابقه‌ی دوستانه",
          "m_PowerPanel": "power-panel"}
    kids = [dim("8C"), ribbon("مسابقه‌ی دوستانه", 700), stage, power_panel(), start] + tools + cup_list + [
        close_button("BtnExit", (0, 1), (24, -20))]
    kids[1]["components"][0]["m_AnchorMin"] = kids[1]["components"][0]["m_AnchorMax"] = [0.42, 1]
    kids[1]["components"][0]["m_AnchoredPosition"] = [0, -70]
    kids[-1]["components"][0]["m_Pivot"] = [0, 1]
    write("MatchSetupUI", canvas_root("MatchSetupUI", [ui], kids))


def match_settings_ui():
    dials = []
    for i, (caption, a, b) in enumerate((("شروع‌کننده", "تو", "حریف"), ("توپ", "توپ طلایی", "توپ آبی"))):
        x = 250 if i == 0 else -250
        dials.append(obj("dial-%d" % i, rt((0.5, 0.5), (x, -10), (300, 300)), image("soccer/setup/dial.svg", aspect=True), children=[
            obj("arrow-%d" % i, rt((0.5, 0.5), (0, 0), (150, 150)), image("soccer/setup/pointer.svg", aspect=True)),
            lbl("text-dial-%d" % i, caption, 38, rt((0.5, 1), (0, 70), (300, 56), pivot=(0.5, 1))),
            obj("result-%d-1" % i, rt((0.5, 0), (0, -90), (260, 64), pivot=(0.5, 0)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[lbl("text-result-%d-1" % i, a, 32, stretch((20, 6)))], active=False),
            obj("result-%d-0" % i, rt((0.5, 0), (0, -90), (260, 64), pivot=(0.5, 0)), image("battle_ui/reward_pill.svg", slice_=0.4),
                children=[lbl("text-result-%d-0" % i, b, 32, stretch((20, 6)))], active=False)]))
    ui = {"type": "MatchSettingsUI", "m_ArrowBase1": "arrow-0", "m_ArrowBase2": "arrow-1",
          "m_FieldResults": ["result-0-0", "result-0-1"], "m_BallResults": ["result-1-0", "result-1-1"]}
    panel = box("draw-panel", rt((0.5, 0.5), (0, 0), (1000, 620)), [ribbon("قرعه‌ی بازی", 560)] + dials +
                [close_button("BtnClose", (1, 1), (26, 26))], extra=[grow(3)])
    write("MatchSettingsUI", canvas_root("MatchSettingsUI", [ui], [dim(), panel]))


def stadium_item_button():
    b = json.loads(json.dumps(mt_squad_button()))
    b["name"] = "StadiumItemButton"
    b["components"][0]["m_SizeDelta"] = [220, 220]
    for kid in b["children"]:
        if kid["name"] == "img-icon":
            kid["components"][0]["m_SizeDelta"] = [150, 150]
            kid["components"][0]["m_AnchoredPosition"] = [0, 26]
            kid["components"][1]["m_Sprite"] = "icons/stadiums/stadium_0.svg"
        if kid["name"] == "text-title":
            kid["components"][0]["m_SizeDelta"] = [200, 34]
            kid["components"][1]["m_FontSize"] = 24  # the wider card has room for the larger size
    write("StadiumItemButton", b)


def mt_squad_button():
    # The hub's list button, as its generator writes it.
    with open(os.path.join(HERE, "../meta/SquadItemButton.json"), encoding="utf-8") as f:
        return json.load(f)


def stadium_ui():
    tabs = [wide("btn-list-stadiums", "UpdateListButtons", "battle_ui/button_gold.svg", rt((0.5, 1), (150, -130), (280, 96), pivot=(0.5, 1)),
                 "ورزشگاه‌ها", "icons/stadiums/stadium_0.svg", arg=0, size=36),
            wide("btn-list-weather", "UpdateListButtons", "battle_ui/button_blue.svg", rt((0.5, 1), (-150, -130), (280, 96), pivot=(0.5, 1)),
                 "آب و هوا", "icons/weather/rain.svg", arg=2, size=36)]
    # A grid of four a row; the screen sets the content's height by list (1200, 1350, 600) and
    # the view scrolls over it.
    view = obj("stadium-view", rt((0.5, 0.5), (0, -80), (1000, 440)), {"type": "RectMask"},
               {"type": "ScrollRect", "m_Content": "stadium-content"},
               children=[obj("stadium-content", rt((0.5, 1), (0, 0), (980, 600), pivot=(0.5, 1), anchor_max=(0.5, 1)),
                             {"type": "ListLayout", "m_Columns": 4, "m_Spacing": 24, "m_Padding": 20, "m_RightToLeft": True,
                              "m_CellSize": [220, 250], "m_FitContent": False})])
    chosen = box("chosen-panel", rt((0, 0.5), (30, 40), (240, 420), pivot=(0, 0.5)), [
        obj("chosen-inner", stretch((26, 26)), image("ui/panel_cream.svg", slice_=0.3)),
        dark("text-chosen", "انتخاب تو", 30, rt((0.5, 1), (0, -30), (200, 44), pivot=(0.5, 1))),
        obj("img-chosen-stadium", rt((0.5, 0.5), (0, 50), (150, 150)), image("icons/stadiums/stadium_0.svg", aspect=True)),
        obj("img-chosen-weather", rt((0.5, 0.5), (0, -110), (130, 130)), image("icons/weather/sunny.svg", aspect=True))])
    free = mt.free_coin_button(-20) if hasattr(mt, "free_coin_button") else None
    kids = [dim("8C"), box("stadium-panel", rt((0.5, 0.5), (110, -10), (1100, 760)), [ribbon("ورزشگاه", 560)] + tabs + [view,
        dark("text-stadium-hint", "ورزشگاه و هوای بازی‌هایت را انتخاب کن؛ پشت منو و در زمین مسابقه دیده می‌شوند.", 28,
             rt((0.5, 0), (0, 48), (960, 44), pivot=(0.5, 0)), color="#8A6A4E")],
                           extra=[grow(3)]), chosen] + mt.currencies()
    if free:
        free["name"] = "btn-freecoin-stadium"
        for c in free["components"]:
            if c.get("type") == "Button":
                c["m_Handler"] = "Btn_FreeCoin"
            if c.get("type") == "RectTransform":
                c["m_AnchorMin"] = c["m_AnchorMax"] = c["m_Pivot"] = [0, 0]
                c["m_AnchoredPosition"] = [60, 60]
        kids.append(free)
    kids.append(close_button("BtnExit", (1, 1), (-16, -16)))
    ui = {"type": "StadiumUI", "m_ItemsPanel": "stadium-content", "m_FieldItemButton": "StadiumItemButton",
          "m_WeatherImage": "img-chosen-weather", "m_StadiumImage": "img-chosen-stadium",
          "m_ListTabs": ["btn-list-stadiums", "btn-list-weather"]}
    if free:
        ui["m_FreeCoinButton"] = "btn-freecoin-stadium"
    write("StadiumUI", canvas_root("StadiumUI", [ui], kids))


def tupuz_ui():
    tips = [
        "با سکه‌هایت قدرت بخر تا در مسابقه جلو بیفتی.", "هر روز سر بزن تا جایزه‌ی روزانه بگیری.", "گردونه را بچرخان و سکه ببر.",
        "گل دوبل در ثانیه‌های آخر بازی را برمی‌گرداند.", "بازیکن‌هایت را ارتقا بده.", "در جام‌ها اول شو تا جام طلا ببری.",
        "یخ‌بندان تیم حریف را چهار ثانیه نگه می‌دارد.", "ورزشگاه تازه بخر تا بازی‌ات رنگ دیگری بگیرد.", "باران و برف را در فروشگاه ورزشگاه پیدا کن.",
        "وقت اضافه ده ثانیه به بازی اضافه می‌کند.", "با دوستت آنلاین بازی کن.", "دستاوردهایت را کامل کن تا جایزه بگیری.",
        "الماس بخر و زودتر قوی شو.", "قدرت‌ها را بسته‌ای بخر و ارزان‌تر تمام کن.", "یک قدرت در هر بازی کافی است تا برنده شوی.",
        "قدرت‌های بیشتر، گل‌های بیشتر!", "در نقشه صندوق‌ها را باز کن.", "سطحت را بالا ببر تا جام‌های تازه باز شوند.",
        "شوت پر قدرت را نگه دار و رها کن.", "پاس کوتاه دفاع حریف را باز می‌کند.", "دروازه‌بان را با شوت گوشه غافلگیر کن.",
        "لباس تازه برای مبارزهایت بخر.", "فروشگاه امروز پیشنهاد ویژه دارد.", "سلاح تازه ضربه‌هایت را قوی‌تر می‌کند."]
    pics = ["icons/powers/double_score.svg" if i in (3, 13, 14, 15) else "ui/icons/shop.svg" if i in (12, 22, 23) else "ui/icons/star.svg"
            for i in range(24)]
    ui = {"type": "TuPuzUI", "str_MessageUI_TuPuz": tips, "spr_MessageUI_TuPuz": pics}
    write("TuPuzUI", canvas_root("TuPuzUI", [ui], []))


def league_table_row():
    cols = [("text-place", "1", 34, 470, 60), ("text-team", "", 32, 215, 260), ("text-wins", "0-0-0", 30, -10, 140),
            ("text-goals", "0:0", 30, -170, 120), ("text-points", "0", 38, -320, 100)]
    kids = [obj("row-player-back", stretch((4, 4)), image("battle_ui/bar_fill_gold.svg", slice_=0.45), active=False),
            obj("img-team", rt((0.5, 0.5), (400, 0), (64, 64)), image("icons/characters/bull.svg", aspect=True))]
    for name, value, size, x, w in cols:
        kids.append(dark(name, value, size, rt((0.5, 0.5), (x, 2), (w, 56)), halign="right" if name == "text-team" else "center"))
    row = obj("LeagueTableRow", rt((0.5, 0.5), (0, 0), (1040, 76)), image("ui/panel_cream.svg", slice_=0.3),
              {"type": "LeagueTableRow", "m_TeamIcon": "img-team", "m_TeamName": "text-team", "m_TeamScore": "text-points",
               "m_TeamWins": "text-wins", "m_TeamGoals": "text-goals", "m_Place": "text-place", "m_PlayerRowBack": "row-player-back"},
              children=kids)
    row["components"][1]["m_RaycastTarget"] = False
    write("LeagueTableRow", row)


def cup_screen(i, cup):
    head = [dark("head-" + n, v, 28, rt((0.5, 0.5), (x, 0), (w, 44)), color="#8A6A4E")
            for n, v, x, w in (("team", "تیم", 280, 300), ("wins", "برد-مساوی-باخت", -10, 200), ("goals", "گل", -170, 120),
                               ("points", "امتیاز", -320, 120))]
    table = box("table-panel", rt((0.5, 0.5), (-150, -10), (1120, 640)), [
        obj("table-head", rt((0.5, 1), (0, -36), (1040, 50), pivot=(0.5, 1)), children=head),
        obj("table-view", {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_Pivot": [0.5, 1],
                           "m_AnchoredPosition": [0, -90], "m_SizeDelta": [-60, -120]}, {"type": "RectMask"},
            {"type": "ScrollRect", "m_Content": "table-content"},
            children=[obj("table-content", rt((0.5, 1), (0, 0), (1040, 700), pivot=(0.5, 1), anchor_max=(0.5, 1)),
                          {"type": "ListLayout", "m_Spacing": 8, "m_Padding": 4})])], extra=[grow(3)])
    side = box("next-panel", rt((1, 0.5), (-24, -10), (380, 640), pivot=(1, 0.5)), [
        obj("next-inner", stretch((28, 28)), image("ui/panel_cream.svg", slice_=0.3)),
        obj("img-trophy", rt((0.5, 1), (0, -36), (150, 150), pivot=(0.5, 1)), image(cup["m_Trophy"], aspect=True),
            {"type": "UIAnimLoop_RotateA", "m_Type": 0}),
        dark("text-round", "", 32, rt((0.5, 0.5), (0, 104), (320, 50))),
        obj("img-next", rt((0.5, 0.5), (0, -50), (110, 110)), image("icons/characters/bull.svg", aspect=True), children=[
            dark("text-next-caption", "حریف بعدی", 26, rt((0.5, 1), (0, 46), (320, 40), pivot=(0.5, 1)), color="#8A6A4E")]),
        dark("text-next", "", 30, rt((0.5, 0.5), (0, -128), (330, 50))),
        wide("btn-play", "BtnPlay", "battle_ui/button_green.svg", rt((0.5, 0), (0, 40), (300, 110), pivot=(0.5, 0)), "بازی کن",
             "battle_ui/icon_play.svg", size=44),
        obj("finished-panel", rt((0.5, 0), (0, 36), (330, 250), pivot=(0.5, 0)), children=[
            obj("finished-back", stretch(), image("battle_ui/reward_pill.svg", slice_=0.4)),
            lbl("text-finished", "", 40, rt((0.5, 1), (0, -20), (300, 60), pivot=(0.5, 1)), color=GOLD),
            wide("btn-new-season", "BtnNewSeason", "battle_ui/button_gold.svg", rt((0.5, 0), (0, 20), (280, 100), pivot=(0.5, 0)),
                 "فصل تازه", "battle_ui/icon_restart.svg", size=36)], active=False),
        obj("time-panel", rt((0.5, 0.5), (0, 22), (330, 110)), image("battle_ui/panel_hud.svg", slice_=0.3, raycast=True),
            {"type": "TimePanel", "m_TimeText": "text-time", "m_HoursForUnlock": cup["m_NewSeasonHours"], "m_Cup": i},
            children=[lbl("text-time-caption", "فصل تازه تا", 26, rt((0.5, 1), (0, -10), (300, 40), pivot=(0.5, 1))),
                      lbl("text-time", "06:00:00", 38, rt((0.5, 0), (0, 14), (300, 54), pivot=(0.5, 0)), color=GOLD, m_DigitStrip=True),
                      button("btn-time-close", "BtnClose", "ui/button_close.svg", rt((1, 1), (16, 16), (56, 56), pivot=(1, 1)))],
            active=False)])
    ui = {"type": "CupScreen", "m_Cup": i, "m_TableContent": "table-content", "m_RowTemplate": "LeagueTableRow",
          "m_Title": "text-ribbon", "m_Trophy": "img-trophy", "m_RoundText": "text-round", "m_NextText": "text-next",
          "m_NextIcon": "img-next", "m_PlayButton": "btn-play", "m_FinishedPanel": "finished-panel", "m_FinishedText": "text-finished",
          "m_TimePanel": "time-panel", "m_Texts": ["هفته‌ی", "", "رتبه‌ی", "قهرمان شدی!"]}
    rib = ribbon(cup["m_TitleFarsi"], 640)
    rib["components"][0]["m_AnchorMin"] = rib["components"][0]["m_AnchorMax"] = [0.42, 1]
    rib["components"][0]["m_AnchoredPosition"] = [0, -60]
    kids = [dim("8C"), rib, table, side, close_button("BtnExit", (0, 1), (24, -20))]
    kids[-1]["components"][0]["m_Pivot"] = [0, 1]
    write(cup["m_ScreenName"], canvas_root(cup["m_ScreenName"], [ui], kids))


def main():
    with open(os.path.join(CATALOGUE, "cups.json"), encoding="utf-8") as f:
        content = langfile.resolved(json.load(f))
    cups = content["m_Cups"]
    match_setup_ui(cups, content)
    match_settings_ui()
    stadium_item_button()
    stadium_ui()
    tupuz_ui()
    league_table_row()
    for i, cup in enumerate(cups):
        cup_screen(i, cup)


if __name__ == "__main__":
    main()
