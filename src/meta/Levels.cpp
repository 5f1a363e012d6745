/*
 * Grants experience and shows the player's level, progress and achievements. XPBarAdd::EarnXP is
 * the way in, also through the hub hooks: it stores the old values in static fields, adds the
 * experience, saves, opens a pop-up and refreshes the profile bar. XPUpUI reads those static
 * fields to animate its bar, so they must be set before it opens. The achievement list makes one
 * row for each achievement, and each row finds its data by index and handles its own claim. The
 * screens read the shared records and hold no copy of the progress.
 */
#include "meta/Levels.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/NumberText.h"
#include "meta/MainMenu.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIAnimation.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(XPBarAdd);
TV_COMPONENT(XPBar);
TV_COMPONENT(XPUpUI);
TV_COMPONENT(LevelUpUI);
TV_COMPONENT(AchievementsUI);
TV_COMPONENT(AchievementBtn);
TV_COMPONENT(PlayerProgressUI);

// The modes below the hub grant experience and refresh the profile bar through its hooks.
[[maybe_unused]] const bool kHubHooksSet = [] {
    // The lambda runs once during static initialisation, so HubHooks::Current() has to work that
    // early. The bar is looked up at each call, and with no bar on screen profileChanged does
    // nothing.
    HubHooks::Current().earnXP = &XPBarAdd::EarnXP;
    HubHooks::Current().profileChanged = [] {
        if (XPBar::m_Current) XPBar::m_Current->UpdateInfo();
    };
    return true;
}();
TV_HANDLERS(XPBar, {"XPBarClick", &XPBar::XPBarClick});
TV_HANDLERS(LevelUpUI, {"BtnClose", &LevelUpUI::BtnClose});
TV_HANDLERS(AchievementsUI, {"BtnClose", &AchievementsUI::BtnClose});
TV_HANDLERS(AchievementBtn, {"BtnClicked", &AchievementBtn::BtnClicked});
TV_HANDLERS(PlayerProgressUI, {"BtnClose", &PlayerProgressUI::BtnClose});

using namespace MetaUI;

namespace {
// The level is in the player data and the experience in the data storage, so a change to both
// needs both saves.
void SaveBoth(GameRecords& r) {
    r.m_PlayerData.SaveData();
    MetaRules::Save(r.m_DataStorage);
}
}  // namespace

// ---- XPBarAdd ----

void XPBarAdd::Awake() { Current = this; }

// Settles a level that earlier experience has already paid for. No pop-up is opened for it; the
// new level is only logged and saved.
void XPBarAdd::Start() {
    auto* r = Records();
    if (!r) return;
    m_MaxXP = MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel);
    if (MetaRules::SettlePendingLevel(r->m_DataStorage, r->m_PlayerData)) {
        Log::Infof("Level {} reached by experience granted earlier", r->m_PlayerData.m_PlayerLevel);
        // The level has just changed, so the limit read above belongs to the old one.
        m_MaxXP = MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel);
        SaveBoth(*r);
    }
}

void XPBarAdd::Update() {
    if (auto* r = Records()) m_MaxXP = MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel);
}

void XPBarAdd::OnDestroy() {
    if (Current == this) Current = nullptr;
}

// Adds experience and reports it on screen. It needs only the records: without a UI system the
// experience is still added and saved.
void XPBarAdd::EarnXP(int amount) {
    auto* r = Records();
    if (!r) return;
    // These three values must be taken before AddXP changes the level and the experience, because
    // XPUpUI draws its bar from them. With 40 points and 30 earned, m_LastXP is 40 and m_LastXPAdd
    // is 30.
    m_MaxXP = MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel);
    m_LastXP = r->m_DataStorage.m_PlayerXP;
    m_LastXPAdd = amount;
    bool levelUp = MetaRules::AddXP(r->m_DataStorage, r->m_PlayerData, amount);
    if (levelUp) {
        // Read here for the log line; LevelUpUI works out the same reward again from the level.
        MetaRules::LevelReward reward = MetaRules::LevelUpReward(r->m_PlayerData.m_PlayerLevel);
        Log::Infof("Level up: {} (+{} coins, +{} gems, +1 box)", r->m_PlayerData.m_PlayerLevel, reward.coins, reward.gems);
        // The pop-up only shows the box; it is granted here, once per level.
        Grant(r->m_DataStorage.m_RandomReward, 1);
    }
    SaveBoth(*r);
    // One pop-up per grant: the level-up screen takes the place of the experience bar, not a place
    // after it.
    if (UISystem::m_Main) UISystem::ShowUI(levelUp ? kLevelUpScreen : kXPUpScreen);
    if (XPBar::m_Current) XPBar::m_Current->UpdateInfo();
}

