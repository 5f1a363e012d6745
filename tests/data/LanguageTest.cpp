// Which language a run shows, the player's switch, and what follows a switch: texts by key,
// saved choice, the change event, labels already on screen, messages and catalogue names.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "SceneFixture.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "data/LanguageChoice.h"
#include "data/NumberText.h"
#include "platform/Templates.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/Shaper.h"
#include "platform/text/Texts.h"
#include "platform/ui/Graphics.h"
#include "ui/UIData.h"

namespace tv {
namespace {

TEST(LanguageChoice, SettingThenSavedChoiceThenLocaleThenPersian) {
    struct Case {
        const char *setting, *saved, *locale;
        Language chosen;
    };
    // A source counts only when those before it give no known code. In the klingon/xx row both
    // codes are unknown and the locale is empty, so Persian is left. A locale that is neither
    // Persian nor English, such as de_DE, also ends in Persian.
    const Case cases[] = {
        {"en", "fa", "fa_IR.UTF-8", Language::English},  // the setting wins
        {"fa", "en", "en_GB.UTF-8", Language::Persian},
        {"", "en", "fa_IR.UTF-8", Language::English},  // then the saved choice
        {"", "fa", "en_US.UTF-8", Language::Persian},
        {"", "", "en_US.UTF-8", Language::English},  // then the locale on a first run
        {"", "", "en", Language::English},
        {"", "", "de_DE.UTF-8", Language::Persian},
        {"", "", "C.UTF-8", Language::Persian},
        {"", "", "", Language::Persian},
        {"klingon", "xx", "", Language::Persian},  // unknown codes count as unset
        {"klingon", "en", "", Language::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseLanguage(c.setting, c.saved, c.locale), c.chosen)
            << "setting \"" << c.setting << "\" saved \"" << c.saved << "\" locale \"" << c.locale << "\"";
}

// Holds a template with two keyed labels and a small word table for each language, so the expected
// words are all in view here. A listener counts the change events in m_Raised.
class LanguageSwitch : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(Prefs::Open(m_Dir.str()));
        Texts::Set("fa", {{"hub/title", "خانه"}, {"hub/play", "بازی"}});
        Texts::Set("en", {{"hub/title", "Home"}, {"hub/play", "Play"}});
        Templates::Clear();
        auto problems = Templates::LoadText(R"({"name": "Hub", "components": [{"type": "RectTransform"}], "children": [
            {"name": "title", "components": [{"type": "RectTransform"}, {"type": "Text", "m_Key": "hub/title"}]},
            {"name": "play", "components": [{"type": "RectTransform"}, {"type": "Text", "m_Key": "hub/play"}]}]})",
                                            "hub-test.json");
        ASSERT_TRUE(problems.empty()) << problems[0];
        // The listener captures `this`, so its handle is kept and TearDown removes it before the
        // fixture goes away.
        m_Changes = NumberText::OnLanguageChanged().Add([this] { ++m_Raised; });
    }
    void TearDown() override {
        NumberText::OnLanguageChanged().Remove(m_Changes);
        // Language, templates and texts outlive the fixture, so each is put back for the tests
        // that follow. ShowLanguage is the call to use here, as it does not save a choice the way
        // SetShownLanguage does.
        NumberText::ShowLanguage(Language::Persian);
        Templates::Clear();
        Texts::Load();
        Prefs::Close();
        SceneFixture::TearDown();
    }
    // Gives the first label whose object has this name, or null. The tests use the result at once,
    // so the name has to be one from the template.
    UIText* Label(GameObject* root, const char* name) {
        for (UIText* t : root->GetComponentsInChildren<UIText>(true))
            if (t->gameObject().name == name) return t;
        return nullptr;
    }

    test::TempDir m_Dir;
    int m_Changes = -1, m_Raised = 0;
};

TEST_F(LanguageSwitch, LabelsOnScreenTakeTheNewWordsUnlessCodeWroteItsOwn) {
    GameObject* hub = Templates::Instantiate(*scene, "Hub");
    ASSERT_NE(hub, nullptr);
    UIText* title = Label(hub, "title");
    UIText* play = Label(hub, "play");
    EXPECT_EQ(title->text(), "خانه");
    play->SetText("۳ بازی");  // a screen filled this one itself

    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(m_Raised, 1);
    EXPECT_EQ(NumberText::Number(12), "12");
    EXPECT_EQ(Texts::Get("hub/title"), "Home");
    // Both labels are laid out before their texts are compared: `title` has to have its new words
    // by then, and `play` has to keep the text that code gave it.
    title->DisplayLines(400);
    play->DisplayLines(400);
    EXPECT_EQ(title->text(), "Home");
    EXPECT_EQ(play->text(), "۳ بازی");
    // A screen opened afterwards starts in English.
    EXPECT_EQ(Label(Templates::Instantiate(*scene, "Hub"), "title")->text(), "Home");

    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(m_Raised, 1) << "no change, no event";
    NumberText::SetShownLanguage(Language::Persian);
    title->DisplayLines(400);
    EXPECT_EQ(title->text(), "خانه");
    EXPECT_EQ(m_Raised, 2);
}

// A counter that writes its number from code, as the hub's bars and counters do.
class CountLabel : public Component {
public:
    std::string m_Shown;
    // Counts only the calls made for a language change and not the first Write from Start, so 0
    // means that the component was left alone.
    int m_Rewrites = 0;
    void Start() override { Write(); }
    void OnLanguageChanged() override {
        ++m_Rewrites;
        Write();
    }
    void Write() { m_Shown = NumberText::Number(100); }
};

