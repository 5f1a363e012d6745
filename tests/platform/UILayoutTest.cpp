// Layout of UI elements and the draw items canvases hand the renderer.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/Input.h"
#include "platform/Templates.h"
#include "platform/text/Shaper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutDirection.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace tv {
namespace {

// Compares each side with a small tolerance, since scaling, turning and mirroring go through
// floating point. The checks are not fatal, so one failure shows all the sides that are wrong,
// labelled with the case.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

// The size is the parent's size times the span of the anchors, plus m_SizeDelta. The pivot of the
// box is put on the anchor point moved by m_AnchoredPosition. The parent starts at (100, 50), so a
// layout that ignored its origin would fail.
TEST(UILayout, AnchorsPivotsAndSizeDeltaPlaceTheRectangle) {
    const Rect parent{100, 50, 1000, 800};
    struct Case {
        const char* proves;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect want;
    };
    // The top-right case in numbers: the parent's corner is (1100, 850), moved by (-10, -20) to
    // (1090, 830). The pivot is the box's own top-right corner, so subtracting 200 × 90 gives
    // (890, 740).
    const Case cases[] = {
        {"default: a box centred in the parent", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {550, 400, 100, 100}},
        {"stretch fills the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 50, 1000, 800}},
        {"stretch with negative size delta is an inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {120, 60, 960, 780}},
        {"top-right corner, pivot at the corner, moved inwards", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 90},
         {890, 740, 200, 90}},
        {"bottom-left corner, pivot bottom-left", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {120, 60}, {130, 90, 120, 60}},
        {"pivot moves the box around the anchor point", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100},
         {600, 350, 100, 100}},
        {"bar stretched along the top edge", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {-100, 120}, {150, 730, 900, 120}},
        {"stretch with pivot and offset shifts the whole box", {0, 0}, {1, 1}, {0, 0}, {5, -5}, {0, 0}, {105, 45, 1000, 800}},
    };
    for (const auto& c : cases) {
        // Layout needs just the fields and the parent rectangle, so the component is used here
        // without an object, a canvas or a scene.
        RectTransform rt;
        rt.m_AnchorMin = c.anchorMin;
        rt.m_AnchorMax = c.anchorMax;
        rt.m_Pivot = c.pivot;
        rt.m_AnchoredPosition = c.position;
        rt.m_SizeDelta = c.sizeDelta;
        ExpectRect(rt.Layout(parent), c.want, c.proves);
    }
}

// A fixture for layout and drawing. Its tests build a small hierarchy and read the result
// directly, without stepping the scene, so what they check is computed from the fields as they are
// at that moment.
class UICanvasTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        oldW = Screen::width;
        oldH = Screen::height;
        Screen::width = 1600;  // canvas 1600 × 900: one unit per pixel
        Screen::height = 900;
        Input::Reset();
        Templates::Clear();
    }
    // Undoes SetUp and calls the base last, since the screen size, the input and the templates are
    // shared with other tests.
    void TearDown() override {
        Templates::Clear();
        Input::Reset();
        Screen::width = oldW;
        Screen::height = oldH;
        SceneFixture::TearDown();
    }
    // Loads one template and creates an object from it. SetUp has cleared the store, so with a
    // single template in the text the last name is the one just loaded.
    GameObject* Load(const char* json) {
        auto problems = Templates::LoadText(json, "ui-test");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
        auto names = Templates::Names();
        return scene->Instantiate(names.back());
    }
    // Asks one canvas for its draw items, in drawing order. A nested canvas is not included and
    // has to be drawn by a call of its own. The object must carry a Canvas.
    DrawList Draw(GameObject* canvasObject) {
        DrawList list;
        canvasObject->GetComponent<Canvas>()->CollectDraw(list, UI::CanvasSize());
        return list;
    }
    int oldW = 0, oldH = 0;
};

// Adds a RectTransform in one line. The position comes before the size, and the pivot comes last
// because it may be left out, which means the centre. The result is returned so that callers can
// set further fields.
RectTransform* AddRect(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size, Vec2 pivot = {.5f, .5f}) {
    auto* rt = g->AddComponent<RectTransform>();
    rt->m_AnchorMin = anchorMin;
    rt->m_AnchorMax = anchorMax;
    rt->m_AnchoredPosition = pos;
    rt->m_SizeDelta = size;
    rt->m_Pivot = pivot;
    return rt;
}

