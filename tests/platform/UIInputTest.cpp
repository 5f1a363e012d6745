// The UI input: hit tests across canvases, buttons and their named handlers, text entry,
// scrolling, tabs and the element look-ups scripts use. Input is injected frame by frame.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIQuery.h"

namespace tv {
namespace {

// Stands in for a real screen: each handler appends one line to calls, so a test can check which
// handlers ran, in what order and with what argument. The three signatures cover a text argument,
// no argument and a number.
struct UITestScreen : Component {
    std::vector<std::string> calls;
    void BtnPlay(const std::string& argument) { calls.push_back("play " + argument); }
    void BtnQuit() { calls.push_back("quit"); }
    void BtnPick(int n) { calls.push_back("pick " + std::to_string(n)); }
};
// The templates below name this component and its methods as plain strings, so renaming either
// here without changing kScreens breaks the lookup at run time and not at compile time.
TV_COMPONENT(UITestScreen);
TV_HANDLERS(UITestScreen, {"BtnPlay", &UITestScreen::BtnPlay}, {"BtnQuit", &UITestScreen::BtnQuit},
            {"BtnPick", &UITestScreen::BtnPick});

// Two overlapping screens: "Menu" (order 1) with a play button under a later sibling
// cover, and "Popup" (order 2) with a quit button over the middle of the screen.
constexpr const char* kScreens = R"({"templates": [
  {"name": "Menu", "components": [{"type": "Canvas", "m_SortingOrder": 1}, {"type": "UITestScreen"}],
   "children": [
     {"name": "btn-play", "components": [
        {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
         "m_AnchoredPosition": [100, 100], "m_SizeDelta": [300, 120]},
        {"type": "Image"}, {"type": "Button", "m_Handler": "BtnPlay", "m_Argument": "7"}],
      "children": [{"name": "btn-play-icon", "components": [{"type": "RectTransform", "m_SizeDelta": [60, 60]}, {"type": "Image"}]}]},
     {"name": "btn-pick", "components": [
        {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
         "m_AnchoredPosition": [500, 100], "m_SizeDelta": [200, 120]},
        {"type": "Image"}, {"type": "Button", "m_Handler": "BtnPick", "m_Argument": "3"}]},
     {"name": "cover", "components": [
        {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
         "m_AnchoredPosition": [300, 100], "m_SizeDelta": [100, 120]},
        {"type": "Image", "m_Color": [0, 0, 0, 0.3]}]},
     {"name": "see-through", "components": [
        {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
        {"type": "Image", "m_Color": [1, 1, 1, 0.1], "m_RaycastTarget": false}]}
   ]},
  {"name": "Popup", "components": [{"type": "Canvas", "m_SortingOrder": 2}],
   "children": [
     {"name": "btn-quit", "components": [
        {"type": "RectTransform", "m_SizeDelta": [400, 200]},
        {"type": "Image"}, {"type": "Button", "m_Handler": "BtnQuit", "m_Target": "Menu"}]}
   ]}
]})";

