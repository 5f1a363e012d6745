/*
 * Fills the kick-off, goal, end and pause screens and carries out their buttons. What depends on
 * the sides comes from the running match's set-up or, without a match, from the current
 * GameRecords; Setup and MyTeam hide that choice. Pictures, names and scores are placed by team
 * number, while the end screen turns the stored winner into the person's own win, loss or draw.
 * Both ways out, LeaveMatch and the end screen's BtnBack, reset the time scale, load BackScene and
 * save the progress.
 */
#include "soccer/hud/MatchScreens.h"

#include <algorithm>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/RecordIO.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/text/Texts.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "soccer/Ball.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"
#include "ui/PlayExits.h"
#include "ui/Sound.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(MatchStartUI);
TV_COMPONENT(GoalUI);
TV_COMPONENT(SoccerEndUI);
TV_COMPONENT(SoccerPauseUI);
TV_HANDLERS(SoccerEndUI, {"BtnRestart", &SoccerEndUI::BtnRestart}, {"BtnBack", &SoccerEndUI::BtnBack});
TV_HANDLERS(SoccerPauseUI, {"BtnContinue", &SoccerPauseUI::BtnContinue}, {"BtnRestart", &SoccerPauseUI::BtnRestart},
            {"BtnExit", &SoccerPauseUI::BtnExit});

namespace {
// Gives null for an index outside the list, so callers cover short lists and empty slots with a
// single null test.
template <class T>
T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : nullptr;
}
// The clamp keeps the result at 0 or 1, so 1 - MyTeam() is the other side and both serve as list
// indexes. Without a match or records it is 0.
int MyTeam() {
    if (SoccerGameControl* m = SoccerGameControl::m_Main) return std::clamp(m->Setup().m_MyTeam, 0, 1);
    GameRecords* r = GameRecords::Current();
    return r ? std::clamp(r->m_GameplayData.m_MyTeam, 0, 1) : 0;
}
// Points at the live record, not a copy: what LeaveMatch and the pause menu write is seen by the
// match. Null when there is neither a match nor records.
GameplayData* Setup() {
    if (SoccerGameControl* m = SoccerGameControl::m_Main) return &m->Setup();
    GameRecords* r = GameRecords::Current();
    return r ? &r->m_GameplayData : nullptr;
}
// With five pictures, index 9 gives picture 4 and -1 gives picture 0. The test for an empty list
// must come first, since the upper bound of the clamp would otherwise be -1, below the lower one.
SpriteRef StockPicture(int index) {
    GameRecords* r = GameRecords::Current();
    if (!r || r->m_Contents.m_PlayerAvatars.empty()) return {};
    const auto& stock = r->m_Contents.m_PlayerAvatars;
    return stock[size_t(std::clamp(index, 0, int(stock.size()) - 1))];
}
// Puts the two sides' pictures (and names) at their team numbers.
void FillSides(const std::vector<Image*>& images, const std::vector<UIText*>& names) {
    int mine = MyTeam();
    if (Image* i = At(images, mine)) i->SetSprite(SoccerScreens::PlayerPicture());
    if (Image* i = At(images, 1 - mine)) i->SetSprite(SoccerScreens::OpponentPicture());
    if (UIText* t = At(names, mine)) t->SetText(SoccerScreens::PlayerName());
    if (UIText* t = At(names, 1 - mine)) t->SetText(SoccerScreens::OpponentName());
}
// A screen the UISystem has open is removed through it; one instantiated directly into a scene is
// not open there and is destroyed instead.
void CloseScreen(GameObject& screen) {
    if (UISystem::IsOpen(&screen)) UISystem::RemoveUI(&screen);
    else screen.scene().Destroy(&screen);
}
}  // namespace

// ---- shared ----

