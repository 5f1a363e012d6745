#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MetaTestSupport.h"
#include "ads/SimulatedAdSdk.h"
#include "data/HubHooks.h"
#include "meta/CoinShop.h"
#include "meta/MainMenu.h"
#include "meta/MetaUI.h"
#include "meta/Rewards.h"
#include "platform/ui/Button.h"
#include "core/Settings.h"
#include "platform/DeviceServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIData.h"
#include "ui/UIMessage.h"
#include "ui/UIWidgets.h"
#include "data/NumberText.h"
#include "meta/MetaRules.h"
#include "meta/Levels.h"
#include "meta/SquadUI.h"
#include "platform/render/SpriteRenderer.h"

namespace tv::test {
namespace {

class HubTest : public MetaFixture {
protected:
    void SetUp() override {
        MetaFixture::SetUp();
        auto sdk = std::make_unique<ads::SimulatedAdSdk>();
        sdk->m_VideoSeconds = 1;
        this->sdk = sdk.get();
        TapsellPlusControl::Instance().SetSdk(std::move(sdk));
    }
    void TearDown() override {
        TapsellPlusControl::Instance().SetSdk(std::make_unique<ads::SimulatedAdSdk>());
        MetaFixture::TearDown();
    }
    // The menu scene of a returning player, settled.
    MainMenuUI* OpenHub() {
        OpenReturningHub();
        return MainMenuUI::m_Current;
    }
    static bool Interactable(GameObject* g) { return g && g->GetComponent<Button>()->m_Interactable; }
    // The canvas span a horizontal bar's fill shows, left and right edge (NaN when it is not
    // drawn): the renderer's own fill runs from the left, a clip cuts either side.
    static std::pair<float, float> ShownFill(GameObject& fill) {
        auto* image = fill.GetComponent<Image>();
        Canvas* canvas = UI::CanvasOf(fill);
        if (!image || !canvas) return {NAN, NAN};
        Rect frame = UI::ComputeElement(fill).Bounds();
        DrawList list;
        canvas->CollectDraw(list, UI::CanvasSize());
        for (const DrawItem& it : list.items) {
            if (it.sprite != image->m_Sprite || std::abs(it.center.y - frame.Center().y) >= 1) continue;
            float left = it.center.x - it.size.x * it.pivot.x;
            float right = left + it.size.x * (it.fill == FillMethod::Horizontal ? it.fillAmount : 1.0f);
            if (it.clip.w > 0) {
                left = std::max(left, it.clip.x);
                right = std::min(right, it.clip.x + it.clip.w);
            }
            return {left, right};
        }
        return {NAN, NAN};
    }
    ads::SimulatedAdSdk* sdk = nullptr;
};

TEST_F(HubTest, AFirstRunGoesStraightToTheTutorial) {
    S().m_NotFirstTimeInGame = false;
    scene = &SceneManager::LoadNow("MainMenu");
    Step(3);
    EXPECT_EQ(SceneManager::ActiveName(), "FightScene-1");
    EXPECT_EQ(R().m_GameplayData.m_GameMode, GameModes::Tutorial);
}

// The hub reads right to left: its counters show Persian digits and its bar grows from the
// right edge of its frame.
TEST_F(HubTest, TheHubShowsPersianDigitsAndItsBarFillsFromTheRight) {
    S().Coin = 1250;
    S().m_PlayerXP = MetaRules::MaxXP(R().m_PlayerData.m_PlayerLevel) / 4;
    ASSERT_NE(OpenHub(), nullptr);
    Step(2);
    GameObject* coins = scene->FindObject("text-coin-count");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<UIText>()->text(), "۱۲۵۰");