// Each change to the panel is undone before the next one, so each expected rectangle can be worked
// out from the plain layout alone.
TEST_F(UICanvasTest, NestedElementsScaleAndTurnAboutTheirPivot) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* panel = scene->CreateObject("panel", root);
    AddRect(panel, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});  // 100..500 × 100..300
    auto* child = scene->CreateObject("child", panel);
    AddRect(child, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {1, 1});       // top-right corner of panel

    ExpectRect(UI::WorldRect(*child), {400, 250, 100, 50}, "nested corner anchor");
    // Scaling the panel about its bottom-left pivot doubles the child's offset and size.
    panel->localScale = {2, 2};
    // The panel's pivot is at (100, 100) and the child starts at (400, 250), an offset of (300,
    // 150). Doubled, that is (600, 300), which puts the child at (700, 400) with twice its size.
    ExpectRect(UI::WorldRect(*child), {700, 400, 200, 100}, "parent scaled about its pivot");
    // Local position moves on top of the layout (animations use it).
    panel->localScale = {1, 1};
    panel->localPosition = {10, -10, 0};
    ExpectRect(UI::WorldRect(*child), {410, 240, 100, 50}, "local position is an extra offset");
    // A quarter turn about the pivot: the child's box now lies left of the pivot.
    panel->localPosition = {};
    panel->localRotation = 90;
    // WorldRect returns the upright box around the turned element. Turning maps an offset (x, y)
    // to (-y, x), so the child's 300..400 × 150..200 becomes -200..-150 × 300..400. Added to the
    // pivot, this gives (-100, 400) and a size of 50 × 100.
    Rect turned = UI::WorldRect(*child);
    ExpectRect(turned, {-100, 400, 50, 100}, "quarter turn about the pivot");
    EXPECT_TRUE(UI::ComputeElement(*child).Contains({-75, 450}));
    // This was the middle of the child before the turn. Hit tests have to follow the turned shape.
    EXPECT_FALSE(UI::ComputeElement(*child).Contains({450, 275}));
}

// Items come out parent first and then child by child, which is also back to front on the screen.
// An inactive object or a nested canvas takes its whole subtree out of the list.
TEST_F(UICanvasTest, CanvasDrawsActiveElementsInHierarchyOrderAndSkipsNestedCanvases) {
    GameObject* screen = Load(R"({"name": "Screen", "components": [{"type": "Canvas", "m_SortingOrder": 3}],
      "children": [
        {"name": "bg", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]},
                                      {"type": "Image", "m_Color": "#5B3A29", "m_CornerRadius": 12}],
         "children": [
           {"name": "icon", "components": [{"type": "RectTransform", "m_SizeDelta": [80, 80]},
                                           {"type": "Image", "m_Sprite": "ui/coin.svg", "m_Grey": true, "m_Slice": 0.25}]},
           {"name": "hidden", "active": false, "components": [{"type": "Image"}]},
           {"name": "popup", "components": [{"type": "Canvas", "m_SortingOrder": 9}, {"type": "Image", "m_Color": "#FFFFFF"}],
            "children": [{"name": "popup-label", "components": [{"type": "Text", "m_Text": "ok"}]}]}
         ]},
        {"name": "label", "components": [{"type": "RectTransform", "m_AnchorMin": [0, 1], "m_AnchorMax": [1, 1],
                                          "m_Pivot": [0.5, 1], "m_SizeDelta": [0, 100]},
                                         {"type": "Text", "m_Text": "سکه", "m_FontSize": 40}]}
      ]})");
    ASSERT_NE(screen, nullptr);
    auto* canvas = screen->GetComponent<Canvas>();
    EXPECT_EQ(canvas->DrawOrder(), 3);

    DrawList list = Draw(screen);
    // Fatal, because the items are read by index below.
    ASSERT_EQ(list.items.size(), 3u) << "bg, icon, label; the nested canvas and the inactive image are not here";
    const DrawItem& bg = list.items[0];
    // The background has no m_Sprite, so its image becomes a plain rectangle. The icon names one
    // and becomes a sprite.
    EXPECT_EQ(bg.kind, DrawItem::Kind::Rect);
    EXPECT_EQ(bg.color, Color::FromHex("#5B3A29"));
    EXPECT_FLOAT_EQ(bg.cornerRadius, 12);
    // Draw items hold the centre and the size, not the lower left corner as a Rect does.
    EXPECT_EQ(bg.center, Vec2(800, 450));
    EXPECT_EQ(bg.size, Vec2(1600, 900));
    const DrawItem& icon = list.items[1];
    EXPECT_EQ(icon.kind, DrawItem::Kind::Sprite);
    EXPECT_EQ(icon.sprite.name(), "ui/coin.svg");
    EXPECT_TRUE(icon.grey);
    EXPECT_FLOAT_EQ(icon.slice, 0.25f);
    EXPECT_EQ(icon.size, Vec2(80, 80));
    const DrawItem& label = list.items[2];
    EXPECT_EQ(label.kind, DrawItem::Kind::Text);
    // The label is a bar 100 high along the top edge, 800..900, so its centre is at y 850.
    EXPECT_EQ(label.center, Vec2(800, 850));
    EXPECT_EQ(label.size, Vec2(1600, 100));
    EXPECT_EQ(label.hAlign, TextAlign::End) << "right-to-left text aligns right by default";
    EXPECT_NE(label.text, "سکه") << "logical text is shaped for display";
    EXPECT_TRUE(Text::IsShaped(label.text));

    // The nested canvas is its own layer, laid out inside its parent.
    auto* popup = screen->Find("popup")->GetComponent<Canvas>();
    EXPECT_TRUE(popup->IsNested());
    EXPECT_EQ(popup->DrawOrder(), 9);
    // Drawn from its own root, the popup gives its own image first and then its label.
    DrawList popupList = Draw(screen->Find("popup"));
    ASSERT_EQ(popupList.items.size(), 2u);
    EXPECT_EQ(popupList.items[1].text, "ok");
    EXPECT_EQ(popupList.items[1].hAlign, TextAlign::Start) << "left-to-right text aligns left by default";

    // Switching an element off takes it (and its children) out of the next frame's list.
    screen->Find("bg")->SetActive(false);
    // The icon and the popup lie under bg and go with it, which leaves the label alone.
    EXPECT_EQ(Draw(screen).items.size(), 1u);
}

