/*
 * Drives Animator with a small hand-written controller and figure, and checks what reaches the
 * objects: rotation, scale, position, picture, colour and events. The controller text is loaded
 * first, then the template that names it, and then the figure is instantiated; from there a test
 * sets parameters or plays a state, advances time and reads the parts back. Most tests choose the
 * exact length of their frames, because the results depend on where the play head lands between
 * keys. The parser is tested apart from any scene, for its easing and its error messages. The last
 * test runs the shipped controllers and demo figure through the normal frame loop.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "SceneFixture.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/Templates.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace tv {
namespace {

// Writes down the animation events its object receives.
struct AnimEventLog : Component {
    std::vector<std::string> events;
    void OnAnimationEvent(std::string_view e) override { events.emplace_back(e); }
    // Matches whole event names, while LogCapture's Mentioning looks for a part of a line.
    int Count(std::string_view e) const { return int(std::count(events.begin(), events.end(), e)); }
};
// The figure template below names this component by its type name, so it has to be registered
// before the template can create it.
TV_COMPONENT(AnimEventLog);

// A breathing loop with events at 0 and 0.5 s, an attack with an impact event, a hit with a
// picture flash, and a walk/run blend moving the object itself.
constexpr const char* kController = R"({
  "parameters": { "attack": "trigger", "hit": "trigger", "armed": "bool",
                  "speed": {"type": "float", "default": 0} },
  "default": "stand",
  "states": [
    { "name": "stand", "clip": "breathe", "loop": true },
    { "name": "attack", "clip": "swing" },
    { "name": "hit", "clip": "flash" },
    { "name": "move", "loop": true,
      "blend": { "parameter": "speed", "clips": [ {"clip": "walk", "at": 0}, {"clip": "run", "at": 1} ] } }
  ],
  "transitions": [
    { "from": "any", "to": "hit", "conditions": ["hit"], "canTransitionToSelf": true },
    { "from": "stand", "to": "attack", "conditions": ["attack"] },
    { "from": "attack", "to": "stand", "exitTime": 1 },
    { "from": "hit", "to": "stand", "exitTime": 1 }
  ],
  "clips": {
    "breathe": { "duration": 1, "tracks": { "body": { "scale": [[0, 1, 1], [0.5, 1, 1.1], [1, 1, 1]] } },
                 "events": [[0, "inhale"], [0.5, "exhale"]] },
    "swing": { "duration": 0.5, "tracks": { "body/arm": { "rotation": [[0, 0], [0.25, 90], [0.5, 0]] } },
               "events": [[0.25, "hit1"]] },
    "flash": { "duration": 0.2, "tracks": { "body": { "sprite": [[0, "+_flash"], [0.1, ""]],
                                                      "color": [[0, "#FFFFFF"], [0.2, "#FFFFFF80"]] } } },
    "walk": { "duration": 1, "tracks": { "": { "position": [[0, 0, 0], [1, 10, 0]] } } },
    "run": { "duration": 0.5, "tracks": { "": { "position": [[0, 0, 0], [0.5, 30, 0]] } } }
  }
})";

// The arm rests at 10 degrees and not at 0, so a test can tell a key added to the rest from one
// that replaces it: the swing's 90 must show as 100. "Stray" names a controller that is never
// loaded, for the error case.
constexpr const char* kFigure = R"({"templates": [
  { "name": "Fig", "components": [ {"type": "Animator", "m_Controller": "test_fig"}, {"type": "AnimEventLog"} ],
    "children": [ { "name": "body", "position": [0, 20, 0],
                    "components": [ {"type": "SpriteRenderer", "m_Sprite": "fig/body.svg"} ],
                    "children": [ { "name": "arm", "rotation": 10 } ] } ] },
  { "name": "Stray", "components": [ {"type": "Animator", "m_Controller": "no_such_controller"} ] }
]})";

// Collects error lines while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    // The sink gets this object's address, so a capture must stay where it was made.
    LogCapture() {
        Log::SetSink([](Log::Level, std::string_view line, void* self) { static_cast<LogCapture*>(self)->lines.emplace_back(line); },
                     this);
    }
    // Clears the sink instead of putting back an earlier one, so two captures must not overlap.
    ~LogCapture() { Log::SetSink(nullptr, nullptr); }
    // Counts lines and not occurrences: a line that holds the text twice counts once.
    int Mentioning(std::string_view text) const {
        return int(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(text) != std::string::npos; }));
    }
};

class AnimatorTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Animations::Clear();
        auto problems = Animations::LoadText("test_fig", kController, "test_fig.json");
        // The message after an assertion is evaluated only when it fails, so problems[0] is never
        // read from an empty list.
        ASSERT_TRUE(problems.empty()) << problems[0];
        Templates::Clear();
        auto tproblems = Templates::LoadText(kFigure, "test-figure");
        ASSERT_TRUE(tproblems.empty()) << tproblems[0];
        figure = scene->Instantiate("Fig");
        ASSERT_NE(figure, nullptr);
        animator = figure->GetComponent<Animator>();
        log = figure->GetComponent<AnimEventLog>();
        body = figure->Find("body");
        arm = figure->Find("arm");
        bodySprite = body->GetComponent<SpriteRenderer>();
    }
    // The scene goes before the controllers, so its animators are gone by the time Animations is
    // emptied.
    void TearDown() override {
        Templates::Clear();
        SceneFixture::TearDown();
        Animations::Clear();
    }
    // One frame of `dt` game seconds, however long (the frame loop would clamp it).
    void Frame(float dt) {
        // Writes the scaled time directly, so Time::timeScale has no effect on frames run this
        // way.
        Time::deltaTime = dt;
        Time::frameCount++;
        scene->BeginFrame();
        scene->Update();
        scene->EndStep();
    }
    void Frames(float seconds, float dt = 1.0f / 60) {
        // The small margin absorbs the rounding of repeated additions: 0.2 s at 1/60 gives 12
        // frames and not a thirteenth. A length that is no multiple of dt is rounded up to the
        // next whole frame.
        for (float t = 0; t < seconds - 1e-5f; t += dt) Frame(dt);
    }

    GameObject* figure = nullptr;
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
    AnimEventLog* log = nullptr;
    SpriteRenderer* bodySprite = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysAttackThenExitTimeReturnsToStand) {
    Frames(0.2f);
    EXPECT_TRUE(animator->IsInState("stand"));
    animator->SetTrigger("attack");
    Frame(1.0f / 60);
    EXPECT_EQ(animator->CurrentStateName(), "attack");
    EXPECT_FALSE(animator->GetBool("attack")) << "the transition consumes its trigger";
    // With the frame that entered the attack, the play head is at most at 0.217 s, still short of
    // the impact at 0.25 s.
    Frames(0.2f);
    EXPECT_EQ(log->Count("hit1"), 0);
    Frames(0.1f);
    EXPECT_EQ(log->Count("hit1"), 1);
    // By now the swing is at 0.3 to 0.32 s, on its way down from 90, and still adds more than 60
    // degrees to the rest of 10.
    EXPECT_GT(arm->localRotation, 10 + 60) << "the arm swings from its rest rotation";
    // Takes the play head past 0.5 s, the full length of the swing, where the exit time of 1 leads
    // back to "stand".
    Frames(0.3f);
    EXPECT_TRUE(animator->IsInState("stand"));
    EXPECT_EQ(log->Count("hit1"), 1);
    EXPECT_FLOAT_EQ(arm->localRotation, 10) << "a state that leaves a channel alone puts it back to rest";
}

// Events fire once per pass of the play head, however the time is cut into frames.
TEST_F(AnimatorTest, LoopEventsFireOncePerPassWhateverTheFrameSize) {
    struct Case {
        const char* what;
        std::vector<float> frames;
    };
    // The frames of every row add up to 2.2 s, so the same events must come out in the same order.
    // The row with the frozen frame checks that the event at 0, once fired without time passing,
    // is not fired again by the long frame.
    const Case cases[] = {
        {"small frames", std::vector<float>(22, 0.1f)},
        {"one long frame over two wraps", {2.2f}},
        {"frames ending exactly on the keys", {0.5f, 0.5f, 0.5f, 0.5f, 0.2f}},
        {"frames longer than the gap between keys", {0.75f, 0.75f, 0.7f}},
        {"a frozen first frame, then one long one", {0.0f, 2.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animator->Play("stand");
        // Cleared after Play, so that only what the frames themselves fire is compared.
        log->events.clear();
        for (float dt : c.frames) Frame(dt);
        // 2.2 s of a 1 s loop: inhale at 0, 1, 2; exhale at 0.5, 1.5.
        EXPECT_EQ(log->events, (std::vector<std::string>{"inhale", "exhale", "inhale", "exhale", "inhale"}));
        // The normalized time keeps counting over the wraps: two whole passes and 0.2 of the
        // third.
        EXPECT_NEAR(animator->NormalizedTime(), 2.2f, 1e-4f);
    }
}

TEST_F(AnimatorTest, SpeedZeroAndTimeScaleZeroFreeze) {
    struct Case {
        float speed, timeScale;
        bool moves;
    };
    for (Case c : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(fmt::format("speed {} time scale {}", c.speed, c.timeScale));
        animator->m_Speed = c.speed;
        Time::timeScale = c.timeScale;
        // The start is given as a share of the clip; the clip lasts 1 s, so this is 0.25 s. The
        // event at 0 lies behind it and does not fire on entry.
        animator->Play("stand", 0.25f);
        log->events.clear();
        // Goes through the engine's frame loop, where the time scale counts. Frame would set the
        // delta itself and the row with time scale 0 would move.
        StepSeconds(1.0f);
        Time::timeScale = 1;
        if (c.moves) {
            EXPECT_NEAR(animator->NormalizedTime(), 1.25f, 0.02f);
            // From 0.25 to 1.25 the head passes "exhale" at 0.5 and, after the wrap, "inhale" at
            // 1.
            EXPECT_EQ(log->events, (std::vector<std::string>{"exhale", "inhale"}));
        } else {
            EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.25f);
            EXPECT_TRUE(log->events.empty());
            // At 0.25 s the breathing is half-way from 1 to 1.1.
            EXPECT_NEAR(body->localScale.y, 1.05f, 1e-4f) << "held at the pose of its time";
        }
    }
}

TEST_F(AnimatorTest, EventAtTheStartFiresOnEnteringTheState) {
    Frame(0.1f);
    EXPECT_EQ(log->events, std::vector<std::string>{"inhale"}) << "the default state entered on load";
    log->events.clear();
    animator->Play("stand");
    // No time passes, yet entering the state has to fire the event at 0. The second empty frame
    // must not repeat it.
    Frame(0.0f);
    EXPECT_EQ(log->events, std::vector<std::string>{"inhale"});
    Frame(0.0f);
    EXPECT_EQ(log->Count("inhale"), 1);
}

TEST_F(AnimatorTest, UnknownNamesAreReportedOncePerName) {
    LogCapture capture;
    // Three rounds with the same four mistakes, so a report made on each call would be counted
    // three times.
    for (int i = 0; i < 3; ++i) {
        animator->Play("attack-9");
        animator->SetTrigger("kick");
        animator->SetFloat("attack", 1);  // a trigger, not a float
        EXPECT_FALSE(animator->GetBool("missing"));
    }
    EXPECT_EQ(capture.Mentioning("\"attack-9\""), 1);
    EXPECT_EQ(capture.Mentioning("\"kick\""), 1);
    EXPECT_EQ(capture.Mentioning("\"attack\" is a trigger"), 1);
    EXPECT_EQ(capture.Mentioning("\"missing\""), 1);
    EXPECT_TRUE(animator->IsInState("stand")) << "a bad name changes nothing";

    GameObject* stray = scene->Instantiate("Stray");
    // Play and the frame after it both need the controller that does not exist; together they may
    // leave just one report.
    stray->GetComponent<Animator>()->Play("stand");
    Frame(0.1f);
    EXPECT_EQ(capture.Mentioning("no_such_controller"), 1);
}

// A slot keeps the parameter found by name until the controller changes, then finds it again.
TEST_F(AnimatorTest, ParameterSlotsFollowAControllerChange) {
    // "speed" comes fourth in the first controller, and the fourth here is "zoom", also a float. A
    // slot that kept its old index would silently write there instead of failing. "speed" is an
    // integer here, so the type has to be looked up anew as well.
    ASSERT_TRUE(Animations::LoadText("test_other", R"({
      "parameters": { "armed": "bool", "extra": "float", "speed": "int", "zoom": "float" },
      "states": [ { "name": "idle", "clip": "c" } ], "clips": { "c": { "duration": 1 } } })", "test_other.json").empty());
    Animator::ParameterSlot speed, armed;
    animator->SetFloat(speed, "speed", 2.5f);
    animator->SetBool(armed, "armed", true);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2.5f);
    EXPECT_TRUE(animator->GetBool("armed"));
    // Assigning the name is the whole change; the next call through a slot has to notice it by
    // itself.
    animator->m_Controller = "test_other";
    animator->SetFloat(speed, "speed", 2.6f);  // an integer here: rounded
    animator->SetBool(armed, "armed", true);
    EXPECT_EQ(animator->GetInteger("speed"), 3);
    EXPECT_TRUE(animator->GetBool("armed"));
    EXPECT_FLOAT_EQ(animator->GetFloat("zoom"), 0) << "where the old controller's index for speed points";
    LogCapture capture;
    Animator::ParameterSlot missing;
    // A slot that finds nothing must also remember that it has reported the name.
    for (int i = 0; i < 3; ++i) animator->SetFloat(missing, "nope", 1);
    EXPECT_EQ(capture.Mentioning("\"nope\""), 1);
}

TEST_F(AnimatorTest, SpriteKeysSwapThePictureAndFollowTheRestPicture) {
    animator->SetTrigger("hit");
    Frame(0.05f);
    // The key "+_flash" puts its text before the extension of the rest picture, so "fig/body.svg"
    // becomes "fig/body_flash.svg".
    EXPECT_EQ(bodySprite->m_Sprite.name, "fig/body_flash.svg");
    Frame(0.1f);
    EXPECT_EQ(bodySprite->m_Sprite.name, "fig/body.svg") << "\"\" restores the rest picture";
    // The colour key fades alpha from 1 towards 0x80 over 0.2 s, so at 0.15 s it is about 0.63.
    EXPECT_LT(bodySprite->m_Color.a, 1.0f);
    Frames(0.2f);
    EXPECT_TRUE(animator->IsInState("stand"));
    // "breathe" has no colour track, so leaving the hit brings back the rest colour.
    EXPECT_EQ(bodySprite->m_Color, Color::White());

    // A picture changed by game code (a skin) becomes the rest picture its variants come from.
    bodySprite->m_Sprite.name = "fig/skin2/body.svg";
    animator->SetTrigger("hit");
    Frame(0.05f);
    // The variant is built from the new picture's path, and its folder has to survive.
    EXPECT_EQ(bodySprite->m_Sprite.name, "fig/skin2/body_flash.svg");
    Frames(0.3f);
    EXPECT_EQ(bodySprite->m_Sprite.name, "fig/skin2/body.svg");
}

TEST_F(AnimatorTest, GameCodeChangesToAnimatedPartsBecomeTheirRest) {
    Frame(0.25f);
    // Only x is changed, while y still holds the 1.05 the clip wrote. That 1.05 must not be taken
    // for a new rest, or the next frame would give 1.05 * 1.1 = 1.155.
    body->localScale.x = -1;  // facing left
    body->localPosition.x = 7;
    Frame(0.25f);
    // The clip's key for x is 1 and the result is -1: scale keys multiply the rest.
    EXPECT_FLOAT_EQ(body->localScale.x, -1);
    EXPECT_NEAR(body->localScale.y, 1.1f, 1e-4f) << "the breathing keeps going on top";
    EXPECT_FLOAT_EQ(body->localPosition.x, 7) << "channels no clip animates are never written";
}

// The blend of the 1-D state follows its float: walk moves 10 per pass, run 30; half-way
// through a pass they sit at 5 and 15.
TEST_F(AnimatorTest, BlendFollowsItsFloat) {
    // Each pair is the float and the expected x at half a pass. At 0.25 the mix is 0.75 * 5 + 0.25
    // * 15 = 7.5; values below 0 or above 1 are held at the end clips.
    const std::pair<float, float> cases[] = {{-1, 5}, {0, 5}, {0.25f, 7.5f}, {0.5f, 10}, {1, 15}, {3, 15}};
    for (auto [speed, x] : cases) {
        SCOPED_TRACE(fmt::format("speed {}", speed));
        animator->SetFloat("speed", speed);
        animator->Play("move", 0.5f);
        // Advancing by nothing writes the pose of the start time, so no movement blurs the result.
        animator->Advance(0);
        EXPECT_NEAR(figure->localPosition.x, x, 1e-4f);
    }
    // The blend's length mixes the clips': at 0.5 it is 0.75 s.
    animator->SetFloat("speed", 0.5f);
    animator->Play("move");
    // 0.375 s of 0.75 s is half a pass. The length of either clip alone would give 0.375 or 0.75.
    animator->Advance(0.375f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeMixesFromThePreviousPose) {
    animator->Play("attack", 0.5f);  // arm at 100
    animator->Advance(0);
    ASSERT_FLOAT_EQ(arm->localRotation, 100);
    animator->CrossFade("stand", 0.2f);
    // Half of the fade of 0.2 s, so both states weigh the same. "stand" has no track for the arm
    // and contributes its rest of 10, which makes 37 degrees in all.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInTransition());
    // Half-way: the old state played on under the fade (swing at 0.35 s: 54 degrees).
    EXPECT_NEAR(arm->localRotation, 10 + 0.5f * 54, 1e-3f);
    // The fade is complete at exactly 0.2 s, and from here the old state no longer counts.
    animator->Advance(0.1f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(arm->localRotation, 10);
}

// Interpolation between keys 0 and 10 (times 0 and 1) for each ease of the first key.
TEST(AnimationDataTest, KeysInterpolateWithTheirEase) {
    struct Case {
        const char* ease;
        float t, expected;
    };
    // The values fit t * t for "in", 1 - (1 - t) * (1 - t) for "out" and 3t^2 - 2t^3 for "inOut":
    // at 0.25 the last is 0.15625, times 10. "step" holds the first key until the next is reached,
    // and times outside the keys take the nearest key's value.
    const Case cases[] = {
        {"linear", 0.5f, 5},  {"linear", 0.25f, 2.5f}, {"in", 0.5f, 2.5f}, {"out", 0.5f, 7.5f}, {"inOut", 0.5f, 5},
        {"inOut", 0.25f, 1.5625f}, {"step", 0.99f, 0}, {"linear", -1, 0}, {"linear", 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.ease, c.t));
        // Doubled braces are fmt's way of writing single ones; the one real placeholder takes the
        // ease.
        auto text = fmt::format(R"({{"states": [{{"name": "s", "clip": "c"}}],
            "clips": {{"c": {{"duration": 1, "tracks": {{"part": {{"rotation": [[0, 0, "{}"], [1, 10]]}}}}}}}}}})",
                                c.ease);
        std::vector<std::string> problems;
        auto controller = anim::ParseController("ease", text, "ease.json", problems);
        ASSERT_TRUE(problems.empty()) << problems[0];
        EXPECT_NEAR(controller->clips[0]->tracks[0].rotation.Sample(c.t)[0], c.expected, 1e-4f);
    }
}

// Each broken controller is reported with its file and the entry at fault.
TEST(AnimationDataTest, LoadErrorsNameTheFileAndEntry) {
    // Each text is paired with a part of the message it must cause. The JSON is otherwise
    // complete, so that the fault meant is the one reported.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"states\": [}", "not valid JSON"},
        {R"({"states": []})", "states: a controller needs a list of states"},
        {R"({"states": [{"name": "a", "clip": "nope"}]})", "state \"a\": unknown clip \"nope\""},
        {R"({"states": [{"name": "a", "clip": "c"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}],
             "clips": {"c": {"duration": 1}}})",
         "transition 0, to: unknown state \"b\""},
        {R"({"states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 1,
             "tracks": {"body": {"rotation": [[0, 0], ["x"]]}}}}})",
         "clip c, part \"body\", rotation key 1: expected [time, value...]"},
        {R"({"states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 1,
             "tracks": {"body": {"position": [[0.5, 0, 0], [0.2, 1, 1]]}}}}})",
         "position key 1: keys must be in time order"},
        {R"({"states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 1,
             "tracks": {"body": {"scale": [[0, 1, "bouncy"]]}}}}})",
         "unknown ease \"bouncy\""},
        {R"({"states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 0}}})", "clip c: needs a \"duration\""},
        {R"({"parameters": {"v": "float"}, "states": [{"name": "a", "clip": "c"}],
             "transitions": [{"from": "any", "to": "a", "conditions": [{"parameter": "v"}]}],
             "clips": {"c": {"duration": 1}}})",
         "transition 0, condition 0: needs one comparison"},
        {R"({"parameters": {"go": "trigger"}, "states": [{"name": "a", "clip": "c"}],
             "transitions": [{"from": "a", "to": "a"}], "clips": {"c": {"duration": 1}}})",
         "transition 0: needs conditions or an exit time"},
        {R"({"parameters": {"go": "number"}, "states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 1}}})",
         "parameter go: expected a type"},
        {R"({"states": [{"name": "a", "clip": "c"}], "clips": {"c": {"duration": 1, "events": [[3, "late"]]}}})",
         "clip c, event 0: time is outside the clip"},
    };
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(expected);
        std::vector<std::string> problems;
        anim::ParseController("broken", text, "animations/broken.json", problems);
        ASSERT_FALSE(problems.empty());
        bool found = false;
        for (auto& p : problems) {
            // The file prefix is required of each problem, while the expected text need only be in
            // one of them, so a follow-up error does not fail the row.
            EXPECT_EQ(p.rfind("animations/broken.json:", 0), 0u) << p;
            found = found || p.find(expected) != std::string::npos;
        }
        EXPECT_TRUE(found) << problems[0];
    }
}

// The shipped controllers and the demo figure load cleanly and play an attack end to end.
class DemoFigureTest : public test::SceneFixture {
protected:
    // Starts from empty stores, so nothing from the hand-written test controllers or templates can
    // stand in for shipped content.
    void SetUp() override {
        SceneFixture::SetUp();
        Animations::Clear();
        Templates::Clear();
    }
    void TearDown() override {
        Templates::Clear();
        SceneFixture::TearDown();
        Animations::Clear();
    }
};

TEST_F(DemoFigureTest, ContentLoadsAndAttackHitsOnce) {
    auto problems = Animations::CheckFolder();
    EXPECT_TRUE(problems.empty()) << problems[0];
    std::string text;
    ASSERT_TRUE(Assets::ReadText(Assets::Path("templates/demo/figure.json"), text));
    auto tproblems = Templates::LoadText(text, "templates/demo/figure.json");
    ASSERT_TRUE(tproblems.empty()) << tproblems[0];

    // Starts before the figure is created, so a complaint from its set-up counts as much as one
    // from playing.
    LogCapture capture;
    GameObject* figure = scene->Instantiate("DemoFigure");
    ASSERT_NE(figure, nullptr);
    // Added by hand, since the shipped figure carries no test component.
    auto* log = figure->AddComponent<AnimEventLog>();
    auto* animator = figure->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* part : {"body", "head", "arm_front", "arm_back", "leg_front", "leg_back", "tail", "weapon"}) {
        GameObject* g = figure->Find(part);
        ASSERT_NE(g, nullptr) << part;
        auto* sprite = g->GetComponent<SpriteRenderer>();
        ASSERT_NE(sprite, nullptr) << part;
        // Picture names are relative to the art folder, so the prefix is needed to find the file.
        EXPECT_TRUE(Assets::Exists("art/" + sprite->m_Sprite.name)) << sprite->m_Sprite.name;
    }
    StepSeconds(0.5f);
    EXPECT_TRUE(animator->IsInState("stand-1"));
    animator->SetTrigger("attack");
    StepSeconds(0.1f);
    EXPECT_TRUE(animator->IsInState("attack-1"));
    // Long enough for the attack to finish and return to standing; a second "hit1" in that time
    // would fail the count.
    StepSeconds(2.0f);
    EXPECT_EQ(log->Count("hit1"), 1);
    EXPECT_TRUE(animator->IsInState("stand-1"));

    animator->SetTrigger("hit");
    StepSeconds(0.05f);
    EXPECT_TRUE(animator->IsInState("hit-1"));
    // Read early in the hit, while the sprite names the picture swapped in by the clip, so the
    // file checked is the variant and not the rest picture.
    EXPECT_TRUE(Assets::Exists("art/" + figure->Find("body")->GetComponent<SpriteRenderer>()->m_Sprite.name))
        << "the flash pictures exist";
    StepSeconds(1.5f);
    EXPECT_TRUE(animator->IsInState("stand-1"));
    EXPECT_TRUE(capture.lines.empty()) << capture.lines[0];
}

}  // namespace
}  // namespace tv
