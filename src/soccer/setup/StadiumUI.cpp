/*
 * Runs the stadium shop screen: it lists stadiums or weathers, lets the player choose an owned
 * one, sells the others and offers a rewarded video for coins. UpdateListButtons rebuilds the list
 * and records which one is open, and a click on an item goes through SelectItem to the handler of
 * that list. An owned item is stored as chosen at once. For the others the handler notes the item
 * number and opens a price box, whose yes button runs the purchase, and a completed purchase
 * rebuilds the list. Update keeps the free coin button in step with the video allowance.
 */
#include "soccer/setup/StadiumUI.h"

#include <algorithm>

#include "core/Log.h"
#include "data/Catalogue.h"
#include "data/GameRecords.h"
#include "data/NumberText.h"
#include "meta/Levels.h"
#include "meta/MainMenu.h"
#include "meta/MetaContent.h"
#include "meta/MetaRules.h"
#include "meta/MetaUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIAnimation.h"
#include "ui/UIMessage.h"
#include "ui/UISystem.h"
#include "ui/UIWidgets.h"

namespace tv {

TV_COMPONENT(StadiumUI);
TV_HANDLERS(StadiumUI, {"UpdateListButtons", &StadiumUI::UpdateListButtons}, {"Btn_FreeCoin", &StadiumUI::Btn_FreeCoin},
            {"ShowStore", &StadiumUI::ShowStore}, {"BtnExit", &StadiumUI::BtnExit});

using namespace MetaUI;

namespace {
constexpr int kUnlockXP = 20;
// Panel height by list number, so the index must stay within 0 to 2. List 2, the weathers, gets
// 600.
constexpr float kListHeights[] = {1200, 1350, 600};

// Serves both catalogue lists through their common base and gives null for a number outside the
// list. The pointer refers to the catalogue's own entry, so setting m_Unlocked through it changes
// the catalogue itself.
template <class List>
ScriptableObjBase* Entry(List& list, int num) {
    return num >= 0 && size_t(num) < list.size() ? &list[size_t(num)] : nullptr;
}
}  // namespace

void StadiumUI::Reflect(FieldVisitor& v) {
    v.Field("m_ItemsPanel", m_ItemsPanel);
    v.Field("m_FieldItemButton", m_FieldItemButton);
    v.Field("m_WeatherImage", m_WeatherImage);
    v.Field("m_StadiumImage", m_StadiumImage);
    v.Field("m_FreeCoinButton", m_FreeCoinButton);
    v.Field("m_ListTabs", m_ListTabs);
}

void StadiumUI::Awake() { m_Current = this; }

// The subscription's callback holds this, so it is dropped before the screen goes. m_Current is
// cleared only if it still names this object, so a screen that woke later keeps its place.
void StadiumUI::OnDestroy() {
    m_FreeCoinVideo.Reset();
    if (m_Current == this) m_Current = nullptr;
}

void StadiumUI::Start() {
    m_FreeCoinVideo = RewardSubscription(Placements::kFreeCoin, [this] { HandleGetFreeCoin(); });
    if (GameRecords* r = Records()) {
        const Contents& c = r->m_Contents;
        // The cast turns a negative number into a huge one, so this single comparison rejects both
        // ends of the range and the picture simply stays as it was.
        if (m_WeatherImage && size_t(r->m_DataStorage.m_WeatherNum) < c.m_Weathers.size())
            m_WeatherImage->SetSprite(c.m_Weathers[size_t(r->m_DataStorage.m_WeatherNum)].m_Icon);
        if (m_StadiumImage && size_t(r->m_DataStorage.m_StadiumNum) < c.m_Stadiums.size())
            m_StadiumImage->SetSprite(c.m_Stadiums[size_t(r->m_DataStorage.m_StadiumNum)].m_Icon);
    }
    UpdateListButtons(0);
}

// Builds the list afresh on each call: old buttons are destroyed first, then one is made per
// catalogue entry. A number other than 0 or 2 leaves the list empty, since count is then 0.
void StadiumUI::UpdateListButtons(int num) {
    m_ItemTypeNum = num;
    if (m_ItemsPanel)
        if (auto* rt = m_ItemsPanel->GetComponent<RectTransform>(); rt && num >= 0 && num <= 2) rt->m_SizeDelta.y = kListHeights[num];
    for (GameObject* b : m_Buttons) scene().Destroy(b);
    m_Buttons.clear();
    m_ButtonCount = 0;
    // The two tabs stand for lists 0 and 2, hence the doubling: tab 1 is bright when num is 2, and
    // tab 0 is then grey.
    for (size_t i = 0; i < m_ListTabs.size(); ++i)
        if (m_ListTabs[i])
            if (auto* img = m_ListTabs[i]->GetComponent<Image>()) img->m_Color = (int(i) * 2 == num) ? Color::White() : Color{0.6f, 0.6f, 0.6f, 1};
    GameRecords* r = Records();
    if (!r || !m_ItemsPanel) return;
    Contents& c = r->m_Contents;
    size_t count = num == 0 ? c.m_Stadiums.size() : num == 2 ? c.m_Weathers.size() : 0;
    int chosen = num == 0 ? r->m_DataStorage.m_StadiumNum : r->m_DataStorage.m_WeatherNum;
    for (size_t i = 0; i < count; ++i) {
        ScriptableObjBase* item = num == 0 ? Entry(c.m_Stadiums, int(i)) : Entry(c.m_Weathers, int(i));
        GameObject* g = scene().Instantiate(m_FieldItemButton, m_ItemsPanel);
        // Stops instead of skipping, so that a button's index in m_Buttons stays equal to its item
        // number, which ShowChecks relies on.
        if (!g) break;
        g->name = (num == 0 ? "stadium-" : "weather-") + std::to_string(i);
        if (auto* button = g->GetComponent<ItemListButton>()) {
            button->m_ItemNum = int(i);
            button->m_ItemNum2 = num;
            if (button->m_FarsiTitles) button->m_FarsiTitles->SetText(item->m_TitleFarsi);
            // SelectItem goes by m_ItemTypeNum, the list now open, when it picks the handler.
            button->f_Clicked = [this](int a, int b) { return SelectItem(a, b); };
        }
        bool owned = item->IsOwned();
        SetSprite(g, "img-icon", item->m_Icon);
        if (Image* icon = UISystem::FindImage(g, "img-icon")) icon->m_Color = owned ? Color::White() : Color{0.6f, 0.6f, 0.6f, 1};
        SetText(g, "text-title", item->m_TitleFarsi);
        Show(g, "img-check", owned && int(i) == chosen);
        Show(g, "img-lock", !owned);
        // At most one price plate shows. A coin price wins, and the gem plate needs a coin price
        // of zero or less and a gem price above zero.
        Show(g, "img-priceback-coin", !owned && item->m_PriceInCoin > 0);
        Show(g, "img-priceback-gem", !owned && item->m_PriceInCoin <= 0 && item->m_PriceInGem > 0);
        SetText(g, "text-price-coin", NumberText::Number(item->m_PriceInCoin));
        SetText(g, "text-price-gem", NumberText::Number(item->m_PriceInGem));
        m_Buttons.push_back(g);
        ++m_ButtonCount;
    }
}

bool StadiumUI::SelectItem(int num, int num2) {
    if (m_ItemTypeNum == 2) return SelectWeather(num, num2);
    if (m_ItemTypeNum == 0) return SelectField(num, num2);
    return false;
}

// Moves the check mark without rebuilding the list. Callers pass an item they have found to be
// owned.
void StadiumUI::ShowChecks(int chosen) {
    for (size_t i = 0; i < m_Buttons.size(); ++i) Show(m_Buttons[i], "img-check", int(i) == chosen);
}

// The box keeps only the currency, not the item. The purchase looks the item up again through
// m_TempItemsNum, so callers must set that before calling. Gems lead to the weather purchase and
// coins to the stadium one.
void StadiumUI::Confirm(const ScriptableObjBase& item, bool gems) {
    auto* box = UISystem::ShowMessage("UIMessage_A", 5, "", SpriteRef{});
    if (!box) return;
    box->ShowPrice(item.m_TitleFarsi, item.m_Icon, gems ? item.m_PriceInGem : item.m_PriceInCoin, gems);
    box->f_Clicked_Yes = [this, gems] {
        if (gems) PurchaseWeather();
        else PurchaseStadiums();
        return true;
    };
}

// Returns false only when the number has no entry. Choosing, being short of coins and opening the
// price box all count as handled. The click sound comes before that test, so it plays in every
// case.
bool StadiumUI::SelectField(int num, int) {
    GameRecords* r = Records();
    ScriptableObjBase* item = r ? Entry(r->m_Contents.m_Stadiums, num) : nullptr;
    Sound("button32");
    if (!item) return false;
    if (item->IsOwned()) {
        r->m_DataStorage.m_StadiumNum = num;
        MetaRules::Save(r->m_DataStorage);
        if (MainMenuFieldsControl::m_Main) MainMenuFieldsControl::m_Main->SetField(num);
        if (m_StadiumImage) m_StadiumImage->SetSprite(item->m_Icon);
        ShowChecks(num);
        return true;
    }
    // Having exactly the price is enough: at a price of 500, 499 coins lead to the shop message
    // and 500 to the price box.
    if (item->m_PriceInCoin > r->m_DataStorage.Coin) {
        auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(kCoinsShortText), UISystem::Graphic(kCoinsShortPicture));
        if (box) box->f_Clicked_Yes = [this] {
            ShowStore(0);
            return true;
        };
        return true;
    }
    m_TempItemsNum = num;
    Confirm(*item, false);
    return true;
}

