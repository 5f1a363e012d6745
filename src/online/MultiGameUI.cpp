/*
 * Runs the chat and leave panel over an online battle. The local player's choice and the partner's
 * chat frame both end in ShowMessage or ShowEmoji, which check the number against the game's
 * contents, fill the bubble of the right side and restart its animation. A local choice goes on to
 * MatchControl only if it could be shown. Side turns "self" and "partner" into index 0 or 1 of the
 * lists kept by side, and Start hides the panels and bubbles and fills the chooser before any of
 * this is used.
 */
#include "online/MultiGameUI.h"

#include <algorithm>

#include "battle/BattleHooks.h"
#include "battle/screens/BattleExits.h"
#include "core/Log.h"
#include "core/wire/Frame.h"
#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "online/MatchControl.h"
#include "online/OnlinePictures.h"
#include "online/OwnSide.h"
#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(MultiGameUI);
TV_HANDLERS(MultiGameUI, {"Btn_OpenMessagePanel", &MultiGameUI::Btn_OpenMessagePanel},
            {"Btn_CloseMessage", &MultiGameUI::Btn_CloseMessage}, {"Btn_SelectMessage", &MultiGameUI::Btn_SelectMessage},
            {"Btn_SelectEmoji", &MultiGameUI::Btn_SelectEmoji}, {"Btn_ShowExitPanel", &MultiGameUI::Btn_ShowExitPanel},
            {"Btn_ExitGameYes", &MultiGameUI::Btn_ExitGameYes}, {"Btn_ExitGameNo", &MultiGameUI::Btn_ExitGameNo},
            {"Btn_RemoveObject", &MultiGameUI::Btn_RemoveObject});

namespace {
// The objects come from scene fields that may be unset; skipping null here lets the callers pass
// them on without a test.
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
template <class T>
void ShowAll(const std::vector<T*>& list, bool on) {
    for (T* t : list)
        if (t) t->gameObject().SetActive(on);
}
void Sound(std::string_view name) { BattleHooks::Services().PlaySound(name); }

}  // namespace

MultiGameUI::MultiGameUI() { Current = this; }
MultiGameUI::~MultiGameUI() {
    // Cleared only by the instance that still holds it, so a newer panel stays reachable.
    if (Current == this) Current = nullptr;
}

void MultiGameUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerNameTexts", m_PlayerNameTexts);
    v.Field("m_PlayerIconImages", m_PlayerIconImages);
    v.Field("m_MessagePanel", m_MessagePanel);
    v.Field("m_ExitMessage", m_ExitMessage);
    v.Field("m_MessageBobles", m_MessageBobles);
    v.Field("m_MessageEmojiImages", m_MessageEmojiImages);
    v.Field("m_MessageTexts", m_MessageTexts);
    v.Field("m_EmojiImages", m_EmojiImages);
    v.Field("m_ItemButtons", m_ItemButtons);
    v.Field("m_ItemBackSprites", m_ItemBackSprites);
    v.Field("m_SelectedBack", m_SelectedBack);
    v.Field("Image_PowerImages", Image_PowerImages);
}

