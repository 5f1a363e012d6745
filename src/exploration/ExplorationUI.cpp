/*
 * Puts the state of the map on screen and turns its buttons into calls. Calls to the Show and Hide
 * methods switch the level and chest panels, while Update follows the leader each frame for the
 * move hint, the balances and the stage title. The fight and chest buttons go on to
 * ExplorationControl, which holds the level and chest in reach. The video question, rewards, fade
 * and no-connection notice use the shared screen manager or fade control when present, and
 * otherwise the elements of this scene.
 */
#include "exploration/ExplorationUI.h"

#include <cmath>

#include "controls/Joystick.h"
#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "exploration/Chest.h"
#include "exploration/ChestsControl.h"
#include "exploration/ExplorationControl.h"
#include "exploration/ExplorationPawn.h"
#include "exploration/LevelPoint.h"
#include "platform/ComponentRegistry.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "ui/PlayExits.h"
#include "ui/UIAnimation.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"

namespace tv {

TV_COMPONENT(ExplorationUI);
TV_HANDLERS(ExplorationUI, {"BtnLevel", &ExplorationUI::BtnLevel}, {"BtnChest", &ExplorationUI::BtnChest},
            {"BtnExit", &ExplorationUI::BtnExit}, {"BtnCloseVideo", &ExplorationUI::BtnCloseVideo},
            {"BtnCloseBonus", &ExplorationUI::BtnCloseBonus});

namespace {
constexpr int kVideoQuestionText = 56;
constexpr int kVideoQuestionPicture = 14;
// How long Co_Notice leaves the map's own no-connection panel standing.
constexpr float kNoticeSeconds = 1.5f;
}  // namespace

// The strings are the keys under which the scene file sets the references, so renaming one here
// also means changing the scene data. Running state such as m_MoveHintFollowed is left out on
// purpose of loading.
void ExplorationUI::Reflect(FieldVisitor& v) {
    v.Field("m_LevelPanel", m_LevelPanel);
    v.Field("m_LevelNum", m_LevelNum);
    v.Field("m_EnemyImages", m_EnemyImages);
    v.Field("m_LevelLockedPanel", m_LevelLockedPanel);
    v.Field("m_LockedLevelNum", m_LockedLevelNum);
    v.Field("m_ChestPanel", m_ChestPanel);
    v.Field("m_ChestOpenedPanel", m_ChestOpenedPanel);
    v.Field("m_MoveHint", m_MoveHint);
    v.Field("m_ActionButton", m_ActionButton);
    v.Field("m_ChestAmount", m_ChestAmount);
    v.Field("m_ChestRewardIcon", m_ChestRewardIcon);
    v.Field("m_ChestVideoMark", m_ChestVideoMark);
    v.Field("m_ChestButtonText", m_ChestButtonText);
    v.Field("m_OpenText", m_OpenText);
    v.Field("m_OpenByVideoText", m_OpenByVideoText);
    v.Field("m_VideoPanel", m_VideoPanel);
    v.Field("m_BonusPanel", m_BonusPanel);
    v.Field("m_BonusAmount", m_BonusAmount);
    v.Field("m_BonusIcon", m_BonusIcon);
    v.Field("m_NoConnectionPanel", m_NoConnectionPanel);
    v.Field("m_RewardPopup", m_RewardPopup);
    v.Field("m_RewardAmount", m_RewardAmount);
    v.Field("m_RewardIcon", m_RewardIcon);
    v.Field("m_FadeImage", m_FadeImage);
    v.Field("m_CoinText", m_CoinText);
    v.Field("m_GemText", m_GemText);
    v.Field("m_StageTitle", m_StageTitle);
    v.Field("m_StageNames", m_StageNames);
    v.Field("m_CoinSprite", m_CoinSprite);
    v.Field("m_GemSprite", m_GemSprite);
}

// A missing element is only logged and the map runs on, which is why the methods below test their
// references before using them.
void ExplorationUI::Awake() {
    m_Current = this;
    // The untyped pointer lets panels and texts share one list, since only null or not null
    // matters here.
    struct Required {
        const char* name;
        const void* ref;
    };
    for (auto [name, ref] : {Required{"m_LevelPanel", m_LevelPanel}, Required{"m_LevelNum", m_LevelNum},
                             Required{"m_LevelLockedPanel", m_LevelLockedPanel},
                             Required{"m_LockedLevelNum", m_LockedLevelNum}, Required{"m_ChestPanel", m_ChestPanel},
                             Required{"m_ChestOpenedPanel", m_ChestOpenedPanel}, Required{"m_MoveHint", m_MoveHint}})
        if (!ref) Log::Errorf("Error: ExplorationUI: element {} is missing", name);
    // ShowLevelPanel walks the real size of this list, so another count is reported but does not
    // stop the panel from working.
    if (m_EnemyImages.size() != 3) Log::Errorf("Error: ExplorationUI: m_EnemyImages holds {} portraits, not 3", m_EnemyImages.size());
}

// Panels may be left active in the scene data, so each one is put away before anything has asked
// for it.
void ExplorationUI::Start() {
    HideLevelPanels();
    HideChestPanels();
    Hide(m_MoveHint);
    Hide(m_VideoPanel);
    Hide(m_BonusPanel);
    Hide(m_NoConnectionPanel);
    Hide(m_RewardPopup);
    // With a FadeControl present the image is left as it stands; without one it is put away until
    // Co_Fade needs it.
    if (m_FadeImage && !FadeControl::m_Current) m_FadeImage->gameObject().SetActive(false);
}

void ExplorationUI::OnDestroy() {
    // Clears the pointer only if it is still this object, so a screen that has since taken the
    // place stays registered.
    if (m_Current == this) m_Current = nullptr;
}

void ExplorationUI::Update() {
    if (m_MoveHint) {
        const ExplorationPawn* leader = ExplorationControl::m_Current ? ExplorationControl::m_Current->Leader() : nullptr;
        // A held stick or a leader with a movement direction counts as walking. The flag is not
        // reset afterwards, so the hint stays away once followed.
        if (Joystick::StickHeld() || (leader && (leader->m_MovementDir.x != 0 || leader->m_MovementDir.y != 0)))
            m_MoveHintFollowed = true;
        bool show = !m_MoveHintFollowed;
        if (m_MoveHint->activeSelf() != show) m_MoveHint->SetActive(show);
        if (show) {
            // The scale swings between 0.95 and 1.05, about once every 1.26 seconds.
            float s = 1 + 0.05f * std::sin(Time::time * 5);
            m_MoveHint->localScale = {s, s};
        }
    }
    WriteCounts();
    if (m_StageTitle && ExplorationControl::m_Current) {
        int theme = ExplorationControl::m_Current->StageAtLeader();
        // StageAtLeader gives -1 without markers. That, or a theme with no name in the list,
        // leaves the previous title standing.
        if (theme >= 0 && size_t(theme) < m_StageNames.size()) m_StageTitle->SetText(m_StageNames[size_t(theme)]);
    }
}

void ExplorationUI::WriteCounts() {
    // Without records both texts keep what they last showed.
    if (auto* records = GameRecords::Current()) {
        if (m_CoinText) m_CoinText->SetText(NumberText::Number(records->m_DataStorage.Coin));
        if (m_GemText) m_GemText->SetText(NumberText::Number(records->m_DataStorage.Gem));
    }
}

// ---------------------------------------------------------------- panels

void ExplorationUI::Show(GameObject* panel, bool grow) {
    // Null is accepted here and in Hide, so callers can pass optional panels unchecked.
    if (!panel) return;
    panel->SetActive(true);
    if (grow) BaseScriptAnim::Grow(panel, kGrowSeconds);  // restarts a grow still running
}

void ExplorationUI::Hide(GameObject* panel) {
    if (panel) panel->SetActive(false);
}

// Fills the panel before showing it and puts the locked panel away, so the two level panels do not
// stand together.
void ExplorationUI::ShowLevelPanel(const Level& level) {
    Hide(m_LevelLockedPanel);
    // Level numbers count from 0 but are shown from 1: level 0 reads as 1.
    if (m_LevelNum) m_LevelNum->SetText(NumberText::Number(level.m_LevelNum + 1));
    for (size_t i = 0; i < m_EnemyImages.size(); ++i) {
        Image* image = m_EnemyImages[i];
        if (!image) continue;
        // A line-up shorter than the portrait list gives null for the rest. With three portraits
        // and two enemies, index 2 is null and the third frame is hidden.
        const Character* enemy = i < level.m_EnemyCharacters.size() ? level.m_EnemyCharacters[i] : nullptr;
        // An empty slot of the line-up shows no portrait.
        GameObject* frame = image->gameObject().Parent() ? image->gameObject().Parent() : &image->gameObject();
        bool shown = enemy && !enemy->IsEmptySlot();
        // The parent is switched rather than the image, so the frame goes away with the portrait;
        // an image without a parent is switched itself.
        frame->SetActive(shown);
        if (shown) image->SetSprite(enemy->m_Icon);
    }
    Show(m_LevelPanel, true);
}

void ExplorationUI::ShowLockedPanel(int levelNum) {
    Hide(m_LevelPanel);
    if (m_LockedLevelNum) m_LockedLevelNum->SetText(NumberText::Number(levelNum + 1));
    Show(m_LevelLockedPanel, true);
}

void ExplorationUI::HideLevelPanels() {
    Hide(m_LevelPanel);
    Hide(m_LevelLockedPanel);
}

// Reads the panel's own switch, so a panel under an inactive parent still counts as shown.
bool ExplorationUI::LevelPanelShown() const { return m_LevelPanel && m_LevelPanel->activeSelf(); }
bool ExplorationUI::LockedPanelShown() const { return m_LevelLockedPanel && m_LevelLockedPanel->activeSelf(); }

void ExplorationUI::ShowChestPanel(const Chest& chest) {
    Hide(m_ChestOpenedPanel);
    bool gem = chest.m_RewardTypes == Chest::RewardTypes::m_Gem;
    // A chest without rewards shows a question mark in place of its amount.
    if (m_ChestAmount) m_ChestAmount->SetText(chest.m_RewardTypes == Chest::RewardTypes::m_NoRewards ? "?" : NumberText::Number(chest.m_Amount));
    // Anything that is not a gem reward gets the coin icon, including a chest without rewards.
    if (m_ChestRewardIcon) m_ChestRewardIcon->SetSprite(gem ? m_GemSprite : m_CoinSprite);
    bool video = chest.m_ChestTypes == Chest::ChestTypes::m_OpenByVideo;
    if (m_ChestVideoMark) m_ChestVideoMark->SetActive(video);
    if (m_ChestButtonText) m_ChestButtonText->SetText(video ? m_OpenByVideoText : m_OpenText);
    Show(m_ChestPanel, true);
}

void ExplorationUI::ShowChestOpenedPanel() {
    Hide(m_ChestPanel);
    Show(m_ChestOpenedPanel, true);
}

void ExplorationUI::HideChestPanels() {
    Hide(m_ChestPanel);
    Hide(m_ChestOpenedPanel);
}

// The screen manager's message box when the scene's templates have it; otherwise the
// map's own panel.
void ExplorationUI::ShowVideoQuestion() {
    if (UISystem::m_Main && UISystem::FindUIByName("UIMessage_A")) {
        // If the box cannot be made the code falls through to the map's own panel, so the question
        // is still asked.
        if (auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(kVideoQuestionText),
                                              UISystem::Graphic(kVideoQuestionPicture))) {
            // This runs at the click, perhaps much later, so the chest control is looked up then
            // and not captured now.
            box->f_Clicked_Yes = [] {
                if (ChestsControl::m_Main) ChestsControl::m_Main->BtnVideo();
                return true;
            };
            return;
        }
    }
    Show(m_VideoPanel, true);
}