// Loads the two screens above into the template store and plays input into the scene one frame at
// a time. The screen size, the input state, the templates and the log sink are all shared outside
// the fixture, so TearDown has to put each of them back for the next test.
class UIInputTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        oldW = Screen::width;
        oldH = Screen::height;
        // At this size the numbers in the templates can be used directly as pointer positions. The
        // play button, for example, covers 100..400 × 100..220.
        Screen::width = 1600;  // one canvas unit per pixel
        Screen::height = 900;
        Input::Reset();
        Templates::Clear();
        auto problems = Templates::LoadText(kScreens, "ui-screens");
        // The message after << is evaluated only when the assertion fails, so problems[0] is not
        // read from an empty list.
        ASSERT_TRUE(problems.empty()) << problems[0];
        // The sink goes in after the templates are loaded, so logLines holds just what is logged
        // from here on. The lambda captures nothing and reaches the vector through the user
        // pointer.
        Log::SetSink([](Log::Level, std::string_view line, void* user) {
            // emplace_back copies the view into a string of its own, so the stored line does not
            // depend on the logger's buffer.
            static_cast<std::vector<std::string>*>(user)->emplace_back(line);
        }, &logLines);
    }
    void TearDown() override {
        // The sink holds a pointer to logLines, a member of this fixture, so it must be gone
        // before the fixture is destroyed.
        Log::SetSink(nullptr, nullptr);
        Templates::Clear();
        Input::Reset();
        Screen::width = oldW;
        Screen::height = oldH;
        SceneFixture::TearDown();
    }
    // Creates an object from a loaded template and runs one step, so that a test begins with a
    // screen that has already been through a frame.
    GameObject* Open(const char* name) {
        GameObject* g = scene->Instantiate(name);
        Step();
        return g;
    }
    // One frame of the game: begin the input frame, inject, then step the scene. Injecting between
    // the two makes the input part of the frame that Step handles.
    void Frame(const std::function<void()>& inject = {}) {
        Input::BeginFrame();
        // Calling an empty std::function throws, and Frame() without an argument is how tests let
        // time pass with no new input.
        if (inject) inject();
        Step();
    }
    // Moves the pointer and puts the button down in the same frame, with no hover frame before it.
    void Press(Vec2 p) { Frame([&] { Input::SetMousePosition(p); Input::SetMouseButton(0, true); }); }
    // Leaves the mouse button as it was, so after a Press this is a drag and otherwise a plain
    // move.
    void MoveTo(Vec2 p) { Frame([&] { Input::SetMousePosition(p); }); }
    // The pointer jumps to p in the same frame as the button goes up. A release far from the press
    // therefore has no move frame in between unless the test adds one with MoveTo.
    void Release(Vec2 p) { Frame([&] { Input::SetMousePosition(p); Input::SetMouseButton(0, false); }); }
    // Takes two frames, so that the press and the release are each seen by a step of their own.
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    // Hands out the component's own list, so later calls show up in it. The object must carry a
    // UITestScreen, which among the templates above is just Menu.
    std::vector<std::string>& Calls(GameObject* menu) { return menu->GetComponent<UITestScreen>()->calls; }

    std::vector<std::string> logLines;
    int oldW = 0, oldH = 0;
};

// Checks the order of hit tests: canvas order first, then the order of drawing within a canvas.
// The see-through image is Menu's last child and fills the screen, so it would win each Menu case
// if its m_RaycastTarget were not off.
TEST_F(UIInputTest, TopmostTargetWinsAcrossCanvasesAndSiblings) {
    GameObject* menu = Open("Menu");
    GameObject* popup = Open("Popup");
    struct Case {
        const char* proves;
        Vec2 point;
        const char* hit;  // nullptr: nothing
    };
    // The boxes behind the points: play 100..400 × 100..220, its icon 220..280 × 130..190, cover
    // 300..400 × 100..220, and quit 600..1000 × 350..550. So (350, 160) lies in both play and
    // cover, and (1500, 800) lies in none of them.
    const Case cases[] = {
        {"the higher canvas covers the lower one", {800, 450}, "btn-quit"},
        {"a child drawn over its parent takes the tap", {250, 160}, "btn-play-icon"},
        {"a later sibling covers an earlier one", {350, 160}, "cover"},
        {"the parent where nothing covers it", {150, 110}, "btn-play"},
        {"non-targets let taps through to nothing", {1500, 800}, nullptr},
    };
    for (const auto& c : cases) {
        auto hit = UI::Raycast(*scene, c.point);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value()) << c.proves;
        } else {
            // Fatal, because the next line dereferences the hit.
            ASSERT_TRUE(hit.has_value()) << c.proves;
            EXPECT_EQ(hit->object->name, c.hit) << c.proves;
        }
    }
    // Raising the menu above the popup changes who is on top.
    menu->GetComponent<Canvas>()->m_SortingOrder = 5;
    // The quit button now fills the screen, so both canvases have a target at (150, 110) and the
    // new order, 5 against 2, decides. At (1500, 800) the menu has no target and the tap falls
    // through to the popup below it.
    popup->Find("btn-quit")->GetComponent<RectTransform>()->m_SizeDelta = {1600, 900};
    EXPECT_EQ(UI::Raycast(*scene, {150, 110})->object->name, "btn-play");
    EXPECT_EQ(UI::Raycast(*scene, {1500, 800})->object->name, "btn-quit");

    Input::SetMousePosition({150, 110});
    EXPECT_TRUE(UI::IsPointerOverUI(*scene));
    // The popup has to go first, since its enlarged button still covers (1500, 800).
    popup->SetActive(false);
    Input::SetMousePosition({1500, 800});
    EXPECT_FALSE(UI::IsPointerOverUI(*scene));
}

