#!/usr/bin/env python3
"""Writes the online play screens of this folder: FindMatchUI (matchmaking, friend panel,
invitation dialog), OnlineGameEndUI (the end of every online battle), MultiGameUI (the
in-battle chat bubbles and leave prompt), ConnectLobbyUI (the online lobby with the list of
players to invite), LogUI (the presence monitor: how many players are connected) and
ReconnectUI (the plate over a battle while a player's connection is away).

The JSON files are what the game reads; change the layout here and rerun:
    python3 assets/templates/online_ui/build_templates.py
Canvas: 900 units high, any width. The player stands on the right (Persian reads from the
right), the opponent on the left.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../scripts/art"))
from uikit import BROWN, CREAM, INK, canvas_root, image_in, keep_direction, label, obj, stretch, text, write as write_in  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ART = "battle_ui/"
GOLD = "#F5A623"
BLUE = "#4A7BD0"


def image(sprite=None, **kw):
    return image_in(ART, sprite, **kw)


def write(name, template):
    write_in(HERE, name, template)


def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    return {"type": "RectTransform", "m_AnchorMin": list(anchor), "m_AnchorMax": list(anchor),
            "m_Pivot": list(pivot or (0.5, 0.5)), "m_AnchoredPosition": list(pos), "m_SizeDelta": list(size)}


def button(name, handler, sprite, rect, arg=None, kids=None, slice_=0.3):
    b = {"type": "Button", "m_Handler": handler}
    if arg is not None:
        b["m_Argument"] = str(arg)
    return obj(name, rect, image(sprite, slice_=slice_, raycast=True), b, children=kids)


def caption_button(name, handler, sprite, pos, caption, size=(300, 100), icon=None, font=42, anchor=(0.5, 0.5)):
    kids = [obj(name + "-text", rt((0.5, 0.5), (-30 if icon else 0, 4), (size[0] - (110 if icon else 40), size[1] - 24)),
                text(caption, font))]
    if icon:
        kids.append(obj(name + "-icon", rt((1, 0.5), (-26, 4), (64, 64), pivot=(1, 0.5)), image(icon, aspect=True)))
    return button(name, handler, sprite, rt(anchor, pos, size), kids=kids)



def dim(alpha="A6"):
    return obj("dim", stretch(), image(color="#1A0F08" + alpha, raycast=True))


def grow_in(speed=2.5):
    return {"type": "UIAnimation_GrowIn", "m_AnimSpeed": speed}


def move_in(dx, dy, seconds=0.45):
    return {"type": "UIAnimation_MoveIn", "m_Offset": [dx, dy], "m_Time": seconds}


def avatar(name, ring, pos, size):
    # A round picture as wide as the ring's open circle (radius 54 of 140).
    inner = int(size * 0.77)
    return obj(name + "-ring", rt((0.5, 0.5), pos, (size, size)), image(ring), children=[
        obj(name, rt((0.5, 0.5), (0, 0), (inner, inner)), image("avatars/stock_0.svg", aspect=True, m_Round=True)),
    ])


def side(i, x):
    """One player: picture, name plate and squad frame. Side 0 is the player (right)."""
    ring = "avatar_ring_gold.svg" if i == 0 else "avatar_ring_blue.svg"
    colour = GOLD if i == 0 else BLUE
    squad = obj("squad-%d" % i, rt((0.5, 0.5), (0, -190), (390, 150)), image("panel_hud.svg", slice_=0.3), children=[
        obj("img-squad-%d" % (i * 3 + k), rt((0.5, 0.5), (x3, 4), (110, 110)), image("icons/characters/bull.svg",
            aspect=True)) for k, x3 in enumerate((120, 0, -120))])
    return obj("side-%d" % i, rt((0.5, 0.5), (x, 40), (420, 560)), move_in(600 if i == 0 else -600, 0), children=[
        avatar("img-player-%d" % i, ring, (0, 110), 250),
        obj("name-plate-%d" % i, rt((0.5, 0.5), (0, -50), (380, 84)), image(color=colour, m_CornerRadius=32),
            children=[label("text-player-%d" % i, "", 42, inset=(40, 14), pos=(0, 4))]),
        squad,
    ])


def friend_panel():
    field = obj("input-friend-id", rt((0.5, 0.5), (0, -30), (460, 90)), image("panel_hud.svg", slice_=0.3),
                {"type": "InputField", "m_Placeholder": "شماره‌ی دوستت", "m_MaxLength": 12, "m_FontSize": 40,
                 "m_HAlign": "center"})
    return obj("friend-panel", stretch(), children=[
        dim("C0"),
        obj("friend-box", rt((0.5, 0.5), (0, 0), (700, 600)), image("panel.svg", slice_=0.3, raycast=True),
            grow_in(3), children=[
            label("text-friend-title", "بازی با دوست", 56, inset=(120, 500), pos=(0, 240), color=CREAM),
            label("text-your-id-caption", "شماره‌ی تو؛ آن را به دوستت بده:", 34, inset=(80, 520), pos=(0, 160),
                  color=BROWN, outline=None),
            obj("your-id", rt((0.5, 0.5), (0, 90), (340, 90)), image(color="#FFF3D6", m_CornerRadius=30), children=[
                label("text-user-id", "0", 54, inset=(20, 10), pos=(0, 3), color=BROWN, outline=None)]),
            field,
            caption_button("btn-invite", "BtnInvitePlayer", "button_green.svg", (110, -170), "دعوت", size=(260, 100)),
            caption_button("btn-share", "BtnShareGame", "button_blue.svg", (-160, -170), "اشتراک", size=(220, 100)),
            button("btn-close-friend", "BtnExitFriendPanel", "ui/button_close.svg", rt((1, 1), (-20, -20), (90, 90)),
                   slice_=0),
        ]),
    ], active=False)


def invited_panel():
    return obj("invited-panel", stretch(), children=[
        dim("C0"),
        obj("invited-box", rt((0.5, 0.5), (0, 0), (660, 420)), image("panel.svg", slice_=0.3, raycast=True),
            grow_in(3), children=[
            label("text-invited-caption", "دعوت به مبارزه از طرف", 40, inset=(80, 320), pos=(0, 120), color=BROWN,
                  outline=None),
            label("text-inviting-name", "", 56, inset=(80, 330), pos=(0, 40)),
            caption_button("btn-accept-invite", "Btn_AcceptInvite", "button_green.svg", (140, -120), "قبول",
                           size=(240, 100)),
            caption_button("btn-cancel-invite", "Btn_CancelInvite", "button_red.svg", (-140, -120), "نه", size=(240, 100)),
        ]),
    ], active=False)


def find_match_ui():
    title = obj("title-ribbon", rt((0.5, 1), (0, -20), (700, 150), pivot=(0.5, 1)), image("banner_player.svg"),
                move_in(0, 300, 0.4), children=[label("text-title", "مبارزه‌ی آنلاین", 60, inset=(200, 54), pos=(0, 12))])
    vs = obj("vs", rt((0.5, 0.5), (0, 120), (150, 142)), image("soccer/hud/vs_disc.svg"), grow_in(2.5))
    loading = obj("img-searching", rt((0.5, 0.5), (-330, 150), (200, 200)), image("glow.svg"),
                  {"type": "UIAnimation_Spin", "m_Speed": -180}, active=False)
    finding = obj("text-searching", rt((0.5, 0.5), (-330, -150), (380, 80)), text("در جستجوی حریف...", 40),
                  active=False)
    question = obj("img-unknown", rt((0.5, 0.5), (-330, 150), (140, 140)), image("ui/icons/question.svg", aspect=True))
    start = caption_button("btn-start-search", "BtnStartSearch", "button_green.svg", (0, 80), "شروع جستجو",
                           size=(440, 110), icon=ART + "icon_play.svg", anchor=(0.5, 0))
    friend = caption_button("btn-play-friend", "BtnPlayWithFriend", "button_gold.svg", (-400, 80), "بازی با دوست",
                            size=(340, 100), icon="ui/icons/profile.svg", font=38, anchor=(0.5, 0))
    clans = caption_button("btn-clans", "Btn_OpenClanLobby", "button_gold.svg", (400, 80), "قبیله",
                           size=(340, 100), icon="ui/icons/trophy.svg", font=38, anchor=(0.5, 0))
    back = button("btn-exit", "BtnExit", "button_red.svg", rt((0, 1), (90, -80), (110, 110)),
                  kids=[obj("btn-exit-icon", rt((0.5, 0.5), (0, 4), (64, 64)), image("icon_home.svg"))])
    ui = {"type": "FindMatchUI", "m_PlayerLogos": ["img-player-0", "img-player-1"],
          "m_PlayerNames": ["text-player-0", "text-player-1"], "m_PlayerSquadsBase": ["squad-0", "squad-1"],
          "m_CharacterImages": ["img-squad-%d" % i for i in range(6)], "m_LoadingImage": "img-searching",
          "m_FindingText": "text-searching", "m_FriendPanel": "friend-panel", "m_UserId": "text-user-id",
          "m_NameInput": "input-friend-id", "m_InvitedPanel": "invited-panel", "m_InvitingName": "text-inviting-name",
          "str_MessageUI": ["بیا با هم تارونا بازی کنیم! از بازار دریافتش کن.",
                            "بیا با هم تارونا بازی کنیم! از مایکت دریافتش کن."]}
    backdrop = obj("backdrop", stretch(), image(color="#3B2A1E", raycast=True), children=[
        obj("rays", rt((0.5, 0.5), (0, 60), (1500, 1500)), image("ui/rays.svg", color="#FFFFFF30"))])
    root = canvas_root("FindMatchUI", ui, [backdrop, title, question, side(0, 330), side(1, -330), vs, loading,
                                           finding, start, friend, clans, back, friend_panel(), invited_panel()])
    root["components"].append({"type": "ClanLobbyEntry"})
    return root


def online_game_end_ui():
    def slot(i, x):
        ring = "avatar_ring_gold.svg" if i == 0 else "avatar_ring_blue.svg"
        return obj("end-side-%d" % i, rt((0.5, 0.5), (x, 110), (260, 250)), children=[
            avatar("img-end-player-%d" % i, ring, (0, 40), 170),
            label("text-end-player-%d" % i, "", 34, inset=(0, 200), pos=(0, -85), color=BROWN, outline=None),
        ])
    win = obj("ribbon-win", rt((0.5, 1), (0, 40), (640, 144)), image("ribbon_win.svg"),
              children=[label("text-win-title", "پیروزی!", 60, inset=(230, 56), pos=(0, 12))], active=False)
    lose = obj("ribbon-lose", rt((0.5, 1), (0, 40), (640, 144)), image("ribbon_lose.svg"),
               children=[label("text-lose-title", "شکست!", 60, inset=(230, 56), pos=(0, 12))], active=False)
    coins = obj("reward-coin", rt((0.5, 0.5), (0, -115), (250, 90)), image("reward_pill.svg", slice_=0.45), children=[
        obj("reward-coin-icon", rt((1, 0.5), (14, 0), (90, 90), pivot=(1, 0.5)), image("icons/rewards/coin.svg",
                                                                                      aspect=True)),
        obj("text-coins", rt((0, 0.5), (18, 2), (150, 66), pivot=(0, 0.5)), text("+0", 48, color=BROWN, outline=None)),
    ])
    free_coin = button("btn-free-coin", "BtnFreeCoin", "button_gold.svg", rt((0.5, 0.5), (0, -215), (420, 96)), kids=[
        obj("btn-free-coin-video", rt((1, 0.5), (-26, 4), (60, 60), pivot=(1, 0.5)), image("icon_video.svg")),
        obj("btn-free-coin-text", rt((0.5, 0.5), (-10, 4), (240, 72)), text("سکه‌ی رایگان", 38)),
    ])
    home = caption_button("btn-home", "ExtiBtn", "button_green.svg", (80, -320), "منو", size=(280, 96),
                          icon=ART + "icon_home.svg")
    again = button("btn-again", "RestartBtn", "button_blue.svg", rt((0.5, 0.5), (-150, -320), (116, 96)),
                   kids=[obj("btn-again-icon", rt((0.5, 0.5), (0, 4), (60, 60)), image("icon_restart.svg"))])
    panel = obj("end-panel", rt((0.5, 0.5), (0, -30), (740, 760)), image("panel.svg", slice_=0.3, raycast=True),
                grow_in(2.5), children=[
        win, lose,
        # side 0 on the left, as in the battle, whichever way the language reads
        obj("end-sides", keep_direction(stretch()), children=[slot(0, -190), slot(1, 190)]),
        obj("vs-end", rt((0.5, 0.5), (0, 150), (100, 95)), image("soccer/hud/vs_disc.svg")),
        label("text-end", "", 36, inset=(90, 690), pos=(0, -35), color=BROWN, outline=None),
        coins, free_coin, home, again,
    ])
    ui = {"type": "OnlineGameEndUI", "m_PlayerImages": ["img-end-player-0", "img-end-player-1"],
          "m_PlayerNames": ["text-end-player-0", "text-end-player-1"],
          "m_WinTexts": ["آفرین! حریفت را شکست دادی.", "چه مبارزه‌ای! تو بردی.", "گله‌ات سربلند شد!"],
          "m_LoseTexts": ["این بار نشد؛ دفعه‌ی بعد می‌بری!", "حریف قوی بود. دوباره امتحان کن!"],
          "m_DrawTexts": ["مساوی شد!"],
          "m_EndText": "text-end", "m_CoinText": "text-coins", "m_FreeCoinBtn": "btn-free-coin",
          "m_WinBanner": "ribbon-win", "m_LoseBanner": "ribbon-lose"}
    glow = obj("glow", rt((0.5, 0.5), (0, 60), (1100, 1100)), image("glow.svg"))
    return canvas_root("OnlineGameEndUI", ui, [dim(), glow, panel])


def multi_game_ui():
    """Chat over an online battle: a button above the ability panel opens the chooser; the
    bubbles sit beside each player's bar, side 0 on the left (the screen swaps them when this
    player is side 1, so that the player's own bubble is always on the left)."""
    def bubble(i):
        anchor = (0, 1) if i == 0 else (1, 1)
        x = 590 if i == 0 else -590
        return obj("bubble-%d" % i, rt(anchor, (x, -190), (280, 110)), image("bubble.svg", slice_=0.35), children=[
            label("text-msg", "", 32, inset=(30, 24), pos=(0, 6), color=BROWN, outline=None)], active=False)

    def emoji(i):
        anchor = (0, 1) if i == 0 else (1, 1)
        x = 590 if i == 0 else -590
        return obj("emoji-%d" % i, rt(anchor, (x, -320), (110, 110)), image("emojis/happy.svg", aspect=True),
                   active=False)

    phrases = [caption_button("btn-phrase-%d" % i, "Btn_SelectMessage", "button_blue.svg",
                              (((i % 3) - 1) * 290, 10 - (i // 3) * 96), "", size=(276, 84), font=30)
               for i in range(9)]
    for i, b in enumerate(phrases):
        b["components"][-1]["m_Argument"] = str(i)
    emojis = [button("btn-emoji-%d" % i, "Btn_SelectEmoji", "btn_round.svg", rt((0.5, 0.5), ((i - 3.5) * 104, 170),
                     (92, 92)), arg=i, slice_=0, kids=[
        obj("img-emoji-%d" % i, rt((0.5, 0.5), (0, 2), (70, 70)), image("emojis/happy.svg", aspect=True))])
        for i in range(8)]
    chooser = obj("chat-panel", stretch(), children=[
        button("chat-dim", "Btn_CloseMessage", None, stretch(), slice_=0),
        obj("chat-box", rt((0.5, 0.5), (0, 0), (920, 520)), image("panel.svg", slice_=0.3, raycast=True), grow_in(3),
            children=emojis + phrases + [
                button("btn-close-chat", "Btn_CloseMessage", "ui/button_close.svg", rt((1, 1), (-10, -10), (84, 84)),
                       slice_=0)]),
    ], active=False)
    chooser["children"][0]["components"][1] = image(color="#1A0F0880", raycast=True)
    chat = button("btn-chat", "Btn_OpenMessagePanel", "btn_round.svg", rt((1, 0), (-80, 290), (110, 110)), slice_=0,
                  kids=[obj("btn-chat-icon", rt((0.5, 0.5), (0, 4), (74, 74)), image("emojis/happy.svg", aspect=True))])
    ui = {"type": "MultiGameUI", "m_MessagePanel": "chat-panel", "m_MessageBobles": ["bubble-0", "bubble-1"],
          "m_MessageEmojiImages": ["emoji-0", "emoji-1"],
          "m_MessageTexts": ["btn-phrase-%d-text" % i for i in range(9)],
          "m_EmojiImages": ["img-emoji-%d" % i for i in range(8)]}
    by_fighters = obj("chat-sides", keep_direction(stretch()), children=[bubble(0), bubble(1), emoji(0), emoji(1), chat])
    return canvas_root("MultiGameUI", ui, [by_fighters, chooser])


def spinner(name, pos, size):
    return obj(name, rt((0.5, 0.5), pos, (size, size)), image("glow.svg"), {"type": "UIAnimation_Spin", "m_Speed": -180})


def dialog(name, size, children, dim_alpha="C0"):
    """A state panel of the lobby: the screen dimmed, a box in the middle."""
    return obj(name, stretch(), children=[
        dim(dim_alpha),
        obj(name + "-box", rt((0.5, 0.5), (0, 0), size), image("panel.svg", slice_=0.3, raycast=True), grow_in(3),
            children=children),
    ], active=False)


def lobby_player(i):
    """Row i of the list of players to invite: name on the right, level on the left."""
    return button("player-%d" % i, "Btn_Player", "panel_hud.svg", rt((0.5, 1), (0, -150 - i * 84), (520, 76)), arg=i,
                  kids=[
        obj("img-selected", rt((0.5, 0.5), (0, 0), (536, 92)), image(color="#F5A62366", m_CornerRadius=26),
            active=False),
        obj("text-name", rt((1, 0.5), (-24, 3), (330, 56), pivot=(1, 0.5)), text("", 34, halign="right")),
        obj("img-level", rt((0, 0.5), (24, 0), (56, 56), pivot=(0, 0.5)), image("star.svg", aspect=True)),
        obj("text-level", rt((0, 0.5), (86, 3), (90, 52), pivot=(0, 0.5)), text("", 32, halign="left")),
    ])


def clan_member(i):
    """Row i of the clan panel: the member on the right, a green dot while online."""
    return obj("clan-member-%d" % i, rt((0.5, 1), (0, -190 - i * 74), (560, 66)), image("panel_hud.svg", slice_=0.3),
               children=[
        obj("text-name", rt((1, 0.5), (-24, 3), (440, 52), pivot=(1, 0.5)), text("", 32, halign="right")),
        obj("clan-online-%d" % i, rt((0, 0.5), (28, 0), (36, 36), pivot=(0, 0.5)), image(color="#5BD65B", m_CornerRadius=18),
            active=False),
    ], active=False)


def clan_panels():
    """The clan panel (members, invitation to a clan battle) and the invitation a member gets."""
    panel = dialog("clan-panel", (660, 700), [
        label("clan-text-title", "قبیله", 50, inset=(120, 620), pos=(0, 282), color=CREAM),
        obj("text-clan-name", rt((0.5, 1), (0, -128), (520, 50)), text("", 36, color=BROWN, outline=None)),
        *[clan_member(i) for i in range(5)],
        obj("text-clan-status", rt((0.5, 0), (0, 150), (580, 56)), text("", 32, color=BROWN, outline=None)),
        caption_button("btn-clan-invite", "Btn_ClanInvite", "button_green.svg", (0, 70), "دعوت به نبرد قبیله",
                       size=(400, 96), font=36, anchor=(0.5, 0)),
        button("clan-btn-close", "Btn_CloseClanPanel", "ui/button_close.svg", rt((1, 1), (-20, -20), (90, 90)),
               slice_=0),
    ], dim_alpha="A6")
    invited = dialog("clan-invited-panel", (660, 420), [
        label("clan-text-invited-title", "نبرد قبیله", 48, inset=(120, 340), pos=(0, 140), color=CREAM),
        label("clan-text-invited", "یکی از هم‌قبیله‌ای‌هایت تو را به نبرد قبیله دعوت کرده.", 34, inset=(60, 300),
              pos=(0, 30), color=BROWN, outline=None, m_Wrap=True, m_ShrinkToFit=False),
        caption_button("btn-clan-accept", "Btn_AcceptClanInvite", "button_green.svg", (140, -135), "قبول",
                       size=(240, 100)),
        caption_button("btn-clan-decline", "Btn_DeclineClanInvite", "button_red.svg", (-140, -135), "نه",
                       size=(240, 100)),
    ])
    component = {"type": "ClanPanel", "m_Panel": "clan-panel", "m_InvitedPanel": "clan-invited-panel",
                 "m_InviteButton": "btn-clan-invite", "m_ClanName": "text-clan-name", "m_Status": "text-clan-status",
                 "m_MemberRows": ["clan-member-%d" % i for i in range(5)],
                 "m_OnlineDots": ["clan-online-%d" % i for i in range(5)],
                 "str_Texts": ["هنوز در هیچ قبیله‌ای نیستی.", "هم‌قبیله‌ای‌هایت را به نبرد دعوت کن!",
                               "منتظر جواب هم‌قبیله‌ای‌ها...", "در جستجوی قبیله‌ی حریف...", "قبیله‌ی حریف:",
                               "بازیکن شماره‌ی"]}
    return component, [panel, invited]


def connect_lobby_ui():
    title = obj("lobby-title-ribbon", rt((0.5, 1), (0, -20), (640, 140), pivot=(0.5, 1)), image("banner_player.svg"),
                move_in(0, 300, 0.4), children=[label("lobby-text-title", "بازی آنلاین", 58, inset=(200, 52), pos=(0, 12))])
    back = button("btn-back", "BtnBack", "button_red.svg", rt((0, 1), (90, -80), (110, 110)),
                  kids=[obj("btn-back-icon", rt((0.5, 0.5), (0, 4), (64, 64)), image("icon_home.svg"))])
    connecting = obj("connection-panel", stretch(), children=[
        spinner("img-connecting", (0, 60), 260),
        obj("img-no-connection", rt((0.5, 0.5), (0, 60), (120, 120)), image("ui/icons/no_connection.svg",
                                                                              aspect=True)),
        label("text-connecting", "در حال وصل شدن به سرور...", 44, inset=(0, 0), pos=(0, -110)),
    ])
    connecting["children"][2]["components"][0] = rt((0.5, 0.5), (0, -110), (700, 80))

    quick = caption_button("btn-quick-match", "Btn_QuickMatch", "button_green.svg", (340, 150), "بازی سریع",
                           size=(420, 112), icon=ART + "icon_play.svg", font=44)
    friend = caption_button("btn-friendly", "Btn_ShowInviteFriend", "button_gold.svg", (340, 20), "بازی با دوست",
                            size=(420, 104), icon="ui/icons/profile.svg", font=40)
    rank = caption_button("btn-rank", "Btn_LeaderBoard", "button_blue.svg", (445, -105), "رتبه‌ها", size=(210, 96),
                          icon="ui/icons/trophy.svg", font=34)
    tutorial = caption_button("btn-tutorial", "Btn_Tutorial", "button_blue.svg", (235, -105), "آموزش",
                              size=(210, 96), font=36)
    profile = caption_button("btn-profile", "Btn_DatabaseSave", "button_gold.svg", (445, -215), "حساب", size=(210, 96),
                             icon="ui/icons/profile.svg", font=34)
    profile["children"].append(obj("img-signed-in", rt((0, 1), (6, -6), (48, 48)), image("ui/icons/check.svg",
                                                                                         aspect=True), active=False))
    share = caption_button("lobby-btn-share", "BtnShareGame", "button_blue.svg", (235, -215), "اشتراک", size=(210, 96),
                           font=34)
    players = obj("players-box", rt((0.5, 0.5), (-300, -20), (600, 700)), image("panel.svg", slice_=0.3, raycast=True),
                  move_in(-700, 0), children=[
        label("text-players-title", "بازیکنان آنلاین", 44, inset=(140, 620), pos=(0, 300), color=CREAM),
        *[lobby_player(i) for i in range(6)],
        button("btn-refresh", "Btn_RefreshList", "btn_round.svg", rt((0, 1), (70, -62), (84, 84)), slice_=0, kids=[
            obj("btn-refresh-icon", rt((0.5, 0.5), (0, 2), (52, 52)), image("icon_restart.svg"))]),
        caption_button("btn-invite-player", "Btn_InvitePlayer", "button_green.svg", (0, 70), "دعوت به مبارزه",
                       size=(360, 96), font=36, anchor=(0.5, 0)),
    ])
    clan = caption_button("btn-clan", "Btn_ShowClanPanel", "button_gold.svg", (340, -325), "قبیله", size=(420, 96),
                          icon="ui/icons/trophy.svg", font=38)
    main = obj("main-panel", stretch(), children=[quick, friend, rank, tutorial, profile, share, clan, players],
               active=False)

    finding = dialog("finding-panel", (620, 420), [
        spinner("img-finding", (0, 70), 200),
        label("text-finding", "در جستجوی حریف...", 44, inset=(60, 340), pos=(0, -40), color=BROWN, outline=None),
        caption_button("btn-stop-finding", "Btn_StopFinding", "button_red.svg", (0, -140), "لغو", size=(240, 96)),
    ])
    found = dialog("found-panel", (620, 460), [
        label("lobby-text-found", "حریف پیدا شد!", 48, inset=(60, 380), pos=(0, 170), color=BROWN, outline=None),
        avatar("lobby-img-opponent", "avatar_ring_blue.svg", (0, 30), 200),
        label("text-opponent-name", "", 42, inset=(60, 400), pos=(0, -110)),
        obj("opponent-level", rt((0.5, 0.5), (0, -175), (200, 60)), children=[
            obj("img-opponent-level", rt((1, 0.5), (0, 0), (52, 52), pivot=(1, 0.5)), image("star.svg", aspect=True)),
            obj("text-opponent-level", rt((0, 0.5), (0, 2), (130, 52), pivot=(0, 0.5)), text("", 34))]),
    ], dim_alpha="A6")
    field = obj("input-friend-code", rt((0.5, 0.5), (0, 10), (460, 90)), image("panel_hud.svg", slice_=0.3),
                {"type": "InputField", "m_Placeholder": "شماره‌ی دوستت", "m_MaxLength": 12, "m_FontSize": 40,
                 "m_HAlign": "center"})
    find_friend = dialog("find-friend-panel", (660, 480), [
        label("lobby-text-friend-title", "بازی با دوست", 52, inset=(120, 400), pos=(0, 175), color=CREAM),
        label("text-friend-help", "شماره‌ی دوستت را بنویس:", 34, inset=(80, 400), pos=(0, 100), color=BROWN,
              outline=None),
        field,
        caption_button("btn-invite-friend", "Btn_InviteFriend", "button_green.svg", (0, -140), "دعوت", size=(260, 100)),
        button("lobby-btn-close-friend", "Btn_CloseFindFriendPanel", "ui/button_close.svg", rt((1, 1), (-20, -20), (90, 90)),
               slice_=0),
    ])
    invited = dialog("lobby-invited-panel", (660, 520), [
        label("lobby-text-invited-caption", "دعوت به مبارزه از طرف", 40, inset=(80, 420), pos=(0, 190), color=BROWN,
              outline=None),
        avatar("img-inviting", "avatar_ring_gold.svg", (0, 70), 170),
        label("lobby-text-inviting-name", "", 48, inset=(80, 430), pos=(0, -50)),
        obj("text-inviting-level", rt((0.5, 0.5), (0, -105), (200, 50)), text("", 30, color=BROWN, outline=None)),
        caption_button("lobby-btn-accept-invite", "Btn_AcceptInvite", "button_green.svg", (140, -185), "قبول",
                       size=(240, 100)),
        caption_button("lobby-btn-cancel-invite", "Btn_CancelInvite", "button_red.svg", (-140, -185), "نه", size=(240, 100)),
    ])
    wait_invited = dialog("wait-invited-panel", (620, 420), [
        spinner("img-wait-invited", (0, 70), 200),
        label("text-wait-invited", "منتظر جواب دوستت...", 42, inset=(60, 340), pos=(0, -40), color=BROWN,
              outline=None),
        caption_button("btn-stop-waiting", "Btn_StopFinding", "button_red.svg", (0, -140), "لغو", size=(240, 96)),
    ])
    waiting = dialog("waiting-panel", (620, 360), [
        spinner("img-waiting", (0, 50), 180),
        label("text-waiting", "در حال ساختن حساب مهمان...", 40, inset=(60, 300), pos=(0, -90), color=BROWN,
              outline=None),
    ], dim_alpha="D0")
    ui = {"type": "ConnectLobbyUI", "m_PlayerButtons": ["player-%d" % i for i in range(6)],
          "m_ConnectionPanel": "connection-panel", "m_MainPanel": "main-panel",
          "m_FindingMatchPanel": "finding-panel", "m_FoundGamePanel": "found-panel",
          "m_FindFriendPanel": "find-friend-panel", "m_InvitedPanel": "lobby-invited-panel",
          "m_WaitInvitedPanel": "wait-invited-panel", "m_WaitingPanel": "waiting-panel",
          "m_BackButton": "btn-back", "m_JoinButton": "btn-invite-player", "m_FriendlyGameButton": "btn-friendly",
          "m_RankButton": "btn-rank", "m_NameInput": "input-friend-code", "m_OpponentName": "text-opponent-name",
          "m_OpponentLevel": "text-opponent-level", "m_OpponentImage": "lobby-img-opponent",
          "m_InvitingName": "lobby-text-inviting-name", "m_InvitingLevel": "text-inviting-level",
          "m_InvitingImage": "img-inviting", "m_SigninCheckImage": "img-signed-in",
          "str_MessageUI": ["بازی با دوست قفل است. یک ویدیو ببین تا برای همیشه باز شود!", "",
                            "بازی با دوست باز شد!",
                            "بیا با هم تارونا بازی کنیم! از بازار دریافتش کن.",
                            "بیا با هم تارونا بازی کنیم! از مایکت دریافتش کن."]}
    backdrop = obj("lobby-backdrop", stretch(), image(color="#3B2A1E", raycast=True), children=[
        obj("lobby-rays", rt((0.5, 0.5), (0, 60), (1500, 1500)), image("ui/rays.svg", color="#FFFFFF30"))])
    clan_component, clan_dialogs = clan_panels()
    root = canvas_root("ConnectLobbyUI", ui, [backdrop, title, connecting, main, back, finding, found, find_friend,
                                              invited, wait_invited, waiting, *clan_dialogs])
    root["components"].append(clan_component)
    return root


def log_ui():
    """The presence monitor: a plate at the top of the screen with the number of players online."""
    plate = obj("log-panel", rt((0.5, 1), (0, -30), (620, 150), pivot=(0.5, 1)),
                image("panel_hud.svg", slice_=0.3), {"type": "LogUI", "m_Texts": ["text-online-count"]},
                move_in(0, 300, 0.4), children=[
        obj("img-online", rt((1, 0.5), (-30, 0), (90, 90), pivot=(1, 0.5)), image("ui/icons/profile.svg",
                                                                                   aspect=True)),
        obj("text-online-count", rt((0.5, 0.5), (-40, 3), (480, 80)), text("Online Players : -", 40)),
    ])
    monitor = {"type": "LogClientControl", "m_AutoConnect": True, "m_LogUI": "log-panel"}
    return {"name": "LogUI", "components": [{"type": "Canvas", "m_SortingOrder": 5}, stretch(), monitor],
            "children": [plate]}


def reconnect_ui():
    """A plate at the top of the battle, over nothing the player taps: a spinner, what is
    happening (ReconnectPanel writes it) and the seconds left in a round badge."""
    # Below the battle's top bar and the power buttons, above the fighters' heads.
    plate = obj("reconnect-plate", rt((0.5, 1), (0, -250), (660, 112), pivot=(0.5, 1)),
                image("panel_hud.svg", slice_=0.3), grow_in(3), children=[
        spinner("img-reconnecting", (270, 0), 90),
        obj("text-reconnect", rt((0.5, 0.5), (10, 3), (420, 90)), text("", 30)),
        obj("reconnect-badge", rt((0, 0.5), (20, 0), (84, 84), pivot=(0, 0.5)), image(color=GOLD, m_CornerRadius=42),
            children=[label("text-reconnect-seconds", "", 42, inset=(6, 12), pos=(0, 3))]),
    ])
    panel = {"type": "ReconnectPanel", "m_Text": "text-reconnect", "m_Seconds": "text-reconnect-seconds"}
    return canvas_root("ReconnectUI", panel, [plate])


if __name__ == "__main__":
    write("FindMatchUI", find_match_ui())
    write("OnlineGameEndUI", online_game_end_ui())
    write("MultiGameUI", multi_game_ui())
    write("ConnectLobbyUI", connect_lobby_ui())
    write("LogUI", log_ui())
    write("ReconnectUI", reconnect_ui())
