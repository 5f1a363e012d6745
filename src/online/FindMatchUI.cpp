/*
 * Turns the buttons of the matchmaking screen into calls on OnlineLobbyControl, which does the
 * searching and inviting, and shows what comes of them. Start hides the opponent's side and fills
 * the player's own from GameRecords. BtnStartSearch searches at once or offers a power first, and
 * both answers to that offer lead to StartOnlineSearch. Results come in from outside:
 * HandleInvited opens the invitation, and FoundOpponent reads the opponent's record, which must be
 * filled before the call. Callbacks that can fire late go through m_Current, which is null once
 * the screen is destroyed.
 */
#include "online/FindMatchUI.h"

#include <algorithm>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
#include "online/OnlineOffers.h"
#include "online/OnlinePictures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/InputField.h"
#include "ui/Sound.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(FindMatchUI);
TV_HANDLERS(FindMatchUI, {"BtnStartSearch", &FindMatchUI::BtnStartSearch}, {"BtnExit", &FindMatchUI::BtnExit},
            {"BtnPlayWithFriend", &FindMatchUI::BtnPlayWithFriend},
            {"BtnExitFriendPanel", &FindMatchUI::BtnExitFriendPanel},
            {"BtnInvitePlayer", &FindMatchUI::BtnInvitePlayer}, {"Btn_AcceptInvite", &FindMatchUI::Btn_AcceptInvite},
            {"Btn_CancelInvite", &FindMatchUI::Btn_CancelInvite}, {"BtnShareGame", &FindMatchUI::BtnShareGame});

namespace {
constexpr int kNoPowersMessage = 49;
// Indices for UISystem::Graphic. BtnStartSearch picks one with the fixed range 0 to 4, so the
// range has to change together with the length of this list.
constexpr int kPowerPictures[] = {18, 19, 20, 21};
constexpr int kRewardedPowerKinds = 3;

void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// For lists of components, whose object has to be reached through gameObject(). A short list or an
// empty slot is passed over.
template <class T>
void ShowAt(const std::vector<T*>& list, size_t i, bool on) {
    if (i < list.size() && list[i]) list[i]->gameObject().SetActive(on);
}
void Sound(const char* name) { SoundGallery::PlaySound(name); }
}  // namespace

void FindMatchUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerLogos", m_PlayerLogos);
    v.Field("m_PlayerNames", m_PlayerNames);
    v.Field("m_PlayerSquadsBase", m_PlayerSquadsBase);
    v.Field("m_CharacterImages", m_CharacterImages);
    v.Field("m_LoadingImage", m_LoadingImage);
    v.Field("m_FindingText", m_FindingText);
    v.Field("m_FriendPanel", m_FriendPanel);
    v.Field("m_UserId", m_UserId);
    v.Field("m_NameInput", m_NameInput);
    v.Field("m_InvitedPanel", m_InvitedPanel);
    v.Field("m_InvitingName", m_InvitingName);
    v.Field("str_MessageUI", str_MessageUI);
}

void FindMatchUI::Awake() {
    m_Current = this;
    // A missing element is only logged and the screen goes on running, which is why the other
    // methods test sizes and pointers before use.
    auto need = [this](bool ok, const char* what) {
        if (!ok) Log::Errorf("Error: FindMatchUI {}: {} is missing", gameObject().name, what);
    };
    need(m_PlayerLogos.size() == 2 && m_PlayerNames.size() == 2 && m_PlayerSquadsBase.size() == 2, "a player's side");
    need(m_CharacterImages.size() == 6, "one of the six squad pictures");
    need(m_LoadingImage && m_FindingText, "the searching indicator");
    need(m_FriendPanel && m_UserId && m_NameInput, "the friend panel");
    need(m_InvitedPanel && m_InvitingName, "the invitation dialog");
}

void FindMatchUI::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

