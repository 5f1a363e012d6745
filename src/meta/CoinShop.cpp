/*
 * Sells gems and power items for coins, pays out coins and powers for watched videos, and keeps
 * the coin and gem counters on screen current. Button handlers check the index they get, pass the
 * sale to MetaRules::Purchase and then show a reward, a message or the coins-short box, whose Yes
 * leads to the shop's first tab. Video rewards come back through a subscription made in Start and
 * dropped in OnDestroy. The screens share CoinShopUI::m_Current and three gameplay flags,
 * m_CheckReward, m_PowerInStoreUI and m_PowerIngameUIButton, which decide when a free power is
 * paid and where closing or leaving the powers screen goes.
 */
#include "meta/CoinShop.h"

#include <algorithm>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/MainMenu.h"
#include "meta/MetaContent.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "meta/SquadUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

TV_COMPONENT(CoinShopUI);
TV_COMPONENT(PowersVideoUI);
TV_COMPONENT(CoinPanel);
TV_COMPONENT(GemPanel);
// The quoted names are what the handlers are registered under. They are plain strings, so renaming
// a method does not rename its entry.
TV_HANDLERS(CoinShopUI, {"BtnCoinPack", &CoinShopUI::BtnCoinPack}, {"BtnClose", &CoinShopUI::BtnClose},
            {"BtnPowers", &CoinShopUI::BtnPowers}, {"BtnGemPack", &CoinShopUI::BtnGemPack},
            {"BtnItem", &CoinShopUI::BtnItem});
TV_HANDLERS(PowersVideoUI, {"BtnPowerPack", &PowersVideoUI::BtnPowerPack}, {"Btn_Buy", &PowersVideoUI::Btn_Buy},
            {"Btn_Video", &PowersVideoUI::Btn_Video}, {"BtnAddCoinOnExitGame", &PowersVideoUI::BtnAddCoinOnExitGame},
            {"BtnClose", &PowersVideoUI::BtnClose});
TV_HANDLERS(CoinPanel, {"ShowCoinShopUI", &CoinPanel::ShowCoinShopUI});
TV_HANDLERS(GemPanel, {"ShowCoinShopUI", &GemPanel::ShowCoinShopUI});

using namespace MetaUI;

namespace {
// Numbers ending in Text go to UISystem::Message and those ending in Picture go to
// UISystem::Graphic. These are separate lists: 14 is both kPowerBoughtText and
// kLeaveForStorePicture, with no link between the two.
constexpr int kPowerBoughtText = 14;
constexpr int kCoinsShortText = 2, kCoinsShortInMatchText = 20, kCoinsShortPicture = 7;
constexpr int kLeaveForStoreText = 19, kLeaveForStorePicture = 14;
constexpr int kPowersOffered = 3;

// Shows the coins-short box for a failed purchase. The answer looks up the shop when Yes is
// clicked, not when the box opens, so a shop closed in the meantime is opened afresh instead of
// being reached through an old pointer.
void CoinsShort() {
    if (auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(kCoinsShortText), UISystem::Graphic(11)))
        box->f_Clicked_Yes = [] {
            if (CoinShopUI::m_Current) {
                if (auto* tabs = CoinShopUI::m_Current->gameObject().GetComponentInChildren<UITabControl>(true)) tabs->SelectTab(0);
            } else {
                ShowCoinShop(0);
            }
            return true;
        };
}
}  // namespace

// ---- CoinShopUI ----

void CoinShopUI::Reflect(FieldVisitor& v) {
    v.Field("m_FreeCoinBtn", m_FreeCoinBtn);
    v.Field("m_FreeCoinTxt", m_FreeCoinTxt);
    v.Field("m_ScrollContent", m_ScrollContent);
    v.Field("m_ScrollArrows", m_ScrollArrows);
    v.Field("m_ScrollContent2", m_ScrollContent2);
    v.Field("m_ScrollArrows2", m_ScrollArrows2);
}

// Makes this shop the one that the powers screen and the coins-short box look for when they switch
// tabs.
void CoinShopUI::Awake() { m_Current = this; }