// One image is changed step by step, and after each change the list is collected again to see how
// the fields end up in the draw item.
TEST_F(UICanvasTest, ImageFillGroupAlphaAndLockedButtonsShapeTheItems) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* bar = scene->CreateObject("bar", root);
    AddRect(bar, {0, 0}, {0, 0}, {0, 0}, {400, 40}, {0, 0});
    auto* img = bar->AddComponent<Image>();
    img->m_FillMethod = FillMethod::Horizontal;
    img->m_FillAmount = 0.25f;

    // at(0) throws if nothing was drawn, which ends the test with an error and not with a read
    // past the end.
    DrawItem it = Draw(root).items.at(0);
    EXPECT_EQ(it.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(it.fillAmount, 0.25f);
    // A clip with no width means that the item is not clipped.
    EXPECT_EQ(it.clip.w, 0);

    // From the right: the whole picture, clipped to its right quarter.
    img->m_FillOrigin = 1;
    it = Draw(root).items.at(0);
    EXPECT_EQ(it.fill, FillMethod::None);
    // The bar is 400 wide and a quarter of it is 100, so the part that shows is 300..400.
    ExpectRect(it.clip, {300, 0, 100, 40}, "fill from the right is a clip");

    // A canvas group fades everything below it; a locked button tints and greys its subtree.
    img->m_FillMethod = FillMethod::None;
    auto* group = root->AddComponent<CanvasGroup>();
    group->m_Alpha = 0.5f;
    auto* button = bar->AddComponent<Button>();
    button->m_Interactable = false;
    button->m_Grey = true;
    it = Draw(root).items.at(0);
    // The white image is tinted to 0.6 by the locked button, while the 0.5 is the alpha of the
    // group on the root. Both apply to the same item without getting in each other's way.
    EXPECT_EQ(it.color, Color(0.6f, 0.6f, 0.6f, 0.5f));
    EXPECT_TRUE(it.grey);
    group->m_Alpha = 0;
    EXPECT_TRUE(Draw(root).items.empty()) << "fully transparent groups are not drawn";
}

