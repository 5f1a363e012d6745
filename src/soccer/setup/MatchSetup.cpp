/*
 * Runs the screens between the hub and a match: the set-up screen, the spinning draw, the tips,
 * the cup tables and the locks on the cups. What ties them together is m_MatchMode in the shared
 * GameplayData: OpenCup and CupScreen write it, OfflineMatchUI reads it in Start to choose between
 * a cup opponent and a random one, and StartMatch hands over to CupSession::LoadMatch, which reads
 * it again. The mode therefore has to be right before the set-up screen is shown. The cup screens
 * draw from the progress in CupStore and save it after a reward, a purchase or a new season.
 */
#include "soccer/setup/MatchSetup.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/Levels.h"
#include "meta/MainMenu.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/text/Texts.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "soccer/setup/Cups.h"
#include "soccer/setup/MatchLook.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(PowerSelectPanel);
TV_COMPONENT(OfflineMatchUI);
TV_COMPONENT(MatchSettingsUI);
TV_COMPONENT(TuPuzUI);
TV_COMPONENT(LeagueTableRow);
TV_COMPONENT(TimePanel);
TV_COMPONENT(CupScreen);
TV_HANDLERS(PowerSelectPanel, {"BtnPower", &PowerSelectPanel::BtnPower}, {"BtnAdd", &PowerSelectPanel::BtnAdd});
TV_HANDLERS(OfflineMatchUI, {"BtnStartMatch", &OfflineMatchUI::BtnStartMatch}, {"BtnExit", &OfflineMatchUI::BtnExit},
            {"BtnStadium", &OfflineMatchUI::BtnStadium}, {"BtnDraw", &OfflineMatchUI::BtnDraw},
            {"BtnCups", &OfflineMatchUI::BtnCups}, {"BtnTip", &OfflineMatchUI::BtnTip});
TV_HANDLERS(MatchSettingsUI, {"BtnClose", &MatchSettingsUI::BtnClose});
TV_HANDLERS(TuPuzUI, {"Btn_TuPuz_Yes", &TuPuzUI::Btn_TuPuz_Yes}, {"Btn_TuPuz_No", &TuPuzUI::Btn_TuPuz_No});
TV_HANDLERS(TimePanel, {"BtnClose", &TimePanel::BtnClose});
TV_HANDLERS(CupScreen, {"BtnPlay", &CupScreen::BtnPlay}, {"BtnExit", &CupScreen::BtnExit},
            {"BtnNewSeason", &CupScreen::BtnNewSeason});

using namespace MetaUI;

namespace {
constexpr int kPowerPictures[] = {33, 34, 35};
constexpr int kCoinsShortText = 2, kCoinsShortPicture = 7;

template <class T>
T* At(const std::vector<T*>& list, size_t i) {
    return i < list.size() ? list[i] : nullptr;
}

GameplayData* Setup() {
    GameRecords* r = Records();
    return r ? &r->m_GameplayData : nullptr;
}

// An index outside the stock is pulled to its nearest end: with 8 pictures, 12 gives the last and
// -1 the first. The empty case has to leave first, because std::clamp with an upper bound of -1
// below the lower bound of 0 is undefined.
SpriteRef Stock(int index) {
    GameRecords* r = Records();
    if (!r || r->m_Contents.m_PlayerAvatars.empty()) return {};
    const auto& stock = r->m_Contents.m_PlayerAvatars;
    return stock[size_t(std::clamp(index, 0, int(stock.size()) - 1))];
}

// Negative counts are treated as none, and an empty list counts as all zero, so BtnStartMatch
// offers the video in both cases.
bool AllPowersZero(const DataStorage& s) {
    return std::all_of(s.PowerCounts.begin(), s.PowerCounts.end(), [](int n) { return n <= 0; });
}
}  // namespace

// ---- PowerSelectPanel ----

void PowerSelectPanel::Reflect(FieldVisitor& v) {
    v.Field("m_PowerButtons", m_PowerButtons);
    v.Field("m_PowerCounts", m_PowerCounts);
}

void PowerSelectPanel::Start() {
    m_SelectedPowers = {-1, -1};
    GameRecords* r = Records();
    if (!r) return;
    for (size_t i = 0; i < m_PowerButtons.size() && i < r->m_Contents.m_Powers.size(); ++i)
        if (m_PowerButtons[i]) m_PowerButtons[i]->SetSprite(r->m_Contents.m_Powers[i].m_Icon);
}