// Follows a click from the hit element to the handler. The hit object is the icon, which has no
// Button, so the press has to reach the button on its parent.
TEST_F(UIInputTest, ButtonCallsItsNamedHandlerOnRelease) {
    GameObject* menu = Open("Menu");
    Open("Popup");
    Press({250, 160});  // on the icon, inside the play button
    EXPECT_TRUE(Calls(menu).empty()) << "nothing happens on the press";
    EXPECT_TRUE(menu->Find("btn-play")->GetComponent<Button>()->IsPressed());
    // The release is ten units away from the press but still on the same button, which counts as a
    // click.
    Release({260, 170});
    EXPECT_EQ(Calls(menu), (std::vector<std::string>{"play 7"}));
    EXPECT_FALSE(menu->Find("btn-play")->GetComponent<Button>()->IsPressed());

    // The argument is stored as the text "3" and reaches BtnPick as a number, which gives "pick
    // 3".
    Tap({600, 150});   // an int argument
    // BtnQuit belongs to the component on Menu and not to one on Popup, so this button finds it
    // through its m_Target.
    Tap({800, 450});   // the popup's button, targeting the menu
    EXPECT_EQ(Calls(menu), (std::vector<std::string>{"play 7", "pick 3", "quit"}));

    // Code hears clicks too, after the handler.
    int clicks = 0;
    // The callback refers to a local variable, so the button must not be clicked again once this
    // test body has ended.
    menu->Find("btn-pick")->GetComponent<Button>()->onClick = [&] { ++clicks; };
    Tap({600, 150});
    EXPECT_EQ(clicks, 1);
    // An empty log shows that each handler name used here was resolved. An unknown name would have
    // added a line, as a later test checks.
    EXPECT_TRUE(logLines.empty());
}

// The call list is not cleared between the steps, so each check for an empty list also covers the
// steps before it.
TEST_F(UIInputTest, PressesThatDragOffOrHitLockedButtonsDoNothing) {
    GameObject* menu = Open("Menu");
    auto* play = menu->Find("btn-play")->GetComponent<Button>();

    Press({150, 110});
    // With Popup not open, (1000, 700) lies outside each button of the screen. The mouse button
    // stays down, so the later release ends this same press.
    MoveTo({1000, 700});
    EXPECT_FALSE(play->IsPressed()) << "the pressed look goes when the pointer leaves";
    Release({1000, 700});
    EXPECT_TRUE(Calls(menu).empty()) << "a press dragged off is cancelled";

    Press({150, 110});
    // The pointer lands on the pick button, 500..700 × 100..220, in the very frame of the release.
    // That button saw no press, so it has nothing to complete.
    Release({600, 150});  // released over another button
    EXPECT_TRUE(Calls(menu).empty()) << "a release over another button clicks neither";

    play->m_Interactable = false;
    Tap({150, 110});
    EXPECT_TRUE(Calls(menu).empty()) << "locked buttons ignore taps";
    // Click skips the pointer and the hit test, so the lock has to be checked inside the button as
    // well.
    play->Click();
    EXPECT_TRUE(Calls(menu).empty()) << "and clicks from code";

    // The button is unlocked again so that the group on the menu's root is the one thing left that
    // can stop the tap.
    play->m_Interactable = true;
    menu->AddComponent<CanvasGroup>()->m_Interactable = false;
    Tap({150, 110});
    EXPECT_TRUE(Calls(menu).empty()) << "a locked group locks its buttons";
}

// The mouse rests on one button while a finger taps another. The call list shows which of the two
// pointers the UI followed.
TEST_F(UIInputTest, TouchesWinOverTheMouse) {
    GameObject* menu = Open("Menu");
    Frame([] {
        Input::SetMousePosition({600, 150});  // over the pick button, never pressed
        Input::SetTouch(1, {150, 110}, TouchPhase::Began);
    });
    // The finger slides by about five units and stays inside the play button, so the touch still
    // ends as a click.
    Frame([] { Input::SetTouch(1, {155, 112}, TouchPhase::Moved); });
    Frame([] { Input::SetTouch(1, {155, 112}, TouchPhase::Ended); });
    EXPECT_EQ(Calls(menu), (std::vector<std::string>{"play 7"}));

    // The second touch has a new id and stays in place, so its Canceled phase is the one
    // difference from a tap. The count remains at the single call made by the first touch.
    Frame([] { Input::SetTouch(2, {150, 110}, TouchPhase::Began); });
    Frame([] { Input::SetTouch(2, {150, 110}, TouchPhase::Canceled); });
    EXPECT_EQ(Calls(menu).size(), 1u) << "a cancelled touch does not click";
}

