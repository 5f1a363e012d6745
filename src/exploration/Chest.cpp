/*
 * Opens a map chest once and pays its reward. StartOpening runs Co_Open, which plays the
 * animation; the clip's event reaches OpenEvent, and that calls Pay to grant the amount and save
 * it together with the chest's flag. On later visits the saved flag alone tells that the chest is
 * open. m_Opened, m_GaveReward and m_GaveBonus cover just the current visit and guard each step
 * against running twice.
 */
#include "exploration/Chest.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/ContentCheck.h"
#include "data/Counters.h"
#include "data/GameRecords.h"
#include "exploration/ExplorationCamera.h"
#include "exploration/ExplorationControl.h"
#include "exploration/ExplorationUI.h"
#include "exploration/LevelPoint.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/Templates.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"

namespace tv {

TV_COMPONENT(Chest);

namespace {
// `content check`: every chest of the map has a flag in the progress record, or it would
// open for nothing (and once paid on every visit).
std::vector<std::string> CheckChestFlags() {
    const char* file = "scenes/ExplorationScene.json";
    if (!Assets::Exists(file)) return {};
    DataStorage defaults;
    auto* records = GameRecords::Current();
    // Without loaded records, a default progress record supplies the number of flags.
    size_t flags = (records ? records->m_DataStorage : defaults).m_Chests.size();
    std::vector<std::string> problems;
    // A scratch scene, built just to read the chests' authored ids and dropped on return.
    Scene scene("chest-check");
    if (!Templates::BuildScene(scene, Assets::Path(file))) return {std::string(file) + ": the scene cannot be built"};
    for (Chest* chest : scene.FindComponents<Chest>(true))
        if (!chest->HasFlag(flags))
            problems.push_back(fmt::format("{}: {}: chest m_ID {} has no flag in the progress record (m_ChestCount {})",
                                           file, chest->gameObject().name, chest->m_ID, flags));
    return problems;
}
// The constant exists for its initializer, which registers the check during static initialization.
const bool kChestsChecked [[maybe_unused]] = ContentCheck::Register("chests", CheckChestFlags);
}  // namespace

void Chest::Reflect(FieldVisitor& v) {
    v.Field("m_ID", m_ID);
    v.Field("m_ChestTypes", m_ChestTypes);
    v.Field("m_RewardTypes", m_RewardTypes);
    v.Field("m_Amount", m_Amount);
    v.Field("m_Animator", m_Animator);
    v.Field("m_OpenParticle", m_OpenParticle);
    v.Field("m_IdleParticle", m_IdleParticle);
}

bool Chest::HasFlag(size_t flagCount) const { return m_ID >= 0 && size_t(m_ID) < flagCount; }

bool Chest::IsFlagSet() const {
    auto* records = GameRecords::Current();
    if (!records) return false;
    const auto& flags = records->m_DataStorage.m_Chests;
    return m_ID >= 0 && size_t(m_ID) < flags.size() && flags[size_t(m_ID)];
}

void Chest::Awake() {
    m_IdleParticle = OwnPart(gameObject(), m_IdleParticle);
    // An animator that OwnPart does not accept is replaced by the one on this object, so that
    // opening this chest does not play another's animation.
    if (!m_Animator || !OwnPart(gameObject(), &m_Animator->gameObject())) m_Animator = GetComponent<Animator>();
}

void Chest::Start() {
    auto* records = GameRecords::Current();
    // Only reports the bad id. The chest can still be opened, but Pay refuses it.
    if (records && (m_ID < 0 || size_t(m_ID) >= records->m_DataStorage.m_Chests.size()))
        Log::Errorf("Error: chest {} has no flag in the progress record", m_ID);
    if (IsFlagSet()) {
        // Shows the open pose without setting m_Opened, which stays false for a chest opened on an
        // earlier visit; use IsOpenedOrOpening to cover both cases.
        if (m_Animator) m_Animator->Play("chest-1-allreadyopen-1");
        if (m_IdleParticle) m_IdleParticle->SetActive(false);
    }
}

void Chest::StartOpening() {
    if (IsOpenedOrOpening()) return;
    StartSequence(Co_Open());
}

Sequence Chest::Co_Open() {
    if (auto* camera = ExplorationCamera::m_Main) camera->TurnTo(&gameObject(), kOpenCameraSize);
    // Must be set before OpenEvent can run, since OpenEvent does nothing while it is false.
    m_Opened = true;
    Audio::PlayOneShot("chest_open");
    // If the state is missing, no key frame will ever call OpenEvent, so the reward must not wait
    // for one.
    bool animated = m_Animator && m_Animator->Controller() &&
                    m_Animator->Controller()->FindState("chest-1-open-1") >= 0;
    if (animated) m_Animator->Play("chest-1-open-1");
    else OpenEvent();  // nothing to wait for: pay at once
    co_await WaitSeconds(kOpenSeconds);
    if (!m_GaveReward) OpenEvent();  // the key frame never came (a broken clip): still pay, once
    // The camera returns only after the wait, so it stays on the chest while it opens. With no
    // leader the target is null.
    if (auto* camera = ExplorationCamera::m_Main)
        camera->TurnTo(ExplorationControl::m_Current ? ExplorationControl::m_Current->LeaderObject() : nullptr,
                       ExplorationControl::kMapCameraSize);
    // Still standing at it: the panel now tells it is open.
    if (auto* control = ExplorationControl::m_Current; control && control->m_CurrentChest == this)
        if (auto* ui = ExplorationUI::m_Current) ui->ShowChestOpenedPanel();
    // Offered after the reward, because GiveBonus refuses until m_GaveReward is set.
    if (m_ChestTypes == ChestTypes::m_HasVideoInside && !m_GaveBonus)
        if (auto* ui = ExplorationUI::m_Current) ui->ShowBonusOffer(*this);
}

void Chest::OnAnimationEvent(std::string_view event) {
    if (event == "OpenEvent") OpenEvent();
}

void Chest::OpenEvent() {
    // Both the key frame and the fallback in Co_Open may arrive here, and the first one wins. An
    // event from a clip played without an opening is ignored.
    if (m_GaveReward || !m_Opened) return;
    // Tells that the moment of payment has passed, not that Pay succeeded: Pay may still refuse
    // for want of records or a flag.
    m_GaveReward = true;
    Vec3 p = gameObject().Position();
    if (!m_OpenParticle.empty()) scene().Instantiate(m_OpenParticle, Vec3(p.x, p.y + 50, p.z - 4));
    if (m_IdleParticle) m_IdleParticle->SetActive(false);
    Pay();
}

void Chest::Pay() {
    auto* records = GameRecords::Current();
    if (!records) return;
    DataStorage& data = records->m_DataStorage;
    // Without a flag the chest could not stay open: it would pay again on every visit.
    if (!HasFlag(data.m_Chests.size())) {
        Log::Errorf("Error: chest {} has no flag in the progress record; it pays nothing", m_ID);
        return;
    }
    // A chest with m_NoRewards grants nothing here but still gets its flag and save below, so it
    // stays open too.
    if (m_RewardTypes == RewardTypes::m_Coin) Grant(data.Coin, m_Amount);
    else if (m_RewardTypes == RewardTypes::m_Gem) Grant(data.Gem, m_Amount);
    // The flag goes with the reward in the same save: a run that ends right after the
    // payment must not find the chest closed again and pay twice.
    data.m_Chests[size_t(m_ID)] = true;
    data.SaveData();
    if (m_RewardTypes != RewardTypes::m_NoRewards)
        if (auto* ui = ExplorationUI::m_Current) ui->ShowReward(m_RewardTypes == RewardTypes::m_Gem, m_Amount);
}

bool Chest::GiveBonus() {
    // m_GaveReward is not saved, so the bonus can be had only during the visit in which the chest
    // was opened. After a reload it is false and this returns early.
    if (m_GaveBonus || !m_GaveReward || m_RewardTypes == RewardTypes::m_NoRewards) return false;
    m_GaveBonus = true;
    auto* records = GameRecords::Current();
    // Repeats Pay's condition, since m_GaveReward is set even when Pay refused: a chest that paid
    // nothing gives no bonus either.
    if (!records || !HasFlag(records->m_DataStorage.m_Chests.size())) return false;
    DataStorage& data = records->m_DataStorage;
    // m_NoRewards was turned away above, so what is not coins here is gems.
    if (m_RewardTypes == RewardTypes::m_Coin) Grant(data.Coin, m_Amount);
    else Grant(data.Gem, m_Amount);
    data.SaveData();
    if (auto* ui = ExplorationUI::m_Current) ui->ShowReward(m_RewardTypes == RewardTypes::m_Gem, m_Amount);
    return true;
}

}  // namespace tv
