#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/Shaper.h"
#include "platform/ui/LayoutDirection.h"

namespace tv {
namespace {

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

size_t CodepointCount(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (uint8_t(c) & 0xC0) != 0x80;
    return n;
}

// Expected display order written by hand from the Arabic presentation-form tables
// (isolated / final / initial / medial): the visual string is read left to right, so the
// last logical letter comes first.
TEST(ShaperTest, ShapesIntoDisplayOrderPresentationForms) {
    struct Case {
        const char* logical;
        std::u32string display;
        const char* why;
    };
    const Case cases[] = {
        // ک init, ا fin, ر iso, ب init, ر fin | م init, ه med, م med, ا fin, ن iso
        {"کاربر مهمان", U"\uFEE5\uFE8E\uFEE4\uFEEC\uFEE3 \uFEAE\uFE91\uFEAD\uFE8E\uFB90", "two words"},
        // س init, lam-alef final ligature (no U+FEFF filler), م iso
        {"سلام", U"\uFEE1\uFEFC\uFEB3", "lam-alef ligature"},
        {"لا", U"\uFEFB", "isolated lam-alef"},
        // س init, ط med, ح fin; the number keeps its own order
        {"سطح 12", U"12 \uFEA2\uFEC4\uFEB3", "digits inside"},
        {"(سلام)", U"(\uFEE1\uFEFC\uFEB3)", "mirrored brackets"},
        // م init, ی fin | ZWNJ stops the join and is dropped | خ init, و fin, ا iso, ه init, م fin
        {"می\u200Cخواهم", U"\uFEE2\uFEEB\uFE8D\uFEEE\uFEA7\uFBFD\uFEE3", "zero-width non-joiner"},
        // The Persian letters outside the basic Arabic block: fin, med, init of a triple.
        {"پپپ", U"\uFB57\uFB59\uFB58", "peh"},
        {"چچچ", U"\uFB7B\uFB7D\uFB7C", "tcheh"},
        {"گگگ", U"\uFB93\uFB95\uFB94", "gaf"},
        {"ککک", U"\uFB8F\uFB91\uFB90", "keheh"},
        {"ییی", U"\uFBFD\uFBFF\uFBFE", "farsi yeh"},
        {"ژ", U"\uFB8A", "jeh isolated"},
        {"بژ", U"\uFB8B\uFE91", "jeh final after beh initial"},
        {"پ چ گ ک ی", U"\uFBFC \uFB8E \uFB92 \uFB7A \uFB56", "isolated forms"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::Shape(c.logical), Utf8(c.display)) << c.why;
}

TEST(ShaperTest, LatinInsidePersianKeepsItsOrder) {
    std::string shaped = Text::Shape("بازیکن Ali 2024");
    EXPECT_NE(shaped.find("Ali 2024"), std::string::npos);
    EXPECT_EQ(shaped.rfind("Ali 2024", 0), 0u);  // right-to-left base: the Latin end is on the left
}

// In a left-to-right layout a line reads the way of its first letter: an English line keeps
// its words and end mark in place around a Persian name, a Persian line is shaped as before.
TEST(ShaperTest, ALeftToRightLayoutReadsEachLineTheWayOfItsFirstLetter) {
    const std::string persian = Text::Shape("بازیکن Ali 2024");
    const std::string name = Text::Shape("سارا");
    ui::SetLayoutRightToLeft(false);
    const std::string english = Text::Shape("Well played, سارا!");
    const std::string persianThen = Text::Shape("بازیکن Ali 2024");
    const std::string rtlBase = [] {
        ui::SetLayoutRightToLeft(true);
        return Text::Shape("Well played, سارا!");
    }();
    EXPECT_EQ(english, "Well played, " + name + "!");
    EXPECT_EQ(persianThen, persian);
    EXPECT_NE(rtlBase, english) << "a right-to-left layout puts the end mark on the left";
}

TEST(ShaperTest, ShapedAndLatinTextIsLeftAlone) {
    const std::string shaped = Text::Shape("کاربر مهمان");
    EXPECT_TRUE(Text::IsShaped(shaped));
    EXPECT_EQ(Text::Shape(shaped), shaped);
    EXPECT_EQ(Text::Shape("Player (7)!"), "Player (7)!");

    struct Case {
        std::string text;
        bool shaped, rtl;
    };
    const Case cases[] = {
        {"", false, false},         {"Hello 12", false, false},
        {"سلام", false, true},      {shaped, true, true},
        {"\xEF\xBB\xBF" "abc", false, false},  // a byte-order mark is not a presentation form
        {"\xFF\xFE broken", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::IsShaped(c.text), c.shaped) << c.text;
        EXPECT_EQ(Text::HasRtl(c.text), c.rtl) << c.text;
    }
}

TEST(ShaperTest, WrapsInLogicalOrderMeasuringTheShapedLine) {
    auto measure = [](const std::string& line) { return 10.0f * float(CodepointCount(line)); };
    // "سلام دنیا" is 9 letters logically but 8 once the lam-alef joins: it fits in 80.
    EXPECT_EQ(Text::ShapeWrapped("سلام دنیا خوب", 80, measure),
              (std::vector<std::string>{Text::Shape("سلام دنیا"), Text::Shape("خوب")}));

    const std::string text = "این یک جمله طولانی است که باید در چند خط کوتاه شکسته شود تا جا بگیرد";
    for (float width : {60.f, 100.f, 150.f}) {
        auto lines = Text::ShapeWrapped(text, width, measure);
        EXPECT_GT(lines.size(), 1u);
        size_t words = 0;
        for (auto& line : lines) {
            EXPECT_LE(measure(line), width) << line;
            EXPECT_TRUE(Text::IsShaped(line));
            words += 1 + size_t(std::count(line.begin(), line.end(), ' '));
        }
        EXPECT_EQ(words, 16u) << width;
    }
    // A word wider than the line is cut rather than overflowing.
    for (auto& line : Text::ShapeWrapped("abcdefghijklmnopqrstuvwxyz", 50, measure)) EXPECT_LE(measure(line), 50.f);
    EXPECT_EQ(Text::ShapeWrapped("خط یک\nدو", 1000, measure),
              (std::vector<std::string>{Text::Shape("خط یک"), Text::Shape("دو")}));
}

}  // namespace
}  // namespace tv
