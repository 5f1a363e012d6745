/*
 * Checks how numbers turn into Persian or English text and how typed digits turn back into Latin
 * ones, with tables of input and expected text. The language is passed in except in the last test,
 * which reads the one shown by default.
 */
#include <gtest/gtest.h>

#include "data/NumberText.h"

namespace tv {
namespace {

TEST(NumberText, WritesEachLanguagesDigits) {
    struct Case {
        long long n;
        Language language;
        const char* shown;
    };
    // Digits are written without grouping marks and the minus sign stays in front. 9876543210 does
    // not fit in 32 bits, so it would come out wrong if the value were narrowed on the way.
    const Case cases[] = {
        {0, Language::Persian, "۰"},
        {7, Language::Persian, "۷"},
        {50, Language::Persian, "۵۰"},
        {1500, Language::Persian, "۱۵۰۰"},
        {9876543210LL, Language::Persian, "۹۸۷۶۵۴۳۲۱۰"},
        {-12, Language::Persian, "-۱۲"},
        {50, Language::English, "50"},
        {-12, Language::English, "-12"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText::Number(c.n, c.language), c.shown) << c.n;
}

TEST(NumberText, PlusAndMixedTexts) {
    EXPECT_EQ(NumberText::Plus(50, Language::Persian), "+۵۰");
    EXPECT_EQ(NumberText::Plus(50, Language::English), "+50");
    EXPECT_EQ(NumberText::Digits("3 / 10", Language::Persian), "۳ / ۱۰");
    EXPECT_EQ(NumberText::Digits("5 ساعت و 0 دقیقه", Language::Persian), "۵ ساعت و ۰ دقیقه");
    // Only Latin digits are converted, so a Persian ۵ stays even when English is asked for.
    EXPECT_EQ(NumberText::Digits("۵ ab 1", Language::English), "۵ ab 1");
}

TEST(NumberText, TypedDigitsGoBackToLatin) {
    struct Case {
        const char *typed, *sent;
    };
    const Case cases[] = {
        {"۸۸۲۳۱", "88231"},        // read off a Persian screen
        {"٨٨٢٣١", "88231"},        // an Arabic keyboard's digits
        {"88231", "88231"},
        {"۱2٣", "123"},
        {"Sara ۷", "Sara 7"},
        {"سارا", "سارا"},          // other letters of those blocks stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText::LatinDigits(c.typed), c.sent) << c.typed;
    EXPECT_EQ(NumberText::LatinDigits(NumberText::Number(9876543210LL, Language::Persian)), "9876543210");
}

TEST(NumberText, ScreensShowPersianDigits) {
    // No language is set here, so a test that switches it in the same process has to put Persian
    // back.
    EXPECT_EQ(NumberText::ShownLanguage(), Language::Persian);
    EXPECT_EQ(NumberText::Number(25), "۲۵");
}

}  // namespace
}  // namespace tv