void PowerSelectPanel::Update() {
    GameRecords* r = Records();
    if (!r) return;
    const auto& counts = r->m_DataStorage.PowerCounts;
    for (size_t i = 0; i < m_PowerCounts.size() && i < counts.size(); ++i)
        if (m_PowerCounts[i]) m_PowerCounts[i]->SetText(NumberText::Number(counts[i]));
}

void PowerSelectPanel::BtnPower(int) {
    ShowCoinShop(3);
    Sound("Btn1");
}

void PowerSelectPanel::BtnAdd() {
    ShowCoinShop(3);
    UISystem::RemoveUI(&gameObject());
}

// ---- OfflineMatchUI ----

void OfflineMatchUI::Reflect(FieldVisitor& v) {
    v.Field("m_PlayerLogos", m_PlayerLogos);
    v.Field("m_PlayerNames", m_PlayerNames);
    v.Field("m_PlayerSquads", m_PlayerSquads);
    v.Field("str_MessageUI", str_MessageUI);
    v.Field("m_ModeTitle", m_ModeTitle);
    v.Field("m_FriendlyTitle", m_FriendlyTitle);
    v.Field("m_PowerPanel", m_PowerPanel);
}

void OfflineMatchUI::Awake() { m_Current = this; }

// The subscription's callback uses this object, so it is dropped first. m_Current is cleared only
// if it still points here: a second set-up screen that woke up before this one was destroyed has
// already put itself there and must stay.
void OfflineMatchUI::OnDestroy() {
    m_PowerVideo.Reset();
    if (m_Current == this) m_Current = nullptr;
}

// Drives the three images img-squad-0 to img-squad-2. A missing or out-of-range character hides
// its image: {4, 99} with 10 characters in the content shows only the first.
void OfflineMatchUI::FillSquad(GameObject* squad, const std::vector<int>& characters) {
    GameRecords* r = Records();
    if (!squad || !r) return;
    for (size_t i = 0; i < 3; ++i) {
        int n = i < characters.size() ? characters[i] : -1;
        bool ok = n >= 0 && size_t(n) < r->m_Contents.m_Characters.size();
        std::string name = "img-squad-" + std::to_string(i);
        Show(squad, name, ok);
        if (ok) SetSprite(squad, name, r->m_Contents.m_Characters[size_t(n)].m_Icon);
    }
}

// Settles the mode first, because the choice of opponent depends on it, then fills the person's
// side, then the opponent's data, which FoundOpponent draws. A mode already set by a cup screen is
// kept; only None becomes a friendly.
void OfflineMatchUI::Start() {
    GameRecords* r = Records();
    if (!r) return;
    GameplayData& setup = r->m_GameplayData;
    // The hub leaves the mode at None; a match from here is a single-player one.
    setup.m_GameMode = GameModes::Singleplayer;
    if (setup.m_MatchMode == MatchModes::None) setup.m_MatchMode = MatchModes::Friendly;
    setup.m_MyTeam = 0;
    setup.m_OtherTeam = 1;
    if (At(m_PlayerLogos, 1)) m_PlayerLogos[1]->gameObject().SetActive(false);
    if (At(m_PlayerNames, 1)) m_PlayerNames[1]->gameObject().SetActive(false);
    if (At(m_PlayerSquads, 1)) m_PlayerSquads[1]->SetActive(false);
    if (UIText* t = At(m_PlayerNames, 0)) t->SetText(r->m_PlayerData.m_PlayerName);
    if (Image* i = At(m_PlayerLogos, 0))
        i->SetSprite(!r->m_PlayerData.m_PlayerAvatarSprite.empty() ? r->m_PlayerData.m_PlayerAvatarSprite : Stock(r->m_PlayerData.m_PlayerImageNum));
    FillSquad(At(m_PlayerSquads, 0), r->m_DataStorage.m_CharactersNumber);

    int cup = CupContent::Get().CupOfMode(setup.m_MatchMode);
    if (cup >= 0) {
        CupSession::FillOpponent(cup);
        if (m_ModeTitle) m_ModeTitle->SetText(CupContent::Get().m_Cups[size_t(cup)].m_TitleFarsi);
    } else {
        // A friendly: a computer side under one of the names of the computer opponents.
        OpponentData& o = r->m_OpponentData;
        const auto& names = r->m_Contents.m_RandomPlayerNames;
        o.m_PlayerName = names.empty() ? Texts::Get("game/opponent") : names[size_t(Random::Range(0, int(names.size())))];
        // Picture 1, or 2 if the person has 1, keeps the stock pictures of the two sides apart as
        // long as there are at least three.
        o.m_PlayerAvatarSprite = Stock(r->m_PlayerData.m_PlayerImageNum == 1 ? 2 : 1);
        o.m_CharactersNumber = {Random::Range(0, 10), Random::Range(0, 10), Random::Range(0, 10)};
        if (m_ModeTitle) m_ModeTitle->SetText(m_FriendlyTitle);
    }
    FoundOpponent();
    for (size_t i = 0; i < CupContent::Get().m_Cups.size(); ++i)
        SetText(&gameObject(), "text-cup-lock-" + std::to_string(i), MatchSetup::CupCaption(int(i)));
    m_PowerVideo = RewardSubscription(Placements::kPowerVideo, [this] { HandleGetPowerReward(); });
}