// The same steps as SelectField, but paid in gems, and the message for too few gems opens the
// store with 1 instead of 0.
bool StadiumUI::SelectWeather(int num, int) {
    GameRecords* r = Records();
    ScriptableObjBase* item = r ? Entry(r->m_Contents.m_Weathers, num) : nullptr;
    Sound("button32");
    if (!item) return false;
    if (item->IsOwned()) {
        r->m_DataStorage.m_WeatherNum = num;
        MetaRules::Save(r->m_DataStorage);
        if (m_WeatherImage) m_WeatherImage->SetSprite(item->m_Icon);
        if (MainMenuFieldsControl::m_Main) MainMenuFieldsControl::m_Main->SetWeather(num);
        ShowChecks(num);
        return true;
    }
    if (item->m_PriceInGem > r->m_DataStorage.Gem) {
        auto* box = UISystem::ShowMessage("UIMessage_A", 0, UISystem::Message(kGemsShortText), UISystem::Graphic(kGemsShortPicture));
        if (box) box->f_Clicked_Yes = [this] {
            ShowStore(1);
            return true;
        };
        return true;
    }
    m_TempItemsNum = num;
    Confirm(*item, true);
    return true;
}

// Runs from the price box, so the item is looked up and its ownership tested again, and an item
// already owned is not charged twice.
void StadiumUI::PurchaseStadiums() {
    GameRecords* r = Records();
    ScriptableObjBase* item = r ? Entry(r->m_Contents.m_Stadiums, m_TempItemsNum) : nullptr;
    if (!item || item->IsOwned()) return;
    int num = m_TempItemsNum;
    // A negative price is charged as 0. The first callback unlocks the stadium and makes it the
    // chosen one, and the second takes the unlock back.
    auto result = MetaRules::Purchase(
        r->m_DataStorage, MetaRules::Currency::Coin, std::max(0, item->m_PriceInCoin),
        [&] {
            item->m_Unlocked = true;
            r->m_DataStorage.m_StadiumNum = num;
        },
        [&] { item->m_Unlocked = false; });
    // Experience, the reward window and the new pictures come only after a completed purchase.
    if (result != MetaRules::PurchaseResult::Done) return;
    XPBarAdd::EarnXP(kUnlockXP);
    UISystem::ShowUpgradeReward(item->m_Icon, item->m_TitleFarsi);
    if (MainMenuFieldsControl::m_Main) MainMenuFieldsControl::m_Main->SetField(num);
    if (m_StadiumImage) m_StadiumImage->SetSprite(item->m_Icon);
    // A full rebuild, since the lock, the price and the grey tint of the bought item must go as
    // well as the check mark move.
    UpdateListButtons(0);
    Sound("You Win (1)");
}