// ---- XPBar ----

void XPBar::Reflect(FieldVisitor& v) {
    v.Field("Bar", Bar);
    v.Field("ProfileImage", ProfileImage);
    v.Field("PlayerName", PlayerName);
    v.Field("PlayerLevel", PlayerLevel);
    v.Field("m_XPText", m_XPText);
}

void XPBar::Awake() { m_Current = this; }
void XPBar::Start() { UpdateInfo(); }

// Keeps the picture and the bar current every frame. The texts are left to UpdateInfo, so a
// changed name or level needs that call.
void XPBar::Update() {
    auto* r = Records();
    if (!r) return;
    // The picture may be rebuilt at any time (profile screen).
    if (ProfileImage) {
        const SpriteRef& avatar = r->m_PlayerData.m_PlayerAvatarSprite;
        // Without a built picture the first stock picture is used, and with neither the image
        // keeps what it shows.
        if (!avatar.empty()) ProfileImage->SetSprite(avatar);
        else if (!r->m_Contents.m_PlayerAvatars.empty()) ProfileImage->SetSprite(r->m_Contents.m_PlayerAvatars[0]);
    }
    // The fill is a share from 0 to 1: 150 points of 200 give 0.75, and experience beyond the
    // limit stays at 1.
    if (Bar) Bar->m_FillAmount = std::clamp(float(r->m_DataStorage.m_PlayerXP) / float(MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel)), 0.0f, 1.0f);
}

void XPBar::OnDestroy() {
    if (m_Current == this) m_Current = nullptr;
}

// Writes the texts as well as the bar, then calls Update so that the picture changes at the same
// moment.
void XPBar::UpdateInfo() {
    auto* r = Records();
    if (!r) return;
    int max = MetaRules::MaxXP(r->m_PlayerData.m_PlayerLevel);
    if (Bar) Bar->m_FillAmount = std::clamp(float(r->m_DataStorage.m_PlayerXP) / float(max), 0.0f, 1.0f);
    // Typed names are logical text; the text element shapes them for display.
    if (PlayerName) PlayerName->SetText(r->m_PlayerData.m_PlayerName);
    if (PlayerLevel) PlayerLevel->SetText(NumberText::Number(r->m_PlayerData.m_PlayerLevel));
    if (m_XPText) m_XPText->SetText(NumberText::Number(r->m_DataStorage.m_PlayerXP) + " / " + NumberText::Number(max));
    Update();
}

void XPBar::XPBarClick() {
    auto* r = Records();
    Sound("pop1");
    if (!r) return;
    bool account = r->m_PlayerData.m_PlayerEmail.empty() || r->m_PlayerData.m_PlayerPassword.empty();
    const char* screen = account ? "PlayerAccountUI" : "PlayerInfoUI";
    // Until the account screens are in the build, the progress screen stands in.
    if (!UISystem::FindUIByName(screen)) screen = "PlayerProgressUI";
    // The account and profile screens talk to the server; the progress screen is local.
    if (std::string(screen) != "PlayerProgressUI" && MetaUI::RefusedInOfflineRun()) return;
    UISystem::ShowUI(screen);
}

// ---- XPUpUI ----

void XPUpUI::Reflect(FieldVisitor& v) {
    v.Field("m_CurrentLevelText", m_CurrentLevelText);
    v.Field("m_NextLevelText", m_NextLevelText);
    v.Field("m_Bar", m_Bar);
    v.Field("m_Base", m_Base);
}

void XPUpUI::Start() { StartSequence(Co_Show()); }

