/*
 * Drives the settings screen as a player would, by clicking named objects and feeding in key
 * presses, then checks the stored options, the mixer, the shown texts and the keyboard focus. The
 * screen is reached through the hub's side menu, so the hub's own mute switch is at hand and can
 * be tested against it. Input, sound and language are global and outlive a scene, so they are
 * reset after each test. A change of language replaces the screen object, which is why the helpers
 * look up the current one on each call.
 */
#include <gtest/gtest.h>

#include "MetaTestSupport.h"
#include "core/Settings.h"
#include "data/NumberText.h"
#include "meta/MainMenu.h"
#include "meta/SettingsUI.h"
#include "platform/Input.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutDirection.h"
#include "ui/KeyboardFocus.h"
#include "ui/UIMessage.h"

namespace tv::test {
namespace {

using SoundLevels::Channel;

class SettingsScreenTest : public MetaFixture {
protected:
    void TearDown() override {
        Input::Reset();
        Audio::Shutdown();
        // The tests count on starting in Persian, with its right-to-left layout, so a test that
        // ends in another language must not pass it on.
        NumberText::SetShownLanguage(Language::Persian);
        MetaFixture::TearDown();
    }
    // The hub of a returning player, then its side menu's settings entry.
    SettingsUI* OpenSettings() {
        // Null when the screen did not open. A failed assertion inside Click leaves only Click, so
        // callers have to check this result.
        OpenReturningHub();
        MainMenuUI::m_Current->BtnMenusPanel();
        Step();
        Click("btn-menu-settings");
        Step(2);
        return SettingsUI::m_Current;
    }
    // The true lets it find inactive objects too, such as the closed credits panel.
    GameObject* Find(const char* name) { return scene->FindObject(name, true); }
    void Click(const char* name) {
        GameObject* g = Find(name);
        ASSERT_NE(g, nullptr) << name;
        g->GetComponent<Button>()->Click();
    }
    std::string TextOf(const char* name) {
        GameObject* g = Find(name);
        auto* t = g ? g->GetComponent<UIText>() : nullptr;
        return t ? t->m_Text : "(none)";
    }
    // One press and release of a key, a frame each.
    void Press(const char* key, bool shift = false) {
        // Each half starts a new input frame, so the screen sees the key go down in one and up in
        // the next. Shift goes down before the key and is held in the same frame.
        Input::BeginFrame();
        if (shift) Input::SetKey("left shift", true);
        Input::SetKey(key, true);
        Step();
        Input::BeginFrame();
        Input::SetKey(key, false);
        Input::SetKey("left shift", false);
        Step();
    }
    KeyboardFocus* Keys() { return SettingsUI::m_Current ? SettingsUI::m_Current->GetComponent<KeyboardFocus>() : nullptr; }
    std::string FocusedName() {
        GameObject* g = Keys() ? Keys()->Focused() : nullptr;
        return g ? g->name : "(none)";
    }
    // False as well when the item has no frame object at all, not only when the frame is hidden.
    bool FrameShownOn(const char* name) {
        GameObject* frame = Find(name) ? Find(name)->Find(KeyboardFocus::kFrameName) : nullptr;
        return frame && frame->activeSelf();
    }
};

TEST_F(SettingsScreenTest, TheSideMenuOpensItWithTheVersionAndTheAccount) {
    R().m_PlayerData.m_PlayerEmail.clear();
    SettingsUI* screen = OpenSettings();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf("text-version"), NumberText::Digits(Settings::Get("build_version")));
    EXPECT_FALSE(TextOf("text-credits").empty());
    const std::string guest = UISystem::Message(82);
    // No email means a guest with nothing to sign out of. A guest address is an account, so it can
    // sign out but still shows the guest text, and an ordinary address is shown as it is.
    struct Case { const char* email; std::string shown; bool canSignOut; };
    const Case cases[] = {
        {"", guest, false},
        {"guest7@guest.tarvona.local", guest, true},
        {"nima@farm.io", "nima@farm.io", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        R().m_PlayerData.m_PlayerEmail = c.email;
        // Changing the records does not redraw an open screen, so it is drawn by hand.
        screen->Draw();
        EXPECT_EQ(TextOf("text-account"), c.shown);
        EXPECT_EQ(Find("btn-sign-out")->GetComponent<Button>()->IsInteractable(), c.canSignOut);
    }
}

// What the screen sets reaches the mixer at once; both volumes at 0 are the hub's mute, and
// the hub's switch gives the sound back.
TEST_F(SettingsScreenTest, VolumesReachTheMixerAndZeroIsTheMute) {
    ASSERT_TRUE(Audio::Init()) << "the dummy audio driver should open";
    SettingsUI* screen = OpenSettings();
    ASSERT_NE(screen, nullptr);
    MainMenuUI* hub = MainMenuUI::m_Current;
    int savesBefore = saves;

    for (int i = 0; i < 5; ++i) Click("btn-music-down");
    EXPECT_EQ(S().m_MusicVolume, 50);
    EXPECT_GT(saves, savesBefore);
    // The mixer's full level is 128. Five steps of 10 bring music from 100 to 50, which gives 64,
    // while the master level stays full.
    EXPECT_EQ(Audio::QueryMixer().music, 64);
    EXPECT_EQ(Audio::QueryMixer().master, 128);
    EXPECT_EQ(TextOf("text-music-value"), NumberText::Number(50));

    // The -10 counts steps, not points: from 50 it would reach -50, so it is held at 0.
    screen->StepVolume(Channel::Music, -10);  // stops at 0
    // Ten clicks bring sound from 100 to 0. Only then are both volumes at 0 and the mute on.
    for (int i = 0; i < 10; ++i) Click("btn-sound-down");
    EXPECT_TRUE(S().MuteMusic);
    EXPECT_EQ(Audio::QueryMixer().master, 0);
    EXPECT_EQ(Audio::QueryMixer().music, 0);
    EXPECT_EQ(hub->m_MusicMuteImage->m_Sprite, hub->m_Music[1]);
    EXPECT_FALSE(Find("btn-sound-down")->GetComponent<Button>()->IsInteractable());

    // With both volumes at 0 there is no level to go back to, so the switch sets both to full.
    hub->BtnMusicMute();
    Step();
    EXPECT_FALSE(S().MuteMusic);
    EXPECT_EQ(Audio::QueryMixer().master, 128);
    EXPECT_EQ(Audio::QueryMixer().music, 128);
    EXPECT_EQ(hub->m_MusicMuteImage->m_Sprite, hub->m_Music[0]);

    // Muted from the hub, the screen shows 0, and one step up is all that sounds.
    hub->BtnMusicMute();
    screen->Draw();
    EXPECT_EQ(TextOf("text-sound-value"), NumberText::Number(0));
    // Music was at full before the mute but must stay silent now. The step raises sound alone to
    // 10, and a tenth of 128 is 12.8, which rounds to 13.
    Click("btn-sound-up");
    EXPECT_FALSE(S().MuteMusic);
    EXPECT_EQ(S().m_SoundVolume, 10);
    EXPECT_EQ(S().m_MusicVolume, 0);
    EXPECT_EQ(Audio::QueryMixer().master, 13);
    EXPECT_EQ(Audio::QueryMixer().music, 0);
}

// Tab, the arrows and Return walk the whole screen; locked items are passed over; Escape
// closes the credits, then the screen.
TEST_F(SettingsScreenTest, TheKeyboardWalksTheScreen) {
    R().m_PlayerData.m_PlayerEmail.clear();  // sign-out is locked
    ASSERT_NE(OpenSettings(), nullptr);
    EXPECT_FALSE(FrameShownOn("row-music"));
    Press("tab");  // the first key shows where the keyboard rests
    EXPECT_EQ(FocusedName(), "row-music");
    EXPECT_TRUE(FrameShownOn("row-music"));

    Press("right");  // right to left: "more" lies to the left
    EXPECT_EQ(S().m_MusicVolume, 90);
    Press("left");
    EXPECT_EQ(S().m_MusicVolume, 100);

    Press("down");
    EXPECT_EQ(FocusedName(), "row-sound");
    EXPECT_FALSE(FrameShownOn("row-music"));
    Press("right");
    EXPECT_EQ(S().m_SoundVolume, 90);

    // The walk starts from the sound row, leaves out the locked sign-out button and wraps from the
    // close button to the first row.
    const char* walk[] = {"btn-lang-fa", "btn-lang-en", "btn-sign-in-other", "btn-credits", "btn-close", "row-music"};
    for (const char* next : walk) {
        Press("tab");
        EXPECT_EQ(FocusedName(), next);
    }
    Press("tab", true);
    EXPECT_EQ(FocusedName(), "btn-close");
    Press("up");
    EXPECT_EQ(FocusedName(), "btn-credits");

    Press("return");
    EXPECT_TRUE(Find("credits-panel")->activeSelf());
    EXPECT_EQ(FocusedName(), "btn-credits-close");
    // While the credits are open their close button is the only stop, so tab stays on it. Closing
    // them returns the focus to the button that opened them.
    Press("tab");
    EXPECT_EQ(FocusedName(), "btn-credits-close");
    Press("escape");
    EXPECT_FALSE(Find("credits-panel")->activeSelf());
    EXPECT_EQ(FocusedName(), "btn-credits");
    ASSERT_NE(UISystem::FindOpenUIByName(SettingsUI::kScreen), nullptr);
    Press("escape");
    EXPECT_EQ(UISystem::FindOpenUIByName(SettingsUI::kScreen), nullptr);
}

// The Escape that closes a box over the screen closes only the box.
TEST_F(SettingsScreenTest, EscapeClosesABoxOverItFirst) {
    ASSERT_NE(OpenSettings(), nullptr);
    auto* box = UISystem::ShowMessage("UIMessage_A", 0, "?", {});
    Step(2);
    Press("escape");
    EXPECT_FALSE(UISystem::IsOpen(&box->gameObject()));
    // The screen handles Escape too, so this fails if one press reaches both. The second press
    // shows that the screen gets the key back.
    EXPECT_NE(UISystem::FindOpenUIByName(SettingsUI::kScreen), nullptr);
    Press("escape");
    EXPECT_EQ(UISystem::FindOpenUIByName(SettingsUI::kScreen), nullptr);
}

// A language of the other direction applies at once: the screen opens itself again, laid
// out for it, with the keyboard where it was.
TEST_F(SettingsScreenTest, TheLanguageAppliesAtOnceAndTheScreenFollowsTheDirection) {
    SettingsUI* before = OpenSettings();
    ASSERT_NE(before, nullptr);
    Press("tab");
    // From the music row, three steps down pass the sound row and the Persian button and end on
    // the English one.
    for (int i = 0; i < 3; ++i) Press("down");
    ASSERT_EQ(FocusedName(), "btn-lang-en");
    Press("return");
    EXPECT_EQ(NumberText::ShownLanguage(), Language::English);
    EXPECT_FALSE(ui::LayoutRightToLeft());
    Step(2);
    SettingsUI* after = SettingsUI::m_Current;
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    ASSERT_NE(UISystem::m_Main, nullptr);
    int open = 0;
    // Counts the settings screens on the stack: the old one must be gone, not left under the new
    // one.
    for (GameObject* g : UISystem::m_Main->m_UIStack) open += g->name == SettingsUI::kScreen;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(TextOf("text-music-value"), "100");
    EXPECT_EQ(Find("btn-lang-en")->GetComponent<Image>()->m_Sprite, after->m_LanguageSprites.at(0));
    EXPECT_EQ(FocusedName(), "btn-lang-en");

    // Shift and tab step back from the English button to the Persian one, and the same change then
    // runs the other way.
    Press("tab", true);
    Press("return");
    Step(2);
    EXPECT_EQ(NumberText::ShownLanguage(), Language::Persian);
    EXPECT_TRUE(ui::LayoutRightToLeft());
    EXPECT_EQ(TextOf("text-music-value"), NumberText::Number(100, Language::Persian));
    EXPECT_EQ(FocusedName(), "btn-lang-fa");
}

}  // namespace
}  // namespace tv::test