void OfflineMatchUI::FoundOpponent() {
    GameRecords* r = Records();
    if (!r) return;
    const OpponentData& o = r->m_OpponentData;
    if (Image* i = At(m_PlayerLogos, 1)) {
        i->SetSprite(!o.m_PlayerAvatarSprite.empty() ? o.m_PlayerAvatarSprite : Stock(0));
        i->gameObject().SetActive(true);
    }
    if (UIText* t = At(m_PlayerNames, 1)) {
        t->SetText(o.m_PlayerName);
        t->gameObject().SetActive(true);
    }
    if (GameObject* s = At(m_PlayerSquads, 1)) {
        FillSquad(s, o.m_CharactersNumber);
        s->SetActive(true);
    }
}

// With no powers in stock, a message box decides how to go on: the video leads to
// HandleGetPowerReward, and No starts at once. If the box cannot be shown, the match starts
// anyway, so the button still works.
void OfflineMatchUI::BtnStartMatch() {
    GameRecords* r = Records();
    if (!r || m_Starting) return;
    if (!AllPowersZero(r->m_DataStorage)) {
        // Powers in stock: the match starts with them on offer in its power buttons.
        StartMatch();
        return;
    }
    Sound("pop1");
    auto* box = UISystem::ShowMessage_B("UIMessage_B", 6, UISystem::Message(kPowerOfferText), SpriteRef{});
    if (!box) {
        StartMatch();
        return;
    }
    if (Image* img = UISystem::FindImage(&box->gameObject(), "MessageImageFade_2")) {
        img->SetSprite(UISystem::Graphic(kPowerPictures[Random::Range(0, 3)]));
        img->gameObject().SetActive(true);
    }
    box->f_Clicked_WatchVideoToUnlock = [this] {
        WatchPowerReward();
        return true;
    };
    box->f_Clicked_No = [this] {
        StartMatch();
        return true;
    };
}

// The button, the box and the delayed call after a reward all end here, and m_Starting lets only
// the first of them load a match. The set-up is written before LoadMatch, which takes the cup from
// m_MatchMode.
void OfflineMatchUI::StartMatch() {
    if (m_Starting) return;
    m_Starting = true;
    if (GameplayData* setup = Setup()) {
        setup->m_GameMode = GameModes::Singleplayer;
        if (setup->m_MatchMode == MatchModes::None) setup->m_MatchMode = MatchModes::Friendly;
        setup->m_MyTeam = 0;
        setup->m_OtherTeam = 1;
    }
    CupSession::LoadMatch();
}

void OfflineMatchUI::WatchPowerReward() {
    RewardedVideo::Offer(Placements::kPowerVideo, m_PowerVideo.Id(), [this] { HandleGetPowerReward(); });
}

// Adds one to a random power among the first three, with a bounds check for a shorter list, and
// saves at once so the reward is stored before the match starts. The match follows after the delay
// given to Invoke.
void OfflineMatchUI::HandleGetPowerReward() {
    GameRecords* r = Records();
    if (!r) return;
    auto& counts = r->m_DataStorage.PowerCounts;
    size_t n = size_t(Random::Range(0, 3));
    if (n < counts.size()) counts[n] += 1;
    MetaRules::Save(r->m_DataStorage);
    if (m_PowerPanel) m_PowerPanel->BtnPower(int(n));
    Sound("pop1");
    Invoke([this] { StartMatch(); }, 1);
}

// A friendly goes back to the hub, a cup match to its cup's table. With None, or with a mode that
// has no cup, the screen stays open.
void OfflineMatchUI::BtnExit() {
    Sound("pop1");
    GameplayData* setup = Setup();
    if (!setup) return;
    switch (setup->m_MatchMode) {
    case MatchModes::None: return;
    case MatchModes::Friendly: BackToHub(&gameObject()); return;
    default: break;
    }
    int cup = CupContent::Get().CupOfMode(setup->m_MatchMode);
    if (cup < 0) return;
    UISystem::ShowUI(CupContent::Get().m_Cups[size_t(cup)].m_ScreenName);
    UISystem::RemoveUI(&gameObject());
}