void CoinShopUI::Start() {
    // The callback captures this, which is why OnDestroy resets the subscription.
    m_Video = RewardSubscription(Placements::kFreeCoin, [this] { HandleGetFreeCoin(); });
    auto* r = Records();
    const MetaContent& c = MetaContent::Get();
    GameObject* root = &gameObject();
    // The list index is part of the element name: pack 0 fills text-gempack-0 and
    // text-gempack-price-0. BtnGemPack uses the same index, so the order in the template and in
    // m_GemPacks must agree.
    for (size_t i = 0; i < c.m_GemPacks.size(); ++i) {
        SetText(root, "text-gempack-" + std::to_string(i), PlusAmount(c.m_GemPacks[i].m_Gems));
        SetText(root, "text-gempack-price-" + std::to_string(i), NumberText::Number(c.m_GemPacks[i].m_PriceInCoin));
    }
    // Power names, icons and prices come from the records and are skipped without them; the gem
    // packs above need only MetaContent.
    if (r)
        for (size_t i = 0; i < r->m_Contents.m_Powers.size(); ++i) {
            SetSprite(root, "img-item-" + std::to_string(i), r->m_Contents.m_Powers[i].m_Icon);
            SetText(root, "text-item-title-" + std::to_string(i), r->m_Contents.m_Powers[i].m_TitleFarsi);
            SetText(root, "text-item-price-" + std::to_string(i), NumberText::Number(MetaRules::PowerPrice(r->m_Contents, i)));
        }
    SetText(root, "text-freecoin-amount", PlusAmount(c.m_FreeCoinVideoCoins));
}

void CoinShopUI::OnDestroy() {
    m_Video.Reset();
    // Clears the pointer only if it still names this shop, so a newer shop that has already run
    // Awake stays registered.
    if (m_Current == this) m_Current = nullptr;
}

// Runs every frame, so the free-coin button, the countdown, the item counts and the scroll arrows
// follow the stored data without being told of changes.
void CoinShopUI::Update() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    if (MetaRules::FreeCoinVideoAvailable(storage)) {
        if (m_FreeCoinTxt) m_FreeCoinTxt->SetText(MetaContent::Get().m_TxtWatchVideo);
        SetInteractable(m_FreeCoinBtn, true);
    } else {
        // With no video available the button is off and its text becomes the countdown. If no
        // timer of that name exists, the text keeps its last value.
        SetInteractable(m_FreeCoinBtn, false);
        if (MetaRules::TimerReached(MetaRules::kFreeCoinTimerTitle)) {
            storage.VideoCountSeen = 0;  // back on the next frame
        } else if (auto* t = MetaRules::TimerNamed(MetaRules::kFreeCoinTimerTitle); t && m_FreeCoinTxt) {
            m_FreeCoinTxt->SetText(MetaRules::CountdownText(*t));
        }
    }
    // The first count label serves as a probe: a layout without it skips the whole loop.
    if (auto* items = Child(&gameObject(), "text-item-count-0"); items)
        for (size_t i = 0; i < storage.PowerCounts.size(); ++i)
            SetText(&gameObject(), "text-item-count-" + std::to_string(i), NumberText::Number(storage.PowerCounts[i]));
    if (m_ScrollContent) {
        // The x position falls as the content is scrolled to the left. At x = 0 only the second
        // arrow shows, at -200 both do, and at -500 only the first is left.
        float x = m_ScrollContent->m_AnchoredPosition.x;
        if (m_ScrollArrows.size() > 0 && m_ScrollArrows[0]) m_ScrollArrows[0]->SetActive(x < -50);
        if (m_ScrollArrows.size() > 1 && m_ScrollArrows[1]) m_ScrollArrows[1]->SetActive(x > -500);
    }
    if (m_ScrollContent2 && !m_ScrollArrows2.empty() && m_ScrollArrows2[0])
        m_ScrollArrows2[0]->SetActive(m_ScrollContent2->m_AnchoredPosition.x < -20);
}

// Only pack 0, the free-coin video, does anything here; other numbers just play the click sound.
void CoinShopUI::BtnCoinPack(int pack) {
    Sound("button32");
    if (pack != 0) return;
    if (m_ClickedFreeCoin) return;  // one request per 3 seconds
    auto* r = Records();
    if (!r || !MetaRules::FreeCoinVideoAvailable(r->m_DataStorage)) return;
    // The guard is set only when a video can be shown and there is a connection. In the other
    // cases Offer is still called, but the player can press again at once.
    if (RewardedVideo::VideosShown() && DataStorage::CheckInternet()) {
        m_ClickedFreeCoin = true;
        Invoke([this] { m_ClickedFreeCoin = false; }, kClickGuardSeconds);
    }
    RewardedVideo::Offer(Placements::kFreeCoin, m_Video.Id(), [this] { HandleGetFreeCoin(); });
}