namespace SoccerScreens {

SpriteRef PlayerPicture() {
    GameRecords* r = GameRecords::Current();
    if (!r) return {};
    // The person's own picture goes before the stock picture chosen by number.
    if (!r->m_PlayerData.m_PlayerAvatarSprite.empty()) return r->m_PlayerData.m_PlayerAvatarSprite;
    return StockPicture(r->m_PlayerData.m_PlayerImageNum);
}

SpriteRef OpponentPicture() {
    GameRecords* r = GameRecords::Current();
    if (!r) return {};
    if (!r->m_OpponentData.m_PlayerAvatarSprite.empty()) return r->m_OpponentData.m_PlayerAvatarSprite;
    // The computer side has no profile: a stock picture other than the person's.
    return StockPicture(r->m_PlayerData.m_PlayerImageNum == 1 ? 2 : 1);
}

std::string PlayerName() {
    GameRecords* r = GameRecords::Current();
    return r ? r->m_PlayerData.m_PlayerName : std::string();
}

std::string OpponentName() {
    GameRecords* r = GameRecords::Current();
    if (r && !r->m_OpponentData.m_PlayerName.empty()) return r->m_OpponentData.m_PlayerName;
    return Texts::Get("game/opponent");
}

void PlaySound(const std::string& name) { SoundGallery::PlaySound(name); }

std::string BackScene() {
    // The hub goes first, then the start scene from app.json. If that name is empty or no such
    // scene exists, the active scene is returned, so leaving still has a scene to load.
    if (std::string hub = PlayExits::Hub(); !hub.empty()) return hub;
    struct {
        std::string m_StartScene;
    } app;
    std::string text;
    // Only this one field is wanted, so a local record takes it; if the file cannot be read, the
    // name stays empty and the fallback below applies.
    if (Assets::ReadText(Assets::Path("app.json"), text))
        RecordIO::Read(text, "assets/app.json", [&](FieldVisitor& v) { v.Field("m_StartScene", app.m_StartScene); }, true);
    return app.m_StartScene.empty() || !SceneManager::Exists(app.m_StartScene) ? SceneManager::ActiveName()
                                                                               : app.m_StartScene;
}

void LeaveMatch() {
    GameplayData* setup = Setup();
    int mine = MyTeam();
    if (setup) {
        // The result is the number of the winning team, so the leaver enters the other side:
        // leaving as team 0 stores 1 and, in a multiplayer match, sends "eg1".
        setup->m_GameEndResult = mine == 0 ? 1 : 0;
        setup->m_GameEnded = true;
        setup->m_PauseState = false;
        if (setup->m_GameMode == GameModes::Multiplayer)
            SoccerHooks::Get().SendGameMessage("eg" + std::to_string(setup->m_GameEndResult));
    }
    // The time scale is global and would carry over into the next scene.
    Time::timeScale = 1;
    SceneManager::LoadScene(BackScene());
    if (GameRecords* r = GameRecords::Current()) r->m_DataStorage.SaveData();
    PlaySound("pop4");
}

}  // namespace SoccerScreens

// ---- MatchStartUI ----

void MatchStartUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerImages", m_PlayerImages);
    v.Field("m_PlayerNames", m_PlayerNames);
}

// Filled anew each frame, so a name or picture that reaches the records after the screen opened
// still appears.
void MatchStartUI::Update() { FillSides(m_PlayerImages, m_PlayerNames); }

// ---- GoalUI ----

void GoalUI::Reflect(FieldVisitor& v) {
    v.Field("m_Scorrer", m_Scorrer);
    v.Field("m_ScorerName", m_ScorerName);
    v.Field("m_Multiply", m_Multiply);
}

void GoalUI::Start() {
    if (m_Multiply) m_Multiply->SetActive(m_ShowMultiply);
    // Fills in the scorer at once instead of waiting for the first regular Update.
    Update();
}

void GoalUI::Update() {
    // The ball's last owner is taken as the scorer. Without a ball or an owner the screen keeps
    // what it shows.
    SoccerPlayer* last = Ball::m_Main ? Ball::m_Main->m_LastBallOwner : nullptr;
    if (!last) return;
    if (m_Scorrer) m_Scorrer->SetSprite(last->m_PlayerData.m_Icon);
    if (m_ScorerName) m_ScorerName->SetText(last->m_PlayerData.m_TitleFarsi);
}