void OfflineMatchUI::BtnStadium() {
    Sound("button32");
    UISystem::ShowUI("StadiumUI");
    UISystem::RemoveUI(&gameObject());
}

void OfflineMatchUI::BtnDraw() {
    Sound("button32");
    UISystem::ShowUI("MatchSettingsUI");
}

// OpenCup returns false for a locked cup, and this screen then stays open under the notice or the
// price box. If the cup is bought there, the box's own callback removes this screen.
void OfflineMatchUI::BtnCups(int cup) {
    Sound("button32");
    if (MatchSetup::OpenCup(cup)) UISystem::RemoveUI(&gameObject());
}

void OfflineMatchUI::BtnTip() {
    GameObject* g = UISystem::ShowUI("TuPuzUI");
    if (auto* tips = g ? g->GetComponent<TuPuzUI>() : nullptr) tips->ShowTuPuzUI();
}

// ---- MatchSettingsUI ----

void MatchSettingsUI::Reflect(FieldVisitor& v) {
    v.Field("m_ArrowBase1", m_ArrowBase1);
    v.Field("m_ArrowBase2", m_ArrowBase2);
    v.Field("m_FieldResults", m_FieldResults);
    v.Field("m_BallResults", m_BallResults);
}

void MatchSettingsUI::Start() {
    m_Spinning = false;
    m_RotateSpeed = 100;
    m_ItemNum = 0;
    m_SelectField = Random::Range(0, 2);
    m_SelectBall = Random::Range(0, 2);
    for (GameObject* g : m_FieldResults) if (g) g->SetActive(false);
    for (GameObject* g : m_BallResults) if (g) g->SetActive(false);
    StartSequence(Co_Spin());
}

// Shares its state with Update: this sequence sets the start angle and waits, while Update shrinks
// m_ArrowRotation frame by frame. The outcome is drawn before the arrow moves, and the spin only
// leads to it. At a decay rate of 0.6 per second, an arrow starting at 1440 passes 50 after about
// 5.6 seconds and 0.5 after about 13.3.
Sequence MatchSettingsUI::Co_Spin() {
    co_await WaitSeconds(2);
    m_SelectField = Random::Range(0, 2);
    m_SelectBall = Random::Range(0, 2);
    // Four full turns above the resting angle, which is 0 for a draw of 1 and 180 for a draw of 0.
    m_ArrowRotation = 1440;
    m_DeltaAngle = m_SelectField == 1 ? 0 : 180;
    m_Spinning = true;
    while (m_ArrowRotation > 50) co_await NextFrame();
    m_FirstSlowedAt = Time::time;
    // Stopped before the second arrow is armed: with m_ItemNum at 1 and the angle back at 1440,
    // Update would otherwise turn it during the pause below. The first arrow is left up to 50
    // degrees from its resting angle.
    m_Spinning = false;
    if (size_t(m_SelectField) < m_FieldResults.size() && m_FieldResults[size_t(m_SelectField)])
        m_FieldResults[size_t(m_SelectField)]->SetActive(true);
    m_ItemNum = 1;
    m_ArrowRotation = 1440;
    m_DeltaAngle = m_SelectBall == 1 ? 0 : 180;
    co_await WaitSeconds(2);
    m_SecondStartedAt = Time::time;
    m_Spinning = true;
    while (m_ArrowRotation > 0.5f) co_await NextFrame();
    if (size_t(m_SelectBall) < m_BallResults.size() && m_BallResults[size_t(m_SelectBall)])
        m_BallResults[size_t(m_SelectBall)]->SetActive(true);
}

// Removes a share of the remaining angle, so the arrow slows smoothly: in a frame of 0.05 seconds,
// 1440 loses 43.2 and becomes 1396.8. The max matters on a very long frame, where the share
// exceeds the whole and the angle would turn negative.
void MatchSettingsUI::Update() {
    if (!m_Spinning) return;
    m_ArrowRotation = std::max(0.0f, m_ArrowRotation - 0.6f * m_ArrowRotation * Time::deltaTime);
    GameObject* arrow = m_ItemNum == 0 ? m_ArrowBase1 : m_ArrowBase2;
    if (arrow) arrow->localRotation = m_ArrowRotation + m_DeltaAngle;
}

void MatchSettingsUI::BtnClose() {
    Sound("pop1");
    UISystem::RemoveUI(&gameObject());
}