// The squash is read from the draw items and not from the RectTransform, because hit tests must go
// on using the full box while the picture shrinks.
TEST_F(UIInputTest, HeldButtonsSquashAndSpringBack) {
    GameObject* menu = Open("Menu");
    // Collects a fresh list on each call, so the size is the one that would be drawn at that
    // moment. The play button is Menu's first child, which makes its image item 0.
    auto size = [&] {
        DrawList list;
        menu->GetComponent<Canvas>()->CollectDraw(list, UI::CanvasSize());
        return list.items.at(0).size;  // btn-play's image
    };
    EXPECT_EQ(size(), Vec2(300, 120));
    Press({150, 110});
    // The mouse button is still down. These empty frames give the squash time to reach its full
    // depth of 0.92, which is 276 × 110.4 for this button.
    Frame();
    Frame();
    Frame();
    Frame();
    Frame();
    EXPECT_NEAR(size().x, 300 * 0.92f, 0.01f);
    EXPECT_NEAR(size().y, 120 * 0.92f, 0.01f);
    // Hit tests use the unsquashed box, so an edge press still clicks.
    EXPECT_EQ(UI::Raycast(*scene, {102, 102})->object->name, "btn-play");
    Release({150, 110});
    for (int i = 0; i < 6; ++i) Frame();
    // Compared exactly and not with a tolerance: the animation has to end at the authored size,
    // not merely close to it.
    EXPECT_EQ(size(), Vec2(300, 120));
}

// A wrong handler name shows up in three ways: in the log when the button is clicked, in a check
// over the live scene, and in a check over the loaded templates.
TEST_F(UIInputTest, UnknownHandlersAreReportedWhenPressedAndByTheCheck) {
    GameObject* menu = Open("Menu");
    auto* pick = menu->Find("btn-pick")->GetComponent<Button>();
    pick->m_Handler = "BtnMissing";
    Tap({600, 150});
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("BtnMissing"), std::string::npos) << logLines[0];

    // Just one problem is expected, since the play button of the same menu still resolves. The
    // report gives the path of the object so that its author can find it.
    auto problems = UI::CheckHandlers(*scene);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Menu/btn-pick"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("BtnMissing"), std::string::npos) << problems[0];

    // Over templates: the popup's target resolves only in a scene, but its name is known.
    EXPECT_TRUE(UI::CheckHandlers().empty());
    auto bad = Templates::LoadText(R"({"name": "Broken", "components": [{"type": "Canvas"}],
      "children": [{"name": "b", "components": [{"type": "Image"}, {"type": "Button", "m_Handler": "BtnTypo"}]}]})", "broken.json");
    // Loading succeeds although the handler does not exist. The names are looked up by
    // CheckHandlers, not by the loader.
    ASSERT_TRUE(bad.empty());
    problems = UI::CheckHandlers();
    // Broken was added beside Menu and Popup, so a count of one also shows that the good templates
    // stay out of the report.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("BtnTypo"), std::string::npos) << problems[0];
}

