#include <gtest/gtest.h>

#include <functional>

#include "MetaTestSupport.h"
#include "meta/CoinShop.h"
#include "meta/MainMenu.h"
#include "meta/SquadUI.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "soccer/setup/MatchSetup.h"
#include "soccer/setup/StadiumUI.h"
#include "ui/UIData.h"

namespace tv::test {
namespace {

// Where screens go on the hub: a screen that sends the player to the shop is there again when
// the shop closes, and a tab shows its own screen with nothing left over it.
class ScreenNavigationTest : public MetaFixture {
protected:
    static bool Open(const char* name) { return UISystem::FindOpenUIByName(name) != nullptr; }
    template <class T>
    static T* OpenScreen(const char* name) {
        GameObject* g = UISystem::ShowUI(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    static void CloseShop() {
        GameObject* shop = UISystem::FindOpenUIByName("CoinShopUI");
        ASSERT_NE(shop, nullptr);
        shop->GetComponent<CoinShopUI>()->BtnClose();
    }
};

struct HandOver {
    const char* flow;
    const char* from;                               // the screen the player was on
    std::function<void(GameObject* from)> toShop;   // its way into the shop
};

TEST_F(ScreenNavigationTest, ClosingTheShopReturnsToTheScreenThatOpenedIt) {
    const HandOver cases[] = {
        {"the stadium screen's shortfall", "StadiumUI",
         [](GameObject* from) { from->GetComponent<StadiumUI>()->ShowStore(0); }},
        {"a shop tip on the set-up screen", "MatchSetupUI",
         [](GameObject* from) {
             from->GetComponent<OfflineMatchUI>()->BtnTip();
             ASSERT_NE(TuPuzUI::m_Current, nullptr);
             TuPuzUI::m_Current->Btn_TuPuz_Yes(3);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flow);
        OpenReturningHub();
        R().m_GameplayData.m_MatchMode = MatchModes::Friendly;
        UISystem::RemoveUI(MainMenuUI::kScreen);  // as the hub's own buttons leave it
        GameObject* from = UISystem::ShowUI(c.from);
        ASSERT_NE(from, nullptr);
        Step(2);
        c.toShop(from);
        Step(2);
        ASSERT_TRUE(Open("CoinShopUI"));
        CloseShop();
        Step(2);
        EXPECT_FALSE(Open("CoinShopUI"));
        EXPECT_TRUE(Open(c.from)) << "closing the shop left no screen but the backdrop";
        SceneManager::UnloadAll();
    }
}

// The squad's "not enough coins, yes" opens the shop over the squad; home then shows the hub
// alone, and any tab shows only its own screen.
TEST_F(ScreenNavigationTest, ATabShowsItsOwnScreenAlone) {
    OpenReturningHub();
    MainMenuTabsUI* tabs = MainMenuTabsUI::m_Main;
    ASSERT_NE(tabs, nullptr);
    tabs->SelectTab(1);
    Step(2);
    ASSERT_NE(SquadUI::m_Current, nullptr);
    SquadUI::m_Current->ShowStore(0);
    Step(2);
    ASSERT_TRUE(Open("CoinShopUI"));
    tabs->SelectTab(0);
    Step(2);
    EXPECT_TRUE(Open(MainMenuUI::kScreen));
    EXPECT_FALSE(Open("CoinShopUI")) << "the shop stayed over the hub";
    EXPECT_FALSE(Open("SquadUI"));

    // A pop-up over the hub goes too when another tab is chosen.
    UISystem::ShowUI("RewardWheelUI");
    Step(2);
    tabs->SelectTab(2);
    Step(2);
    EXPECT_EQ(UISystem::m_Main->m_UIStack.size(), 1u);
    EXPECT_TRUE(Open("AchievementsUI"));
}

// The box screen's pumpkins stand apart, inside the screen, clear of its title ribbon and of
// the tab bar below.
TEST_F(ScreenNavigationTest, TheBoxScreensPumpkinsStandApart) {
    OpenReturningHub();
    GameObject* boxes = UISystem::ShowUI("RandomBoxUI");
    ASSERT_NE(boxes, nullptr);
    Step(2);
    auto bounds = [](GameObject* g) { return UI::ComputeElement(*g).Bounds(); };
    auto overlap = [](Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; };
    std::vector<Rect> pumpkins;
    for (int i = 0; i < 9; ++i) {
        GameObject* p = boxes->Find("pumpkin-" + std::to_string(i));
        ASSERT_NE(p, nullptr);
        Rect r = bounds(p);
        // The lid stands above the button's box.
        if (GameObject* lid = p->Find("img-lid")) {
            Rect l = bounds(lid);
            float top = std::max(r.y + r.h, l.y + l.h), bottom = std::min(r.y, l.y);
            r = {std::min(r.x, l.x), bottom, std::max(r.w, l.w), top - bottom};
        }
        pumpkins.push_back(r);
    }
    Vec2 canvas = UI::CanvasSize();
    Rect title = bounds(boxes->Find("box-title"));
    std::vector<Rect> tabs;
    for (Image* tab : MainMenuTabsUI::m_Main->m_TabButtons) tabs.push_back(bounds(&tab->gameObject()));
    for (size_t i = 0; i < pumpkins.size(); ++i) {
        Rect r = pumpkins[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= canvas.x && r.y + r.h <= canvas.y) << "pumpkin " << i << " leaves the screen";
        EXPECT_FALSE(overlap(r, title)) << "pumpkin " << i << " under the title";
        for (size_t t = 0; t < tabs.size(); ++t) EXPECT_FALSE(overlap(r, tabs[t])) << "pumpkin " << i << " on tab " << t;
        for (size_t j = i + 1; j < pumpkins.size(); ++j) EXPECT_FALSE(overlap(r, pumpkins[j])) << "pumpkins " << i << " and " << j;
    }
}

}  // namespace
}  // namespace tv::test
