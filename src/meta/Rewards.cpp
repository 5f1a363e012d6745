/*
 * Pays out the hub's free prizes on three screens that share the records from Records(): prize
 * lists come from m_Contents, balances and counters live in m_DataStorage, and each payout ends in
 * MetaRules::Save. The daily screen gives each day button a pointer into the catalogue, and the
 * button pays from a rewarded-video callback. The wheel is driven by Update, which slows the spin
 * until StopAt settles and saves the prize; a sequence then only shows it. The boxes are shuffled
 * once at start, so a tap opens a box whose prize is already fixed.
 */
#include "meta/Rewards.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/MainMenu.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/UIAnimation.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(DailyRewardsUI);
TV_COMPONENT(DailyRewardsBtn);
TV_COMPONENT(RewardWheelUI);
TV_COMPONENT(RewardPumpkin_A);
TV_COMPONENT(RandomBoxUI);
TV_COMPONENT(RewardMessageUI);
TV_HANDLERS(DailyRewardsUI, {"BtnClose", &DailyRewardsUI::BtnClose});
TV_HANDLERS(DailyRewardsBtn, {"BtnClicked", &DailyRewardsBtn::BtnClicked});
TV_HANDLERS(RewardWheelUI, {"StartSpin", &RewardWheelUI::StartSpin}, {"BtnClose", &RewardWheelUI::BtnClose});
TV_HANDLERS(RandomBoxUI, {"BtnBox", &RandomBoxUI::BtnBox});
TV_HANDLERS(RewardMessageUI, {"BtnOk", &RewardMessageUI::BtnOk});

using namespace MetaUI;

namespace {
constexpr const char* kDailyScreen = "DailyRewardUI";
// Random::Range picks the starting speed between these. Update turns the wheel by 100 degrees a
// second per unit, so a spin starts at about 400 to 1400 degrees a second.
constexpr float kSpinSpeedMin = 4, kSpinSpeedMax = 14;

// Pays a prize with its pop-up; a type other than coin or gem pays nothing.
void PayPrize(DataStorage& storage, const RewardData& prize) {
    // Returning here keeps the pop-up from announcing a prize that was not paid, and lets the else
    // below stand for gems alone.
    if (!MetaRules::GrantPrize(storage, prize.m_Type, prize.m_Count)) return;
    if (prize.m_Type == "coin") UISystem::ShowCoinReward(prize.m_Count);
    else UISystem::ShowGemReward(prize.m_Count);
}

void CloseToHub(GameObject* screen) { BackToHub(screen); }
}  // namespace

// ---- DailyRewardsUI ----

void DailyRewardsUI::Reflect(FieldVisitor& v) {
    v.Field("m_DRBtnPrefab", m_DRBtnPrefab);
    v.Field("m_ContentPart", m_ContentPart);
}

void DailyRewardsUI::Start() {
    auto* r = Records();
    if (!r || !m_ContentPart) return;
    // Taken by reference because the loop writes the day flags into the records and the buttons
    // keep pointers to the entries.
    auto& days = r->m_Contents.m_DailyRewards;
    for (size_t i = 0; i < days.size(); ++i) {
        // Only the entry for the current day counts as reached, so a missed day can't be collected
        // later: with m_DayNumInGame at 5, days 4 and 6 both come out false.
        days[i].m_ReachedDay = days[i].m_DayNum == r->m_DataStorage.m_DayNumInGame;
        // A claim recorded in the store is carried over to today's entry, so the button opens in
        // its claimed state. The flag is only set here, never cleared.
        if (days[i].m_ReachedDay && MetaRules::DailyRewardClaimed(r->m_DataStorage)) days[i].m_GotReward = true;
        GameObject* g = scene().Instantiate(m_DRBtnPrefab, m_ContentPart);
        if (!g) break;
        g->name = "daily-" + std::to_string(i);
        if (auto* b = g->GetComponent<DailyRewardsBtn>()) {
            // The button draws from this pointer in its Start and draws nothing when it is null.
            // The entry must keep its address for as long as the button lives.
            b->m_DRData = &days[i];
            // The list position, not the day number, is how buttons tell their video requests
            // apart in HandleGetReward.
            b->m_RewardBtnCounter = int(i);
        }
        m_Btns.push_back(g);
    }
}