    GameObject* fill = scene->FindObject("img-xp-fill");
    ASSERT_NE(fill, nullptr);
    Rect frame = UI::ComputeElement(*fill).Bounds();
    auto [left, right] = ShownFill(*fill);
    EXPECT_NEAR(right, frame.x + frame.w, 1.0f);
    EXPECT_NEAR(left, frame.x + frame.w * 0.75f, 2.0f);
}

// Every element of the open screens, by object, as laid out on the canvas now.
std::vector<std::pair<GameObject*, Rect>> LaidOut(std::initializer_list<GameObject*> screens) {
    std::vector<std::pair<GameObject*, Rect>> out;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!g->activeSelf()) return;
        out.emplace_back(g, UI::ComputeElement(*g).Bounds());
        for (GameObject* child : g->Children()) walk(child);
    };
    for (GameObject* s : screens)
        if (s) walk(s);
    return out;
}

TextAlign DrawnAlign(GameObject& g) {
    DrawList list;
    g.GetComponent<UIText>()->EmitDraw(list, UI::ComputeElement(g));
    return list.items.empty() ? TextAlign::Center : list.items.front().hAlign;
}

// A left-to-right language mirrors the hub and the squad screen as they stand, with no
// restart: every rectangle, the named sides of texts, the tab bar's and the list's order, the
// bar's fill and the squad's stands; the "next" arrow turns round. Back to right to left,
// everything is where it was, to the last bit.
TEST_F(HubTest, ALeftToRightLanguageMirrorsTheOpenScreensAndBackRestoresThem) {
    S().m_PlayerXP = MetaRules::MaxXP(R().m_PlayerData.m_PlayerLevel) / 4;
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(MainMenuTabsUI::m_Main, nullptr);
    struct Restore { ~Restore() { ui::SetLayoutRightToLeft(true); } } restore;
    const float width = UI::CanvasSize().x;
    auto find = [this](std::string_view name) {
        GameObject* g = scene->FindObject(name);
        EXPECT_NE(g, nullptr) << name;
        return g;
    };
    auto centreX = [](GameObject* g) { return UI::ComputeElement(*g).Bounds().Center().x; };
    GameObject* fill = find("img-xp-fill");
    GameObject* name = find("text-player-name");
    ASSERT_TRUE(fill && name);
    const float standsX = SquadCustomize::m_Main->gameObject().localPosition.x;
    ASSERT_NE(standsX, 0.0f);

    auto before = LaidOut({&hub->gameObject(), &MainMenuTabsUI::m_Main->gameObject()});
    ASSERT_GT(before.size(), 50u);
    EXPECT_EQ(DrawnAlign(*name), TextAlign::End);
    EXPECT_GT(centreX(find("tab-0")), centreX(find("tab-1"))) << "the first tab on the right";

    ui::SetLayoutRightToLeft(false);
    for (auto& [g, r] : before) {
        Rect now = UI::ComputeElement(*g).Bounds();
        SCOPED_TRACE(g->name);
        EXPECT_NEAR(now.x, width - r.x - r.w, 1e-2f);
        EXPECT_NEAR(now.y, r.y, 1e-3f);
        EXPECT_NEAR(now.w, r.w, 1e-3f);
        EXPECT_NEAR(now.h, r.h, 1e-3f);
    }
    EXPECT_EQ(DrawnAlign(*name), TextAlign::Start) << "a text set to the right goes to the left";
    EXPECT_LT(centreX(find("tab-0")), centreX(find("tab-1")));
    Rect frame = UI::ComputeElement(*fill).Bounds();
    auto [left, right] = ShownFill(*fill);
    EXPECT_NEAR(left, frame.x, 1.0f) << "the bar fills from the reading side";
    EXPECT_NEAR(right, frame.x + frame.w * 0.25f, 2.0f);
    EXPECT_EQ(SquadCustomize::m_Main->gameObject().localPosition.x, -standsX);

    ui::SetLayoutRightToLeft(true);
    for (auto& [g, r] : before) {
        Rect now = UI::ComputeElement(*g).Bounds();
        EXPECT_TRUE(now.x == r.x && now.y == r.y && now.w == r.w && now.h == r.h) << g->name;
    }
    EXPECT_EQ(SquadCustomize::m_Main->gameObject().localPosition.x, standsX);

    // The squad screen opened left to right: its list starts on the left and its "next"
    // arrow, a picture turned to point out of its side, turns the other way and flips.
    ui::SetLayoutRightToLeft(false);
    find("tab-1")->GetComponent<Button>()->Click();
    StepSeconds(0.5f);
    ASSERT_NE(UISystem::FindOpenUIByName("SquadUI"), nullptr);
    GameObject* list = find("list-content");
    ASSERT_TRUE(list && list->Children().size() >= 2);
    GameObject* first = list->Children()[0];
    GameObject* second = list->Children()[1];
    GameObject* arrow = find("img-next");
    GameObject* caption = find("stat-caption-0");
    ASSERT_TRUE(first && second && arrow && caption);
    EXPECT_LT(centreX(first), centreX(second));
    EXPECT_EQ(DrawnAlign(*caption), TextAlign::Start);
    auto drawnArrow = [&] {
        DrawList list;
        arrow->GetComponent<Image>()->EmitDraw(list, UI::ComputeElement(*arrow));
        return list.items.at(0);
    };
    DrawItem mirrored = drawnArrow();
    ui::SetLayoutRightToLeft(true);
    DrawItem authored = drawnArrow();
    EXPECT_FALSE(authored.flipX);
    EXPECT_TRUE(mirrored.flipX);
    EXPECT_NEAR(mirrored.rotation, -authored.rotation, 1e-3f);
    EXPECT_NEAR(mirrored.center.x, width - authored.center.x, 1e-2f);
    EXPECT_GT(centreX(first), centreX(second));
    EXPECT_EQ(DrawnAlign(*caption), TextAlign::End);
}