// Goes through the life of a text field: ignored without focus, focused by a tap, edited within
// its limit, submitted, and left by a tap elsewhere. The field is built in code with no Image, so
// it has to take the tap by itself.
TEST_F(UIInputTest, InputFieldTakesTypingBackspaceAndLimits) {
    auto* root = scene->CreateObject("form");
    root->AddComponent<Canvas>();
    auto* box = scene->CreateObject("input-name", root);
    auto* rt = box->AddComponent<RectTransform>();
    // Centred on the canvas, the box covers 500..1100 × 400..500. The taps at (800, 450) hit it
    // and the one at (100, 800) does not.
    rt->m_SizeDelta = {600, 100};
    auto* field = box->AddComponent<InputField>();
    field->m_MaxLength = 5;
    field->m_Placeholder = "نام";
    std::vector<std::string> changes, submits;
    field->onChange = [&](const std::string& s) { changes.push_back(s); };
    field->onSubmit = [&](const std::string& s) { submits.push_back(s); };
    Step();

    Frame([] { Input::AddText("ab"); });
    EXPECT_EQ(field->text(), "") << "typing needs focus";
    EXPECT_FALSE(field->DisplayText().empty()) << "the placeholder shows while empty";

    Tap({800, 450});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(field->DisplayText().empty()) << "no placeholder while focused";
    Frame([] { Input::AddText("ab"); });
    Frame([] { Input::AddText("علیرضا"); });  // six letters of two bytes each
    // Two of the five places are taken, so three of the six letters fit. The result is five
    // letters in eight bytes, and no letter is cut in half.
    EXPECT_EQ(field->text(), "abعلی") << "max length counts letters, not bytes";
    // The key goes down in one frame and up in the next, which makes one press and removes one
    // letter.
    Frame([] { Input::SetKey("backspace", true); });
    Frame([] { Input::SetKey("backspace", false); });
    EXPECT_EQ(field->text(), "abعل") << "backspace removes one whole letter";
    Frame([] { Input::AddText("\t"); });
    EXPECT_EQ(field->text(), "abعل") << "control characters are dropped";
    Frame([] { Input::AddText("x"); });
    // One entry per edit that changed the text, each with the whole new text. The typing without
    // focus and the dropped tab left no entry, and the shortened input counts once.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abعلی", "abعل", "abعلx"}));

    field->m_Password = true;
    // One dot per letter: the text has five letters but seven bytes. The stored text is unchanged,
    // as the submit below shows.
    EXPECT_EQ(field->DisplayText(), "•••••");
    Frame([] { Input::SetKey("return", true); });
    EXPECT_EQ(submits, (std::vector<std::string>{"abعلx"}));
    EXPECT_FALSE(field->IsFocused());

    // A tap elsewhere takes the focus away.
    Input::SetKey("return", false);
    Tap({800, 450});
    EXPECT_TRUE(field->IsFocused());
    Tap({100, 800});
    EXPECT_FALSE(field->IsFocused());
}

// The object named by m_Checkmark is switched on and off with the value. It is not set up by the
// test, so its state after the first step comes from the toggle alone.
TEST_F(UIInputTest, ToggleFlipsOnTapAndShowsItsCheckmark) {
    auto* root = scene->CreateObject("settings");
    root->AddComponent<Canvas>();
    auto* g = scene->CreateObject("toggle-music", root);
    g->AddComponent<RectTransform>()->m_SizeDelta = {120, 120};
    g->AddComponent<Image>();
    auto* check = scene->CreateObject("check", g);
    auto* toggle = g->AddComponent<Toggle>();
    toggle->m_Checkmark = check;
    std::vector<bool> values;
    toggle->onValueChanged = [&](bool on) { values.push_back(on); };
    Step();
    EXPECT_FALSE(check->activeSelf()) << "off at start: no checkmark";
    // The toggle is a 120 × 120 box in the middle of the canvas, 740..860 × 390..510.
    Tap({800, 450});
    EXPECT_TRUE(toggle->m_IsOn);
    EXPECT_TRUE(check->activeSelf());
    Tap({800, 450});
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
    // The second argument turns the notification off, so the list keeps the two entries that came
    // from taps.
    toggle->SetIsOn(true, false);
    EXPECT_EQ(values.size(), 2u) << "set from code without notifying";
}

// Adds a list screen, built in code, to the input fixture. The content is 1000 high in a viewport
// of 400, so it can travel 600 units.
class UIScrollTest : public UIInputTest {
protected:
    void SetUp() override {
        UIInputTest::SetUp();
        auto* root = scene->CreateObject("list-screen");
        root->AddComponent<Canvas>();
        view = scene->CreateObject("view", root);
        auto* rt = view->AddComponent<RectTransform>();
        rt->m_AnchorMin = rt->m_AnchorMax = rt->m_Pivot = {0, 0};
        rt->m_AnchoredPosition = {100, 100};
        rt->m_SizeDelta = {400, 400};  // 100..500 both ways
        scroll = view->AddComponent<ScrollRect>();
        auto* c = scene->CreateObject("content", view);
        content = c->AddComponent<RectTransform>();
        // Stretched across the view and hung from its top edge by a top pivot. The y of
        // m_AnchoredPosition is then the scroll offset itself: 0 shows the start of the list and
        // 600 its end.
        content->m_AnchorMin = {0, 1};
        content->m_AnchorMax = {1, 1};
        content->m_Pivot = {0.5f, 1};
        content->m_SizeDelta = {0, 1000};
        scroll->m_Content = c;
        auto* row = scene->CreateObject("row", c);
        auto* rowRect = row->AddComponent<RectTransform>();
        rowRect->m_AnchorMin = rowRect->m_AnchorMax = rowRect->m_Pivot = {0.5f, 1};
        rowRect->m_SizeDelta = {300, 100};  // 150..450 × 400..500 at rest
        row->AddComponent<Image>();
        row->AddComponent<Button>()->onClick = [this] { ++rowClicks; };
        Step();
    }
    // Presses at one point and moves to the other in equal steps, one frame each. The button is
    // still down afterwards, so the caller has to Release. Drag({300, 420}, {300, 670}, 5) moves
    // 50 units a frame and ends exactly on the target.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo(Vec2::Lerp(from, to, float(i) / float(steps)));
    }
    GameObject* view = nullptr;
    int rowClicks = 0;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