void DailyRewardsUI::BtnClose() {
    Sound("pop1");
    CloseToHub(&gameObject());
}

// ---- DailyRewardsBtn ----

void DailyRewardsBtn::Start() {
    // Subscribed before the check for data; that is harmless because HandleGetReward tests
    // m_DRData itself.
    m_Video = RewardSubscription(Placements::kDailyReward, [this] { HandleGetReward(); });
    if (!m_DRData) return;
    GameObject* root = &gameObject();
    SetText(root, "text-title", m_DRData->m_TitleFarsi);
    SetSprite(root, "img-rewardicon", m_DRData->m_Reward.m_Icon);
    const std::string& type = m_DRData->m_Reward.m_Type;
    // An amount makes sense only for coins and gems; another type of prize shows its icon with an
    // empty count.
    SetText(root, "text-rewardcount", type == "coin" || type == "gem" ? PlusAmount(m_DRData->m_Reward.m_Count) : "");
    Draw();
}

// The subscription's callback holds this button's pointer, so it has to end with the button.
void DailyRewardsBtn::OnDestroy() { m_Video.Reset(); }

// Three looks come out of the two flags. Today and unclaimed shows the star, the today mark and
// the claim button; today and claimed swaps the claim button for the deactivated icon; another day
// shows the deactivated icon alone. It also runs on a language change.
void DailyRewardsBtn::Draw() {
    if (!m_DRData) return;
    GameObject* root = &gameObject();
    bool today = m_DRData->m_ReachedDay;
    bool claimed = m_DRData->m_GotReward;
    Show(root, "img-star", today);
    Show(root, "BtnGetReward", today && !claimed);
    Show(root, "img-icon-deactivate", !today || claimed);
    Show(root, "img-today", today);
}

void DailyRewardsBtn::BtnClicked() {
    auto* r = Records();
    Sound("pop1");
    if (!r || !m_DRData || !m_DRData->m_ReachedDay || m_DRData->m_GotReward || MetaRules::DailyRewardClaimed(r->m_DataStorage)) return;
    // Written before the offer, because HandleGetReward compares it with its own counter. If
    // button 3 asks, the handler of button 4 sees 3 and returns; without this line the asking
    // button could ignore its own reward.
    r->m_DataStorage.m_CurrentRewardVideoRequest = m_RewardBtnCounter;
    // The subscription and this callback both lead to HandleGetReward. Should both fire, the
    // claimed check there turns the second call into a no-op.
    RewardedVideo::Offer(Placements::kDailyReward, m_Video.Id(), [this] { HandleGetReward(); });
}

void DailyRewardsBtn::HandleGetReward() {
    auto* r = Records();
    // Every day button listens to the same placement; only the one that asked acts.
    if (!r || !m_DRData || r->m_DataStorage.m_CurrentRewardVideoRequest != m_RewardBtnCounter) return;
    DataStorage& storage = r->m_DataStorage;
    // Checked again because time passes between the tap and the reward, and this is what keeps one
    // day from paying twice.
    if (m_DRData->m_GotReward || MetaRules::DailyRewardClaimed(storage)) return;
    PayPrize(storage, m_DRData->m_Reward);
    m_DRData->m_Reward.m_Aquired = true;
    m_DRData->m_GotReward = true;
    // The timer and the claim fields are written before Save, so that the paid balance and the
    // claim are stored together. Saving earlier would keep a paid prize that still looks
    // unclaimed.
    MetaRules::RestartTimer(MetaRules::kDailyRewardTimer);
    storage.m_GotDailyReward = true;
    storage.m_DailyRewardClaimedDay = storage.m_DayNumInGame;
    MetaRules::Save(storage);
    Draw();
    // The button sits somewhere below the screen object, so the parents are searched by name. If
    // none matches, the screen is removed by name instead.
    GameObject* screen = gameObject().Parent();
    while (screen && screen->name != kDailyScreen) screen = screen->Parent();
    if (screen) CloseToHub(screen);
    else UISystem::RemoveUI(kDailyScreen);
}

// ---- RewardWheelUI ----

