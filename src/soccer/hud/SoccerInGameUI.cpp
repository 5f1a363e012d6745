/*
 * Runs the match's on-screen display by polling. Start checks the template's elements and sets the
 * opening state, then Update copies faces, scores and clock from SoccerGameControl::m_Main into
 * the widgets each frame. Button handlers pass the person's wishes on to the match, to
 * SoccerScreens or to PowersControl, and the effect of a fired power comes back through the next
 * poll of its Busy state and stock. The panel announcing a power is a timed sequence of its own,
 * with one running at a time. Widgets are tested for null before use, because a template may lack
 * some.
 */
#include "soccer/hud/SoccerInGameUI.h"

#include <cmath>
#include <string>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"
#include "soccer/hud/MatchScreens.h"
#include "soccer/hud/PowersControl.h"

namespace tv {

TV_COMPONENT(SoccerInGameUI);
TV_HANDLERS(SoccerInGameUI, {"BtnPause", &SoccerInGameUI::BtnPause}, {"BtnExit", &SoccerInGameUI::BtnExit},
            {"Btn_ExitGameYes", &SoccerInGameUI::Btn_ExitGameYes}, {"Btn_ExitGameNo", &SoccerInGameUI::Btn_ExitGameNo},
            {"BtnTestWin", &SoccerInGameUI::BtnTestWin}, {"BtnTestLose", &SoccerInGameUI::BtnTestLose},
            {"BtnPower", &SoccerInGameUI::BtnPower});

void SoccerInGameUI::Reflect(FieldVisitor& v) {
    v.Field("m_ScoreTexts", m_ScoreTexts);
    v.Field("m_PlayerImages", m_PlayerImages);
    v.Field("m_TeamPlayerImages", m_TeamPlayerImages);
    v.Field("m_TeamPlayerNames", m_TeamPlayerNames);
    v.Field("m_BtnExit", m_BtnExit);
    v.Field("m_BtnPause", m_BtnPause);
    v.Field("m_GameTime", m_GameTime);
    v.Field("m_ExitMessage", m_ExitMessage);
    v.Field("m_CurrentPowerPanel", m_CurrentPowerPanel);
    v.Field("m_CurrentPowerImage", m_CurrentPowerImage);
    v.Field("m_CurrentPowerTitle", m_CurrentPowerTitle);
    v.Field("m_ExtraTimePanel", m_ExtraTimePanel);
    v.Field("m_Content", m_Content);
    v.Field("m_PowerButtons", m_PowerButtons);
    v.Field("m_PowerImages", m_PowerImages);
    v.Field("m_PowerCountTexts", m_PowerCountTexts);
    v.Field("m_TestButtons", m_TestButtons);
    v.Field("m_ShowTestButtons", m_ShowTestButtons);
    v.Field("m_TimeColor", m_TimeColor);
    v.Field("m_TimeRedColor", m_TimeRedColor);
    v.Field("m_PowerPanelSeconds", m_PowerPanelSeconds);
}

namespace {
void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// Gives null for an index outside the list, so a template with fewer elements than expected needs
// only the one null test at the call.
template <class T>
T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : nullptr;
}
}  // namespace

void SoccerInGameUI::Awake() { Current = this; }

void SoccerInGameUI::OnDestroy() {
    // Clears the pointer only while it is still ours. If another HUD has already set itself as
    // Current, destroying this one must not unhook it.
    if (Current == this) Current = nullptr;
}

