#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "SceneFixture.h"
#include "platform/render/RenderScene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/DrawBackend.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"

namespace tv {
namespace {

using test::Near;

// "کاربر مهمان" in display order: left to right, joined presentation forms.
const char* kGuestUser = "\uFEE5\uFE8E\uFEE4\uFEEC\uFEE3 \uFEAE\uFE91\uFEAD\uFE8E\uFB90";

TEST(RenderText, EveryGlyphComesFromSomeFont) {
    ASSERT_TRUE(Fonts::Ready()) << "no font installed";
    struct Case {
        const char* proves;
        std::string text;
    };
    const Case cases[] = {
        {"shaped Persian", kGuestUser},
        {"Latin digits beside Persian", std::string("12 ") + kGuestUser},
        {"Persian digits and punctuation", "\u06F1\u06F2\u06F3\u060C !?"},
        {"joiners left by the shaper are not boxes", std::string("\u200C") + kGuestUser},
    };
    // Regular and bold are asked separately, because a glyph found for one weight says nothing
    // about the other.
    for (const auto& c : cases) {
        EXPECT_TRUE(Fonts::MissingGlyphs(c.text).empty()) << c.proves;
        EXPECT_TRUE(Fonts::MissingGlyphs(c.text, true).empty()) << c.proves << " (bold)";
    }
    EXPECT_EQ(Fonts::MissingGlyphs("\U0001F99C").size(), 1u) << "a glyph no font has is reported";
}

// Dark pixels of a text item drawn black on white in a 1600 x 900 canvas, and where they are.
struct Ink {
    // The extremes start reversed, so the first ink pixel sets both; with no ink inside the box
    // minX stays huge and maxX stays -1.
    int count = 0, minX = 1 << 30, maxX = -1, outside = 0;
};
Ink DrawAndMeasure(DrawItem item) {
    OffscreenImage image(1600, 900);
    auto& b = image.Backend();
    b.SetCanvasView();
    b.Clear(Color::White());
    b.Draw(item);
    Ink ink;
    // The item's center is the point where its pivot sits, so the lower left corner is center
    // minus pivot times size: a middle pivot puts a 1000 wide box centred on 800 at x = 300.
    Rect box{item.center.x - item.pivot.x * item.size.x, item.center.y - item.pivot.y * item.size.y, item.size.x, item.size.y};
    for (int y = 0; y < 900; y += 1)
        for (int x = 0; x < 1600; x += 1) {
            // One channel is enough for black on white; a blended edge pixel counts as ink once it
            // is at least half dark.
            if (image.Pixel(x, y).r > 0.5f) continue;
            if (box.Contains({float(x), float(y)})) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
            } else {
                ++ink.outside;
            }
        }
    return ink;
}

DrawItem TextItem(std::string text, TextAlign h) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = std::move(text);
    item.center = {800, 450};
    item.size = {1000, 120};
    item.fontSize = 64;
    item.color = Color::Black();
    item.hAlign = h;
    return item;
}

TEST(RenderText, PersianTextPutsInkInsideItsBoxAtItsAlignment) {
    ASSERT_TRUE(Fonts::Ready());
    struct Case {
        TextAlign align;
        float inkFrom, inkTo;  // where the ink must lie inside the 1000-unit box from x = 300
    };
    // The Start and End ranges each cover one half of the box, so text aligned to the wrong side
    // fails. Center leaves 300 units either side of x = 800, enough for the widest text allowed
    // below.
    const Case cases[] = {
        {TextAlign::Start, 300, 800},
        {TextAlign::Center, 500, 1100},
        {TextAlign::End, 800, 1300},
    };
    float width = Measure::TextWidth(kGuestUser, 64);
    EXPECT_GT(width, 150);
    EXPECT_LT(width, 600);
    for (const auto& c : cases) {
        Ink ink = DrawAndMeasure(TextItem(kGuestUser, c.align));
        EXPECT_GT(ink.count, 1500) << int(c.align);
        EXPECT_EQ(ink.outside, 0) << int(c.align);
        EXPECT_GE(ink.minX, c.inkFrom) << int(c.align);
        EXPECT_LE(ink.maxX, c.inkTo) << int(c.align);
        // The difference of the outermost columns is one less than their number, and faint edge
        // pixels are not counted, so a few pixels of slack are needed.
        EXPECT_NEAR(float(ink.maxX - ink.minX), width, 12) << "drawn as wide as measured";
    }
}

TEST(RenderText, OutlineAndLinesAddInk) {
    DrawItem plain = TextItem("12", TextAlign::Center);
    DrawItem outlined = plain;
    // White fill on the white background leaves no ink, so whatever is counted must come from the
    // outline.
    outlined.color = Color::White();
    outlined.outline = Color::Black();
    DrawItem twoLines = plain;
    twoLines.text = "12\n12";
    // The taller box leaves room for both lines; ink falling outside it would go to the other
    // counter and spoil the comparison.
    twoLines.size = {1000, 400};
    Ink a = DrawAndMeasure(plain), b = DrawAndMeasure(outlined), c = DrawAndMeasure(twoLines);
    EXPECT_GT(a.count, 300);
    EXPECT_GT(b.count, 300) << "a white text with a black outline shows its edge";
    EXPECT_NEAR(float(c.count), 2.f * float(a.count), 0.1f * float(a.count));
}