// Puts away the map's own panel only; a message box from the screen manager is not touched.
void ExplorationUI::HideVideoQuestion() { Hide(m_VideoPanel); }

void ExplorationUI::ShowBonusOffer(const Chest& chest) {
    if (m_BonusAmount) m_BonusAmount->SetText(NumberText::Number(chest.m_Amount));
    if (m_BonusIcon) m_BonusIcon->SetSprite(chest.m_RewardTypes == Chest::RewardTypes::m_Gem ? m_GemSprite : m_CoinSprite);
    // The offer stands where the opened-chest panel would: one panel at a time.
    Hide(m_ChestOpenedPanel);
    Show(m_BonusPanel, true);
}

void ExplorationUI::HideBonusOffer() {
    // Without this test, a call with no offer on screen would bring up the opened-chest panel for
    // a chest that was merely in reach.
    if (!m_BonusPanel || !m_BonusPanel->activeSelf()) return;
    Hide(m_BonusPanel);
    // Still standing at the chest: it is open.
    if (auto* control = ExplorationControl::m_Current; control && control->m_CurrentChest) ShowChestOpenedPanel();
}

void ExplorationUI::ShowNoConnection() {
    // A true result means the screen manager has taken the notice, so the map's own panel and its
    // timer are not used.
    if (UISystem::m_Main && UISystem::FindUIByName("UIMessage_A") && UISystem::ShowNoConnection(1)) return;
    Show(m_NoConnectionPanel, true);
    // An earlier timer would hide the renewed notice too soon: called again after 1 second, it
    // would vanish at 1.5 seconds instead of 2.5.
    if (m_NoticeRun) StopSequence(m_NoticeRun);
    m_NoticeRun = StartSequence(Co_Notice());
}

