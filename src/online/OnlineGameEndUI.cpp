/*
 * Shows the result of an online battle and pays for it. Start reads win or loss from the game
 * records, fills both players' slots, grants coins and XP and saves. It leaves the coin amount in
 * m_CoinNum and the result line in m_ResultText, from which Update keeps the coin text and the
 * rematch notice current. The buttons lead to the free-coin offer, the main menu or another game,
 * which goes through MatchControl against a person and reloads the scene otherwise. Delayed
 * answers from the offer and the rating box find the screen through m_Current, since it may be
 * gone by then.
 */
#include "online/OnlineGameEndUI.h"

#include "battle/BattleHooks.h"
#include "battle/screens/BattleExits.h"
#include "battle/screens/EndScreens.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "data/StoreLinks.h"
#include "online/ClientControl.h"
#include "online/MatchControl.h"
#include "online/OnlineOffers.h"
#include "online/OnlinePictures.h"
#include "online/OwnSide.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/Sound.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(OnlineGameEndUI);
TV_HANDLERS(OnlineGameEndUI, {"BtnFreeCoin", &OnlineGameEndUI::BtnFreeCoin}, {"ExtiBtn", &OnlineGameEndUI::ExtiBtn},
            {"RestartBtn", &OnlineGameEndUI::RestartBtn});

namespace {
constexpr int kAchievementOnlineWins = 0;
constexpr int kAchievementOnlineWinsGold = 8;
constexpr int kRateMessage = 42;
constexpr int kRatePicture = 10;

// An empty list has no index to draw, so it gives an empty text instead.
std::string PickFrom(const std::vector<std::string>& texts) {
    return texts.empty() ? std::string() : texts[size_t(Random::Range(0, int(texts.size())))];
}
void Sound(std::string_view name) { BattleHooks::Services().PlaySound(name); }
}  // namespace

void OnlineGameEndUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerImages", m_PlayerImages);
    v.Field("m_PlayerNames", m_PlayerNames);
    v.Field("m_WinTexts", m_WinTexts);
    v.Field("m_LoseTexts", m_LoseTexts);
    v.Field("m_DrawTexts", m_DrawTexts);
    v.Field("m_EndText", m_EndText);
    v.Field("m_CoinText", m_CoinText);
    v.Field("m_FreeCoinBtn", m_FreeCoinBtn);
    v.Field("m_WinBanner", m_WinBanner);
    v.Field("m_LoseBanner", m_LoseBanner);
}

void OnlineGameEndUI::Awake() {
    m_Current = this;
    // A missing piece is only logged. The end text, coin text and button are tested again where
    // they are used, so the reward does not depend on them.
    if (m_PlayerImages.size() != 2 || m_PlayerNames.size() != 2 || !m_EndText || !m_CoinText || !m_FreeCoinBtn)
        Log::Errorf("Error: OnlineGameEndUI {}: a player slot, the end text, the coin text or the free-coin button is missing",
                    gameObject().name);
}

void OnlineGameEndUI::OnDestroy() {
    // A newer screen may already have taken m_Current; only the current holder clears it.
    if (m_Current == this) m_Current = nullptr;
}

void OnlineGameEndUI::Start() {
    if (MusicPlayer::Current) MusicPlayer::Current->StopMusic();
    else Audio::StopMusic();
    auto* r = GameRecords::Current();
    if (!r) return;
    GameplayData& setup = r->m_GameplayData;
    DataStorage& storage = r->m_DataStorage;
    // Reduced to 0 or 1 so that it can serve as an index, with the opponent at the other one.
    int mine = setup.m_MyTeam == 1 ? 1 : 0;
    int theirs = 1 - mine;
    // A name's parent is its side's slot, which holds the picture too.
    if (m_PlayerNames.size() == 2 && m_PlayerNames[0] && m_PlayerNames[1])
        OwnSide::KeepOnTheLeft(mine, m_PlayerNames[0]->gameObject().Parent(), m_PlayerNames[1]->gameObject().Parent());
    if (size_t(theirs) < m_PlayerImages.size()) {
        if (m_PlayerImages[size_t(mine)]) m_PlayerImages[size_t(mine)]->SetSprite(OnlinePictures::Player(*r));
        if (m_PlayerImages[size_t(theirs)]) m_PlayerImages[size_t(theirs)]->SetSprite(OnlinePictures::Opponent(*r));
    }
    if (size_t(theirs) < m_PlayerNames.size()) {
        if (m_PlayerNames[size_t(mine)]) m_PlayerNames[size_t(mine)]->SetText(r->m_PlayerData.m_PlayerName);
        if (m_PlayerNames[size_t(theirs)]) m_PlayerNames[size_t(theirs)]->SetText(r->m_OpponentData.m_PlayerName);
    }
    // The result is the number of the winning side: 1 with m_MyTeam 1 is a win, while a draw, 2,
    // equals neither side and falls into the other branch.
    m_Won = setup.m_GameEndResult == setup.m_MyTeam;
    // One result and one reward per match against a person, however often this screen opens.
    const bool pay = setup.m_GameMode != GameModes::Multiplayer || !setup.m_MatchPaid;
    if (setup.m_GameMode == GameModes::Multiplayer) setup.m_MatchPaid = true;
    if (!pay) Log::Infof("This match's result was paid already; nothing more is granted");
    if (m_Won) {
        if (m_EndText) m_EndText->SetText(PickFrom(m_WinTexts));
        // An already paid match sets 0 here, so the addition to the purse further down changes
        // nothing.
        m_CoinNum = pay ? kWinCoins : 0;
        if (pay) {
            HubHooks::EarnXP(kWinXP);
            storage.m_WinCount += 1;
            BattleHooks::Services().AddAchievement(kAchievementOnlineWins);
            BattleHooks::Services().AddAchievement(kAchievementOnlineWinsGold);
        }
        Sound("You Win (1)");
    } else {
        // A draw counts as a loss.
        if (pay) HubHooks::EarnXP(kLoseXP);
        m_CoinNum = pay ? kLoseCoins : 0;
        if (m_EndText) m_EndText->SetText(PickFrom(m_LoseTexts));
        Sound("LevelLose");
    }
    // Kept because the line was drawn at random: after a rematch notice Update must bring back
    // this very text, and a new draw could give another.
    if (m_EndText) m_ResultText = m_EndText->text();
    if (m_WinBanner) m_WinBanner->SetActive(m_Won);
    if (m_LoseBanner) m_LoseBanner->SetActive(!m_Won);
    storage.Coin += m_CoinNum;
    // Saved after the coins and the win count have changed, so that both are part of it.
    BattleHooks::Services().SaveProgress();
    Log::Infof("Online battle over: result {}, this player on side {}, {}", setup.m_GameEndResult, setup.m_MyTeam,
               m_Won ? "won" : "lost");
    // The conditions are tested now, not when the delay is over. Only a winner who has not yet
    // agreed to rate is asked.
    if (DataStorage::CheckInternet() && !storage.m_PlayerCommented && m_Won) Invoke([this] { ShowRateUI(); }, kRateDelay);
    // Fills the coin text at once instead of leaving the scene's own text up until the next
    // update.
    Update();
}