// The gem counterpart of PurchaseStadiums. It ends by rebuilding list 2.
void StadiumUI::PurchaseWeather() {
    GameRecords* r = Records();
    ScriptableObjBase* item = r ? Entry(r->m_Contents.m_Weathers, m_TempItemsNum) : nullptr;
    if (!item || item->IsOwned()) return;
    int num = m_TempItemsNum;
    auto result = MetaRules::Purchase(
        r->m_DataStorage, MetaRules::Currency::Gem, std::max(0, item->m_PriceInGem),
        [&] {
            item->m_Unlocked = true;
            r->m_DataStorage.m_WeatherNum = num;
        },
        [&] { item->m_Unlocked = false; });
    if (result != MetaRules::PurchaseResult::Done) return;
    XPBarAdd::EarnXP(kUnlockXP);
    UISystem::ShowUpgradeReward(item->m_Icon, item->m_TitleFarsi);
    if (m_WeatherImage) m_WeatherImage->SetSprite(item->m_Icon);
    if (MainMenuFieldsControl::m_Main) MainMenuFieldsControl::m_Main->SetWeather(num);
    UpdateListButtons(2);
    Sound("You Win (1)");
}

// The allowance is refreshed before it is asked for, so a button whose wait has just ended becomes
// usable in the same frame. The flash and the countdown are opposites: one of them shows at a
// time.
void StadiumUI::Update() {
    GameRecords* r = Records();
    if (!r || !m_FreeCoinButton) return;
    DataStorage& storage = r->m_DataStorage;
    auto* loop = m_FreeCoinButton->GetComponent<UiAnim_Loop_ScaleA>();
    Image* video = UISystem::FindImage(m_FreeCoinButton, "img-freecoin-video");
    if (MetaRules::RefreshFreeCoinAllowance(storage)) Log::Infof("ReachedEnd");
    bool available = MetaRules::FreeCoinVideoAvailable(storage);
    SetInteractable(m_FreeCoinButton, available);
    if (loop) loop->SetEnabled(available);
    if (video) video->m_Color = available ? Color::White() : Color{0.5f, 0.5f, 0.5f, 1};
    Show(m_FreeCoinButton, "img-flash-freecoin", available);
    Show(m_FreeCoinButton, "img-time-bar-freecoin", !available);
    Show(m_FreeCoinButton, "txt-time-freecoin", !available);
    // Without a timer of that title the countdown text keeps its last value.
    if (!available)
        if (auto* t = MetaRules::TimerNamed(MetaRules::kFreeCoinTimerTitle))
            SetText(m_FreeCoinButton, "txt-time-freecoin", MetaRules::CountdownText(*t));
}