Sequence ExplorationUI::Co_Notice() {
    co_await WaitSeconds(kNoticeSeconds);
    Hide(m_NoConnectionPanel);
}

void ExplorationUI::ShowReward(bool gem, int amount) {
    // The same name serves the test below and must match the template that the chosen UISystem
    // call relies on.
    const char* popup = gem ? "GemRewardUI" : "CoinRewardUI";
    if (UISystem::m_Main && UISystem::FindUIByName(popup)) {
        gem ? UISystem::ShowGemReward(amount) : UISystem::ShowCoinReward(amount);
        return;
    }
    if (!m_RewardPopup) return;
    if (m_RewardAmount) m_RewardAmount->SetText(NumberText::Plus(amount));
    if (m_RewardIcon) m_RewardIcon->SetSprite(gem ? m_GemSprite : m_CoinSprite);
    Show(m_RewardPopup, true);
    // Stops the previous countdown so that a second reward gets its full 2.5 seconds.
    if (m_RewardRun) StopSequence(m_RewardRun);
    m_RewardRun = StartSequence(Co_Reward());
}

Sequence ExplorationUI::Co_Reward() {
    co_await WaitSeconds(kRewardSeconds);
    Hide(m_RewardPopup);
}

void ExplorationUI::FadeOut() {
    if (FadeControl::m_Current) {
        FadeControl::m_Current->StartFadeOut();
        return;
    }
    StartSequence(Co_Fade());
}