// Four free-coin videos on the hub: 200 coins, then the button waits and shows its countdown.
TEST_F(HubTest, FreeCoinButtonAfterFourVideos) {
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    S().Coin = 0;
    for (int i = 0; i < 4; ++i) {
        Step();
        EXPECT_TRUE(Interactable(hub->m_FreeCoinButton)) << "video " << i + 1;
        hub->WatchCoinReward();  // videos are off: granted at once
    }
    Step(2);
    EXPECT_EQ(S().Coin, 200);
    EXPECT_FALSE(Interactable(hub->m_FreeCoinButton));
    EXPECT_TRUE(hub->m_FreeCoinButton->Find("txt-time-freecoin")->activeSelf());
    auto* timer = MetaRules::TimerNamed(MetaRules::kFreeCoinTimerTitle);
    // The wait has just begun: all of its hours and no minutes, not "hours - 1 and 60".
    EXPECT_EQ(UISystem::FindText(hub->m_FreeCoinButton, "txt-time-freecoin")->text(),
              MetaRules::CountdownText(std::chrono::hours(int(timer->m_HoursCount))));
    // And it fits: inside the screen's edge and clear of the wheel button below.
    Rect bar = UI::ComputeElement(*hub->m_FreeCoinButton->Find("img-time-bar-freecoin")).Bounds();
    Rect wheel = UI::ComputeElement(*hub->m_RewardWheelButton).Bounds();
    EXPECT_GE(bar.x, 0) << "runs off the left edge";
    EXPECT_LE(bar.x + bar.w, UI::CanvasSize().x);
    EXPECT_GT(bar.y, wheel.y + wheel.h) << "lies over the wheel button";
    Advance(std::chrono::hours(int(timer->m_HoursCount) + 1));
    Step(2);
    EXPECT_EQ(S().VideoCountSeen, 0);
    EXPECT_TRUE(Interactable(hub->m_FreeCoinButton));
}