TEST(RenderText, MeasuresScaleWithTheFontSize) {
    float small = Measure::TextWidth(kGuestUser, 32), large = Measure::TextWidth(kGuestUser, 64);
    // Widths need not double exactly between font sizes, so 8 percent of the larger one is
    // allowed.
    EXPECT_NEAR(large, 2 * small, 0.08f * large);
    EXPECT_NEAR(Measure::LineHeight(64), 2 * Measure::LineHeight(32), 2);
    EXPECT_GT(Measure::LineHeight(32), 32);
    EXPECT_FLOAT_EQ(Measure::TextWidth("", 32), 0);
    EXPECT_FLOAT_EQ(Measure::TextWidth("12\n1234", 32), Measure::TextWidth("1234", 32)) << "the widest line";
}

// A label on a canvas drawn as a window draws it (pictures streamed), with its dark pixels
// counted after each frame.
class LabelRenderTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(Fonts::Ready());
        GameObject* root = scene->CreateObject("canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        label = scene->CreateObject("label");
        label->SetParent(root);
        label->AddComponent<RectTransform>()->m_SizeDelta = {600, 120};
        text = label->AddComponent<UIText>();
        text->m_Text = "1234";
        text->m_FontSize = 64;
        text->m_Color = Color::Black();
        backend().Sprites().SetStreaming(true);
        Step();
    }
    DrawBackend& backend() { return image.Backend(); }
    int Frame() {
        Step();
        RenderScene(*scene, backend());
        backend().EndFrame();
        int ink = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x) ink += image.Pixel(x, y).r < 0.2f;
        return ink;
    }
    OffscreenImage image{640, 360};
    GameObject* label = nullptr;
    UIText* text = nullptr;
};

// A label whose element grows in under a scale tween is rasterised once, at the size the tween
// ends at, and drawn scaled from that picture on the way (not left out, not made per step).
TEST_F(LabelRenderTest, GrowingLabelIsRasterisedOnceAtItsRestSize) {
    int made = 0, halfInk = 0;
    for (int i = 1; i <= 24; ++i) {
        label->localScale = {float(i) / 24.f, float(i) / 24.f};
        label->restScale = {1, 1};
        int ink = Frame();
        made += backend().LastFrameCounters().textLines;
        if (i == 12) halfInk = ink;
    }
    label->localScale = {1, 1};
    label->restScale = {};
    const int restInk = Frame();
    made += backend().LastFrameCounters().textLines;
    EXPECT_EQ(made, 1);
    EXPECT_GT(halfInk, restInk / 8) << "drawn on the way, at about a quarter of the ink";
    EXPECT_LT(halfInk, restInk / 2);
}

// A scene's first frame waits for its texts as for its pictures; later, a new line is made on
// the picture threads: the frame that asks for it does not wait but still shows the old text
// there, a later one shows the new. A new text where nothing was shown shows once it arrives.
TEST_F(LabelRenderTest, NewLinesArePreparedOffTheDrawingThread) {
    const int first = Frame();
    EXPECT_GT(first, 100) << "the first frame shows the text";
    text->m_Text = "5678";
    EXPECT_EQ(Frame(), first) << "the old text stays while the new one is made elsewhere";
    backend().FinishPending(5000, true);
    const int second = Frame();
    EXPECT_GT(second, 100);
    EXPECT_NE(second, first) << "the new text";
    label->localPosition = {0, 100, 0};
    text->m_Text = "90";
    EXPECT_EQ(Frame(), 0) << "nothing was shown at the new place";
    backend().FinishPending(5000, true);
    EXPECT_GT(Frame(), 50);
}

// A clock's label takes every value from one strip of digit glyphs: no picture per value,
// and the digits look as the line drawn whole does (same ink, same place).
TEST_F(LabelRenderTest, ClockDigitsComeFromOneStrip) {
    text->m_Outline = Color::White();
    struct Case {
        const char* digits;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"Latin", {"12:34", "12:33", "9", "10:00"}},
        {"Persian", {"\u06F1\u06F2:\u06F3\u06F4", "\u06F5\u06F9", "\u06F0"}},
    };
    for (const auto& c : cases) {
        text->m_DigitStrip = false;
        std::vector<int> whole;
        for (auto& v : c.values) {
            text->m_Text = v;
            Frame();
            backend().FinishPending(5000, true);
            whole.push_back(Frame());
        }
        text->m_DigitStrip = true;
        int made = 0;
        for (size_t i = 0; i < c.values.size(); ++i) {
            text->m_Text = c.values[i];
            int ink = Frame();
            made += backend().LastFrameCounters().textLines;
            if (i == 0) {
                backend().FinishPending(5000, true);
                ink = Frame();
                made += backend().LastFrameCounters().textLines;
            }
            EXPECT_NEAR(float(ink), float(whole[i]), 0.06f * float(whole[i])) << c.digits << " " << c.values[i];
        }
        EXPECT_EQ(made, 1) << c.digits << ": one strip for every value";
    }
}

}  // namespace
}  // namespace tv