void OnlineGameEndUI::Update() {
    if (m_CoinText) m_CoinText->SetText(NumberText::Plus(m_CoinNum));
    // Playing again: whether the partner asks, or this player waits for its answer.
    int notice = MatchControl::m_Main ? MatchControl::m_Main->RematchNotice() : -1;
    // The text is touched only when the notice changes. Going from -1 to 89 shows message 89, and
    // going back to -1 restores the result line.
    if (notice != m_RematchNotice && m_EndText) m_EndText->SetText(notice >= 0 ? UISystem::Message(notice) : m_ResultText);
    m_RematchNotice = notice;
    auto* r = GameRecords::Current();
    // A signal for one use: it hides the free-coin button and is cleared here, so that it does not
    // act again on the next update.
    if (r && r->m_GameplayData.m_CheckReward) {
        if (m_FreeCoinBtn) m_FreeCoinBtn->SetActive(false);
        r->m_GameplayData.m_CheckReward = false;
    }
}

void OnlineGameEndUI::BtnFreeCoin() {
    Sound("button32");
    // Without a connection the player gets a message and no request is made; the button stays, so
    // another try is possible.
    if (!DataStorage::CheckInternet()) {
        UISystem::ShowNoConnection(1);
        return;
    }
    // One request: where there is no video the reward is granted at once, and only once.
    OnlineOffers::Request(OnlineOffers::kFreeCoin, [] { OnlineGameEndUI::HandleGetFreeCoin(); });
}

void OnlineGameEndUI::HandleGetFreeCoin() {
    // The same reward as after a single-player win: the flag, the video count and its
    // timer, 100 coins, the pop-up, a save.
    LevelEndUI::HandleGetFreeCoin();
    // Static, as the reward may arrive when the screen is gone; it is granted all the same. On an
    // open screen the free coins replace the match's amount in the text, and the purse is not
    // touched by this line.
    if (m_Current) m_Current->m_CoinNum = kFreeCoins;
}

void OnlineGameEndUI::ShowRateUI() {
    auto* box = UISystem::ShowMessage("UIMessage_A", 3, UISystem::Message(kRateMessage), UISystem::Graphic(kRatePicture));
    if (!box) return;
    // Both handlers look up m_Current when clicked instead of capturing this, because the box may
    // outlast the screen.
    box->f_Clicked_Yes = [] { return OnlineGameEndUI::m_Current ? m_Current->ExitRate_Yes() : true; };
    box->f_Clicked_No = [] { return OnlineGameEndUI::m_Current ? m_Current->ExitRate_No() : true; };
}

bool OnlineGameEndUI::ExitRate_Yes() {
    auto* r = GameRecords::Current();
    if (r) {
        // Marked and saved before the page opens, so the prompt stays away after later wins even
        // if the player does not come back from it.
        r->m_DataStorage.m_PlayerCommented = true;
        BattleHooks::Services().SaveProgress();
        StoreLinks::Open(StoreLinks::RatingPage(StoreLinks::OfBuild(r->m_DataStorage)));
    }
    Sound("pop1");
    return true;
}

// Nothing is recorded, so a later win may ask again.
bool OnlineGameEndUI::ExitRate_No() { return true; }

void OnlineGameEndUI::ExtiBtn() {
    auto* r = GameRecords::Current();
    // Only a match against a person has a partner to tell and a connection to close; the other
    // modes go straight to the menu.
    if (r && r->m_GameplayData.m_GameMode == GameModes::Multiplayer && ClientControl::Current) {
        // The partner hears that there is no second match before the connection closes.
        if (MatchControl::m_Main) MatchControl::m_Main->DeclineRematch();
        ClientControl::Current->CloseConnection(true);
    }
    BattleExits::ToMainMenu();
    Sound("button32");
}

void OnlineGameEndUI::RestartBtn() {
    // Against a person, playing again is a new match that both must want; against the
    // computer stand-in it is the battle once more.
    auto* r = GameRecords::Current();
    if (r && r->m_GameplayData.m_GameMode == GameModes::Multiplayer) {
        // This does not leave the screen by itself: while the partner's answer is open, Update
        // shows the waiting notice from RematchNotice.
        if (MatchControl::m_Main) MatchControl::m_Main->AskRematch();
    } else {
        BattleHooks::Services().ReloadScene();
    }
    Sound("button32");
}

}  // namespace tv