// Boxes owned: the box button opens them at once, without a video, whatever its timer says.
TEST_F(HubTest, OwnedBoxesOpenWithoutAVideoAndOneIsUsedPerOpening) {
    RewardedVideo::OverrideVideosShown(true);
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    MetaRules::RestartTimer(MetaRules::kRandomBoxTimer);
    S().m_RandomReward = 2;
    Step();
    hub->Btn_RandomReward();
    Step(2);
    EXPECT_EQ(sdk->m_Requests, 0);
    GameObject* boxes = UISystem::FindOpenUIByName("RandomBoxUI");
    ASSERT_NE(boxes, nullptr);
    auto* ui = boxes->GetComponent<RandomBoxUI>();
    ui->BtnBox(0);
    Step();
    ui->BtnBox(1);  // a second pick while the first opens
    StepSeconds(5);
    EXPECT_EQ(S().m_RandomReward, 1);
    EXPECT_EQ(UISystem::FindOpenUIByName("RandomBoxUI"), nullptr);
}

// The hub and the shop over it both listen to the free-coin video; only the shop asked.
TEST_F(HubTest, TheShopOverTheHubIsPaidAlone) {
    RewardedVideo::OverrideVideosShown(true);
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    MetaUI::ShowCoinShop(0);
    Step(2);
    ASSERT_NE(CoinShopUI::m_Current, nullptr);
    S().Coin = 0;
    CoinShopUI::m_Current->BtnCoinPack(0);
    StepSeconds(3);
    GameObject* video = UISystem::FindOpenUIByName(ads::SimulatedAdSdk::kVideoScreen);
    ASSERT_NE(video, nullptr);
    video->GetComponent<ads::SimulatedVideoUI>()->BtnCloseVideo();
    Step(2);
    EXPECT_EQ(S().Coin, 50);
    EXPECT_EQ(S().VideoCountSeen, 1);
}

// The squad's price boxes name what is bought, show its picture and price, and "No" spends
// nothing and leaves the squad screen open with the item still locked.
TEST_F(HubTest, TheSquadsPriceBoxesNameTheItemAndNoSpendsNothing) {
    OpenHub();
    S().Coin = 5000;
    S().Gem = 50;
    auto tap = [this](std::string_view name) {
        GameObject* g = scene->FindObject(name);
        ASSERT_NE(g, nullptr) << name;
        g->GetComponent<Button>()->Click();
        StepSeconds(0.5f);
    };
    Character& locked = R().m_Contents.m_Characters[1];
    Character& owned = R().m_Contents.m_Characters[0];
    struct Case { std::vector<std::string_view> taps; const ScriptableObjBase* item; int price; };
    const Case cases[] = {
        {{"character-1", "btn-buy-char"}, &locked, locked.m_PriceInCoin},
        {{"character-0", "btn-skins", "skin-1"}, owned.m_Skins[1], owned.m_Skins[1]->m_PriceInCoin},
        {{"character-0", "btn-weapons", "weapon-1"}, owned.m_Weapons[1], owned.m_Weapons[1]->m_PriceInCoin},
    };
    tap("tab-1");
    ASSERT_NE(UISystem::FindOpenUIByName("SquadUI"), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps.back());
        ASSERT_FALSE(c.item->IsOwned());
        for (auto name : c.taps) tap(name);
        GameObject* box = UISystem::FindOpenUIByName("UIMessage_A");
        ASSERT_NE(box, nullptr);
        UIText* title = UISystem::FindText(box, "main-txt");
        Image* picture = UISystem::FindImage(box, "MessageImageUnlockItems");
        UIText* price = UISystem::FindText(box, "CoinCount");
        ASSERT_TRUE(title && picture && price);
        EXPECT_TRUE(title->gameObject().activeInHierarchy());
        EXPECT_EQ(title->text(), c.item->m_TitleFarsi);
        EXPECT_TRUE(picture->gameObject().activeInHierarchy());
        EXPECT_EQ(picture->m_Sprite, c.item->m_Icon);
        EXPECT_TRUE(price->gameObject().activeInHierarchy());
        EXPECT_EQ(price->text(), NumberText::Number(c.price));
        GameObject* no = box->GetComponent<UIMessage_A>()->m_ButtonPanels.at(5)->Find("btn-no");
        ASSERT_NE(no, nullptr);
        EXPECT_TRUE(no->activeInHierarchy());
        no->GetComponent<Button>()->Click();
        Step(2);
        EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr);
        EXPECT_NE(UISystem::FindOpenUIByName("SquadUI"), nullptr);
        EXPECT_EQ(S().Coin, 5000);
        EXPECT_FALSE(c.item->IsOwned());
        if (GameObject* close = scene->FindObject("btn-close")) close->GetComponent<Button>()->Click();
        Step(2);
    }
}