void RewardWheelUI::Reflect(FieldVisitor& v) {
    v.Field("m_CircleBase", m_CircleBase);
    v.Field("m_RewardPictures", m_RewardPictures);
    v.Field("m_RewardCounts", m_RewardCounts);
    v.Field("m_RewardPanel", m_RewardPanel);
    v.Field("m_RewardFinalText", m_RewardFinalText);
    v.Field("m_RewardFinalImage", m_RewardFinalImage);
    v.Field("m_SpinButton", m_SpinButton);
    v.Field("m_SpinsText", m_SpinsText);
}

void RewardWheelUI::Start() {
    m_Rotation = 0;
    m_IsSpinning = false;
    m_RewardNumber = -1;
    if (m_RewardPanel) m_RewardPanel->SetActive(false);
    auto* r = Records();
    if (!r) return;
    const auto& prizes = r->m_Contents.m_WheelRewards;
    // The layout may hold fewer pictures or count texts than there are prizes, so each list is
    // checked on its own; surplus prizes simply aren't drawn.
    for (size_t i = 0; i < prizes.size(); ++i) {
        if (i < m_RewardPictures.size() && m_RewardPictures[i]) m_RewardPictures[i]->SetSprite(prizes[i].m_Icon);
        if (i < m_RewardCounts.size() && m_RewardCounts[i]) {
            // A prize without an amount hides its count text instead of showing a zero.
            m_RewardCounts[i]->gameObject().SetActive(prizes[i].m_Count > 0);
            m_RewardCounts[i]->SetText(PlusAmount(prizes[i].m_Count));
        }
    }
}

// Starts a spin but does not take it from the balance; StopAt does that together with the prize,
// so both reach the same save.
void RewardWheelUI::StartSpin() {
    if (m_IsSpinning) return;
    auto* r = Records();
    if (!r || r->m_DataStorage.m_RewardWheelCount < 1) return;  // no spin owned
    m_SpinSpeed = Random::Range(kSpinSpeedMin, kSpinSpeedMax);
    m_IsSpinning = true;
    // Minus one means that no prize has been settled, which also stops Update from pulsing a
    // picture.
    m_RewardNumber = -1;
    if (m_SpinButton) m_SpinButton->SetActive(false);
    Sound("beep05");
}

// Has two states: while spinning it slows and turns the wheel, and after a stop it pulses the
// winning picture. The spin count is rewritten each frame, so a change to the store needs no extra
// call.
void RewardWheelUI::Update() {
    float dt = Time::deltaTime;
    m_Time += dt;
    if (auto* r = Records(); r && m_SpinsText) m_SpinsText->SetText(NumberText::Number(r->m_DataStorage.m_RewardWheelCount));
    if (m_IsSpinning) {
        if (m_RewardPanel) m_RewardPanel->SetActive(false);
        // The speed falls by 4 a second above 2 and by 0.3 a second below it. A spin started at 14
        // therefore takes about 3 seconds to reach 2 and nearly 7 more to creep to a stop.
        m_SpinSpeed -= dt * (m_SpinSpeed > 2 ? 4.0f : 0.3f);
        float before = m_Rotation;
        // The last step can take the speed below zero; the clamp keeps the wheel from turning back
        // in that frame.
        m_Rotation += dt * 100 * std::max(0.0f, m_SpinSpeed);
        // A tick each time a prize passes the pointer.
        if (int(m_Rotation / 45) != int(before / 45)) Sound("wheel_tick");
        // m_Rotation only grows during a spin and may pass 360; the minus sign is applied just for
        // drawing, so the tick test and StopAt work with the positive angle.
        if (m_CircleBase) m_CircleBase->gameObject().localRotation = -m_Rotation;
        // The base has just turned, so the pictures are set back to zero to stay upright.
        for (Image* p : m_RewardPictures)
            if (p) p->gameObject().SetRotation(0);
        if (m_SpinSpeed <= 0) StopAt(m_Rotation);
    } else if (m_RewardNumber >= 0 && size_t(m_RewardNumber) < m_RewardPictures.size() && m_RewardPictures[size_t(m_RewardNumber)]) {
        // The sine swings the scale between 0.8 and 1.2.
        float s = 1 + 0.2f * std::sin(10 * m_Time);
        m_RewardPictures[size_t(m_RewardNumber)]->gameObject().localScale = {s, s};
    }
}