// Slides the panel in, fills the bar from the old experience to the new, slides the panel out and
// removes the screen. The start and end are worked out before the first wait, so a later grant
// does not disturb an animation already running.
Sequence XPUpUI::Co_Show() {
    auto* r = Records();
    int level = r ? r->m_PlayerData.m_PlayerLevel : 0;
    if (m_CurrentLevelText) m_CurrentLevelText->SetText(NumberText::Number(level));
    if (m_NextLevelText) m_NextLevelText->SetText(NumberText::Number(level + 1));
    // The template places the panel where it rests; it slides in from below the screen's edge.
    Vec2 shown = m_Base ? m_Base->m_AnchoredPosition : Vec2{};
    // The hidden place is one panel height below zero: a panel 200 high starts at y = -200 and
    // keeps its x.
    Vec2 hidden{shown.x, m_Base ? -m_Base->m_SizeDelta.y : 0};
    if (m_Base) BaseScriptAnim::MoveUIFromTo(m_Base, hidden, shown, 0.5f);
    // At least 1, so the divisions below are defined even if no limit has been set yet.
    float max = float(std::max(1, XPBarAdd::m_MaxXP));
    float start = float(XPBarAdd::m_LastXP) / max * kBarWidth;
    // With 40 points, 30 earned and a limit of 100, the bar grows from 0.4 to 0.7 of kBarWidth.
    // The cap keeps it inside its frame when the sum passes the limit.
    float end = std::min(kBarWidth, float(XPBarAdd::m_LastXP + XPBarAdd::m_LastXPAdd) / max * kBarWidth);
    if (m_Bar) m_Bar->m_SizeDelta = {start, 20};
    co_await WaitSeconds(0.2f);
    // One step of a hundredth per frame, so the fill takes about 100 frames.
    for (float f = 0; f < 1; f += 0.01f) {
        if (m_Bar) m_Bar->m_SizeDelta.x = start + (end - start) * f;
        co_await NextFrame();
    }
    // The loop ends before f reaches 1, so the exact end width is set here.
    if (m_Bar) m_Bar->m_SizeDelta.x = end;
    co_await WaitSeconds(0.5f);
    if (m_Base) BaseScriptAnim::MoveUIFromTo(m_Base, shown, hidden, 0.5f);
    // A little longer than the 0.5 second slide, so the panel is out of sight before the screen is
    // removed.
    co_await WaitSeconds(0.6f);
    UISystem::RemoveUI(&gameObject());
}

// ---- LevelUpUI ----

void LevelUpUI::Reflect(FieldVisitor& v) {
    v.Field("m_CurrentLevelText", m_CurrentLevelText);
    v.Field("m_NextLevelText", m_NextLevelText);
    v.Field("m_RewardText", m_RewardText);
    v.Field("m_RewardIcon", m_RewardIcon);
}

void LevelUpUI::Start() { StartSequence(Co_Show()); }

void LevelUpUI::BtnClose() {
    Sound("pop1");
    UISystem::RemoveUI(&gameObject());
}

// The level has already been raised when this screen opens, so the old one is level - 1. On
// reaching 5 it shows 4 for one second, then 5 grows in, and four seconds later the screen removes
// itself.
Sequence LevelUpUI::Co_Show() {
    auto* r = Records();
    int level = r ? r->m_PlayerData.m_PlayerLevel : 1;
    if (m_CurrentLevelText) m_CurrentLevelText->SetText(NumberText::Number(level - 1));
    if (m_NextLevelText) m_NextLevelText->SetText(NumberText::Number(level));
    MetaRules::LevelReward reward = MetaRules::LevelUpReward(level);
    // Only one prize is shown and gems go first: the coins appear only when the reward has no
    // gems. The icon below follows the same test.
    if (m_RewardText) m_RewardText->SetText(MetaUI::PlusAmount(reward.gems > 0 ? reward.gems : reward.coins));
    if (m_RewardIcon && r) {
        const auto& graphics = UISystem::Graphic(reward.gems > 0 ? 2 : 0);
        m_RewardIcon->SetSprite(graphics);
    }
    Sound("level_up");
    if (m_CurrentLevelText) m_CurrentLevelText->gameObject().SetActive(true);
    // The new level is hidden during the first second so that the two numbers do not show
    // together.
    if (m_NextLevelText) m_NextLevelText->gameObject().SetActive(false);
    co_await WaitSeconds(1);
    if (m_CurrentLevelText) m_CurrentLevelText->gameObject().SetActive(false);
    if (m_NextLevelText) {
        m_NextLevelText->gameObject().SetActive(true);
        BaseScriptAnim::Grow(&m_NextLevelText->gameObject(), 0.4f);
    }
    co_await WaitSeconds(4);
    UISystem::RemoveUI(&gameObject());
}