// A wheel stopped at 725 degrees pays prize 0 and uses the spin.
TEST_F(HubTest, WheelPaysThePrizeUnderThePointer) {
    OpenHub();
    S().m_RewardWheelCount = 1;
    S().Coin = 0;
    S().Gem = 0;
    GameObject* g = UISystem::ShowUI("RewardWheelUI");
    Step(2);
    auto* wheel = g->GetComponent<RewardWheelUI>();
    wheel->StartSpin();
    Step();
    wheel->StopAt(725);
    const RewardData& prize = R().m_Contents.m_WheelRewards[0];
    EXPECT_EQ(S().m_RewardWheelCount, 0);
    EXPECT_EQ(prize.m_Type == "coin" ? S().Coin : S().Gem, prize.m_Count);
    StepSeconds(4);
    EXPECT_EQ(UISystem::FindOpenUIByName("RewardWheelUI"), nullptr);
}

// The exit question asks what its buttons answer: "yes" rates the game and stays, "no"
// leaves; so the question is about rating.
TEST_F(HubTest, TheExitQuestionAsksWhatItsButtonsAnswer) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        DeviceServices::ClearQuit();
        S().m_PlayerCommented = false;
        MainMenuUI* hub = OpenHub();
        ASSERT_NE(hub, nullptr);
        const std::string& text = UISystem::Message(17);
        const std::string& authored = UIData::Get().m_UITextContentsContents.m_Logical.at(17);
        std::string question = authored.substr(0, authored.find('\n'));
        EXPECT_NE(question.find("امتیاز"), std::string::npos) << question;
        hub->BtnExit();
        Step();
        GameObject* box = UISystem::FindOpenUIByName("UIMessage_A");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetComponent<UIMessage_A>()->m_MessageText->text(), text);
        box->GetComponent<UIMessage_A>()->BtnClick(yes ? "yes" : "no");
        Step();
        EXPECT_EQ(DeviceServices::QuitRequested(), !yes);
        EXPECT_EQ(S().m_PlayerCommented, yes);
    }
    DeviceServices::ClearQuit();
}

// The "our other games" button opens the store's page when the build has one, and says
// there is none otherwise.
TEST_F(HubTest, OtherGamesButtonOpensThePageOrSaysThereIsNone) {
    for (const char* page : {"", "bazaar://collection?slug=by_author&aid=tarvona"}) {
        SCOPED_TRACE(page);
        setenv("TARVONA_STORE_APPS_PAGE_BAZAAR", page, 1);
        Settings::Load("");
        S().m_BazaarBuildType = true;
        MainMenuUI* hub = OpenHub();
        ASSERT_NE(hub, nullptr);
        std::string before = DeviceServices::LastOpenedURL();
        hub->Btn_Ad();
        Step();
        GameObject* box = UISystem::FindOpenUIByName("UIMessage_A");
        if (*page) {
            EXPECT_EQ(DeviceServices::LastOpenedURL(), page);
            EXPECT_EQ(box, nullptr);
        } else {
            EXPECT_EQ(DeviceServices::LastOpenedURL(), before);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetComponent<UIMessage_A>()->m_MessageText->text(), UISystem::Message(73));
            StepSeconds(2.5f);
            EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr) << "the notice closes itself";
        }
    }
    unsetenv("TARVONA_STORE_APPS_PAGE_BAZAAR");
    Settings::Load("");
}