void FindMatchUI::Start() {
    ShowAt(m_PlayerLogos, 1, false);
    ShowAt(m_PlayerNames, 1, false);
    if (m_PlayerSquadsBase.size() > 1) Show(m_PlayerSquadsBase[1], false);
    Show(m_LoadingImage, false);
    Show(m_FindingText, false);
    Show(m_FriendPanel, false);
    Show(m_InvitedPanel, false);
    auto* r = GameRecords::Current();
    // The hiding above needs no records, so the screen opens in its idle look even without them.
    if (!r) return;
    if (!m_PlayerNames.empty() && m_PlayerNames[0]) m_PlayerNames[0]->SetText(r->m_PlayerData.m_PlayerName);
    if (!m_PlayerLogos.empty() && m_PlayerLogos[0]) m_PlayerLogos[0]->SetSprite(OnlinePictures::Player(*r));
    for (size_t i = 0; i < 3 && i < m_CharacterImages.size(); ++i) {
        // A squad list shorter than three falls back to character number 0 for the open places.
        int num = i < r->m_DataStorage.m_CharactersNumber.size() ? r->m_DataStorage.m_CharactersNumber[i] : 0;
        const Character* c = OnlinePictures::CharacterAt(r->m_Contents, num);
        if (m_CharacterImages[i]) m_CharacterImages[i]->SetSprite(OnlinePictures::SkinIcon(c, c ? c->m_SkinNum : 0));
    }
}

void FindMatchUI::BtnStartSearch() {
    auto* r = GameRecords::Current();
    const auto* counts = r ? &r->m_DataStorage.PowerCounts : nullptr;
    // One power of any kind is enough to skip the offer: counts of 0, 0, 2 start the search
    // directly, while 0, 0, 0 opens the message.
    if (counts && std::any_of(counts->begin(), counts->end(), [](int c) { return c > 0; })) {
        StartOnlineSearch();
        return;
    }
    if (auto* box = UISystem::ShowMessage_B("UIMessage_B", 6, UISystem::Message(kNoPowersMessage), {})) {
        if (Image* picture = UISystem::FindImage(&box->gameObject(), "MessageImageFade_2")) {
            // This picture is drawn at random separately from the reward, so it does not tell
            // which kind HandleGetPowerReward will add.
            picture->SetSprite(UISystem::Graphic(kPowerPictures[Random::Range(0, 4)]));
            picture->gameObject().SetActive(true);
        }
        // Neither callback captures this, because the message box may still be open when the
        // screen is gone; in that case they just return true.
        box->f_Clicked_WatchVideoToUnlock = [] { return FindMatchUI::m_Current ? m_Current->WatchPowerReward() : true; };
        box->f_Clicked_No = [] { return FindMatchUI::m_Current ? m_Current->StartOnlineSearch() : true; };
    }
    Sound("pop1");
}

// Returns true on both paths, since the result serves as the message box's callback result and not
// as a sign that a search began.
bool FindMatchUI::StartOnlineSearch() {
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return true;
    }
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StartFindMatch();
    Show(m_LoadingImage, true);
    Show(m_FindingText, true);
    return true;
}

bool FindMatchUI::WatchPowerReward() {
    // The video system decides whether a video plays here; without one the reward comes at once.
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return true;
    }
    // The handler is static and needs no screen, so the reward is still given if the player leaves
    // before it arrives.
    OnlineOffers::Request(OnlineOffers::kPowerVideo, [] { FindMatchUI::HandleGetPowerReward(); });
    return true;
}

void FindMatchUI::HandleGetPowerReward() {
    auto* r = GameRecords::Current();
    if (!r) return;
    auto& counts = r->m_DataStorage.PowerCounts;
    int kind = Random::Range(0, kRewardedPowerKinds);
    // The kind is drawn first and then checked against the stored list, so a list with fewer kinds
    // is left unchanged instead of being written past its end.
    if (size_t(kind) < counts.size()) counts[size_t(kind)] += 1;
    r->m_DataStorage.SaveData();
    // The search is skipped when the screen has closed. The inner test repeats the check because
    // the screen can also go away during the delay.
    if (m_Current) m_Current->Invoke([] { if (m_Current) m_Current->StartOnlineSearch(); }, kRewardSearchDelay);
}