// ---- SoccerEndUI ----

void SoccerEndUI::Reflect(FieldVisitor& v) {
    v.Field("m_ResultBanners", m_ResultBanners);
    v.Field("m_ScoreTexts", m_ScoreTexts);
    v.Field("m_PlayerImages", m_PlayerImages);
    v.Field("m_ResultText", m_ResultText);
    v.Field("m_ResultStrings", m_ResultStrings);
    v.Field("m_WinSound", m_WinSound);
    v.Field("m_LoseSound", m_LoseSound);
}

void SoccerEndUI::Awake() { Current = this; }

void SoccerEndUI::OnDestroy() {
    // Only the registered screen clears the pointer, so destroying an older one does not hide a
    // newer one.
    if (Current == this) Current = nullptr;
}

int SoccerEndUI::Outcome() const {
    GameplayData* setup = Setup();
    int result = setup ? setup->m_GameEndResult : 2;
    // A missing record, a stored 2 and any number out of range all count as a draw. Otherwise the
    // result is the winning team: 1 is a win (0) if MyTeam() is 1 and a loss (1) if it is 0.
    if (result == 2 || result < 0 || result > 2) return 2;
    return result == MyTeam() ? 0 : 1;
}

void SoccerEndUI::Start() {
    int outcome = Outcome();
    for (int i = 0; i < int(m_ResultBanners.size()); ++i)
        if (m_ResultBanners[size_t(i)]) m_ResultBanners[size_t(i)]->SetActive(i == outcome);
    if (m_ResultText && outcome < int(m_ResultStrings.size())) m_ResultText->SetText(m_ResultStrings[size_t(outcome)]);
    // Scores need a match with both teams; otherwise the texts keep the template's content.
    if (SoccerGameControl* match = SoccerGameControl::m_Main; match && match->m_Teams.size() == 2)
        for (int t = 0; t < 2; ++t)
            if (UIText* s = At(m_ScoreTexts, t)) s->SetText(NumberText::Number(match->m_Teams[size_t(t)]->m_Score));
    // The empty name list makes At return null, so only the pictures are set.
    FillSides(m_PlayerImages, {});
    // A draw plays the win sound, since only outcome 1 selects the other.
    SoccerScreens::PlaySound(outcome == 1 ? m_LoseSound : m_WinSound);
}

void SoccerEndUI::BtnRestart() {
    SoccerScreens::PlaySound("button32");
    if (SoccerGameControl* match = SoccerGameControl::m_Main) match->RestartLevel();
    else SceneManager::ReloadScene();
}

// Unlike LeaveMatch, this leaves the recorded result as it is.
void SoccerEndUI::BtnBack() {
    SoccerScreens::PlaySound("pop1");
    if (GameRecords* r = GameRecords::Current()) r->m_DataStorage.SaveData();
    Time::timeScale = 1;
    SceneManager::LoadScene(SoccerScreens::BackScene());
}

// ---- SoccerPauseUI ----

void SoccerPauseUI::BtnContinue() {
    if (SoccerGameControl* match = SoccerGameControl::m_Main) match->ResumeGame();
    // The screen may be gone after this call; the sound call that follows uses no member.
    CloseScreen(gameObject());
    SoccerScreens::PlaySound("button32");
}

void SoccerPauseUI::BtnRestart() {
    // Goes through Setup, so the pause flag is cleared even when no match object exists.
    if (GameplayData* setup = Setup()) setup->m_PauseState = false;
    if (SoccerGameControl* match = SoccerGameControl::m_Main) match->RestartLevel();
    SoccerScreens::PlaySound("button32");
}

// Leaving from the pause menu counts as a defeat, because LeaveMatch enters the other team as the
// winner.
void SoccerPauseUI::BtnExit() { SoccerScreens::LeaveMatch(); }

}  // namespace tv