// ---- AchievementsUI ----

void AchievementsUI::Reflect(FieldVisitor& v) {
    v.Field("m_ListPanel", m_ListPanel);
    v.Field("m_ButtonPrefab", m_ButtonPrefab);
}

// Makes one row for each achievement in catalogue order. If the template cannot be instantiated,
// the loop stops, as the following tries would use the same template.
void AchievementsUI::Start() {
    auto* r = Records();
    if (!r || !m_ListPanel) return;
    for (size_t i = 0; i < r->m_Contents.m_Achievements.size(); ++i) {
        GameObject* g = scene().Instantiate(m_ButtonPrefab, m_ListPanel);
        if (!g) break;
        g->name = "achievement-" + std::to_string(i);
        // The row knows its achievement only by this index, and it must be set before the row's
        // Start reads it.
        if (auto* b = g->GetComponent<AchievementBtn>()) b->m_Index = int(i);
    }
}

void AchievementsUI::BtnClose() {
    Sound("pop1");
    BackToHub(&gameObject());
}

// ---- AchievementBtn ----

void AchievementBtn::Reflect(FieldVisitor& v) { v.Field("m_Index", m_Index); }

// Fills in what stays the same while the list is open; the star, button and claimed mark are left
// to Draw. An index outside the list leaves the row as the template has it.
void AchievementBtn::Start() {
    auto* r = Records();
    if (!r || m_Index < 0 || size_t(m_Index) >= r->m_Contents.m_Achievements.size()) return;
    const AchievementData& a = r->m_Contents.m_Achievements[size_t(m_Index)];
    GameObject* root = &gameObject();
    SetSprite(root, "img-icon", a.m_Icon);
    SetText(root, "text-title", a.m_TitleFarsi);
    SetText(root, "text-desc", a.m_Description);
    SetText(root, "text-count", NumberText::Number(a.Counter) + " / " + NumberText::Number(a.CounterMax));
    SetSprite(root, "img-rewardicon", a.m_Reward.m_Icon);
    // Only coins and gems have an amount to print; for another prize type the text is emptied so
    // the template's sample does not remain.
    bool amount = a.m_Reward.m_Type == "coin" || a.m_Reward.m_Type == "gem";
    SetText(root, "text-rewardcount", amount ? PlusAmount(a.m_Reward.m_Count) : "");
    Draw();
}

// Picks among three looks: unfinished shows none of the marks, finished shows the star and the
// claim button, and claimed shows the star and the claimed mark. BtnClicked calls it again after a
// claim.
void AchievementBtn::Draw() {
    auto* r = Records();
    if (!r || m_Index < 0 || size_t(m_Index) >= r->m_Contents.m_Achievements.size()) return;
    const AchievementData& a = r->m_Contents.m_Achievements[size_t(m_Index)];
    bool complete = a.m_Achieved || a.Counter == a.CounterMax;
    Show(&gameObject(), "img-star", complete);
    Show(&gameObject(), "BtnGetReward", complete && !a.m_GotReward);
    Show(&gameObject(), "img-claimed", complete && a.m_GotReward);
}

void AchievementBtn::Update() {
    auto* r = Records();
    if (!r || m_Index < 0 || size_t(m_Index) >= r->m_Contents.m_Achievements.size()) return;
    const AchievementData& a = r->m_Contents.m_Achievements[size_t(m_Index)];
    GameObject* back = Child(&gameObject(), "img-barback");
    GameObject* bar = Child(&gameObject(), "img-bar");
    auto* backRect = back ? back->GetComponent<RectTransform>() : nullptr;
    auto* barRect = bar ? bar->GetComponent<RectTransform>() : nullptr;
    if (!backRect || !barRect || a.CounterMax <= 0) return;
    // Measured each frame, so the bar follows a change in the layout.
    float width = backRect->LocalRect().w;
    float done = std::clamp(float(a.Counter) / float(a.CounterMax), 0.0f, 1.0f);
    barRect->m_AnchorMin = {0, 0};
    barRect->m_AnchorMax = {1, 1};
    barRect->m_Pivot = {0, 0.5f};
    barRect->m_AnchoredPosition = {0, 0};
    // The bar is stretched over its parent, and a negative delta shortens it from the right
    // because the pivot is at the left edge. At width 200 with 5 of 20 done, the share is 0.25 and
    // the delta -150, which leaves 50.
    barRect->m_SizeDelta = {-(1 - done) * width, 0};
}