// Only explains the offer. The video is requested when the player accepts in the box.
void StadiumUI::Btn_FreeCoin() {
    auto* box = UISystem::ShowMessage_B("UIMessage_B", 0, UISystem::Message(kFreeCoinText), SpriteRef{});
    if (!box) return;
    if (Image* img = UISystem::FindImage(&box->gameObject(), "MessageImageFade_2")) {
        img->SetSprite(UISystem::Graphic(kFreeCoinPicture));
        img->gameObject().SetActive(true);
    }
    box->f_Clicked_WatchVideoToUnlock = [this] {
        WatchCoinReward();
        return true;
    };
}

void StadiumUI::WatchCoinReward() {
    // Passes the id of the subscription made in Start, along with the same reward handler that
    // subscription uses.
    RewardedVideo::Offer(Placements::kFreeCoin, m_FreeCoinVideo.Id(), [this] { HandleGetFreeCoin(); });
}

// The amount is read once, so the coins granted and the coins shown agree.
void StadiumUI::HandleGetFreeCoin() {
    GameRecords* r = Records();
    if (!r) return;
    int coins = MetaContent::Get().m_FreeCoinVideoCoins;
    MetaRules::GrantFreeCoinVideo(r->m_DataStorage, coins);
    UISystem::ShowCoinReward(coins);
}

void StadiumUI::ShowStore(int num) {
    ShowCoinShop(num);  // over this screen, which the shop's close returns to
}

void StadiumUI::BtnExit() {
    Sound("pop1");
    BackToHub(&gameObject());
}

}  // namespace tv