Sequence ExplorationUI::Co_Fade() {
    if (!m_FadeImage) co_return;
    m_FadeImage->gameObject().SetActive(true);
    // Alpha grows by the seconds passed, so the fade takes about one second at any frame rate.
    for (float a = 0; a < 1;) {
        m_FadeImage->SetAlpha(a);
        co_await NextFrame();
        a += Time::deltaTime;
    }
    // The loop ends before drawing a value of 1 or more, so full cover is set here.
    m_FadeImage->SetAlpha(1);
}

// ---------------------------------------------------------------- buttons

void ExplorationUI::BtnLevel() {
    if (auto* control = ExplorationControl::m_Current) control->BtnLevel();
}

void ExplorationUI::BtnChest() {
    // The panels are closed first, so that this cannot hide one that opening the chest brings up.
    HideChestPanels();
    if (auto* control = ExplorationControl::m_Current) control->OpenChest();
}

void ExplorationUI::BtnExit() {
    std::string hub = PlayExits::Hub();
    // With no hub to go to, the active scene is loaded again.
    SceneManager::LoadScene(hub.empty() ? SceneManager::ActiveName() : hub);
}

void ExplorationUI::BtnCloseVideo() { Hide(m_VideoPanel); }
// Goes through HideBonusOffer so that the opened-chest panel comes back if the leader still stands
// at the chest.
void ExplorationUI::BtnCloseBonus() { HideBonusOffer(); }

}  // namespace tv
