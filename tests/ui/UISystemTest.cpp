/*
 * Exercises the UI manager through its static calls: opening screens, message boxes and reward
 * pop-ups, finding them by name, and closing them by name, object, button, key or timer. The
 * fixture's manager keeps open objects in m_UIStack, and the tests compare that stack with what
 * the calls return. Closing takes an object off the stack at once, while the object itself is gone
 * after a further step, so several tests check both moments. The last group needs no scene and
 * checks the loaded texts, pictures and templates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "ui/UIMessage.h"
#include "ui/UIWidgets.h"

namespace tv::test {
namespace {

// Call this only for an object with a Canvas on it or below it, since the lookup's result is used
// unchecked. TestScreenNoCanvas has none, so its test reads the manager's counter instead.
int OrderOf(GameObject* g) { return g->GetComponentInChildren<Canvas>(true)->m_SortingOrder; }

// Global because Capture is a plain function without a user pointer. Lines stay here between
// tests, so a test clears the list before it installs the sink.
std::vector<std::string> g_Lines;
void Capture(Log::Level, std::string_view line, void*) { g_Lines.emplace_back(line); }

TEST_F(UIFixture, SameNameTwiceFindsTheOlderAndRemoveClosesBoth) {
    GameObject* first = UISystem::ShowUI("TestScreen");
    GameObject* second = UISystem::ShowUI("TestScreen");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name, "TestScreen");  // no suffix from copying
    EXPECT_EQ(first->Parent(), &manager->gameObject());
    EXPECT_EQ(UISystem::FindOpenUIByName("TestScreen"), first);

    // Removal by name takes every open object of that name. The stack is empty straight after the
    // call, but the children leave the manager's object only with the next step.
    UISystem::RemoveUI("TestScreen");
    EXPECT_TRUE(manager->m_UIStack.empty());
    EXPECT_EQ(UISystem::FindOpenUIByName("TestScreen"), nullptr);
    Step();
    EXPECT_TRUE(manager->gameObject().Children().empty());
}

TEST_F(UIFixture, UnknownOrUnlistedNamesOpenNothing) {
    g_Lines.clear();
    Log::SetSink(Capture, nullptr);
    EXPECT_EQ(UISystem::ShowUI("NoSuchScreen"), nullptr);
    EXPECT_EQ(UISystem::ShowUI("ListedNowhere"), nullptr);  // a template, but not in the list
    EXPECT_EQ(UISystem::ShowMessage("NoSuchBox", 1, "", {}), nullptr);
    Log::SetSink(nullptr, nullptr);
    // Exactly one line: a failed open must report the name once, neither silently nor repeatedly.
    EXPECT_EQ(std::count(g_Lines.begin(), g_Lines.end(), "UI not found : NoSuchScreen"), 1);
    EXPECT_TRUE(manager->m_UIStack.empty());
}

// Draw order goes by layer, not by time of opening: the screen opens after the first box and still
// draws under it, and the later box opens after the pop-up and still draws under that. Within the
// message layer a newer box gets the higher order.
TEST_F(UIFixture, ScreensDrawUnderBoxesAndBoxesUnderRewardPopups) {
    auto* box = UISystem::ShowMessage("UIMessage_A", 1, "a", {});
    GameObject* screen = UISystem::ShowUI("TestScreen");
    UISystem::ShowCoinReward(25);
    // The pop-up is taken from the back of the stack, where the object opened last sits. This must
    // happen before the next ShowMessage pushes another one.
    GameObject* popup = manager->m_UIStack.back();
    auto* later = UISystem::ShowMessage("UIMessage_A", 1, "b", {});
    ASSERT_TRUE(box && screen && later);

    EXPECT_EQ(OrderOf(&box->gameObject()), UISystem::kFirstMessageLayerOrder);
    EXPECT_LT(OrderOf(screen), OrderOf(&box->gameObject()));
    EXPECT_EQ(OrderOf(popup), UISystem::kRewardLayerOrder);
    EXPECT_LT(OrderOf(&later->gameObject()), OrderOf(popup));
    EXPECT_GT(OrderOf(&later->gameObject()), OrderOf(&box->gameObject()));
    // Amounts are shown in Persian digits, so 25 becomes two Persian characters and a comparison
    // with "25" would fail.
    EXPECT_EQ(UISystem::FindText(popup, "text-amount")->text(), "۲۵");

    // A screen without a canvas takes no draw order.
    int next = manager->m_LayerOrder;
    UISystem::ShowUI("TestScreenNoCanvas");
    EXPECT_EQ(manager->m_LayerOrder, next);
}

TEST_F(UIFixture, RewardPopupClosesAfterThreeSeconds) {
    UISystem::ShowReward("gem", 7, 0, "", {});
    ASSERT_NE(UISystem::FindOpenUIByName("GemRewardUI"), nullptr);
    // The two checks bracket the limit: 2.9 s is 174 frames, 3.1 s is 186, and the pop-up has to
    // close in between, around frame 180.
    StepSeconds(2.9f);
    EXPECT_NE(UISystem::FindOpenUIByName("GemRewardUI"), nullptr);
    StepSeconds(0.2f);
    EXPECT_EQ(UISystem::FindOpenUIByName("GemRewardUI"), nullptr);
}

// Closed early, a pop-up's timer closes nothing else: a newer pop-up keeps its own 3 s.
TEST_F(UIFixture, RewardPopupClosedEarlyLeavesANewerOneItsTime) {
    UISystem::ShowReward("gem", 7, 0, "", {});
    UISystem::RemoveUI("GemRewardUI");
    StepSeconds(2);
    UISystem::ShowReward("gem", 8, 0, "", {});
    GameObject* newer = UISystem::FindOpenUIByName("GemRewardUI");
    // The first pop-up's timer would have run out at 3 s. Now it is 4 s and the newer one, opened
    // at 2 s, is 2 s old and must be open. At 5.2 s it is 3.2 s old and must be closed.
    StepSeconds(2);
    EXPECT_TRUE(UISystem::IsOpen(newer));
    StepSeconds(1.2f);
    EXPECT_FALSE(UISystem::IsOpen(newer));
}

TEST_F(UIFixture, RewardKindsOpenTheirScreens) {
    struct Case { const char* kind; const char* screen; };
    // A null screen marks a kind that opens nothing, which covers both an unknown word and an
    // empty one.
    const Case cases[] = {{"coin", "CoinRewardUI"}, {"gem", "GemRewardUI"}, {"upgrade", "UpgradeRewardUI"},
                          {"turn", "TurnRewardUI"}, {"wheel", "WheelRewardMsg"}, {"chest", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        // Pop-ups from earlier cases stay open, so each case compares with the size just before
        // its own call and not with a fixed number.
        size_t before = manager->m_UIStack.size();
        UISystem::ShowReward(c.kind, 3, 9, "تیزتر", SpriteRef{"icons/rewards/gem.svg"});
        if (!c.screen) {
            EXPECT_EQ(manager->m_UIStack.size(), before) << c.kind;
            continue;
        }
        ASSERT_EQ(manager->m_UIStack.size(), before + 1) << c.kind;
        GameObject* popup = manager->m_UIStack.back();
        EXPECT_EQ(popup->name, c.screen);
        // Every kind gets the same arguments, but an upgrade shows the title and icon where the
        // others show the amount 3.
        if (std::string(c.kind) == "upgrade") {
            EXPECT_EQ(UISystem::FindText(popup, "text-title")->text(), "تیزتر");
            EXPECT_EQ(UISystem::FindImage(popup, "img-icon")->m_Sprite.name, "icons/rewards/gem.svg");
        } else {
            EXPECT_EQ(UISystem::FindText(popup, "text-amount")->text(), "۳") << c.kind;
        }
    }
    UISystem::ShowCoinGemReward(120, 4);
    GameObject* both = manager->m_UIStack.back();
    EXPECT_EQ(UISystem::FindText(both, "coin-text-amount")->text(), "۱۲۰");
    EXPECT_EQ(UISystem::FindText(both, "gem-text-amount")->text(), "۴");
}

TEST_F(UIFixture, RemoveUIOfAnObjectOutsideTheStackLeavesItAlone) {
    // The stranger carries the same name as the open screen on purpose: removal by object has to
    // compare the object itself, because a match by name would close the wrong one.
    GameObject* stranger = scene->CreateObject("TestScreen");
    GameObject* open = UISystem::ShowUI("TestScreen");
    UISystem::RemoveUI(stranger);
    Step();
    EXPECT_TRUE(Alive(*scene, stranger));
    EXPECT_EQ(manager->m_UIStack.size(), 1u);

    UISystem::RemoveUI(open);
    EXPECT_TRUE(manager->m_UIStack.empty());
    UISystem::RemoveUI(open);  // a second close of the same object does nothing
    Step();
    EXPECT_TRUE(Alive(*scene, stranger));
}

TEST_F(UIFixture, ScreenDestroyedElsewhereLeavesTheStack) {
    GameObject* screen = UISystem::ShowUI("TestScreen");
    // The screen is destroyed through the scene and not through RemoveUI, so the manager has to
    // drop its entry by itself or the stack would keep a pointer to a destroyed object.
    scene->Destroy(screen);
    Step();
    EXPECT_TRUE(manager->m_UIStack.empty());
}

// Which panels a message box shows for its type: exactly the one in range, the template's
// own choice (panel 0 only) outside it.
TEST_F(UIFixture, MessageTypeSelectsOnePanel) {
    // `panels` is the number of panels the box must have and `shown` the indices that must be
    // active. Type 5 is the last valid one for six panels, so 'A' with 7 or -1 falls back to panel
    // 0, as does 'B' with 7 of 7.
    struct Case { char box; int type; int panels; std::vector<int> shown; };
    const Case cases[] = {
        {'A', 2, 6, {2}}, {'A', 0, 6, {0}}, {'A', 5, 6, {5}}, {'A', 7, 6, {0}}, {'A', -1, 6, {0}},
        {'B', 6, 7, {6}}, {'B', 7, 7, {0}}, {'C', 3, 4, {3}}, {'C', 4, 4, {0}},
    };
    for (const auto& c : cases) {
        UIMessageBase* box = nullptr;
        if (c.box == 'A') box = UISystem::ShowMessage("UIMessage_A", c.type, "x", {});
        if (c.box == 'B') box = UISystem::ShowMessage_B("UIMessage_B", c.type, "x", {});
        if (c.box == 'C') box = UISystem::ShowMessage_C("UIMessage_C", c.type, "x", {});
        ASSERT_NE(box, nullptr);
        Step();  // panels are chosen when the box starts
        // An assertion, because the loop below indexes the panels up to this count.
        ASSERT_EQ(box->m_ButtonPanels.size(), size_t(c.panels)) << c.box;
        for (int i = 0; i < c.panels; ++i) {
            bool expected = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(box->m_ButtonPanels[size_t(i)]->activeSelf(), expected) << c.box << " type " << c.type << " panel " << i;
        }
        box->CloseMessage();
    }
}

TEST_F(UIFixture, EmptyIconHidesTheIconFrame) {
    auto* plain = UISystem::ShowMessage("UIMessage_A", 1, UISystem::Message(0), {});
    // The argument is the time in seconds until the box closes itself; with 0 it is still open
    // after the step. The call also fixes the text, picture and type that the checks below expect.
    auto* pictured = UISystem::ShowNoConnection(0);
    Step();
    EXPECT_FALSE(plain->m_MessageImage->gameObject().activeSelf());
    EXPECT_FALSE(plain->m_MessageImageFrame->activeSelf());
    EXPECT_TRUE(pictured->m_MessageImageFrame->activeInHierarchy());
    EXPECT_EQ(pictured->m_MessageImage->m_Sprite, UISystem::Graphic(4));
    EXPECT_EQ(pictured->m_MessageText->text(), UISystem::Message(0));
    EXPECT_EQ(pictured->m_MessageType, 1);
}

// BtnClick: the identifier's callback runs, then the box closes; unknown identifiers leave
// it open.
TEST_F(UIFixture, ButtonIdentifiersRunTheirCallbackAndClose) {
    // An empty `callback` means that none may run. Identifiers match by exact case, so "Yes" does
    // nothing, and each box type accepts its own set: "cancel" closes 'A' but leaves 'B' open.
    struct Case { char box; const char* id; const char* callback; bool closes; };
    const Case cases[] = {
        {'A', "yes", "yes", true},   {'A', "no", "no", true},   {'A', "ok", "ok", true},
        {'A', "cancel", "cancel", true}, {'A', "exit", "exit", true}, {'A', "watchvideo", "", false},
        {'A', "none", "", false},    {'A', "Yes", "", false},   {'B', "watchvideo", "video", true},
        {'B', "updategame", "update", true}, {'B', "yes", "", false}, {'B', "cancel", "", false},
        {'B', "ok", "ok", true},     {'C', "watchvideo", "video", true}, {'C', "updategame", "", false},
        {'C', "yes", "yes", true},
    };
    for (const auto& c : cases) {
        std::string called;
        // Builds a callback that records its own name. It holds a reference to `called`, which
        // lives for one pass of the loop, so the box must be closed before the pass ends.
        auto set = [&called](const char* name) { return [&called, name] { called = name; return true; }; };
        UIMessageBase* box = nullptr;
        if (c.box == 'A') {
            auto* a = UISystem::ShowMessage("UIMessage_A", 0, "", {});
            a->f_Clicked_Yes = set("yes"); a->f_Clicked_No = set("no"); a->f_Clicked_OK = set("ok");
            a->f_Clicked_Cancel = set("cancel"); a->f_Clicked_Exit = set("exit");
            box = a;
        } else if (c.box == 'B') {
            auto* b = UISystem::ShowMessage_B("UIMessage_B", 0, "", {});
            b->f_Clicked_WatchVideoToUnlock = set("video"); b->f_Clicked_UpdateGame = set("update");
            b->f_Clicked_No = set("no"); b->f_Clicked_OK = set("ok"); b->f_Clicked_Exit = set("exit");
            box = b;
        } else {
            auto* k = UISystem::ShowMessage_C("UIMessage_C", 0, "", {});
            k->f_Clicked_Yes = set("yes"); k->f_Clicked_WatchVideoToUnlock = set("video");
            box = k;
        }
        box->BtnClick(c.id);
        EXPECT_EQ(called, c.callback) << c.box << " " << c.id;
        EXPECT_EQ(UISystem::IsOpen(&box->gameObject()), !c.closes) << c.box << " " << c.id;
        // For identifiers that already closed the box this is a second close in the same frame and
        // must be harmless. For the others it clears the stack before the next case.
        box->CloseMessage();
        Step();
    }
}

TEST_F(UIFixture, ExitWithoutCallbackStillCloses) {
    auto* box = UISystem::ShowMessage("UIMessage_A", 1, "", {});
    box->BtnClick("exit");
    EXPECT_FALSE(UISystem::IsOpen(&box->gameObject()));
}

TEST_F(UIFixture, TemplateButtonsReachTheBox) {
    auto* box = UISystem::ShowMessage("UIMessage_A", 3, "?", {});
    Step();
    // The callback opens the next box before this one goes.
    UIMessage_A* next = nullptr;
    // Both boxes have the same name and the new one is on top when the old one closes. Closing
    // therefore has to remove the box that was clicked, not the newest one or the first match by
    // name.
    box->f_Clicked_No = [&next] { next = UISystem::ShowMessage("UIMessage_A", 4, "", {}); return true; };
    GameObject* panel = box->m_ButtonPanels[3];
    // Clicks the template's own button instead of calling BtnClick, so the wiring from the button
    // to the box is tested too. Type 3 is the panel that is active.
    panel->Find("btn-no")->GetComponent<Button>()->Click();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(UISystem::IsOpen(&box->gameObject()));
    EXPECT_TRUE(UISystem::IsOpen(&next->gameObject()));
}

// A box that asks the player to choose is declined by a tap on the dim (outside the box) or
// by the back key: that is its "no", and its "yes" never runs. A notice that waits for "ok" stays.
TEST_F(UIFixture, ChoiceBoxesAreDeclinedByTheDimOrTheBackKey) {
    struct Case { char box; int type; bool backKey; bool declined; };
    const Case cases[] = {
        {'A', 5, false, true}, {'A', 5, true, true}, {'A', 0, false, true}, {'A', 0, true, true},
        {'C', 0, false, true}, {'C', 0, true, true}, {'A', 4, false, false}, {'A', 4, true, false},
    };
    // One frame of input: begin the frame, inject the change, then step so that the scene sees it.
    // The order matters because BeginFrame opens the frame to which the change belongs. Press and
    // release each take a frame of their own.
    auto frame = [this](const std::function<void()>& inject) {
        Input::BeginFrame();
        inject();
        Step();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.box) + " type " + std::to_string(c.type) + (c.backKey ? " back key" : " dim"));
        bool yes = false, no = false;
        auto onYes = [&yes] { yes = true; return true; };
        auto onNo = [&no] { no = true; return true; };
        UIMessageBase* box = nullptr;
        if (c.box == 'A') {
            auto* a = UISystem::ShowMessage("UIMessage_A", c.type, "?", {});
            // For a notice, "ok" sets the same flag as "yes", so a tap or key that wrongly
            // confirmed the box would show up in the check on `yes`.
            a->f_Clicked_Yes = a->f_Clicked_OK = onYes;
            a->f_Clicked_No = onNo;
            box = a;
        } else {
            auto* k = UISystem::ShowMessage_C("UIMessage_C", c.type, "?", {});
            k->f_Clicked_Yes = onYes;
            k->f_Clicked_No = onNo;
            box = k;
        }
        StepSeconds(0.5f);
        if (c.declined) {
            // Inside this block `no` is the button and hides the flag of the same name; the checks
            // after the input read the flag again.
            GameObject* no = box->m_ButtonPanels.at(size_t(c.type))->Find("btn-no");
            EXPECT_TRUE(no && no->activeInHierarchy()) << "no \"No\" button";
        }
        const Vec2 corner{5, 5};  // on the dim, far from the box
        if (c.backKey) {
            frame([] { Input::SetKey("escape", true); });
            frame([] { Input::SetKey("escape", false); });
        } else {
            frame([&] { Input::SetMousePosition(corner); Input::SetMouseButton(0, true); });
            frame([&] { Input::SetMousePosition(corner); Input::SetMouseButton(0, false); });
        }
        EXPECT_FALSE(yes);
        EXPECT_EQ(no, c.declined);
        EXPECT_EQ(UISystem::IsOpen(&box->gameObject()), !c.declined);
        box->CloseMessage();
        Step();
    }
    // Input state is shared between tests, so nothing may stay pressed or moved.
    Input::Reset();
}

// One press of the back key closes the newest box only.
TEST_F(UIFixture, TheBackKeyClosesOneBoxAtATime) {
    // Types 0 and 5 can both be declined with the back key, so the older box would react as well
    // if the press reached it. It must survive both the press and the release.
    auto* older = UISystem::ShowMessage("UIMessage_A", 0, "?", {});
    auto* newer = UISystem::ShowMessage("UIMessage_A", 5, "", {});
    Step(2);
    Input::BeginFrame();
    Input::SetKey("escape", true);
    Step();
    Input::BeginFrame();
    Input::SetKey("escape", false);
    Step();
    EXPECT_FALSE(UISystem::IsOpen(&newer->gameObject()));
    EXPECT_TRUE(UISystem::IsOpen(&older->gameObject()));
    Input::Reset();
}

TEST_F(UIFixture, AutoCloseMessageClosesAfterItsTime) {
    auto* box = UISystem::ShowNoConnection(1);
    StepSeconds(0.9f);
    EXPECT_TRUE(UISystem::IsOpen(&box->gameObject()));
    StepSeconds(0.2f);
    // Looks the box up by name because by now the object behind `box` may already be destroyed.
    EXPECT_EQ(UISystem::FindOpenUIByName("UIMessage_A"), nullptr);
}

TEST_F(UIFixture, FindImageAndTextSearchInactiveElements) {
    // The price text sits below an object that is inactive here, so a search limited to active
    // elements would miss it.
    auto* box = UISystem::ShowMessage("UIMessage_A", 5, "", {});
    GameObject* root = &box->gameObject();
    UIText* price = UISystem::FindText(root, "CoinCount");
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(price->gameObject().activeInHierarchy());
    EXPECT_NE(UISystem::FindImage(root, "MessageImageUnlockItems"), nullptr);
    EXPECT_EQ(UISystem::FindImage(root, "CoinCount"), nullptr);  // a text, not an image
    EXPECT_EQ(UISystem::FindText(nullptr, "CoinCount"), nullptr);
}

TEST_F(UIFixture, InitUIOpensOnTheFirstFrame) {
    // The fixture has already created a UISystem. The one added last becomes m_Main, and the
    // static calls then work on it, so the screen must hang under this object.
    auto* other = scene->CreateObject("second")->AddComponent<UISystem>();
    other->m_InitUI = "TestScreen";
    EXPECT_EQ(UISystem::m_Main, other);
    Step();
    EXPECT_EQ(UISystem::FindOpenUIByName("TestScreen")->Parent(), &other->gameObject());
}

TEST_F(UIFixture, TabControlShowsOnePageAndTintsTheRest) {
    GameObject* root = scene->CreateObject("tabs");
    auto* tabs = root->AddComponent<UITabControl>();
    for (int i = 0; i < 3; ++i) {
        tabs->m_Tabs.push_back(scene->CreateObject("page" + std::to_string(i), root));
        tabs->m_TabButtons.push_back(scene->CreateObject("tab" + std::to_string(i), root)->AddComponent<Image>());
    }
    // Set before the first step, so the control has to apply the chosen tab when it starts.
    // SelectTab below must switch pages at once, without a step.
    tabs->m_CurrentTab = 1;
    Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->m_Tabs[size_t(i)]->activeSelf(), i == 1);
        EXPECT_EQ(tabs->m_TabButtons[size_t(i)]->m_Color, i == 1 ? Color::White() : UITabControl::kUnselected);
    }
    tabs->SelectTab(2);
    EXPECT_EQ(tabs->m_CurrentTab, 2);
    EXPECT_TRUE(tabs->m_Tabs[2]->activeSelf());
    EXPECT_FALSE(tabs->m_Tabs[1]->activeSelf());
}

// ---- content ----

TEST(UIContent, ListsHoldEveryIndexTheScreensUse) {
    auto problems = UIData::Reload();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const UIData& data = UIData::Get();
    // The list has gaps: an index that isn't named here may be empty without failing the test.
    for (int i : {0, 1, 2, 11, 12, 14, 15, 17, 19, 20, 22, 23, 24, 25, 26, 28, 29, 35, 42, 49, 53, 56, 64, 70})
        EXPECT_FALSE(data.m_UITextContentsContents.Get(i).empty()) << "text " << i;
    for (int i : {1, 3, 4, 5, 6, 7, 11, 13, 14, 15, 16, 18, 21, 23, 33, 34, 35})
        EXPECT_FALSE(data.m_UIGraphicContents.Get(i).empty()) << "picture " << i;
}

TEST(UIContent, MessageLinesAreShapedAndFitTheBox) {
    const auto& texts = UIData::Get().m_UITextContentsContents;
    constexpr float kBoxTextWidth = 670, kFontSize = 40;
    for (size_t i = 0; i < texts.m_Messages.size(); ++i) {
        std::string all = texts.m_Messages[i];
        size_t start = 0;
        // Measures one line at a time, since the width limit holds per line. For "ab\ncd" the
        // first pass finds the break at 2 and measures "ab", the second starts at 3, finds no
        // break, measures "cd" and leaves the loop.
        for (;;) {
            size_t end = all.find('\n', start);
            std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            EXPECT_LE(Measure::TextWidth(line, kFontSize), kBoxTextWidth) << "text " << i << ": " << texts.m_Logical[i];
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // m_Messages holds the shaped text and m_Logical the text before shaping, under the same
        // index. If both are equal, the shaping step was skipped.
        EXPECT_NE(texts.m_Messages[i], texts.m_Logical[i]) << "text " << i << " was not shaped";
    }
}

TEST(UIContent, ListOrderIsChecked) {
    UITextContents texts;
    // An entry's index must equal its position: the second entry is at position 1 but says 2,
    // which gives one problem that names both numbers.
    auto problems = UIContent::ReadMessages(R"({"m_Messages": [{"index": 0, "m_Text": "a"}, {"index": 2, "m_Text": "b"}]})",
                                            "test", texts);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("entry 1 has index 2"), std::string::npos);
}

TEST(UIContent, FrameworkTemplatesCheckClean) {
    // The template registry is shared. Clearing it first keeps leftovers from satisfying the Has
    // checks, and clearing it at the end leaves nothing for later tests.
    Templates::Clear();
    Templates::LoadFolder(Assets::Path("templates/ui"));
    auto problems = Templates::Check();
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* name : {"UIMessage_A", "UIMessage_B", "UIMessage_C", "CoinRewardUI", "GemRewardUI", "CoinGemRewardUI",
                             "UpgradeRewardUI", "TurnRewardUI", "WheelRewardMsg", "ItemListButton"})
        EXPECT_TRUE(Templates::Has(name)) << name;
    Templates::Clear();
}

}  // namespace
}  // namespace tv::test