// ---- TuPuzUI ----

void TuPuzUI::Reflect(FieldVisitor& v) {
    v.Field("str_MessageUI_TuPuz", str_MessageUI_TuPuz);
    v.Field("spr_MessageUI_TuPuz", spr_MessageUI_TuPuz);
}

void TuPuzUI::Awake() { m_Current = this; }
void TuPuzUI::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

// Draws from 0 to 23 until the number is in the accepted set: 3, 12 to 15, 22 or 23. That is 7 of
// 24, so it takes about 3.4 draws on average.
int TuPuzUI::DrawTip() {
    auto shopTip = [](int n) { return n == 3 || (n >= 12 && n <= 15) || n == 22 || n == 23; };
    int n = Random::Range(0, 24);
    Log::Infof("{} :FirstRandom number", n);
    while (!shopTip(n)) {
        n = Random::Range(0, 24);
        Log::Infof("{} :FirstRandom number", n);
    }
    Log::Infof("{} :Random number", n);
    return n;
}

void TuPuzUI::ShowTuPuzUI() { ShowMessage(DrawTip()); }

// Text and picture are looked up separately, and a number past the end of either list leaves just
// that part empty. Without a box neither callback could run, so the screen removes itself.
void TuPuzUI::ShowMessage(int n) {
    std::string tip = size_t(n) < str_MessageUI_TuPuz.size() ? str_MessageUI_TuPuz[size_t(n)] : std::string();
    SpriteRef picture = size_t(n) < spr_MessageUI_TuPuz.size() ? spr_MessageUI_TuPuz[size_t(n)] : SpriteRef{};
    auto* box = UISystem::ShowMessage("UIMessage_A", 0, tip, picture);
    GameObject* self = &gameObject();
    if (!box) {
        UISystem::RemoveUI(self);
        return;
    }
    box->f_Clicked_Yes = [this, n] {
        Btn_TuPuz_Yes(n);
        return true;
    };
    box->f_Clicked_No = [this] {
        Btn_TuPuz_No();
        return true;
    };
}

// Picks the shop tab for the tip: 12 opens tab 0 or 1 at random, 13 to 15 open tab 3, and the
// other numbers DrawTip can give (3, 22, 23) open tab 2.
void TuPuzUI::Btn_TuPuz_Yes(int n) {
    int tab = n == 12 ? Random::Range(0, 2) : (n >= 13 && n <= 15) ? 3 : 2;
    ShowCoinShop(tab);  // over the set-up screen, which the shop's close returns to
    UISystem::RemoveUI(&gameObject());
}

void TuPuzUI::Btn_TuPuz_No() { UISystem::RemoveUI(&gameObject()); }

// ---- LeagueTableRow ----

void LeagueTableRow::Reflect(FieldVisitor& v) {
    v.Field("m_TeamIcon", m_TeamIcon);
    v.Field("m_TeamName", m_TeamName);
    v.Field("m_TeamScore", m_TeamScore);
    v.Field("m_TeamWins", m_TeamWins);
    v.Field("m_TeamGoals", m_TeamGoals);
    v.Field("m_Place", m_Place);
    v.Field("m_RowBackImage", m_RowBackImage);
    v.Field("m_PlayerRowBack", m_PlayerRowBack);
}

// ---- TimePanel ----

void TimePanel::Reflect(FieldVisitor& v) {
    v.Field("m_HoursForUnlock", m_HoursForUnlock);
    v.Field("m_TimeText", m_TimeText);
    v.Field("m_Cup", m_Cup);
}

void TimePanel::Start() {
    if (GameRecords* r = Records()) MetaRules::Save(r->m_DataStorage);
}

// Counts down to the finish time plus the waiting hours, in seconds of the system clock. With 24
// hours, a cup finished at 1000000 and a present time of 1080000, 1000000 + 86400 - 1080000 leaves
// 6400 seconds, or 1:46:40. Past the deadline the value turns negative.
void TimePanel::Update() {
    if (!m_TimeText) return;
    const CupProgress& p = CupStore::Progress(m_Cup);
    int64_t left = p.m_FinishedAt + int64_t(m_HoursForUnlock) * 3600 - int64_t(std::time(nullptr));
    m_TimeText->SetText(MetaRules::CountdownText(std::chrono::seconds(left)));
}

// Hides the panel instead of removing it, so CupScreen can show it again.
void TimePanel::BtnClose() {
    Sound("button32");
    gameObject().SetActive(false);
}

// ---- CupScreen ----