// Scrolls in both directions far past the limits. The offset carries over from one drag to the
// next, so the order of the steps matters.
TEST_F(UIScrollTest, DragScrollsTheContentWithinItsLimits) {
    // The pointer ends at y 670, above the view's top edge at 500, and the content still follows
    // it for the whole 250 units.
    Drag({300, 420}, {300, 670}, 5);  // starts on the row's button
    EXPECT_NEAR(content->m_AnchoredPosition.y, 250, 1e-3f) << "the content follows the pointer";
    EXPECT_FALSE(view->Find("row")->GetComponent<Button>()->IsPressed()) << "a drag cancels the button under it";
    Release({300, 670});
    EXPECT_EQ(rowClicks, 0);
    // A thousand units upwards would be far too many, so the offset is held at 1000 - 400 = 600.
    Drag({300, 200}, {300, 1200}, 5);
    EXPECT_NEAR(content->m_AnchoredPosition.y, 600, 1e-3f) << "no further than the content's end";
    Release({300, 1200});
    Drag({300, 450}, {300, -2000}, 5);
    EXPECT_NEAR(content->m_AnchoredPosition.y, 0, 1e-3f) << "no further than its start";
    Release({300, -2000});
    EXPECT_FLOAT_EQ(content->m_AnchoredPosition.x, 0) << "a vertical list never moves sideways";

    // A tap without moving still reaches the row.
    Tap({300, 450});
    EXPECT_EQ(rowClicks, 1);

    // Content shorter than the viewport stays at the top.
    content->m_SizeDelta.y = 200;
    // The offset is put out of range from code, with no pointer involved. One idle frame has to
    // bring it back.
    content->m_AnchoredPosition.y = -50;
    Frame();
    EXPECT_NEAR(content->m_AnchoredPosition.y, 0, 1e-3f);
}

// The wheel over a list scrolls it as a drag would: a notch towards the user shows what lies
// below (as dragging up by a step), within the same limits; away from any list it does nothing.
TEST_F(UIScrollTest, MouseWheelScrollsTheListUnderThePointer) {
    // The table below adds up from row to row and assumes a step between 20 and 200 units: 30
    // notches must cover the full 600, and three must not reach past it.
    const float step = ScrollRect::kWheelStep;
    struct Case {
        Vec2 at;
        float notches;
        float expectedY;
    } cases[] = {
        {{300, 300}, -1, step},       {{300, 450}, -2, 3 * step},  // over the row's button too
        {{300, 300}, 1, 2 * step},    {{300, 300}, -30, 600},      // no further than the end
        {{300, 300}, 30, 0},          {{300, 300}, 1, 0},          // nor than the start
        {{700, 300}, -1, 0},                                       // outside the list
    };
    for (const Case& k : cases) {
        // Pointer and wheel are set in the same frame, because the list that scrolls is the one
        // under the pointer at that moment.
        Frame([&] {
            Input::SetMousePosition(k.at);
            Input::AddMouseScroll({0, k.notches});
        });
        // Checked straight after the frame that read the wheel, so the full distance has to be
        // covered at once, without easing. The cases follow on from each other: one notch down,
        // two more, then one back leaves two steps.
        EXPECT_NEAR(content->m_AnchoredPosition.y, k.expectedY, 1e-3f) << k.notches << " at " << k.at.x << "," << k.at.y;
    }
    EXPECT_FLOAT_EQ(content->m_AnchoredPosition.x, 0);
    Frame();
    EXPECT_NEAR(content->m_AnchoredPosition.y, 0, 1e-3f) << "the wheel is read once";
    EXPECT_EQ(rowClicks, 0);

    // A list that runs only sideways from the right takes the ordinary wheel along its run.
    scroll->m_Vertical = false;
    scroll->m_Horizontal = true;
    scroll->m_RightToLeft = true;
    // With both anchors now at the top-right corner, m_SizeDelta is the real size. A width of 600
    // in a view of 400 leaves 200 units to travel, and moving the content right brings its left
    // end into view.
    content->m_AnchorMin = {1, 1};
    content->m_Pivot = {1, 1};
    content->m_SizeDelta = {600, 400};
    content->m_AnchoredPosition = {};
    Frame();
    Frame([] {
        Input::SetMousePosition({300, 300});
        Input::AddMouseScroll({0, -1});
    });
    EXPECT_NEAR(content->m_AnchoredPosition.x, step, 1e-3f) << "towards its far (left) end";
}