// Settles everything at once, before any waiting, so the payout does not depend on how long the
// result is shown.
void RewardWheelUI::StopAt(float rotation) {
    m_Rotation = rotation;
    m_SpinSpeed = 0;
    m_IsSpinning = false;
    m_RewardNumber = MetaRules::WheelPrize(rotation);
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    // The clamp keeps the count from going negative if this is called with no spin left.
    storage.m_RewardWheelCount = std::max(0, storage.m_RewardWheelCount - 1);
    const auto& prizes = r->m_Contents.m_WheelRewards;
    // A negative number becomes a huge size_t and fails this test, so one comparison covers both
    // ends of the range.
    if (size_t(m_RewardNumber) < prizes.size())
        MetaRules::GrantPrize(storage, prizes[size_t(m_RewardNumber)].m_Type, prizes[size_t(m_RewardNumber)].m_Count);
    MetaRules::Save(storage);
    StartSequence(Co_ShowPrize());
}

// Only shows what StopAt has already paid. A win closes the screen after about 3.1 seconds (1 + 2
// + 0.1), while a prize of type "nothing" skips the panel and closes after 1.1.
Sequence RewardWheelUI::Co_ShowPrize() {
    co_await WaitSeconds(1);
    auto* r = Records();
    if (r && size_t(m_RewardNumber) < r->m_Contents.m_WheelRewards.size()) {
        const RewardData& prize = r->m_Contents.m_WheelRewards[size_t(m_RewardNumber)];
        if (prize.m_Type != "nothing") {
            if (m_RewardPanel) m_RewardPanel->SetActive(true);
            if (m_RewardFinalText) m_RewardFinalText->SetText(PlusAmount(prize.m_Count));
            if (m_RewardFinalImage) m_RewardFinalImage->SetSprite(prize.m_Icon);
            Sound("You Win (1)");
            co_await WaitSeconds(2);
        }
    }
    co_await WaitSeconds(0.1f);
    CloseToHub(&gameObject());
}

void RewardWheelUI::BtnClose() {
    if (m_IsSpinning) return;  // the spin pays out first
    Sound("pop1");
    CloseToHub(&gameObject());
}

// ---- RewardPumpkin_A ----

void RewardPumpkin_A::Reflect(FieldVisitor& v) {
    v.Field("m_MainImage", m_MainImage);
    v.Field("m_RewardImage", m_RewardImage);
    v.Field("m_light", m_light);
    v.Field("m_Particles", m_Particles);
    v.Field("m_Sound", m_Sound);
}

void RewardPumpkin_A::Start() {
    if (m_light) m_light->SetActive(false);
    // If ActivateReward has already run, dimming the picture here would undo it.
    if (m_MainImage && !m_IsActivated) m_MainImage->m_Color = {0, 0, 0, 0.2f};
}

// Mode 0 adds the sound and the light. The box screen passes 1, so its boxes wake without either.
void RewardPumpkin_A::ActivateReward(int mode) {
    m_IsActivated = true;
    if (mode == 0) {
        Sound(m_Sound);
        if (m_light) m_light->SetActive(true);
    }
    if (m_MainImage) m_MainImage->m_Color = Color::White();
    // Only the first particle burst that is set plays; the break leaves the rest alone.
    for (ParticleBurst* p : m_Particles)
        if (p) {
            p->Play();
            break;
        }
    if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("activate");
    else BaseScriptAnim::Grow(&gameObject(), 0.25f);
}

// With an animator the whole opening is left to its "open" trigger, and the steps below are
// skipped.
void RewardPumpkin_A::OpenReward() {
    if (auto* anim = GetComponent<Animator>()) {
        anim->SetTrigger("open");
        return;
    }
    // Without an animator: a shake, the lid off, the prize grows out.
    BaseScriptAnim::Shake(&gameObject(), 0.5f);
    Show(&gameObject(), "img-lid", false);
    if (m_light) m_light->SetActive(true);
    if (m_RewardImage) {
        m_RewardImage->gameObject().SetActive(true);
        BaseScriptAnim::Grow(&m_RewardImage->gameObject(), 0.5f);
    }
    Show(&gameObject(), "text-prize", true);
}

// ---- RandomBoxUI ----