// Pays a finished achievement. The test repeats the one in Draw, so a click that arrives while the
// button should be hidden pays nothing.
void AchievementBtn::BtnClicked() {
    auto* r = Records();
    if (!r || m_Index < 0 || size_t(m_Index) >= r->m_Contents.m_Achievements.size()) return;
    AchievementData& a = r->m_Contents.m_Achievements[size_t(m_Index)];
    bool complete = a.m_Achieved || a.Counter == a.CounterMax;
    if (!complete || a.m_GotReward) return;  // one claim
    // A prize type other than coin or gem pays nothing.
    if (MetaRules::GrantPrize(r->m_DataStorage, a.m_Reward.m_Type, a.m_Reward.m_Count)) {
        if (a.m_Reward.m_Type == "coin") UISystem::ShowCoinReward(a.m_Reward.m_Count);
        else UISystem::ShowGemReward(a.m_Reward.m_Count);
    }
    a.m_Reward.m_Aquired = true;
    // Set in the same call as the payment, so a second click stops at the check above, and set
    // before Draw, which reads it to swap the button for the claimed mark.
    a.m_GotReward = true;
    MetaRules::Save(r->m_DataStorage);
    Draw();
    Sound("pop1");
}

// ---- PlayerProgressUI ----

void PlayerProgressUI::Start() {
    // Nothing waits for the player on either page yet: both badges stay hidden.
    std::vector<GameObject*> badges;
    // Hides the badges and empties their counts before the records are tested, so this happens
    // even when there are none.
    gameObject().FindAll("img-alert", badges);
    for (GameObject* b : badges) b->SetActive(false);
    std::vector<GameObject*> counts;
    gameObject().FindAll("text-alert-count", counts);
    for (GameObject* c : counts)
        if (auto* t = c->GetComponent<UIText>()) t->SetText("");
    auto* r = Records();
    if (!r) return;
    GameObject* root = &gameObject();
    int level = r->m_PlayerData.m_PlayerLevel;
    SetText(root, "text-level", NumberText::Number(level));
    // Uses the same limit as the fill below, so text and bar agree: 150 of 200 prints both numbers
    // and fills 0.75.
    SetText(root, "text-xp", NumberText::Number(r->m_DataStorage.m_PlayerXP) + " / " + NumberText::Number(MetaRules::MaxXP(level)));
    if (Image* bar = UISystem::FindImage(root, "img-xp-fill"))
        bar->m_FillAmount = std::clamp(float(r->m_DataStorage.m_PlayerXP) / float(MetaRules::MaxXP(level)), 0.0f, 1.0f);
    SetText(root, "text-wins", NumberText::Number(r->m_DataStorage.m_WinCount));
    int done = 0;
    for (const auto& a : r->m_Contents.m_Achievements) done += a.m_Achieved ? 1 : 0;
    SetText(root, "text-achievements", NumberText::Number(done) + " / " + NumberText::Number(r->m_Contents.m_Achievements.size()));
    int owned = 0;
    for (const auto& c : r->m_Contents.m_Characters) owned += c.IsOwned() ? 1 : 0;
    SetText(root, "text-characters", NumberText::Number(owned) + " / " + NumberText::Number(r->m_Contents.m_Characters.size()));
    // Previews the reward of the level after the current one. As on the level-up screen gems go
    // before coins, and just one of the two icons is shown to match the number.
    MetaRules::LevelReward next = MetaRules::LevelUpReward(level + 1);
    SetText(root, "text-next-reward", PlusAmount(next.gems > 0 ? next.gems : next.coins));
    Show(root, "img-next-coin", next.gems == 0);
    Show(root, "img-next-gem", next.gems > 0);
}

void PlayerProgressUI::BtnClose() {
    Sound("pop1");
    BackToHub(&gameObject());
}

}  // namespace tv