// Every tab opens its screen, and closing it brings the hub back.
TEST_F(HubTest, EveryTabOpensItsScreenAndClosesBackToTheHub) {
    OpenHub();
    MainMenuTabsUI* tabs = MainMenuTabsUI::m_Main;
    ASSERT_NE(tabs, nullptr);
    for (int t = 1; t < int(tabs->m_TabUIs.size()); ++t) {
        tabs->SelectTab(t);
        Step(2);
        GameObject* screen = UISystem::FindOpenUIByName(tabs->m_TabUIs[size_t(t)]);
        ASSERT_NE(screen, nullptr) << tabs->m_TabUIs[size_t(t)];
        EXPECT_EQ(UISystem::FindOpenUIByName("MainMenuUI"), nullptr);
        BackToHub(screen);
        Step(2);
        EXPECT_NE(UISystem::FindOpenUIByName("MainMenuUI"), nullptr) << "after " << tabs->m_TabUIs[size_t(t)];
        EXPECT_EQ(tabs->m_CurrentTab, 0);
    }
}

// Screens below the hub (the online lobby) open its tabs through the hub's hook, an inner
// page included: the shop on its coins page, then home.
TEST_F(HubTest, TheTabHookOpensATabOnTheAskedPage) {
    OpenHub();
    HubHooks::SelectTab(3, 0);
    Step(2);
    GameObject* shop = UISystem::FindOpenUIByName("CoinShopUI");
    ASSERT_NE(shop, nullptr);
    auto* pages = shop->GetComponentInChildren<UITabControl>(true);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->m_CurrentTab, 0);
    EXPECT_EQ(MainMenuTabsUI::m_Main->m_CurrentTab, 3);
    HubHooks::SelectTab(0);
    Step(2);
    EXPECT_EQ(UISystem::FindOpenUIByName("CoinShopUI"), nullptr);
    EXPECT_NE(UISystem::FindOpenUIByName("MainMenuUI"), nullptr);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

// Every day button listens to the daily-reward video; the one that asked claims once, and a
// prize of another type than coin or gem pays nothing.
TEST_F(HubTest, OneCalendarButtonClaimsAndOtherPrizeTypesPayNothing) {
    RewardedVideo::OverrideVideosShown(true);
    OpenHub();
    auto& days = R().m_Contents.m_DailyRewards;
    struct Case {
        const char* type;
        int coins, gems;
    } cases[] = {{"coin", 40, 0}, {"gem", 0, 3}, {"power", 0, 0}};
    for (const Case& c : cases) {
        S().m_DayNumInGame = 0;
        S().m_DailyRewardClaimedDay = -1;
        S().Coin = 0;
        S().Gem = 0;
        days[0].m_GotReward = false;
        days[0].m_Reward.m_Type = c.type;
        days[0].m_Reward.m_Count = c.coins + c.gems;
        GameObject* screen = UISystem::ShowUI("DailyRewardUI");
        Step(2);
        auto buttons = screen->GetComponentsInChildren<DailyRewardsBtn>(true);
        ASSERT_EQ(buttons.size(), days.size());
        buttons[0]->BtnClicked();
        StepSeconds(3);
        GameObject* video = UISystem::FindOpenUIByName(ads::SimulatedAdSdk::kVideoScreen);
        ASSERT_NE(video, nullptr);
        video->GetComponent<ads::SimulatedVideoUI>()->BtnCloseVideo();
        Step(2);
        EXPECT_EQ(S().Coin, c.coins) << c.type;
        EXPECT_EQ(S().Gem, c.gems) << c.type;
        EXPECT_TRUE(days[0].m_GotReward);
        EXPECT_TRUE(S().m_GotDailyReward);
        EXPECT_EQ(S().m_DailyRewardClaimedDay, 0);
        EXPECT_EQ(UISystem::FindOpenUIByName("DailyRewardUI"), nullptr);
    }
}