void SoccerInGameUI::Start() {
    Current = this;
    // A failed check is only logged and the screen carries on, so code after this can't count on
    // any of these elements. Both team lists must hold exactly two non-null entries, while for
    // m_PowerButtons only the count is checked.
    struct Required {
        const char* name;
        bool present;
    } required[] = {
        {"m_ScoreTexts", m_ScoreTexts.size() == 2 && m_ScoreTexts[0] && m_ScoreTexts[1]},
        {"m_PlayerImages", m_PlayerImages.size() == 2 && m_PlayerImages[0] && m_PlayerImages[1]},
        {"m_GameTime", m_GameTime != nullptr},
        {"m_ExitMessage", m_ExitMessage != nullptr},
        {"m_CurrentPowerPanel", m_CurrentPowerPanel != nullptr},
        {"m_ExtraTimePanel", m_ExtraTimePanel != nullptr},
        {"m_PowerButtons", m_PowerButtons.size() == size_t(PowersControl::kMatchPowers)},
    };
    for (const Required& r : required)
        if (!r.present) Log::Errorf("SoccerInGameUI: element {} is missing from the template", r.name);

    SetActive(m_ExitMessage, false);
    SoccerGameControl* match = SoccerGameControl::m_Main;
    GameModes mode = match ? match->Setup().m_GameMode : GameModes::None;
    // Multiplayer gets the leave button and single player the pause button. In any other mode, or
    // with no match, both stay as the template set them.
    if (mode == GameModes::Multiplayer) {
        SetActive(m_BtnExit, true);
        SetActive(m_BtnPause, false);
    } else if (mode == GameModes::Singleplayer) {
        SetActive(m_BtnExit, false);
        SetActive(m_BtnPause, true);
    }
    SetActive(m_CurrentPowerPanel, false);
    SetActive(m_ExtraTimePanel, false);
    for (GameObject* g : m_TestButtons) SetActive(g, m_ShowTestButtons);
    // The power icons are set once here; later updates change only their grey state.
    if (GameRecords* r = GameRecords::Current())
        for (int i = 0; i < int(m_PowerImages.size()); ++i)
            if (Image* img = m_PowerImages[size_t(i)]; img && i < int(r->m_Contents.m_Powers.size()))
                img->SetSprite(r->m_Contents.m_Powers[size_t(i)].m_Icon);
    UpdatePowerButtons();
}

void SoccerInGameUI::Update() {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    // Without a match of exactly two teams the whole frame is skipped, including the clock and the
    // power buttons.
    if (!match || match->m_Teams.size() != 2) return;
    // The clamp keeps both mine and 1 - mine valid as team indices: a team number of -1 becomes 0
    // and the opponent is then 1.
    int mine = std::clamp(match->Setup().m_MyTeam, 0, 1);

    // Face and name change only while the controlled player has control type 0; otherwise the last
    // ones shown stay.
    if (TeamControl* team = match->Team(mine))
        if (SoccerPlayer* p = team->ControlledPlayer(); p && p->m_ControlType == 0) {
            if (Image* face = At(m_TeamPlayerImages, 0)) face->SetSprite(p->m_PlayerData.m_Icon);
            if (UIText* name = At(m_TeamPlayerNames, 0)) name->SetText(p->m_PlayerData.m_TitleFarsi);
        }
    if (Image* img = At(m_PlayerImages, mine)) img->SetSprite(SoccerScreens::PlayerPicture());
    if (Image* img = At(m_PlayerImages, 1 - mine)) img->SetSprite(SoccerScreens::OpponentPicture());
    for (int t = 0; t < 2; ++t)
        if (UIText* s = At(m_ScoreTexts, t)) s->SetText(NumberText::Number(match->m_Teams[size_t(t)]->m_Score));

    if (m_GameTime) {
        // The red test uses the raw match time, while the text comes from RemainingTimeShown, so
        // the two are separate values.
        float left = match->m_MatchMaxTime - match->m_MatchTime;
        m_GameTime->SetText(NumberText::Number(match->RemainingTimeShown()));
        // Once the last seconds have begun the clock stays red, extra time or not.
        if (left <= kRedSeconds) m_TimeRed = true;
        // Nothing in this class sets m_TimeRed back to false, so it lasts as long as this HUD.
        if (m_TimeRed) {
            m_GameTime->m_Color = m_TimeRedColor;
            // Pulses between 0.9 and 1.1 of normal size, one beat taking 2π/10, about 0.63 seconds
            // of Time::time.
            float s = 1 + 0.1f * std::sin(10 * Time::time);
            m_GameTime->gameObject().localScale = {s, s};
            m_GameTime->gameObject().restScale = {1, 1};
        } else {
            m_GameTime->m_Color = m_TimeColor;
            m_GameTime->gameObject().localScale = {1, 1};
            m_GameTime->gameObject().restScale = {};
        }
    }
    UpdatePowerButtons();
}