// Compares four states at the moment of the switch: started and active, started but inactive,
// marked for destruction, and not yet started.
TEST_F(LanguageSwitch, StartedComponentsWriteTheirNumbersAgainAtOnce) {
    GameObject* shown = scene->CreateObject("shown");
    auto* open = shown->AddComponent<CountLabel>();
    GameObject* hidden = scene->CreateObject("hidden");
    auto* behind = hidden->AddComponent<CountLabel>();
    GameObject* closing = scene->CreateObject("closing");
    auto* gone = closing->AddComponent<CountLabel>();
    // This step starts the first three. `fresh` is added after it, so it has not started when the
    // language changes.
    Step();
    hidden->SetActive(false);
    // No step follows before the checks, so `gone` can still be read although its object is on its
    // way out.
    scene->Destroy(closing);
    auto* fresh = scene->CreateObject("fresh")->AddComponent<CountLabel>();  // starts next frame
    ASSERT_EQ(open->m_Shown, "۱۰۰");

    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(open->m_Shown, "100") << "an open screen follows before the next frame";
    EXPECT_EQ(behind->m_Shown, "100") << "an inactive panel is right when it is shown again";
    EXPECT_EQ(gone->m_Rewrites, 0) << "an object on its way out is left alone";
    EXPECT_EQ(fresh->m_Rewrites, 0) << "one that has not started writes its texts when it starts";
    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(open->m_Rewrites, 1) << "the same language again is no change";
    NumberText::SetShownLanguage(Language::Persian);
    EXPECT_EQ(open->m_Shown, "۱۰۰");
}

TEST_F(LanguageSwitch, ThePlayersChoiceIsSavedARunsStartChoiceIsNot) {
    NumberText::ShowLanguage(Language::English);
    EXPECT_FALSE(Prefs::HasKey(NumberText::kLanguageKey));
    // English is already shown, yet the call still has to save: picking the language that the run
    // began in is a choice too.
    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(Prefs::GetString(NumberText::kLanguageKey), "en");
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(m_Dir.str()));
    EXPECT_EQ(Prefs::GetString(NumberText::kLanguageKey), "en") << "the choice is on disk";
    // With no setting and no locale the saved code alone decides; without it the answer would be
    // Persian.
    EXPECT_EQ(ChooseLanguage("", Prefs::GetString(NumberText::kLanguageKey), ""), Language::English);
}

TEST_F(LanguageSwitch, CatalogueNamesAnswerInTheNewLanguageAndUnkeyedOnesKeepTheirOwn) {
    // A key is the path to the field: the catalogue file's name, the list with its index, then the
    // nested list and the field.
    const std::string bull = "characters/m_Characters[0]/m_TitleFarsi", strike = "characters/m_Characters[0]/m_Abilities[0]/m_TitleFarsi";
    Texts::Set("fa", {{bull, "گاو پهلوان"}, {strike, "سم‌کوب"}});
    Texts::Set("en", {{bull, "Brave Bull"}, {strike, "Hoof stomp"}});
    GameRecords records;
    auto problems = LoadCatalogue((test::FixtureAssets() / "catalogue").string(), records);
    ASSERT_TRUE(problems.empty()) << problems[0];
    Contents& c = records.m_Contents;
    // Persian names are held shaped for display, so the expected words go through Text::Shape
    // once. The English ones are compared as they were set.
    EXPECT_EQ(c.m_Characters[0].m_TitleFarsi, Text::Shape("گاو پهلوان")) << "shaped once, as before";
    EXPECT_EQ(c.m_Characters[1].m_TitleFarsi, Text::Shape("بز")) << "a text with no key keeps the file's";

    // Nothing is loaded again from here on: the same records have to answer in whichever language
    // is shown.
    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(c.m_Characters[0].m_TitleFarsi, "Brave Bull");
    EXPECT_EQ(c.m_Characters[0].m_Abilities[0].m_TitleFarsi, "Hoof stomp");
    NumberText::SetShownLanguage(Language::Persian);
    EXPECT_EQ(c.m_Characters[0].m_TitleFarsi, Text::Shape("گاو پهلوان"));
}

TEST_F(LanguageSwitch, MessageTextsFollowTheLanguage) {
    Texts::Set("fa", {{UIContent::MessageKey(0), "اتصال نیست!"}});
    Texts::Set("en", {{UIContent::MessageKey(0), "No connection!"}});
    // The messages are taken from the texts on a reload, so this has to come after both tables are
    // set.
    UIData::Reload();
    const UITextContents& messages = UIData::Get().m_UITextContentsContents;
    // m_Logical keeps the words as they were written, while Get returns them shaped line by line.
    EXPECT_EQ(messages.m_Logical[0], "اتصال نیست!");
    EXPECT_EQ(messages.Get(0), UIContent::ShapeLines("اتصال نیست!"));
    NumberText::SetShownLanguage(Language::English);
    EXPECT_EQ(messages.Get(0), "No connection!");
    NumberText::SetShownLanguage(Language::Persian);
    // TearDown loads the texts but does not reload UIData, which would otherwise keep this test's
    // message for later tests.
    Texts::Load();
    UIData::Reload();
}

TEST_F(LanguageSwitch, AMissingTextFallsBackToPersianThenToItsKey) {
    // Set replaces the whole table, so English now lacks hub/play while Persian still has it from
    // SetUp.
    Texts::Set("en", {{"hub/title", "Home"}});
    NumberText::ShowLanguage(Language::English);
    EXPECT_EQ(Texts::Get("hub/title"), "Home");
    EXPECT_EQ(Texts::Get("hub/play"), "بازی");
    EXPECT_EQ(Texts::Get("hub/none"), "hub/none");
    auto missing = Texts::MissingKeys();
    // hub/none was asked for above but is not reported, since neither table has it. The list is
    // about keys that one language has and the other lacks.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "lang/en.json: hub/play: missing (lang/fa.json has it)");
}

}  // namespace
}  // namespace tv