// A sideways list laid out right to left, shown for a left-to-right language: it starts at the
// left, follows the pointer, stops at its ends and takes taps where its rows are drawn.
TEST_F(UIScrollTest, AMirroredSidewaysListStartsOnTheLeftAndFollowsThePointer) {
    // The layout direction is shared by all tests. The destructor restores it even when a failed
    // ASSERT leaves the test early.
    struct Restore { ~Restore() { ui::SetLayoutRightToLeft(true); } } restore;
    scroll->m_Vertical = false;
    scroll->m_Horizontal = true;
    scroll->m_RightToLeft = true;
    content->m_AnchorMin = content->m_AnchorMax = content->m_Pivot = {1, 1};
    content->m_SizeDelta = {600, 400};
    ui::SetLayoutRightToLeft(false);
    Frame();
    auto contentLeft = [this] { return UI::WorldRect(content->gameObject()).x; };
    Rect viewport = UI::WorldRect(*view);
    // Mirrored in a canvas 1600 wide, the view at 100..500 moves to 1100..1500.
    ASSERT_NEAR(viewport.x, 1100, 1e-3f);
    EXPECT_NEAR(contentLeft(), viewport.x, 1e-3f) << "the start on the left";
    Drag({1300, 300}, {1200, 300}, 4);
    Release({1200, 300});
    scroll->EndDrag();
    // The pointer moved 100 units. The bound of 50 checks the direction and a fair part of the
    // distance, not the exact value.
    EXPECT_LT(contentLeft(), viewport.x - 50) << "moved left with the pointer";
    Drag({1300, 300}, {600, 300}, 4);
    Release({600, 300});
    // Gives any movement left over from the drag time to settle before the exact check. The end is
    // 600 - 400 = 200 units from the start.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(contentLeft(), viewport.x - 200, 1e-3f) << "no further than its far end";
    scroll->ScrollToStart();
    // No frame runs in between, so ScrollToStart has to move the content at once.
    EXPECT_NEAR(contentLeft(), viewport.x, 1e-3f);
    // The row is centred in the content, which now spans 1100..1700, so its centre is (1400, 450).
    // The second tap goes to x 1600 - 1400 = 200, where the row was authored.
    Vec2 row = UI::ComputeElement(*view->Find("row")).Center();
    Tap(row);
    EXPECT_EQ(rowClicks, 1);
    Tap({1600 - row.x, row.y});
    EXPECT_EQ(rowClicks, 1) << "nothing where the row would be unmirrored";
}

// The drag begins below the row, so no button is involved. After the release the content must keep
// moving by itself, slow down, and come to a complete stop.
TEST_F(UIScrollTest, ReleasedDragGlidesOnAndStops) {
    Drag({300, 150}, {300, 250}, 4);  // 25 units a frame
    Release({300, 250});
    float atRelease = content->m_AnchoredPosition.y;
    Frame();
    EXPECT_GT(content->m_AnchoredPosition.y, atRelease);
    // Long enough for the glide to die out. Afterwards one more frame must not change the offset
    // at all, and the velocity must be exactly zero.
    for (int i = 0; i < 600; ++i) Frame();
    float rest = content->m_AnchoredPosition.y;
    EXPECT_LE(rest, 600.0f);
    Frame();
    EXPECT_FLOAT_EQ(content->m_AnchoredPosition.y, rest);
    EXPECT_EQ(scroll->Velocity(), Vec2(0, 0));
}