// For a left-to-right language the canvas places everything mirrored, yet draws pictures and
// texts the right way round: a turned picture turns the other way, only a direction icon is
// drawn flipped, a text set to the right goes left, a bar fills from the left, and what lies
// inside a rect marked m_KeepDirection keeps its authored sides.
TEST_F(UICanvasTest, AMirroredLayoutPlacesMirroredAndDrawsUpright) {
    // Puts the shared layout direction back even if the test stops early, so that later tests
    // start right to left again.
    struct Restore { ~Restore() { ui::SetLayoutRightToLeft(true); } } restore;
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* panel = scene->CreateObject("panel", root);
    AddRect(panel, {0, 0}, {0, 0}, {100, 100}, {400, 200}, {0, 0});  // 100..500 × 100..300
    auto* arrow = scene->CreateObject("arrow", panel);
    AddRect(arrow, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {1, 1});
    arrow->localRotation = 30;
    auto* arrowImage = arrow->AddComponent<Image>();
    arrowImage->m_Sprite = SpriteRef{"ui/arrow.svg"};
    auto* label = scene->CreateObject("label", panel);
    AddRect(label, {0, 0}, {1, 0}, {0, 0}, {0, 40}, {0.5f, 0});
    auto* text = label->AddComponent<UIText>();
    text->m_Text = "Coins";
    text->m_HAlign = "right";
    auto* bar = scene->CreateObject("bar", root);
    AddRect(bar, {0, 1}, {0, 1}, {0, 0}, {400, 40}, {0, 1});  // 0..400 at the top
    auto* fill = bar->AddComponent<Image>();
    fill->m_FillMethod = FillMethod::Horizontal;
    fill->m_FillAmount = 0.25f;
    auto* world = scene->CreateObject("world", root);
    // The rect itself is mirrored, but what lies inside it is not. The fighter stands at its left
    // edge and should stay there, where a mirrored child would move to the right edge.
    AddRect(world, {0, 0}, {0, 0}, {700, 100}, {400, 400}, {0, 0})->m_KeepDirection = true;  // 700..1100
    auto* fighter = scene->CreateObject("fighter", world);
    AddRect(fighter, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    // Emits the item of a single object straight from its graphic, without the walk through the
    // canvas. Groups and clips from the objects above it therefore play no part in these checks.
    auto drawnOf = [&](GameObject* g) {
        DrawList list;
        for (auto& c : g->Components())
            if (auto* graphic = dynamic_cast<UIGraphic*>(c.get())) graphic->EmitDraw(list, UI::ComputeElement(*g));
        return list.items.at(0);
    };
    // Both are copies taken before the direction changes. They serve to work out the mirrored
    // values and to check the way back at the end.
    const DrawItem arrowBefore = drawnOf(arrow);
    const Rect fighterBefore = UI::WorldRect(*fighter);

    ui::SetLayoutRightToLeft(false);
    // Mirroring maps a box to 1600 - x - width: the panel gives 1600 - 100 - 400 = 1100, and the
    // kept rect 1600 - 700 - 400 = 500.
    ExpectRect(UI::WorldRect(*panel), {1100, 100, 400, 200}, "the panel on the other side");
    ExpectRect(UI::WorldRect(*label), {1100, 100, 400, 40}, "a stretched child with it");
    ExpectRect(UI::WorldRect(*world), {500, 100, 400, 400}, "a kept rect is still placed mirrored");
    ExpectRect(UI::WorldRect(*fighter), {500, 100, 100, 100}, "its inside keeps the authored left");
    EXPECT_NE(fighterBefore.x, 500.0f);
    DrawItem a = drawnOf(arrow);
    EXPECT_NEAR(a.center.x, 1600 - arrowBefore.center.x, 1e-3f);
    EXPECT_NEAR(a.center.y, arrowBefore.center.y, 1e-3f);
    EXPECT_NEAR(a.rotation, -30, 1e-3f);
    EXPECT_FALSE(a.flipX) << "an ordinary picture is not drawn back to front";
    EXPECT_FALSE(a.flipY);
    arrowImage->m_DirectionIcon = true;
    EXPECT_TRUE(drawnOf(arrow).flipX) << "a direction icon is";
    // The text asks for "right", which mirrored becomes the left side.
    EXPECT_EQ(drawnOf(label).hAlign, TextAlign::Start);
    DrawItem f = drawnOf(bar);
    EXPECT_EQ(f.fill, FillMethod::None) << "the renderer's fill runs from the canvas's left only";
    // The bar at 0..400 is now at 1200..1600. A quarter measured from its right end is 1500..1600,
    // and from its far end 1200..1300.
    ExpectRect(f.clip, {1500, 860, 100, 40}, "the bar, now on the right, fills from its right end");
    fill->m_FillOrigin = 1;
    ExpectRect(drawnOf(bar).clip, {1200, 860, 100, 40}, "from the far end: the bar's left end");
    EXPECT_TRUE(UI::ComputeElement(*panel).Contains({1300, 200})) << "taps follow the drawn place";
    EXPECT_FALSE(UI::ComputeElement(*panel).Contains({300, 200}));

    ui::SetLayoutRightToLeft(true);
    // The two fields changed during the test are reset too, so that any remaining difference would
    // come from the direction switch.
    arrowImage->m_DirectionIcon = false;
    fill->m_FillOrigin = 0;
    DrawItem back = drawnOf(arrow);
    // Compared exactly: the mirrored state must leave no trace, not even a rounding difference.
    EXPECT_TRUE(back.center == arrowBefore.center && back.rotation == arrowBefore.rotation && !back.flipX);
    EXPECT_EQ(drawnOf(label).hAlign, TextAlign::End);
    EXPECT_EQ(drawnOf(bar).fill, FillMethod::Horizontal);
    ExpectRect(UI::WorldRect(*fighter), fighterBefore, "back as authored");
}

// The viewport covers 100..400 × 100..300. The content hangs from its top edge and the row starts
// 400 units further down, so at first it lies at -200..-100, below the viewport.
TEST_F(UICanvasTest, ScrollAreaClipsItsChildren) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* view = scene->CreateObject("view", root);
    AddRect(view, {0, 0}, {0, 0}, {100, 100}, {300, 200}, {0, 0});
    view->AddComponent<Image>();
    auto* content = scene->CreateObject("content", view);
    AddRect(content, {0, 1}, {1, 1}, {0, 0}, {0, 600}, {0.5f, 1});
    view->AddComponent<ScrollRect>()->m_Content = content;
    auto* row = scene->CreateObject("row", content);
    AddRect(row, {0, 1}, {1, 1}, {0, -400}, {0, 100}, {0.5f, 1});
    row->AddComponent<Image>();

    DrawList list = Draw(root);
    ASSERT_EQ(list.items.size(), 1u) << "the row lies wholly outside the viewport";
    // Moved up by 250, the row lies at 50..150 and crosses the viewport's lower edge. It is now
    // listed, and its clip is the whole viewport rather than the part of the row that shows.
    content->GetComponent<RectTransform>()->m_AnchoredPosition.y = 250;
    list = Draw(root);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].clip.w, 0) << "the viewport itself is not clipped";
    ExpectRect(list.items[1].clip, {100, 100, 300, 200}, "the row shows only inside the viewport");
}