// A claim is kept in the store: a later run of the same day (the calendar's own flags fresh)
// shows today's entry as taken and pays nothing; when the day moves on the next entry is open,
// even after a round of the calendar.
TEST_F(HubTest, TodaysClaimOutlivesARestartAndTheNextDayIsOpen) {
    RewardedVideo::OverrideVideosShown(true);
    S().m_DayNumInGame = 0;
    S().m_DailyRewardClaimedDay = 0;
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    MetaRules::RestartTimer(MetaRules::kDailyRewardTimer);
    S().Coin = 0;
    S().Gem = 0;
    GameObject* screen = UISystem::ShowUI("DailyRewardUI");
    Step(2);
    auto buttons = screen->GetComponentsInChildren<DailyRewardsBtn>(true);
    ASSERT_FALSE(buttons.empty());
    EXPECT_FALSE(buttons[0]->gameObject().Find("BtnGetReward")->activeSelf());
    buttons[0]->BtnClicked();
    StepSeconds(3);
    EXPECT_EQ(sdk->m_Requests, 0);
    EXPECT_EQ(S().Coin + S().Gem, 0);

    UISystem::RemoveUI("DailyRewardUI");
    auto* day = MetaRules::TimerAt(MetaRules::kDailyRewardTimer);
    ASSERT_NE(day, nullptr);
    Advance(std::chrono::hours(int(day->m_HoursCount) + 1));
    S().m_DailyRewardClaimedDay = 1;  // as left by the calendar's previous round, ten days ago
    hub->DailyRewardCycle();          // what the next visit of the menu does
    EXPECT_EQ(S().m_DayNumInGame, 1);
    EXPECT_FALSE(MetaRules::DailyRewardClaimed(S()));
    screen = UISystem::ShowUI("DailyRewardUI");
    Step(2);
    buttons = screen->GetComponentsInChildren<DailyRewardsBtn>(true);
    ASSERT_GT(buttons.size(), 1u);
    EXPECT_TRUE(buttons[1]->gameObject().Find("BtnGetReward")->activeSelf());
}

// A battle's end screen pays its free-coin video at once but leaves the shared video flag set;
// the powers screen opened later hands out no power for it.
TEST_F(HubTest, TheBattlesFreeCoinVideoIsNotAlsoAFreePower) {
    OpenHub();
    S().PowerCounts.assign(5, 0);
    R().m_GameplayData.m_CheckReward = true;  // as the battle's end screen leaves it
    ASSERT_NE(UISystem::ShowUI("PowersVideoUI"), nullptr);
    Step(3);
    EXPECT_EQ(S().PowerCounts, std::vector<int>(5, 0));
    EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_C"), nullptr);
}

// The shop's items tab and the powers screen ask each power's catalogue price, and charge it.
TEST_F(HubTest, APowerCostsItsCataloguePriceOnBothScreens) {
    auto& powers = R().m_Contents.m_Powers;
    ASSERT_GE(powers.size(), 3u);
    powers[2].m_PriceInCoin = 1200;
    OpenHub();
    MetaUI::ShowCoinShop(2);
    Step(2);
    CoinShopUI* shop = CoinShopUI::m_Current;
    ASSERT_NE(shop, nullptr);
    auto price = [](GameObject* root, const std::string& name) {
        GameObject* g = root->Find(name);
        return g && g->GetComponent<UIText>() ? g->GetComponent<UIText>()->text() : std::string("?");
    };
    EXPECT_EQ(price(&shop->gameObject(), "text-item-price-0"), NumberText::Number(powers[0].m_PriceInCoin));
    EXPECT_EQ(price(&shop->gameObject(), "text-item-price-2"), "۱۲۰۰");
    struct Case {
        int item, coins, left, bought;
    } cases[] = {{0, powers[0].m_PriceInCoin - 1, powers[0].m_PriceInCoin - 1, 0}, {0, powers[0].m_PriceInCoin, 0, 1}, {2, 1200, 0, 1}};
    for (const Case& c : cases) {
        S().Coin = c.coins;
        S().PowerCounts.assign(5, 0);
        shop->BtnItem(c.item);
        Step();
        EXPECT_EQ(S().Coin, c.left) << "item " << c.item << " with " << c.coins;
        EXPECT_EQ(S().PowerCounts[size_t(c.item)], c.bought) << "item " << c.item << " with " << c.coins;
        UISystem::RemoveUI("UIMessage_A");
        UISystem::RemoveUI("UIMessage_C");
        Step();
    }
    GameObject* g = UISystem::ShowUI("PowersVideoUI");
    Step(2);
    auto* screen = g->GetComponent<PowersVideoUI>();
    EXPECT_EQ(price(g, "text-power-price"), NumberText::Number(powers[0].m_PriceInCoin));
    screen->BtnPowerPack(2);
    EXPECT_EQ(price(g, "text-power-price"), "۱۲۰۰");
    S().Coin = 1200;
    S().PowerCounts.assign(5, 0);
    screen->Btn_Buy();
    EXPECT_EQ(S().Coin, 0);
    EXPECT_EQ(S().PowerCounts[2], 1);
}