// The button list sets how many powers are handled, and the image and count lists may be shorter.
// With a stock of 3 and a power running, the button is grey but still shows 3.
void SoccerInGameUI::UpdatePowerButtons() {
    PowersControl* powers = PowersControl::m_Main;
    bool busy = powers && powers->Busy();
    for (int i = 0; i < int(m_PowerButtons.size()); ++i) {
        int stock = PowersControl::Stock(i);
        // Still tappable when locked: an empty power answers with a buzz.
        bool locked = !powers || busy || stock <= 0;
        if (Image* img = At(m_PowerImages, i)) img->m_Grey = locked;
        if (Button* b = m_PowerButtons[size_t(i)])
            if (Image* back = b->GetComponent<Image>()) back->m_Grey = locked;
        if (UIText* t = At(m_PowerCountTexts, i)) t->SetText(NumberText::Number(stock));
    }
}

void SoccerInGameUI::ShowPower(int num) {
    // An older sequence must stop first, or its last lines would hide the newer panel too early.
    // With the default times, power 1 shown one second after power 0 would vanish after one second
    // instead of four.
    if (m_PowerPanel) StopSequence(m_PowerPanel);
    m_PowerPanel = StartSequence(Co_ShowPower(num));
}

Sequence SoccerInGameUI::Co_ShowPower(int num) {
    SetActive(m_CurrentPowerPanel, true);
    if (GameRecords* r = GameRecords::Current(); r && num >= 0 && num < int(r->m_Contents.m_Powers.size())) {
        const Power& power = r->m_Contents.m_Powers[size_t(num)];
        if (m_CurrentPowerImage) m_CurrentPowerImage->SetSprite(power.m_Icon);
        if (m_CurrentPowerTitle) m_CurrentPowerTitle->SetText(power.m_TitleFarsi);
    }
    if (num == 0) SetActive(m_ExtraTimePanel, true);
    // A number without an entry gets no wait, so its panel closes at once.
    if (num >= 0 && num < int(m_PowerPanelSeconds.size())) co_await WaitSeconds{m_PowerPanelSeconds[size_t(num)]};
    SetActive(m_CurrentPowerPanel, false);
    SetActive(m_ExtraTimePanel, false);
    // Zero marks that no sequence is running, so the next ShowPower doesn't try to stop a finished
    // one.
    m_PowerPanel = 0;
}

void SoccerInGameUI::SetVisible(bool visible) {
    if (m_Content) m_Content->SetActive(visible);
}

// Without m_Content SetVisible can hide nothing, so the HUD counts as visible.
bool SoccerInGameUI::IsVisible() const { return !m_Content || m_Content->activeSelf(); }

void SoccerInGameUI::BtnPause() {
    if (SoccerGameControl* match = SoccerGameControl::m_Main) match->PauseGame();
    SoccerScreens::PlaySound("button32");
}

// Only opens the question. The match isn't paused here, and leaving happens in Btn_ExitGameYes.
void SoccerInGameUI::BtnExit() {
    SetActive(m_ExitMessage, true);
    SoccerScreens::PlaySound("button32");
}

void SoccerInGameUI::Btn_ExitGameNo() {
    SetActive(m_ExitMessage, false);
    SoccerScreens::PlaySound("pop4");
}

void SoccerInGameUI::Btn_ExitGameYes() { SoccerScreens::LeaveMatch(); }

// Moves the clock to the end and sets the scores by team number; ending the match is left to the
// match's own code.
void SoccerInGameUI::EndForTest(int score0, int score1) {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    if (!match || match->m_Teams.size() != 2) return;
    match->m_MatchTime = match->m_MatchMaxTime;
    match->m_Teams[0]->m_Score = score0;
    match->m_Teams[1]->m_Score = score1;
}

void SoccerInGameUI::BtnTestWin() { EndForTest(2, 0); }
void SoccerInGameUI::BtnTestLose() { EndForTest(0, 2); }

void SoccerInGameUI::BtnPower(int num) {
    if (PowersControl* powers = PowersControl::m_Main) powers->FireFromStock(num);
}

}  // namespace tv