void MultiGameUI::Start() {
    Log::Info("we are in multi game ui");
    if (Image_PowerImages.size() > 2 && Image_PowerImages[2]) Image_PowerImages[2]->m_Color = {0.6f, 0.6f, 0.6f, 0.6f};
    Show(m_ExitMessage, false);
    Show(m_MessagePanel, false);
    for (GameObject* b : m_MessageBobles) Show(b, false);
    ShowAll(m_MessageEmojiImages, false);
    ShowAll(m_ItemButtons, false);
    if (auto* r = GameRecords::Current()) {
        const Contents& c = r->m_Contents;
        // The shorter list sets the limit: with 8 pictures and 6 emoji, the last two pictures keep
        // the sprite they have.
        for (size_t i = 0; i < m_EmojiImages.size() && i < c.m_ChatEmojis.size(); ++i)
            if (m_EmojiImages[i]) m_EmojiImages[i]->SetSprite(c.m_ChatEmojis[i]);
        for (size_t i = 0; i < m_MessageTexts.size() && i < c.m_ChatMessages.size(); ++i)
            if (m_MessageTexts[i]) m_MessageTexts[i]->SetText(c.m_ChatMessages[i]);
    }
    m_CoolDownTimes.assign(kItemButtons, 0);
    // Both sides are needed to arrange them, hence the exact count of two. The lists themselves
    // keep their order, so indexing them by Side still holds afterwards.
    if (m_MessageBobles.size() == 2) OwnSide::KeepOnTheLeft(Side(true), m_MessageBobles[0], m_MessageBobles[1]);
    if (m_MessageEmojiImages.size() == 2 && m_MessageEmojiImages[0] && m_MessageEmojiImages[1])
        OwnSide::KeepOnTheLeft(Side(true), &m_MessageEmojiImages[0]->gameObject(), &m_MessageEmojiImages[1]->gameObject());
}

void MultiGameUI::Update() {
    auto* r = GameRecords::Current();
    if (!r) return;
    // Worked out on each update, so a change of side, name or picture shows up without an event.
    size_t side = size_t(Side(true));
    if (side < m_PlayerNameTexts.size() && m_PlayerNameTexts[side]) m_PlayerNameTexts[side]->SetText(r->m_PlayerData.m_PlayerName);
    if (side < m_PlayerIconImages.size() && m_PlayerIconImages[side])
        m_PlayerIconImages[side]->SetSprite(OnlinePictures::Player(*r));
}

// The result is 0 or 1 and can index the lists by side: an m_MyTeam other than 1, or missing
// records, counts as side 0. With m_MyTeam 1, Side(true) is 1 and Side(false) is 0.
int MultiGameUI::Side(bool self) const {
    auto* r = GameRecords::Current();
    int mine = r && r->m_GameplayData.m_MyTeam == 1 ? 1 : 0;
    return self ? mine : 1 - mine;
}

void MultiGameUI::Btn_OpenMessagePanel() { Show(m_MessagePanel, true); }

void MultiGameUI::Btn_CloseMessage() {
    Show(m_MessagePanel, false);
    Sound("button32");
}

void MultiGameUI::Btn_SelectMessage(int num) {
    Btn_CloseMessage();
    // Shown first, sent second: a number outside the phrases, or a missing bubble, keeps the
    // choice from reaching the partner.
    if (ShowMessage(true, num) && MatchControl::m_Main) MatchControl::m_Main->SendChat(kChatPhrase, num);
}

void MultiGameUI::Btn_SelectEmoji(int num) {
    Btn_CloseMessage();
    if (ShowEmoji(true, num) && MatchControl::m_Main) MatchControl::m_Main->SendChat(kChatEmoji, num);
}

void MultiGameUI::ReceiveChat(const std::string& payload) {
    auto n = wire::ReadNumbers(payload, 2);
    // The first number picks the list and the second the entry, so 1 and 3 show emoji 3 in the
    // partner's bubble. An unreadable payload, an unknown kind and an entry out of range all end
    // in the same log line.
    bool shown = n && (((*n)[0] == kChatPhrase && ShowMessage(false, (*n)[1])) ||
                       ((*n)[0] == kChatEmoji && ShowEmoji(false, (*n)[1])));
    if (!shown) Log::Infof("Ignored chat \"{}\"", payload);
}

