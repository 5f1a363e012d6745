// Texts measured against the elements that show them, and the report of those that do not fit.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/Templates.h"
#include "platform/render/DrawList.h"
#include "platform/render/Fonts.h"
#include "platform/text/Shaper.h"
#include "platform/text/Texts.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextFit.h"

namespace tv {
namespace {

// One button with a Persian caption in a box `w` × `h` at size 30.
std::string CaptionTemplate(const char* name, const char* text, int w, int h, bool shrink = false) {
    // Doubled braces come out as single JSON braces; the plain {} take name, w, h, text and shrink
    // in that order. The text goes in unescaped, so a quote or backslash in it would break the
    // JSON.
    return fmt::format(R"({{"name": "{}", "components": [{{"type": "RectTransform", "m_SizeDelta": [300, 120]}}],
        "children": [{{"name": "caption", "components": [
            {{"type": "RectTransform", "m_SizeDelta": [{}, {}]}},
            {{"type": "Text", "m_Text": "{}", "m_FontSize": 30, "m_ShrinkToFit": {}}}]}}]}})",
                       name, w, h, text, shrink ? "true" : "false");
}

// Templates are shared by the whole process and CheckTemplates is not told which to check, so they
// are cleared on both sides of a test to keep its reports to what it loaded itself.
class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing is measured without
        // a font.
        ASSERT_TRUE(Fonts::Ready()) << "no font installed";
        Templates::Clear();
    }
    void TearDown() override { Templates::Clear(); }
    void Load(const std::string& json) {
        auto problems = Templates::LoadText(json, "fit-test.json");
        // The message is evaluated only when the assertion fails, so problems[0] is not touched on
        // an empty list.
        ASSERT_TRUE(problems.empty()) << problems[0];
    }
};

TEST_F(TextFitTest, ReportsTheTemplateTheElementAndTheOverflow) {
    struct Case {
        const char* proves;
        int w, h;
        bool shrink;
        const char* expect;  // part of the one report; nullptr when the text fits
    };
    // One dimension shrinks at a time from the roomy 400 x 40: a width of 60 or a height of 20
    // each gives one report. The last row repeats the narrow box with shrinking on, and the report
    // is gone.
    const Case cases[] = {
        {"a roomy box fits", 400, 40, false, nullptr},
        {"a narrow box is too wide", 60, 40, false, "too wide"},
        {"a flat box is too high", 400, 20, false, "too high"},
        {"shrink-to-fit takes the width but not the height", 60, 40, true, nullptr},
    };
    for (const auto& c : cases) {
        Templates::Clear();
        Load(CaptionTemplate("PriceBox", "گربه‌ی تیرزن", c.w, c.h, c.shrink));
        auto problems = TextFit::CheckTemplates(nullptr);
        // A fitting case must stop here, since problems[0] does not exist and expect is null.
        if (!c.expect) {
            EXPECT_TRUE(problems.empty()) << c.proves << ": " << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.proves;
        EXPECT_NE(problems[0].find("fit-test.json: PriceBox: PriceBox/caption: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(" px out of its "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.expect), std::string::npos) << c.proves << ": " << problems[0];
    }
}

TEST_F(TextFitTest, AFillLongerThanTheOwnTextIsTheOneMeasured) {
    Load(CaptionTemplate("NameTag", "گاو", 120, 40));
    const std::string longName = "خرگوش هویجی خیلی خیلی بلند";
    // Stands in for the texts put into an element at run time: it is asked by template and element
    // name, and an empty list means no further texts for that element.
    auto fills = [&](const std::string& templateName, const std::string& element) {
        return templateName == "NameTag" && element == "caption" ? std::vector<std::string>{"گاو", longName}
                                                                  : std::vector<std::string>{};
    };
    // Without fills only the caption's own short text counts, and it fits; the report below
    // therefore comes from the long name.
    EXPECT_TRUE(TextFit::CheckTemplates(nullptr).empty());
    auto problems = TextFit::CheckTemplates(fills);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(longName), std::string::npos) << problems[0];

    // The overflow is the measured width beyond the box.
    UIText settings;
    settings.m_FontSize = 30;
    // Box and font size repeat those of the template above. A text drawn 300 wide, for example,
    // would overflow this box by x = 180.
    TextFit::Overflow o = TextFit::Worst(settings, {120, 40}, {"گاو", longName});
    EXPECT_EQ(o.text, longName);
    EXPECT_NEAR(o.x, TextFit::DrawnSize(settings, longName, 120).x - 120, 0.01f);
    EXPECT_FALSE(o.Fits());
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// A screen whose caption box straddles its top edge is cut there; one wholly above it is
// where a slide-in starts.
TEST_F(TextFitTest, AScreenTextPartlyOffTheScreenIsReported) {
    struct Case {
        const char* proves;
        int y;  // the caption's centre above the top edge, in canvas units
        bool reported;
    };
    // The box is 60 high, so it reaches 30 either side of its centre. At y = 10 it spans -20 to 40
    // around the top edge, hence the 40 px in the report; at -100 it spans -130 to -70, and at 200
    // it spans 170 to 230, clear of the edge.
    const Case cases[] = {{"inside", -100, false}, {"straddling the top edge", 10, true}, {"wholly above", 200, false}};
    for (const auto& c : cases) {
        Templates::Clear();
        Load(fmt::format(R"({{"name": "TitleScreen", "components": [{{"type": "Canvas"}}],
            "children": [{{"name": "title", "components": [
                {{"type": "RectTransform", "m_AnchorMin": [0.5, 1], "m_AnchorMax": [0.5, 1], "m_AnchoredPosition": [0, {}],
                  "m_SizeDelta": [400, 60]}},
                {{"type": "Text", "m_Text": "قدرت‌ها", "m_FontSize": 30}}]}}]}})",
                         c.y));
        auto problems = TextFit::CheckTemplates(nullptr);
        ASSERT_EQ(problems.size(), c.reported ? 1u : 0u) << c.proves << (problems.empty() ? "" : ": " + problems[0]);
        if (c.reported)
            EXPECT_NE(problems[0].find("TitleScreen: TitleScreen/title: its box runs 40 px off the screen"), std::string::npos)
                << problems[0];
    }
}