// The tabs are plain buttons without a handler name, so the TabBar itself has to notice their
// clicks. It finds its tabs and pages by the names listed in the template.
TEST_F(UIInputTest, TabBarShowsOnePageAndTintsItsTab) {
    auto problems = Templates::LoadText(R"({"name": "Tabs", "components": [{"type": "Canvas"},
        {"type": "TabBar", "m_Tabs": ["tab-0", "tab-1"], "m_Pages": ["page-0", "page-1"], "m_CurrentTab": 1}],
      "children": [
        {"name": "tab-0", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
                                          "m_SizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "tab-1", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [0, 0], "m_Pivot": [0, 0],
                                          "m_AnchoredPosition": [200, 0], "m_SizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
        {"name": "page-0"}, {"name": "page-1"}
      ]})", "tabs.json");
    ASSERT_TRUE(problems.empty()) << problems[0];
    GameObject* tabs = Open("Tabs");
    auto* bar = tabs->GetComponent<TabBar>();
    auto page = [&](int i) { return tabs->Find("page-" + std::to_string(i))->activeSelf(); };
    auto tint = [&](int i) { return tabs->Find("tab-" + std::to_string(i))->GetComponent<Image>()->m_Color; };
    EXPECT_FALSE(page(0));
    EXPECT_TRUE(page(1)) << "the authored tab shows first";
    EXPECT_EQ(tint(1), Color::White());
    EXPECT_EQ(tint(0), Color(0.6f, 0.6f, 0.6f, 1));

    std::vector<int> changes;
    // Set after the first step, so the authored tab shown at the start is not in the list.
    bar->onTabChanged = [&](int i) { changes.push_back(i); };
    Tap({100, 50});
    EXPECT_TRUE(page(0));
    EXPECT_FALSE(page(1));
    EXPECT_EQ(tint(0), Color::White());
    EXPECT_EQ(bar->CurrentTab(), 0);
    // There are two tabs, so index 7 is out of range. The call leaves the page alone and does not
    // notify, but it does add the one line expected in the log below.
    bar->SelectTab(7);
    EXPECT_EQ(bar->CurrentTab(), 0) << "an unknown tab changes nothing";
    EXPECT_EQ(changes, (std::vector<int>{0}));
    EXPECT_EQ(logLines.size(), 1u);
}

// Scripts look up an element by name and tap the point they get, so the point must be in pixels
// and not in canvas units. The screen here is half the usual size to tell the two apart.
TEST_F(UIInputTest, FindTapPointGivesTheVisibleElementsCentreInPixels) {
    Screen::width = 800;  // half a pixel per canvas unit
    Screen::height = 450;
    GameObject* menu = Open("Menu");
    GameObject* popup = Open("Popup");

    auto point = UI::FindTapPoint(*scene, "btn-play");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, Vec2(125, 80)) << "canvas centre (250, 160) in pixels";

    // An inactive element of the same name is skipped for the visible one.
    auto* decoy = scene->CreateObject("btn-quit", popup);
    decoy->SetActive(false);
    EXPECT_EQ(*UI::FindTapPoint(*scene, "btn-quit"), Vec2(400, 225));

    // Topmost first: a second "btn-quit" on a higher canvas wins.
    auto* top = scene->CreateObject("top");
    // Order 10 is above the popup's 2. The new element has a RectTransform and no graphic, yet it
    // is found, so the look-up does not depend on something being drawn.
    top->AddComponent<Canvas>()->m_SortingOrder = 10;
    auto* other = scene->CreateObject("btn-quit", top);
    auto* rt = other->AddComponent<RectTransform>();
    rt->m_AnchorMin = rt->m_AnchorMax = {0, 0};
    rt->m_Pivot = {0, 0};
    rt->m_SizeDelta = {100, 100};
    // The centre of the 100 × 100 box is (50, 50) in canvas units, halved for the pixels.
    EXPECT_EQ(*UI::FindTapPoint(*scene, "btn-quit"), Vec2(25, 25));

    // A script tap at that point clicks the play button.
    Tap(*UI::FindTapPoint(*scene, "btn-play"));
    EXPECT_EQ(Calls(menu), (std::vector<std::string>{"play 7"}));

    // The button stays active here. Disabling the canvas above it is enough to make it count as
    // not visible.
    menu->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(UI::IsVisible(*scene, "btn-play")) << "not under an enabled canvas";
    menu->GetComponent<Canvas>()->SetEnabled(true);
    menu->Find("btn-play")->SetActive(false);
    EXPECT_FALSE(UI::FindTapPoint(*scene, "btn-play").has_value());
    // A name that no object has gives a plain false, so scripts can ask before an element exists.
    EXPECT_FALSE(UI::IsVisible(*scene, "nothing-of-that-name"));
    EXPECT_TRUE(UI::IsVisible(*scene, "btn-pick"));
}

}  // namespace
}  // namespace tv