// The same text is fitted into 200 units in two ways: broken into several lines at its full size,
// or kept on one line at a smaller size.
TEST_F(UICanvasTest, TextWrapsToItsWidthAndShrinksWhenAsked) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* g = scene->CreateObject("label", root);
    AddRect(g, {0, 0}, {0, 0}, {0, 0}, {200, 300}, {0, 0});
    auto* text = g->AddComponent<UIText>();
    text->m_FontSize = 20;
    text->SetText("one two three four five six seven eight nine ten");
    text->m_Wrap = true;
    auto lines = text->DisplayLines(200);
    ASSERT_GT(lines.size(), 1u);
    for (const auto& line : lines) EXPECT_LE(Measure::TextWidth(line, 20), 200.0f) << line;
    DrawItem it = Draw(root).items.at(0);
    EXPECT_TRUE(it.wrap);
    // The lines are joined with line breaks into one item, so there is one break fewer than there
    // are lines. The cast matches the signed count that std::count returns.
    EXPECT_EQ(std::count(it.text.begin(), it.text.end(), '\n'), long(lines.size() - 1));

    text->m_Wrap = false;
    text->m_ShrinkToFit = true;
    float size = 0;
    // The size that was used comes back through the second argument, since the shrunk size is not
    // the authored m_FontSize.
    lines = text->DisplayLines(200, &size);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(size, 20.0f);
    // Close to the full width, so the text is made no smaller than it has to be.
    EXPECT_NEAR(Measure::TextWidth(lines[0], size), 200.0f, 2.0f);
}