// Wrapping guesses breaks from word widths; every shipped text must still break where
// measuring each longer line whole would.
TEST_F(TextFitTest, WrappedTextsBreakWhereTheNextWordNoLongerFits) {
    const float size = 30;
    // Shaping comes before measuring because joined letters and ligatures change the width, so the
    // logical text alone would give another number.
    auto width = [&](std::string_view logical) { return Measure::TextWidth(Text::Shape(logical), size); };
    // Greedy on whole lines; empty when a word alone is wider than the line (cut, not compared).
    auto wholeLines = [&](std::string_view para, float maxWidth) {
        std::vector<std::string> lines;
        // Each word is a begin and end byte offset into para, the end exclusive. Splitting at
        // space bytes cannot cut a letter, as UTF-8 never uses that byte inside a longer
        // character.
        std::vector<std::pair<size_t, size_t>> words;
        for (size_t i = 0; i < para.size();) {
            while (i < para.size() && para[i] == ' ') ++i;
            size_t b = i;
            while (i < para.size() && para[i] != ' ') ++i;
            // Trailing spaces leave b equal to i at the end of the text, which must not count as a
            // word.
            if (i > b) words.emplace_back(b, i);
        }
        for (size_t first = 0; first < words.size();) {
            size_t last = first;
            // Tries the line with one more word, measured whole from the first word's start to the
            // next one's end. With words at 0-2, 3-5 and 6-8 it measures bytes 0-5, then 0-8, and
            // stops at the first that is too wide.
            while (last + 1 < words.size() &&
                   width(para.substr(words[first].first, words[last + 1].second - words[first].first)) <= maxWidth)
                ++last;
            std::string_view line = para.substr(words[first].first, words[last].second - words[first].first);
            // Only a line of one word can be too wide here, since every added word was measured
            // first.
            if (width(line) > maxWidth) return std::vector<std::string>{};
            lines.push_back(Text::Shape(line));
            first = last + 1;
        }
        // A text without words still gives one empty line, which keeps the empty list free to mean
        // "not compared".
        if (words.empty()) lines.emplace_back();
        return lines;
    };
    auto measure = [&](const std::string& shaped) { return Measure::TextWidth(shaped, size); };
    int compared = 0;
    for (const auto& language : Texts::Languages())
        for (const auto& key : Texts::Keys(language)) {
            std::string_view text = *Texts::Find(language, key);
            // The reference above handles a single paragraph in logical order, so texts with line
            // breaks and texts already in display order are left out.
            if (text.find('\n') != std::string_view::npos || Text::IsShaped(text)) continue;
            for (float maxWidth : {140.f, 300.f, 620.f}) {
                auto expected = wholeLines(text, maxWidth);
                if (expected.empty()) continue;
                ++compared;
                EXPECT_EQ(Text::ShapeWrapped(text, maxWidth, measure), expected) << language << " " << key << " at " << maxWidth;
            }
        }
    // Guards against the skips above emptying the test. Each text gives at most three comparisons,
    // so passing takes at least 334 texts.
    EXPECT_GT(compared, 1000);
}

}  // namespace
}  // namespace tv