void CupScreen::Reflect(FieldVisitor& v) {
    v.Field("m_Cup", m_Cup);
    v.Field("m_TableContent", m_TableContent);
    v.Field("m_RowTemplate", m_RowTemplate);
    v.Field("m_Title", m_Title);
    v.Field("m_Trophy", m_Trophy);
    v.Field("m_RoundText", m_RoundText);
    v.Field("m_NextText", m_NextText);
    v.Field("m_NextIcon", m_NextIcon);
    v.Field("m_PlayButton", m_PlayButton);
    v.Field("m_FinishedPanel", m_FinishedPanel);
    v.Field("m_FinishedText", m_FinishedText);
    v.Field("m_TimePanel", m_TimePanel);
    v.Field("m_Texts", m_Texts);
}

void CupScreen::Start() {
    const auto& cups = CupContent::Get().m_Cups;
    if (m_Cup < 0 || size_t(m_Cup) >= cups.size()) return;
    if (GameplayData* setup = Setup()) {
        setup->m_GameMode = GameModes::Singleplayer;
        setup->m_MatchMode = MatchModes(cups[size_t(m_Cup)].m_MatchMode);
    }
    if (auto* tp = m_TimePanel ? m_TimePanel->GetComponent<TimePanel>() : nullptr) {
        tp->m_Cup = m_Cup;
        tp->m_HoursForUnlock = cups[size_t(m_Cup)].m_NewSeasonHours;
    }
    Refresh();
}

// Only a changed round triggers a redraw; a change to the progress that keeps the round needs its
// own call to Refresh.
void CupScreen::Update() {
    if (CupStore::Progress(m_Cup).m_Round != m_ShownRound) Refresh();
}

// Redraws the whole screen from the stored progress and can be called repeatedly; old rows are
// destroyed and built anew. It also pays out the reward of a finished cup, so showing the table
// can have a lasting effect, which m_RewardTaken guards.
void CupScreen::Refresh() {
    GameRecords* r = Records();
    const auto& cups = CupContent::Get().m_Cups;
    if (!r || m_Cup < 0 || size_t(m_Cup) >= cups.size()) return;
    const CupData& cup = cups[size_t(m_Cup)];
    CupProgress& p = CupStore::Progress(m_Cup);
    // The table is indexed by team number below, so it needs an entry for each team, even when the
    // progress holds none yet.
    if (p.m_Table.size() != cup.m_Teams.size()) p.m_Table.resize(cup.m_Teams.size());
    // Has to be noted here, since Update calls Refresh again on each frame in which it differs
    // from the round.
    m_ShownRound = p.m_Round;
    auto text = [this](size_t i) { return i < m_Texts.size() ? m_Texts[i] : std::string(); };
    if (m_Title) m_Title->SetText(cup.m_TitleFarsi);
    if (m_Trophy) m_Trophy->SetSprite(cup.m_Trophy);
    for (GameObject* g : m_Rows) scene().Destroy(g);
    m_Rows.clear();
    auto order = CupRules::TableOrder(cup, p);
    for (size_t place = 0; place < order.size() && m_TableContent; ++place) {
        int t = order[place];
        GameObject* g = scene().Instantiate(m_RowTemplate, m_TableContent);
        if (!g) break;
        g->name = "row-" + std::to_string(place);
        const CupStanding& s = p.m_Table[size_t(t)];
        if (auto* row = g->GetComponent<LeagueTableRow>()) {
            if (row->m_Place) row->m_Place->SetText(NumberText::Number(place + 1));
            if (row->m_TeamIcon) row->m_TeamIcon->SetSprite(t == 0 && !r->m_PlayerData.m_PlayerAvatarSprite.empty()
                                                                ? r->m_PlayerData.m_PlayerAvatarSprite
                                                                : cup.m_Teams[size_t(t)].m_Icon);
            if (row->m_TeamName) row->m_TeamName->SetText(t == 0 ? r->m_PlayerData.m_PlayerName : cup.m_Teams[size_t(t)].m_TitleFarsi);
            if (row->m_TeamScore) row->m_TeamScore->SetText(NumberText::Number(s.Points()));
            if (row->m_TeamWins)
                row->m_TeamWins->SetText(NumberText::Number(s.m_Won) + "-" + NumberText::Number(s.m_Drawn) + "-" + NumberText::Number(s.m_Lost));
            if (row->m_TeamGoals) row->m_TeamGoals->SetText(NumberText::Number(s.m_GoalsFor) + ":" + NumberText::Number(s.m_GoalsAgainst));
            if (row->m_PlayerRowBack) row->m_PlayerRowBack->SetActive(t == 0);
        }
        m_Rows.push_back(g);
    }
    bool finished = p.Finished(cup);
    // With m_Round at 3 in a cup of 7 rounds this shows 4 / 7, and the min holds it at 7 / 7 once
    // the cup is over.
    if (m_RoundText)
        m_RoundText->SetText(text(0) + " " + NumberText::Number(std::min(p.m_Round + 1, cup.Rounds())) + " / " + NumberText::Number(cup.Rounds()));
    int opponent = CupRules::Opponent(cup, p);
    if (m_NextText) {
        std::string name = opponent >= 0 ? cup.m_Teams[size_t(opponent)].m_TitleFarsi : std::string();
        m_NextText->SetText(text(1).empty() || name.empty() ? name : text(1) + " " + name);
    }
    if (m_NextIcon) {
        m_NextIcon->gameObject().SetActive(opponent >= 0);
        if (opponent >= 0) m_NextIcon->SetSprite(cup.m_Teams[size_t(opponent)].m_Icon);
    }
    if (m_PlayButton) m_PlayButton->SetActive(!finished);
    if (m_FinishedPanel) m_FinishedPanel->SetActive(finished);
    if (m_TimePanel) m_TimePanel->SetActive(finished && !CupRules::NewSeasonDue(cup, p, int64_t(std::time(nullptr))));
    if (finished) {
        int place = CupRules::PlayerPlace(cup, p);
        if (m_FinishedText) m_FinishedText->SetText(place == 1 ? text(3) : text(2) + " " + NumberText::Number(place));
        if (!p.m_RewardTaken) {
            // TakeReward returns only the coins, so gems are found by comparing the balance: 10
            // before and 15 after means 5. Progress and storage are saved before the reward
            // windows open.
            int gemsBefore = r->m_DataStorage.Gem;
            int coins = CupRules::TakeReward(cup, p, r->m_DataStorage);
            int gems = r->m_DataStorage.Gem - gemsBefore;
            CupStore::Save(m_Cup, &r->m_DataStorage);
            if (place == 1 && cup.m_RewardXP > 0) XPBarAdd::EarnXP(cup.m_RewardXP);
            if (coins > 0 && gems > 0) UISystem::ShowCoinGemReward(coins, gems);
            else if (coins > 0) UISystem::ShowCoinReward(coins);
            if (coins > 0) Sound("You Win (1)");
        }
    }
}