bool MultiGameUI::ShowMessage(bool self, int num) {
    auto* r = GameRecords::Current();
    int side = Side(self);
    // The checks come before any change, so a false result leaves a bubble that is already up as
    // it was.
    if (!r || size_t(side) >= m_MessageBobles.size() || !m_MessageBobles[size_t(side)]) return false;
    const auto& phrases = r->m_Contents.m_ChatMessages;
    if (num < 0 || num >= int(phrases.size())) return false;
    GameObject* bubble = m_MessageBobles[size_t(side)];
    // A bubble without this text still pops up, just without the new phrase.
    if (UIText* t = UISystem::FindText(bubble, "text-msg")) t->SetText(phrases[size_t(num)]);
    // The earlier run must stop first, or its final SetActive(false) would hide the new phrase too
    // soon. Text and emoji have a slot each per side, so one does not cut the other short.
    StopSequence(m_Bubbles[side][0]);
    m_Bubbles[side][0] = StartSequence(Co_Bubble(bubble));
    Sound("pop4");
    return true;
}

bool MultiGameUI::ShowEmoji(bool self, int num) {
    auto* r = GameRecords::Current();
    int side = Side(self);
    if (!r || size_t(side) >= m_MessageEmojiImages.size() || !m_MessageEmojiImages[size_t(side)]) return false;
    const auto& emojis = r->m_Contents.m_ChatEmojis;
    if (num < 0 || num >= int(emojis.size())) return false;
    Image* bubble = m_MessageEmojiImages[size_t(side)];
    bubble->SetSprite(emojis[size_t(num)]);
    // Same restart as for a phrase, but in slot 1, which leaves a text bubble of this side
    // running.
    StopSequence(m_Bubbles[side][1]);
    m_Bubbles[side][1] = StartSequence(Co_Bubble(&bubble->gameObject()));
    Sound("pop4");
    return true;
}

// Grows the bubble from nothing, holds it and hides it. The scale rises by 2 per second, so
// growing takes about half a second: frames of 0.1 s give 0.2, 0.4, 0.6, 0.8 and 1. The caller has
// already checked the pointer.
Sequence MultiGameUI::Co_Bubble(GameObject* bubble) {
    bubble->SetActive(true);
    float scale = 0;
    bubble->localScale = {0, 0};
    while (scale < 1) {
        co_await NextFrame();
        // The cap stops a long frame from overshooting: 0.9 with a frame of 0.1 s would give 1.1.
        scale = std::min(1.0f, scale + 2 * Time::deltaTime);
        bubble->localScale = {scale, scale};
    }
    bubble->localScale = {1, 1};
    co_await WaitSeconds(kBubbleSeconds);
    bubble->SetActive(false);
}

void MultiGameUI::Btn_ShowExitPanel() { Show(m_ExitMessage, true); }

void MultiGameUI::Btn_ExitGameYes() {
    // "Yes, stay": the prompt asks whether to keep playing.
    Show(m_ExitMessage, false);
    Sound("pop4");
}

void MultiGameUI::Btn_ExitGameNo() {
    auto* r = GameRecords::Current();
    if (r) {
        GameplayData& setup = r->m_GameplayData;
        // Leaving hands the win to the other side: a player on side 0 records result 1. It is
        // stored in every mode, though sent only in Multiplayer.
        setup.m_GameEndResult = Side(false);
        if (setup.m_GameMode == GameModes::Multiplayer && MatchControl::m_Main)
            MatchControl::m_Main->SendGameMessage(std::string(ClientControl::GM_EndGame) + std::to_string(setup.m_GameEndResult));
    }
    BattleExits::ToMainMenu();
    Sound("pop4");
}

void MultiGameUI::Btn_RemoveObject() {
    if (m_StateNum == 0 || m_StateNum == 1) {
        EndEquipmentSelect();
        // Set after the call, because EndEquipmentSelect puts the state back to 0. The button thus
        // goes from 0 or 1 to 2, and from 2 back to 0.
        m_StateNum = 2;
    } else {
        m_StateNum = 0;
    }
}

void MultiGameUI::EndEquipmentSelect() {
    m_StateNum = 0;
    // Puts the plain background back on each button; with no background sprites the buttons keep
    // what they show.
    for (Image* b : m_ItemButtons)
        if (b && !m_ItemBackSprites.empty()) b->SetSprite(m_ItemBackSprites[0]);
    Show(m_SelectedBack, false);
}

}  // namespace tv
