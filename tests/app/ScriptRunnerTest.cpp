/*
 * Runs short command scripts through a ScriptRunner against a small live scene and checks the
 * return code, the printed failure line and the effect on the buttons. SetUp builds one screen
 * from a template with a visible and an inactive button, so that commands can be aimed at both. A
 * run returns 0 when its lines pass and 1 when a line fails. The last test covers the splitting of
 * a line into words and needs no scene.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "app/ScriptRunner.h"
#include "platform/Input.h"
#include "platform/Templates.h"
#include "platform/ui/Button.h"

namespace tv {
namespace {

class ScriptRunnerTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Set before the template is instantiated, because btn-go takes its place from an anchor
        // at half the width of a parent that stretches over the whole canvas.
        Screen::width = 1280;
        Screen::height = 720;
        // Input and Templates are static, so whatever an earlier test left in them is cleared
        // before this screen is loaded.
        Input::Reset();
        Templates::Clear();
        auto problems = Templates::LoadText(R"({"name": "Screen", "components": [
            {"type": "Canvas"}, {"type": "RectTransform", "m_AnchorMin": [0, 0], "m_AnchorMax": [1, 1], "m_SizeDelta": [0, 0]}],
          "children": [
            {"name": "btn-go", "components": [
              {"type": "RectTransform", "m_AnchorMin": [0.5, 0], "m_AnchorMax": [0.5, 0], "m_AnchoredPosition": [0, 110], "m_SizeDelta": [300, 110]},
              {"type": "Image"}, {"type": "Button"}]},
            {"name": "btn-hidden", "active": false, "components": [
              {"type": "RectTransform", "m_SizeDelta": [300, 110]}, {"type": "Image"}, {"type": "Button"}]}
          ]})", "script-test");
        // A fatal failure here leaves SetUp before root is set and the test body is skipped.
        // problems[0] is evaluated just on failure, when the list has an entry.
        ASSERT_TRUE(problems.empty()) << problems[0];
        root = scene->Instantiate("Screen");
        Step();
    }
    void TearDown() override {
        Templates::Clear();
        SceneFixture::TearDown();
    }
    // The name must be one from the template, as the result of Find is used directly.
    Button* ButtonNamed(const char* name) { return root->Find(name)->GetComponent<Button>(); }
    GameObject* root = nullptr;
};

TEST_F(ScriptRunnerTest, TapPressesTheNamedButton) {
    int clicks = 0;
    ButtonNamed("btn-go")->onClick = [&] { ++clicks; };
    app::ScriptRunner runner;
    // The comment line and the blank line count as passed, and the tap must have reached onClick
    // by the time RunText returns.
    EXPECT_EQ(runner.RunText("# a comment\n\ntap btn-go\nwait 0.1\n", "inline"), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptRunnerTest, FailingLineStopsTheRunWithItsNumber) {
    int clicks = 0;
    ButtonNamed("btn-go")->onClick = [&] { ++clicks; };
    app::ScriptRunner runner;
    testing::internal::CaptureStdout();
    int code = runner.RunText("expect-scene test-empty\ntap btn-hidden\ntap btn-go\n", "inline");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("inline:2: failed: tap btn-hidden"), std::string::npos) << out;
    EXPECT_EQ(clicks, 0) << "nothing after the failing line runs";
}

TEST_F(ScriptRunnerTest, ScreenExpectationsAndUnknownCommands) {
    app::ScriptRunner runner;
    testing::internal::CaptureStdout();
    // The second argument is the label printed in front of a failure, as in "d:1:". One runner
    // serves all five runs, so a failed run must not spoil the next.
    EXPECT_EQ(runner.RunText("expect-screen btn-go\nexpect-no-screen btn-hidden\nwait-until-screen btn-go 1\n", "a"), 0);
    EXPECT_EQ(runner.RunText("expect-screen btn-hidden\n", "b"), 1);
    // The button never becomes active, so the wait has to end by itself and count as a failure.
    EXPECT_EQ(runner.RunText("wait-until-screen btn-hidden 0.2\n", "c"), 1);
    EXPECT_EQ(runner.RunText("jump around\n", "d"), 1);
    EXPECT_EQ(runner.RunText("wait soon\n", "e"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("d:1: failed: jump around (unknown command jump)"), std::string::npos) << out;
}

TEST_F(ScriptRunnerTest, RunsCommandsTheGameRegistered) {
    std::vector<std::string> seen;
    int frames = 0;
    // The handler's returned text decides the outcome: empty means the line passed, anything else
    // fails it and is printed in brackets after the line.
    ScriptCommands::Register("test-record", [&](ScriptContext& run, const ScriptArgs& w) -> std::string {
        seen = w;
        run.WaitSeconds(0.1f);
        // A marker, not a count: it is set after WaitSeconds, so finding 6 shows that the handler
        // carried on once the wait was over.
        frames = 6;
        return w.size() > 1 && w[1] == "bad" ? "told to fail" : "";
    });
    app::ScriptRunner runner;
    EXPECT_EQ(runner.RunText("test-record a \"b c\"\n", "inline"), 0);
    // Word 0 is the command itself, so arguments start at 1. The quotes are dropped and keep "b c"
    // together as one word.
    EXPECT_EQ(seen, (std::vector<std::string>{"test-record", "a", "b c"}));
    EXPECT_EQ(frames, 6);
    testing::internal::CaptureStdout();
    EXPECT_EQ(runner.RunText("test-record bad\n", "inline"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("inline:1: failed: test-record bad (told to fail)"), std::string::npos) << out;
}

TEST(ScriptLineTest, SplitsWordsAndKeepsQuotedText) {
    struct Case { const char* line; std::vector<std::string> words; };
    // Repeated spaces yield no empty words, a # ends the line, and a line with nothing else on it
    // gives an empty list.
    const Case cases[] = {
        {"tap btn-play", {"tap", "btn-play"}},
        {"  key  left 0.5  # hold", {"key", "left", "0.5"}},
        {R"(type "سلام دنیا")", {"type", "سلام دنیا"}},
        {"# only a comment", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::SplitScriptLine(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace tv