// Reached both from the subscription and from the callback handed to Offer. The amount is read
// once, so the sum granted and the sum shown are the same.
void CoinShopUI::HandleGetFreeCoin() {
    auto* r = Records();
    if (!r) return;
    int coins = MetaContent::Get().m_FreeCoinVideoCoins;
    MetaRules::GrantFreeCoinVideo(r->m_DataStorage, coins);
    UISystem::ShowCoinReward(coins);
}

void CoinShopUI::BtnGemPack(int pack) {
    Sound("button32");
    auto* r = Records();
    const auto& packs = MetaContent::Get().m_GemPacks;
    // The index comes from the button's data, so it is checked for sign before the cast to size_t,
    // which would turn -1 into a huge number.
    if (!r || pack < 0 || size_t(pack) >= packs.size()) return;
    const GemPack p = packs[size_t(pack)];
    DataStorage& storage = r->m_DataStorage;
    // The two lambdas are exact opposites, one adding the gems and the other taking the same
    // number away. Change them together, or an undone purchase would leave a wrong balance.
    auto result = MetaRules::Purchase(
        storage, MetaRules::Currency::Coin, p.m_PriceInCoin, [&] { storage.Gem += p.m_Gems; },
        [&] { storage.Gem -= p.m_Gems; });
    // Results other than NotEnough and Done pass without any message.
    if (result == MetaRules::PurchaseResult::NotEnough) CoinsShort();
    else if (result == MetaRules::PurchaseResult::Done) {
        UISystem::ShowGemReward(p.m_Gems);
        Sound("You Win (1)");
    }
}

// Buys one piece of a power. The item number indexes PowerCounts, the price list and m_Powers
// alike, so the three must keep the same order.
void CoinShopUI::BtnItem(int item) {
    Sound("button32");
    auto* r = Records();
    if (!r || item < 0 || size_t(item) >= r->m_DataStorage.PowerCounts.size()) return;
    int price = MetaRules::PowerPrice(r->m_Contents, size_t(item));
    // A negative price counts as no price: the item is not sold and no message is shown.
    if (price < 0) return;
    DataStorage& storage = r->m_DataStorage;
    auto result = MetaRules::Purchase(
        storage, MetaRules::Currency::Coin, price,
        [&] { storage.PowerCounts[size_t(item)] += 1; }, [&] { storage.PowerCounts[size_t(item)] -= 1; });
    // The count has already been raised when the message is chosen. The message also needs the
    // power's icon, so its index is checked against m_Powers separately from PowerCounts.
    if (result == MetaRules::PurchaseResult::NotEnough) CoinsShort();
    else if (result == MetaRules::PurchaseResult::Done && size_t(item) < r->m_Contents.m_Powers.size())
        UISystem::ShowMessage_C("UIMessage_C", 1, UISystem::Message(kPowerBoughtText), r->m_Contents.m_Powers[size_t(item)].m_Icon);
}

void CoinShopUI::BtnPowers() {
    Sound("button32");
    // Remembers that the powers screen was opened from the shop; PowersVideoUI::BtnClose reads the
    // flag to return to the shop's first tab and clears it.
    if (auto* r = Records()) r->m_GameplayData.m_PowerInStoreUI = true;
    UISystem::ShowUI("PowersVideoUI");
}

void CoinShopUI::BtnClose() {
    // Lifts the click guard early instead of leaving it to the delayed call in BtnCoinPack.
    m_ClickedFreeCoin = false;
    Sound("button32");
    ExitMessage();
    // Opened over another screen, the shop closes back to it; as a tab it hands back to the hub.
    if (MainMenuTabsUI::m_Main && MainMenuTabsUI::m_Main->OpenTab() == &gameObject())
        BackToHub(&gameObject());
    else
        UISystem::RemoveUI(&gameObject());
}

// Refreshes the player details on an open squad screen before the shop goes, as purchases made
// here may have changed them. The result is true whether or not that screen was found.
bool CoinShopUI::ExitMessage() {
    if (GameObject* squad = UISystem::FindOpenUIByName("SquadUI"))
        if (auto* ui = squad->GetComponent<SquadUI>()) ui->UpdatePlayerInfo();
    return true;
}

// ---- PowersVideoUI ----