void FindMatchUI::BtnExit() {
    // The search is stopped first, while the connection is still open, and the connection is
    // closed after that.
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->StopFinding();
    if (ClientControl::Current) ClientControl::Current->CloseConnection(true);
    UISystem::ShowUI("MainMenuUI");
    // Nothing after this line may touch a member, as the screen may no longer exist; Sound is a
    // free function and needs none.
    UISystem::RemoveUI(&gameObject());
    Sound("pop1");
}

void FindMatchUI::BtnPlayWithFriend() {
    auto* r = GameRecords::Current();
    if (m_UserId && r) m_UserId->SetText(NumberText::Number(r->m_PlayerData.m_UserID));
    Show(m_FriendPanel, true);
    Sound("pop1");
}

void FindMatchUI::BtnExitFriendPanel() {
    Show(m_FriendPanel, false);
    Sound("pop1");
}

void FindMatchUI::BtnInvitePlayer() {
    // The typed text goes through LatinDigits because the id shown in the friend panel is
    // formatted by NumberText and may not use Latin digits.
    if (OnlineLobbyControl::m_Main && m_NameInput) OnlineLobbyControl::m_Main->FindFriend(NumberText::LatinDigits(m_NameInput->text()));
    Sound("button32");
}

void FindMatchUI::HandleInvited(const std::string& playerName) {
    // A second invitation while the dialog is open replaces the name. Only the name is kept here,
    // so AcceptInvite relies on the lobby to know who invited.
    if (m_InvitingName) m_InvitingName->SetText(playerName);
    Show(m_InvitedPanel, true);
}

void FindMatchUI::Btn_AcceptInvite() {
    Show(m_InvitedPanel, false);
    if (OnlineLobbyControl::m_Main) OnlineLobbyControl::m_Main->AcceptInvite();
    Sound("pop1");
}

// Declining only closes the dialog: neither the lobby nor the inviter is told from here.
void FindMatchUI::Btn_CancelInvite() {
    Show(m_InvitedPanel, false);
    Sound("pop1");
}

void FindMatchUI::BtnShareGame() {
    auto* r = GameRecords::Current();
    std::string text;
    // The Bazaar text wins if both flags are set. With neither flag, or with the needed text
    // missing, Share gets an empty string.
    if (r && r->m_DataStorage.m_BazaarBuildType && !str_MessageUI.empty()) text = str_MessageUI[0];
    else if (r && r->m_DataStorage.m_MyketBuildType && str_MessageUI.size() > 1) text = str_MessageUI[1];
    OnlinePictures::Share(text);
}

void FindMatchUI::FoundOpponent() {
    auto* r = GameRecords::Current();
    ShowAt(m_PlayerLogos, 1, true);
    ShowAt(m_PlayerNames, 1, true);
    if (m_PlayerSquadsBase.size() > 1) Show(m_PlayerSquadsBase[1], true);
    if (r) {
        const OpponentData& o = r->m_OpponentData;
        // The opponent's squad uses pictures 3 to 5, so character i goes to picture 3 + i. If the
        // record holds only two characters, picture 5 is drawn from number 0 and skin 0.
        for (size_t i = 0; i < 3 && 3 + i < m_CharacterImages.size(); ++i) {
            int num = i < o.m_CharactersNumber.size() ? o.m_CharactersNumber[i] : 0;
            int skin = i < o.m_CharactersSkins.size() ? o.m_CharactersSkins[i] : 0;
            if (m_CharacterImages[3 + i])
                m_CharacterImages[3 + i]->SetSprite(OnlinePictures::SkinIcon(OnlinePictures::CharacterAt(r->m_Contents, num), skin));
        }
        if (m_PlayerNames.size() > 1 && m_PlayerNames[1]) m_PlayerNames[1]->SetText(o.m_PlayerName);
        if (m_PlayerLogos.size() > 1 && m_PlayerLogos[1]) m_PlayerLogos[1]->SetSprite(o.m_PlayerAvatarSprite);
    }
    // Done even without records, so the searching indicator cannot stay on. The two panels close
    // as well, since a match may be found while either is open.
    Show(m_LoadingImage, false);
    Show(m_FindingText, false);
    Show(m_FriendPanel, false);
    Show(m_InvitedPanel, false);
}

}  // namespace tv