void RandomBoxUI::Reflect(FieldVisitor& v) {
    v.Field("m_RewardPumpkins", m_RewardPumpkins);
    ReflectList(v, "m_Rewards", m_Rewards);
}

void RandomBoxUI::Start() {
    // The wake-up runs even without prizes, so the boxes still light up before the early return.
    StartSequence(Co_WakeUp());
    if (m_Rewards.empty()) return;
    // Shuffles by twenty random swaps. A pair is skipped when its higher index lies outside the
    // list: with 5 prizes, 2 and 7 are left alone, while 2 and 4 trade places.
    for (int k = 0; k < 20; ++k) {
        int a = Random::Range(0, kBoxes);
        int b = Random::Range(0, kBoxes);
        if (size_t(std::max(a, b)) < m_Rewards.size()) std::swap(m_Rewards[size_t(a)], m_Rewards[size_t(b)]);
    }
    // Must follow the shuffle: box i shows m_Rewards[i] and HandOut pays m_Rewards[i], so
    // reordering the list after this would make picture and payout differ.
    for (size_t i = 0; i < m_RewardPumpkins.size() && i < m_Rewards.size(); ++i) {
        RewardPumpkin_A* p = m_RewardPumpkins[i];
        if (!p) continue;
        if (p->m_RewardImage) {
            p->m_RewardImage->SetSprite(m_Rewards[i].m_Icon);
            p->m_RewardImage->gameObject().SetActive(false);
        }
        const std::string& type = m_Rewards[i].m_Type;
        SetText(&p->gameObject(), "text-prize", type == "coin" || type == "gem" ? PlusAmount(m_Rewards[i].m_Count) : "");
        // Picture and amount stay hidden until the box is opened, or the player could choose by
        // sight.
        Show(&p->gameObject(), "text-prize", false);
    }
}

// Wakes the boxes one after another, 0.1 seconds apart; with nine of them the last wakes after
// about 0.9 seconds. An empty entry still takes its turn in the rhythm.
Sequence RandomBoxUI::Co_WakeUp() {
    co_await WaitSeconds(0.1f);
    for (RewardPumpkin_A* p : m_RewardPumpkins) {
        if (p) p->ActivateReward(1);
        co_await WaitSeconds(0.1f);
    }
}

void RandomBoxUI::BtnBox(int n) {
    if (m_IsSelected || n < 0 || n >= kBoxes) return;
    // Set before the sequence starts and never reset, so a second tap during the opening can't pay
    // another prize.
    m_IsSelected = true;
    m_SelectedBoxNum = n;
    StartSequence(Co_Open(n));
}

Sequence RandomBoxUI::Co_Open(int n) {
    if (size_t(n) < m_RewardPumpkins.size() && m_RewardPumpkins[size_t(n)]) m_RewardPumpkins[size_t(n)]->OpenReward();
    // The opened box is seen for two seconds before the payout pop-up, which then gets two more
    // before the screen closes.
    co_await WaitSeconds(2);
    HandOut(n);
    co_await WaitSeconds(2);
    CloseToHub(&gameObject());
    Sound("pop1");
}

// Adds to the balance itself rather than through PayPrize, because ShowReward also takes the
// prize's title and icon.
void RandomBoxUI::HandOut(int n) {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    if (size_t(n) < m_Rewards.size()) {
        const RewardData& prize = m_Rewards[size_t(n)];
        if (prize.m_Type == "coin") {
            UISystem::ShowReward("coin", prize.m_Count, 0, prize.m_TitleFarsi, prize.m_Icon);
            storage.Coin += prize.m_Count;
        } else if (prize.m_Type == "gem") {
            UISystem::ShowReward("gem", prize.m_Count, 0, prize.m_TitleFarsi, prize.m_Icon);
            storage.Gem += prize.m_Count;
        }
    }
    // A box is used up even when its prize is neither coins nor gems; the clamp stops the count at
    // zero.
    storage.m_RandomReward = std::max(0, storage.m_RandomReward - 1);
    MetaRules::Save(storage);
}

// ---- RewardMessageUI ----

void RewardMessageUI::BtnOk() {
    Sound("button32");
    // The note is only hidden, not removed, so the same object can be shown again.
    gameObject().SetActive(false);
}

}  // namespace tv