void PowersVideoUI::Reflect(FieldVisitor& v) {
    v.Field("m_PowerNum", m_PowerNum);
    v.Field("m_PassImages", m_PassImages);
    v.Field("m_SheepText", m_SheepText);
    v.Field("m_PassTexts", m_PassTexts);
    v.Field("m_PowerCounts", m_PowerCounts);
    v.Field("m_PowerVideoBtn", m_PowerVideoBtn);
    v.Field("m_PowerVideoTxt", m_PowerVideoTxt);
}

// The old reward flag is cleared before the subscription is made, so a reward that arrives through
// this screen's own subscription is not wiped out.
void PowersVideoUI::Start() {
    // A flag left by another screen's video (the battle's free coins, paid there already) is
    // not a power video of this screen: it must not hand out a free power.
    if (auto* r = Records()) r->m_GameplayData.m_CheckReward = false;
    // Shows the one picture whose index equals m_PowerNum and hides the others; the titles below
    // work the same way. With m_PowerNum = 1, entry 1 is on and entries 0 and 2 are off.
    for (size_t i = 0; i < m_PassImages.size(); ++i)
        if (m_PassImages[i]) m_PassImages[i]->SetActive(int(i) == m_PowerNum);
    for (size_t i = 0; i < m_SheepText.size(); ++i)
        if (m_SheepText[i]) m_SheepText[i]->SetActive(int(i) == m_PowerNum);
    if (m_PassTexts.size() > 1 && m_PassTexts[1]) m_PassTexts[1]->SetActive(false);
    m_Video = RewardSubscription(Placements::kPowers, [this] { HandleGetFreePower(); });
    if (auto* r = Records()) {
        GameObject* root = &gameObject();
        // Stops at kPowersOffered or at the end of the catalogue, whichever comes first, so a
        // shorter catalogue leaves the remaining places as the template has them.
        for (int i = 0; i < kPowersOffered && size_t(i) < r->m_Contents.m_Powers.size(); ++i) {
            SetSprite(root, "img-power-" + std::to_string(i), r->m_Contents.m_Powers[size_t(i)].m_Icon);
            SetText(root, "text-power-title-" + std::to_string(i), r->m_Contents.m_Powers[size_t(i)].m_TitleFarsi);
        }
        ShowPrice();
        for (size_t i = 0; i < m_SheepText.size() && i < r->m_Contents.m_Powers.size(); ++i)
            if (m_SheepText[i])
                if (auto* t = m_SheepText[i]->GetComponent<UIText>()) t->SetText(r->m_Contents.m_Powers[i].m_TitleFarsi);
    }
}

void PowersVideoUI::OnDestroy() { m_Video.Reset(); }

// Pays a reward that is waiting, then puts the video button in one of three states: ready, wait
// just over, or counting down.
void PowersVideoUI::Update() {
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    GameplayData& setup = r->m_GameplayData;
    if (setup.m_CheckReward) {
        // The flag is lowered before paying, so one video gives one power and the next frame does
        // not pay again.
        setup.m_CheckReward = false;
        // The power is the one selected at this moment, not when the video was requested. A
        // negative number becomes huge in the cast and fails the range check.
        if (size_t(m_PowerNum) < storage.PowerCounts.size()) storage.PowerCounts[size_t(m_PowerNum)] += 1;
        MetaRules::Save(storage);
        if (size_t(m_PowerNum) < r->m_Contents.m_Powers.size())
            UISystem::ShowMessage_C("UIMessage_C", 1, UISystem::Message(kPowerBoughtText), r->m_Contents.m_Powers[size_t(m_PowerNum)].m_Icon);
    }
    // The limit itself is included: with a limit of 2, counts of 0, 1 and 2 keep the button open
    // and a count of 3 starts the wait.
    if (storage.m_PowersVideoCountSeen <= MetaContent::Get().m_PowerVideosBeforeWait) {
        if (m_PowerVideoTxt) m_PowerVideoTxt->SetText(MetaContent::Get().m_TxtPowerVideo);
        SetInteractable(m_PowerVideoBtn, true);
        Show(m_PowerVideoBtn, "img-video", true);
        Show(m_PowerVideoBtn, "img-time", false);
    } else if (MetaRules::TimerReached(MetaRules::kPowersTimerTitle)) {
        // Resetting the count sends the next frame into the first branch, which restores the text
        // and turns the button on. The timer is restarted here so that it is not still expired
        // when the next wait begins.
        storage.m_PowersVideoCountSeen = 0;
        Show(m_PowerVideoBtn, "img-video", true);
        Show(m_PowerVideoBtn, "img-time", false);
        MetaRules::RestartTimer(MetaRules::kPowersTimerTitle);
    } else {
        // While waiting, the clock picture replaces the video picture and the button text shows
        // the time left.
        Show(m_PowerVideoBtn, "img-video", false);
        Show(m_PowerVideoBtn, "img-time", true);
        SetInteractable(m_PowerVideoBtn, false);
        if (auto* t = MetaRules::TimerNamed(MetaRules::kPowersTimerTitle); t && m_PowerVideoTxt)
            m_PowerVideoTxt->SetText(MetaRules::CountdownText(*t));
    }
    // Stops at the shorter of the two lists, so extra labels keep their text and extra powers are
    // not drawn.
    for (size_t i = 0; i < m_PowerCounts.size() && i < storage.PowerCounts.size(); ++i)
        if (m_PowerCounts[i]) m_PowerCounts[i]->SetText(NumberText::Number(storage.PowerCounts[i]));
}