// Refuses a finished cup even if the button can still be pressed. The mode is set again before the
// set-up screen opens, since that screen picks its opponent by it.
void CupScreen::BtnPlay() {
    Sound("button32");
    const auto& cups = CupContent::Get().m_Cups;
    if (m_Cup < 0 || size_t(m_Cup) >= cups.size() || CupStore::Progress(m_Cup).Finished(cups[size_t(m_Cup)])) return;
    if (GameplayData* setup = Setup()) {
        setup->m_GameMode = GameModes::Singleplayer;
        setup->m_MatchMode = MatchModes(cups[size_t(m_Cup)].m_MatchMode);
    }
    UISystem::ShowUI(OfflineMatchUI::kScreen);
    UISystem::RemoveUI(&gameObject());
}

// Puts the mode back to a friendly; otherwise the set-up screen would open with this cup's
// opponent again.
void CupScreen::BtnExit() {
    Sound("pop1");
    if (GameplayData* setup = Setup()) setup->m_MatchMode = MatchModes::Friendly;
    UISystem::ShowUI(OfflineMatchUI::kScreen);
    UISystem::RemoveUI(&gameObject());
}

void CupScreen::BtnNewSeason() {
    const auto& cups = CupContent::Get().m_Cups;
    if (m_Cup < 0 || size_t(m_Cup) >= cups.size()) return;
    const CupData& cup = cups[size_t(m_Cup)];
    CupProgress& p = CupStore::Progress(m_Cup);
    if (!CupRules::NewSeasonDue(cup, p, int64_t(std::time(nullptr)))) {
        if (m_TimePanel) m_TimePanel->SetActive(true);
        Sound("pop1");
        return;
    }
    p.NewSeason(cup);
    p.m_Season += 1;
    GameRecords* r = Records();
    CupStore::Save(m_Cup, r ? &r->m_DataStorage : nullptr);
    Sound("button32");
    // Refresh overwrites this with the real round. Should it return early for lack of records, -1
    // makes Update try again.
    m_ShownRound = -1;
    Refresh();
}

// ---- opening cups ----