// The squad stands behind the hub: no fighter lies under one of the hub's buttons.
TEST_F(HubTest, NoHubButtonCoversAFighterOfTheSquad) {
    MainMenuUI* hub = OpenHub();
    ASSERT_NE(hub, nullptr);
    StepSeconds(1.0f);  // the stands settle on their places
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(SquadCustomize::m_Main, nullptr);
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto buttons = hub->gameObject().GetComponentsInChildren<Button>();
    ASSERT_FALSE(buttons.empty());
    for (int slot = 0; slot < 3; ++slot) {
        GameObject* figure = SquadCustomize::m_Main->m_Characters[size_t(slot)];
        ASSERT_NE(figure, nullptr) << "slot " << slot;
        for (SpriteRenderer* part : figure->GetComponentsInChildren<SpriteRenderer>()) {
            Rect w = part->Bounds();
            Vec2 lo = UI::ScreenToCanvas(cam->WorldToScreen({w.x, w.y}));
            Vec2 hi = UI::ScreenToCanvas(cam->WorldToScreen({w.x + w.w, w.y + w.h}));
            Rect onScreen{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            for (Button* b : buttons)
                EXPECT_FALSE(overlaps(onScreen, UI::ComputeElement(b->gameObject()).Bounds()))
                    << "button " << b->gameObject().name << " covers " << part->gameObject().name << " of fighter " << slot;
        }
    }
}


// The experience pop-up after a purchase lies over none of the titles on screen.
TEST_F(HubTest, TheExperiencePopUpCoversNoTitle) {
    OpenHub();
    S().Coin = 5000;
    auto tap = [this](std::string_view name) {
        GameObject* g = scene->FindObject(name);
        ASSERT_NE(g, nullptr) << name;
        g->GetComponent<Button>()->Click();
        StepSeconds(0.5f);
    };
    for (auto name : {"tab-1", "character-0", "btn-skins", "skin-1", "btn-yes"}) tap(name);
    StepSeconds(0.3f);  // the pop-up has slid in
    GameObject* popUp = UISystem::FindOpenUIByName(XPBarAdd::kXPUpScreen);
    ASSERT_NE(popUp, nullptr);
    Rect panel = UI::ComputeElement(*popUp->Find("xp-base")).Bounds();
    Vec2 canvas = UI::CanvasSize();
    EXPECT_TRUE(panel.x >= 0 && panel.y >= 0 && panel.x + panel.w <= canvas.x && panel.y + panel.h <= canvas.y) << "off the screen";
    GameObject* squad = UISystem::FindOpenUIByName("SquadUI");
    ASSERT_NE(squad, nullptr);
    int titles = 0;
    for (UIText* t : squad->GetComponentsInChildren<UIText>()) {
        if (t->gameObject().name.find("title") == std::string::npos) continue;
        ++titles;
        Rect r = UI::ComputeElement(t->gameObject()).Bounds();
        bool apart = r.x >= panel.x + panel.w || panel.x >= r.x + r.w || r.y >= panel.y + panel.h || panel.y >= r.y + r.h;
        EXPECT_TRUE(apart) << "covers " << t->gameObject().name << " \"" << t->text() << "\"";
    }
    EXPECT_GE(titles, 2);  // the box's own and the squad's
}

}  // namespace
}  // namespace tv::test