// Selects the power that Btn_Buy sells and that a video reward adds to. Numbers outside 0 to 2 are
// ignored, and the old selection stays.
void PowersVideoUI::BtnPowerPack(int n) {
    if (n < 0 || n >= kPowersOffered) return;
    m_PowerNum = n;
    for (size_t i = 0; i < m_PassImages.size(); ++i)
        if (m_PassImages[i]) m_PassImages[i]->SetActive(int(i) == n);
    for (size_t i = 0; i < m_SheepText.size(); ++i)
        if (m_SheepText[i]) m_SheepText[i]->SetActive(int(i) == n);
    ShowPrice();
    Sound("button32");
}

void PowersVideoUI::ShowPrice() {
    auto* r = Records();
    // Without records the price is -1, the same value range as a power with no price, and in both
    // cases the label keeps its old text.
    int price = r ? MetaRules::PowerPrice(r->m_Contents, size_t(std::max(0, m_PowerNum))) : -1;
    if (price >= 0) SetText(&gameObject(), "text-power-price", NumberText::Number(price));
}

// Buys one piece of the selected power. When the coins run short it shows a box whose Yes goes
// through ShowStore.
void PowersVideoUI::Btn_Buy() {
    Sound("button32");
    auto* r = Records();
    if (!r) return;
    DataStorage& storage = r->m_DataStorage;
    GameplayData& setup = r->m_GameplayData;
    size_t n = size_t(std::max(0, m_PowerNum));
    int price = MetaRules::PowerPrice(r->m_Contents, n);
    if (n >= storage.PowerCounts.size() || price < 0) return;
    // The undo lambda mirrors the grant, and both use n, which was range-checked above.
    auto result = MetaRules::Purchase(
        storage, MetaRules::Currency::Coin, price, [&] { storage.PowerCounts[n] += 1; },
        [&] { storage.PowerCounts[n] -= 1; });
    if (result == MetaRules::PurchaseResult::Done) {
        if (n < r->m_Contents.m_Powers.size())
            UISystem::ShowMessage_C("UIMessage_C", 1, UISystem::Message(kPowerBoughtText), r->m_Contents.m_Powers[n].m_Icon);
        return;
    }
    if (result != MetaRules::PurchaseResult::NotEnough) return;
    UIMessage_C* box = nullptr;
    // Opened from a running match, the screen uses its own text and sets the time scale back to 1.
    // The flag has to be lowered here: if it were still set, Yes would go from ShowStore to the
    // leave-the-match question, a second box straight after this one.
    if (setup.m_PowerIngameUIButton) {
        box = UISystem::ShowMessage_C("UIMessage_C", 0, UISystem::Message(kCoinsShortInMatchText), UISystem::Graphic(kCoinsShortPicture));
        setup.m_PowerIngameUIButton = false;
        Time::timeScale = 1;
    } else {
        box = UISystem::ShowMessage_C("UIMessage_C", 0, UISystem::Message(kCoinsShortText), UISystem::Graphic(kCoinsShortPicture));
    }
    if (box) box->f_Clicked_Yes = [this] {
        ShowStore();
        return true;
    };
}

// The same handler is given as the subscription's callback and as Offer's, so both ways lead to
// HandleGetFreePower.
void PowersVideoUI::Btn_Video() {
    RewardedVideo::Offer(Placements::kPowers, m_Video.Id(), [this] { HandleGetFreePower(); });
}