namespace MatchSetup {

// 0 is open, 1 needs a higher level, 2 can be bought. Level and purchase are alternatives: with
// unlock level 5 and price 2000, a person at level 4 gets 2 and at level 5 gets 0; without a
// price, level 4 gets 1. A cup with neither condition is open. Missing records or a bad index give
// 1, so the cup stays shut.
int CupLock(int cup) {
    const auto& cups = CupContent::Get().m_Cups;
    GameRecords* r = Records();
    if (!r || cup < 0 || size_t(cup) >= cups.size()) return 1;
    const CupData& c = cups[size_t(cup)];
    if (CupStore::Progress(cup).m_Bought) return 0;
    if (c.m_UnlockLevel > 0 && r->m_PlayerData.m_PlayerLevel >= c.m_UnlockLevel) return 0;
    if (c.m_UnlockLevel <= 0 && c.m_PriceInCoin <= 0) return 0;
    return c.m_PriceInCoin > 0 ? 2 : 1;
}

namespace {
// A content text with "{}" standing for a number.
std::string WithNumber(std::string text, int n) {
    // Replaces the first {} only; a text without one comes back unchanged.
    if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, NumberText::Number(n));
    return text;
}
}  // namespace

std::string CupCaption(int cup) {
    const CupContent& content = CupContent::Get();
    if (cup < 0 || size_t(cup) >= content.m_Cups.size()) return {};
    const CupData& c = content.m_Cups[size_t(cup)];
    switch (CupLock(cup)) {
        case 0: return content.m_TxtCaptionOpen;
        case 1: return WithNumber(content.m_TxtCaptionLevel, c.m_UnlockLevel);
        default: return WithNumber(content.m_TxtCaptionPrice, c.m_PriceInCoin);
    }
}

// True only if the cup's screen opened during this call. Offering a purchase returns false,
// because the answer comes later in the box's callback, which then opens the screen itself.
bool OpenCup(int cup) {
    const auto& cups = CupContent::Get().m_Cups;
    GameRecords* r = Records();
    if (!r || cup < 0 || size_t(cup) >= cups.size()) return false;
    const CupData& c = cups[size_t(cup)];
    int lock = CupLock(cup);
    if (lock == 0) {
        r->m_GameplayData.m_GameMode = GameModes::Singleplayer;
        r->m_GameplayData.m_MatchMode = MatchModes(c.m_MatchMode);
        return UISystem::ShowUI(c.m_ScreenName) != nullptr;
    }
    if (lock == 1) {
        std::string notice = WithNumber(CupContent::Get().m_TxtNeedsLevel, c.m_UnlockLevel);
        if (auto* box = UISystem::ShowMessage("UIMessage_A", 1, notice, c.m_Trophy)) box->AutoCloseMessage(3);
        return false;
    }
    if (r->m_DataStorage.Coin < c.m_PriceInCoin) {
        auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(kCoinsShortText), UISystem::Graphic(kCoinsShortPicture));
        if (box) box->f_Clicked_Yes = [] {
            ShowCoinShop(0);
            return true;
        };
        return false;
    }
    auto* box = UISystem::ShowMessage("UIMessage_A", 5, "", SpriteRef{});
    if (!box) return false;
    box->ShowPrice(c.m_TitleFarsi, c.m_Trophy, c.m_PriceInCoin, false);
    // Runs when the person answers, after OpenCup has returned, so only the index is captured and
    // the rest is looked up again.
    box->f_Clicked_Yes = [cup] {
        GameRecords* records = Records();
        if (!records) return true;
        const CupData& d = CupContent::Get().m_Cups[size_t(cup)];
        CupProgress& p = CupStore::Progress(cup);
        // Purchase gets both the step that grants the cup and the one that takes it back. Any
        // result but Done leaves without saving or opening anything.
        auto result = MetaRules::Purchase(
            records->m_DataStorage, MetaRules::Currency::Coin, d.m_PriceInCoin, [&p] { p.m_Bought = true; }, [&p] { p.m_Bought = false; });
        if (result != MetaRules::PurchaseResult::Done) return true;
        CupStore::Save(cup, &records->m_DataStorage);
        Sound("You Win (1)");
        // BtnCups kept the set-up screen open when OpenCup returned false, so it has to go now.
        if (GameObject* setup = UISystem::FindOpenUIByName(OfflineMatchUI::kScreen)) UISystem::RemoveUI(setup);
        records->m_GameplayData.m_MatchMode = MatchModes(d.m_MatchMode);
        UISystem::ShowUI(d.m_ScreenName);
        return true;
    };
    return false;
}

}  // namespace MatchSetup
}  // namespace tv