TEST_F(UICanvasTest, ADrawnTextFollowsEveryChangeOfItsText) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* g = scene->CreateObject("label", root);
    AddRect(g, {0, 0}, {0, 0}, {0, 0}, {400, 100}, {0, 0});
    auto* text = g->AddComponent<UIText>();
    text->SetText("سکه");
    // Copied out, because the list that Draw returns is gone at the end of the line.
    const DrawItem persian = Draw(root).items.at(0);
    EXPECT_EQ(persian.hAlign, TextAlign::End);

    // The lines, their joined form and the direction are kept between frames: a new text
    // replaces all of them in the next frame, and going back shows the first one again.
    text->SetText("coins\nand gems");
    const DrawItem english = Draw(root).items.at(0);
    EXPECT_EQ(english.text, "coins\nand gems");
    // m_Wrap was not set. The line break in the text itself makes this an item of several lines.
    EXPECT_TRUE(english.wrap);
    EXPECT_EQ(english.hAlign, TextAlign::Start) << "left-to-right text aligns left by default";
    text->SetText("سکه");
    const DrawItem again = Draw(root).items.at(0);
    EXPECT_EQ(again.text, persian.text);
    EXPECT_FALSE(again.wrap);
    EXPECT_EQ(again.hAlign, TextAlign::End);
}

// ListLayout places the rows itself and then sets the height of the list to fit them. The rows are
// given a centred position and a width of 123 on purpose, both of which have to be overwritten.
TEST_F(UICanvasTest, ListLayoutStacksRowsAndGridsAndFitsItsContent) {
    auto* root = scene->CreateObject("screen");
    root->AddComponent<Canvas>();
    auto* list = scene->CreateObject("content", root);
    // Both the anchor and the pivot are at the top, so when the height changes from 10 to the
    // fitted value the top edge stays at 800 and the list grows downwards.
    AddRect(list, {0, 1}, {0, 1}, {100, -100}, {400, 10}, {0, 1});  // top edge at y 800, x 100..500
    auto* layout = list->AddComponent<ListLayout>();
    layout->m_Spacing = 10;
    layout->m_Padding = 20;
    GameObject* rows[3];
    const float heights[3] = {100, 70, 50};
    for (int i = 0; i < 3; ++i) {
        rows[i] = scene->CreateObject("row", list);
        AddRect(rows[i], {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {123, heights[i]});
    }
    rows[1]->SetActive(false);
    // Called directly, so the arrangement can be checked without running a frame.
    layout->Arrange();
    // The width is 400 less 20 on each side. The first row ends up at 800 - 20 - 100 = 680.
    ExpectRect(UI::WorldRect(*rows[0]), {120, 680, 360, 100}, "first row under the top padding, full width less padding");
    // Follows the first row directly: 680 - 10 - 50 = 620. The inactive row leaves neither its
    // height nor a second gap.
    ExpectRect(UI::WorldRect(*rows[2]), {120, 620, 360, 50}, "inactive rows take no room");
    // The height is 20 + 100 + 10 + 50 + 20 = 200.
    ExpectRect(UI::WorldRect(*list), {100, 600, 400, 200}, "the list fits its rows");

    // A right-to-left grid of two columns fills from the top-right corner.
    layout->m_Columns = 2;
    // In a grid the cell size replaces the rows' own heights, so all three come out as 100 × 80.
    layout->m_CellSize = {100, 80};
    layout->m_RightToLeft = true;
    rows[1]->SetActive(true);
    layout->Arrange();
    // The inner right edge is 500 - 20 = 480, so the first cell begins at 380. The second begins
    // one cell and one gap further left, at 380 - 10 - 100 = 270.
    ExpectRect(UI::WorldRect(*rows[0]), {380, 700, 100, 80}, "first cell at the right");
    ExpectRect(UI::WorldRect(*rows[1]), {270, 700, 100, 80}, "second to its left");
    ExpectRect(UI::WorldRect(*rows[2]), {380, 610, 100, 80}, "third starts the next line");
    // Three cells in two columns need two lines, so the height counts two cells, the gap between
    // them and the padding at both ends.
    EXPECT_NEAR(UI::WorldRect(*list).h, 20 + 80 + 10 + 80 + 20, 1e-3f);
}

}  // namespace
}  // namespace tv