// Counts the video and only raises a flag; the power itself is added, saved and announced by the
// next Update.
void PowersVideoUI::HandleGetFreePower() {
    auto* r = Records();
    if (!r) return;
    MetaRules::CountPowerVideo(r->m_DataStorage);
    r->m_GameplayData.m_CheckReward = true;
}

// Leads to the coins tab by one of three ways: a question first when m_PowerIngameUIButton is set,
// a tab switch when the hub is already running, or else a load of the hub scene.
void PowersVideoUI::ShowStore() {
    auto* r = Records();
    if (!r) return;
    if (r->m_GameplayData.m_PowerIngameUIButton) {
        BtnAddCoinOnExitGame();
        return;
    }
    if (SceneManager::ActiveName() == "MainMenu") {
        // Already on the hub: the shop's coins tab is one step away.
        UISystem::RemoveUI(&gameObject());
        // From here on only static members are used, since this screen has just been removed.
        if (CoinShopUI::m_Current) {
            if (auto* tabs = CoinShopUI::m_Current->gameObject().GetComponentInChildren<UITabControl>(true)) tabs->SelectTab(0);
        } else {
            ShowCoinShop(0);
        }
        return;
    }
    // Set before the load because the gameplay data, not this screen, carries the flag into the
    // hub scene.
    r->m_GameplayData.m_PowerIngameUIButton = true;
    SceneManager::LoadScene("MainMenu");
}

// Asks before leaving when m_PowerIngameUIButton is set, and otherwise goes straight to ShowStore.
void PowersVideoUI::BtnAddCoinOnExitGame() {
    Sound("button32");
    auto* r = Records();
    if (!r) return;
    GameplayData& setup = r->m_GameplayData;
    if (setup.m_PowerIngameUIButton) {
        if (auto* box = UISystem::ShowMessage_C("UIMessage_C", 1, UISystem::Message(kLeaveForStoreText), UISystem::Graphic(kLeaveForStorePicture)))
            box->f_Clicked_Yes = [this] {
                // ShowStore and this method call each other while the flag is set. Clearing it
                // first breaks the circle: ShowStore then passes its first test and goes on to the
                // store instead of opening this box again.
                if (auto* rr = Records()) rr->m_GameplayData.m_PowerIngameUIButton = false;
                ShowStore();
                return true;
            };
    } else {
        setup.m_PowerIngameUIButton = false;
        ShowStore();
    }
}

void PowersVideoUI::BtnClose() {
    auto* r = Records();
    // Only a screen opened from the shop, and not from a match, sends the player back to the
    // shop's first tab. The flag is used up here, so a later visit by another way does not switch
    // tabs.
    if (r && !r->m_GameplayData.m_PowerIngameUIButton && r->m_GameplayData.m_PowerInStoreUI) {
        r->m_GameplayData.m_PowerInStoreUI = false;
        if (CoinShopUI::m_Current)
            if (auto* tabs = CoinShopUI::m_Current->gameObject().GetComponentInChildren<UITabControl>(true)) tabs->SelectTab(0);
    }
    UISystem::RemoveUI(&gameObject());
    Sound("button32");
}

// ---- CoinPanel / GemPanel ----

void CoinPanel::Reflect(FieldVisitor& v) { v.Field("m_CoinCount", m_CoinCount); }
// Reads the balance every frame, so a purchase or reward made anywhere appears without a
// notification.
void CoinPanel::Update() {
    if (auto* r = Records(); r && m_CoinCount) m_CoinCount->SetText(NumberText::Number(r->m_DataStorage.Coin));
}
// If the shop is already open the tab number is ignored and only the sound plays, which keeps a
// second shop from being stacked on the first.
void CoinPanel::ShowCoinShopUI(int tab) {
    if (!UISystem::FindOpenUIByName("CoinShopUI")) ShowCoinShop(tab);
    Sound("pop1");
}

void GemPanel::Reflect(FieldVisitor& v) { v.Field("m_GemCount", m_GemCount); }
// Works like CoinPanel, with the gem balance.
void GemPanel::Update() {
    if (auto* r = Records(); r && m_GemCount) m_GemCount->SetText(NumberText::Number(r->m_DataStorage.Gem));
}
void GemPanel::ShowCoinShopUI(int tab) {
    if (!UISystem::FindOpenUIByName("CoinShopUI")) ShowCoinShop(tab);
    Sound("pop1");
}

}  // namespace tv
