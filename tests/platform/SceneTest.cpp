/*
 * Checks how a scene builds, runs and removes its objects: templates and the references in them,
 * the order of lifecycle calls, deferred destruction, handles, scene loading and parent
 * transforms. The fixture loads the same few templates before each test, which then steps the
 * scene and reads objects back or compares a list of events. A Probe component fills that list
 * through a global pointer, set before a test and cleared after it, so the expected lists pin down
 * the order across objects too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "core/Log.h"
#include "platform/ComponentRegistry.h"
#include "platform/RecordIO.h"
#include "platform/Require.h"
#include "platform/Templates.h"

namespace tv {
namespace {

// Points at the running fixture's event list. A component built from a template cannot be handed
// the list, so it finds it here; while this is null, Note writes nothing.
std::vector<std::string>* g_Events = nullptr;

// Writes each lifecycle call as "label:call" and, on request, spawns a template or destroys its
// own object from inside Update, while the scene is in the middle of a step.
struct Probe : Component {
    std::string m_Label;
    int m_Count = 0;
    GameObject* m_Partner = nullptr;
    TemplateRef m_SpawnOnUpdate;  // template to create from Update, once
    bool m_DestroySelfOnUpdate = false;

    // Template text can set these four fields by the names given here. m_DestroySelfOnUpdate is
    // left out, so tests set it from code.
    void Reflect(FieldVisitor& v) override {
        v.Field("m_Label", m_Label);
        v.Field("m_Count", m_Count);
        v.Field("m_Partner", m_Partner);
        v.Field("m_SpawnOnUpdate", m_SpawnOnUpdate);
    }
    void Note(const char* what) {
        if (g_Events) g_Events->push_back(m_Label + ":" + what);
    }
    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    void Update() override {
        Note("update");
        if (!m_SpawnOnUpdate.empty()) {
            // std::exchange empties the field before Instantiate runs, so the next Update finds
            // nothing to spawn.
            scene().Instantiate(std::exchange(m_SpawnOnUpdate, ""));
        }
        if (m_DestroySelfOnUpdate) scene().Destroy(&gameObject());
    }
    void OnDestroy() override { Note("destroy"); }
};
TV_COMPONENT(Probe);

class SceneTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        g_Events = &events;
        Templates::Clear();
        // Pair's root refers to its child "right" by name. Neither "hidden" nor "deep" has a
        // Probe, so one Pair yields three Awake events. Wrapper has no Probe of its own: it holds
        // a Pair renamed "inner" and overrides the position of that Pair's "right".
        auto problems = Templates::LoadText(R"({"templates": [
          {"name": "Pair", "components": [{"type": "Probe", "m_Label": "root", "m_Partner": "right"}],
           "children": [
             {"name": "left", "position": [-10, 0, 0], "components": [{"type": "Probe", "m_Label": "left"}]},
             {"name": "hidden", "active": false, "children": [{"name": "deep"}]},
             {"name": "right", "position": [10, 5, 0], "components": [{"type": "Probe", "m_Label": "right", "m_Count": 3}]}
           ]},
          {"name": "Child", "components": [{"type": "Probe", "m_Label": "spawned"}]},
          {"name": "Wrapper", "children": [{"template": "Pair", "name": "inner", "set": {"right": {"position": [20, 0]}}}]}
        ]})", "test-templates");
        ASSERT_TRUE(problems.empty()) << problems[0];
    }
    void TearDown() override {
        // The pointer is cleared first, so nothing noted while the base class tears down reaches
        // the list.
        g_Events = nullptr;
        Templates::Clear();
        SceneFixture::TearDown();
    }
    std::vector<std::string> events;
};

TEST_F(SceneTest, TemplateBuildsHierarchyWithFieldsAndReferences) {
    GameObject* pair = scene->Instantiate("Pair");
    ASSERT_NE(pair, nullptr);
    auto* root = pair->GetComponent<Probe>();
    ASSERT_NE(root->m_Partner, nullptr);
    EXPECT_EQ(root->m_Partner->name, "right");
    EXPECT_EQ(root->m_Partner->GetComponent<Probe>()->m_Count, 3);
    // Found by name anywhere in the hierarchy, inactive ones included.
    ASSERT_NE(pair->Find("deep"), nullptr);
    EXPECT_FALSE(pair->Find("deep")->activeInHierarchy());
    EXPECT_EQ(pair->Find("hidden/deep"), pair->Find("deep"));
    EXPECT_EQ(pair->Find("nothing"), nullptr);
    // Awake ran for all before returning; Start waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"root:awake", "left:awake", "right:awake"}));
    events.clear();
    Step();
    EXPECT_EQ(events[0], "root:start");
}

TEST_F(SceneTest, NestedTemplateTakesOverrides) {
    GameObject* w = scene->Instantiate("Wrapper");
    ASSERT_NE(w, nullptr);
    GameObject* inner = w->Find("inner");
    ASSERT_NE(inner, nullptr);
    // The override's [20, 0] replaces the template's whole [10, 5, 0]: y becomes 0 instead of
    // keeping 5, and the z it leaves out ends up 0.
    EXPECT_EQ(inner->Find("right")->localPosition, (Vec3{20, 0, 0}));
    EXPECT_EQ(inner->GetComponent<Probe>()->m_Partner, inner->Find("right"));
}

// Both Pairs contain an object called "right", so a reference inside a template must be resolved
// within its own instance, while the watcher's "second" is looked up among the scene's objects.
TEST_F(SceneTest, RepeatedInstancesInASceneKeepTheirOwnReferences) {
    ASSERT_TRUE(Templates::BuildSceneFromText(*scene, R"({"objects": [
        {"template": "Pair", "name": "first"},
        {"template": "Pair", "name": "second", "set": {"right": {"position": [99, 0]}}},
        {"name": "watcher", "components": [{"type": "Probe", "m_Partner": "second"}]}
      ]})", "scene-text"));
    GameObject* first = scene->FindObject("first");
    GameObject* second = scene->FindObject("second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetComponent<Probe>()->m_Partner, first->Find("right"));
    EXPECT_EQ(second->GetComponent<Probe>()->m_Partner, second->Find("right"));
    EXPECT_EQ(scene->FindObject("watcher")->GetComponent<Probe>()->m_Partner, second);
}

// LoadText accepts this template because its JSON is valid. The content is judged by Check, which
// must find three problems: an unknown component type, an unknown field, and a string where
// m_Count needs a number.
TEST_F(SceneTest, BadTemplatesAreReportedWithTheirOrigin) {
    auto problems = Templates::LoadText(R"({"name": "Broken", "components": [{"type": "NoSuchThing"}, {"type": "Probe", "m_Typo": 1, "m_Count": "x"}]})", "broken.json");
    ASSERT_TRUE(problems.empty());
    auto found = Templates::Check();
    ASSERT_EQ(found.size(), 3u);
    for (auto& p : found) EXPECT_NE(p.find("broken.json"), std::string::npos) << p;
    EXPECT_EQ(scene->Instantiate("NotATemplate"), nullptr);
}

// Instances come from the form read at the first one; replacing a nested template is seen by
// the next instance of a template that includes it.
TEST_F(SceneTest, LaterInstancesFollowReplacedNestedTemplates) {
    GameObject* first = scene->Instantiate("Wrapper");
    // Loading a template under a name already in use replaces it and reports no problem. The form
    // of Wrapper read for the first instance held the old Pair, so the second instance needs a new
    // one.
    ASSERT_TRUE(Templates::LoadText(R"({"name": "Pair", "components": [{"type": "Probe", "m_Label": "new", "m_Count": 9}]})",
                                    "pair-v2.json").empty());
    GameObject* second = scene->Instantiate("Wrapper");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Find("inner")->GetComponent<Probe>()->m_Label, "root");
    EXPECT_EQ(second->Find("inner")->GetComponent<Probe>()->m_Count, 9);
    // The new Pair has no children, so Wrapper's override for "right" finds no target; the
    // instance is still built.
    EXPECT_EQ(second->Find("inner")->Find("right"), nullptr);
    EXPECT_EQ(Templates::SourceOf("Pair"), "pair-v2.json");
}

// Template names in fields are checked against the loaded templates, wherever they sit.
TEST_F(SceneTest, TemplateReferencesInFieldsAreChecked) {
    // Of the three references, "Child" exists and passes, "NoSuchTemplate" matches nothing, and 7
    // is not a string. The last two are reported, each with its object, component and field.
    auto problems = Templates::LoadText(R"({"name": "Spawner", "components": [{"type": "Probe", "m_SpawnOnUpdate": "Child"}],
        "children": [{"name": "bad", "components": [{"type": "Probe", "m_SpawnOnUpdate": "NoSuchTemplate"}]},
                     {"name": "odd", "components": [{"type": "Probe", "m_SpawnOnUpdate": 7}]}]})", "spawner.json");
    ASSERT_TRUE(problems.empty());
    auto found = Templates::Check();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find("spawner.json: bad/Probe: m_SpawnOnUpdate: no template NoSuchTemplate"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find("odd/Probe: m_SpawnOnUpdate: expected a template name"), std::string::npos) << found[1];
}

// A broken content file names the line and column of the first bad character.
TEST_F(SceneTest, InvalidJsonIsReportedWithLineAndColumn) {
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"{\"name\": \"A\",\n \"components\": [\n  {\"type\": \"Probe\",}\n ]}", "bad.json:3:20: not valid JSON: "},
        {"{\"name\": \"A\"", "bad.json:1:13: not valid JSON: syntax error while parsing object - unexpected end of input"},
        {"{\"name\": \"سلام\" \"x\": 1}", "bad.json:1:19: not valid JSON: "},
        {"// a comment line\n[1, 2,, 3]", "bad.json:2:7: not valid JSON: "},
    };
    for (const Case& c : cases) {
        auto problems = Templates::LoadText(c.text, "bad.json");
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].rfind(c.expected, 0), 0u) << problems[0];
        EXPECT_EQ(problems[0].find("json.exception"), std::string::npos) << problems[0];
        auto records = RecordIO::Read(c.text, "bad.json", [](FieldVisitor&) {}, true);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], problems[0]) << "one parse for every content reader";
    }
}

void KeepErrorLines(Log::Level level, std::string_view line, void* user) {
    if (level == Log::Level::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
}

// A part looked up by name is found inactive too; a missing one names screen, file and part.
TEST_F(SceneTest, RequiredPartsAreFoundOrReportedWithTheirScreen) {
    GameObject* wrapper = scene->Instantiate("Wrapper");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->templateName, "Wrapper");
    EXPECT_EQ(wrapper->Find("inner")->templateName, "Pair");
    std::vector<std::string> errors;
    // The sink holds a pointer to a local vector, so it is taken off again before the first ASSERT
    // below, which could leave the function early.
    Log::SetSink(KeepErrorLines, &errors);
    Probe* right = Require<Probe>(wrapper, "right");
    GameObject* deep = RequireObject(wrapper, "deep");
    Probe* none = Require<Probe>(wrapper, "hidden");  // there, but without a Probe
    // The search starts at "left", which is no template's root, so the report takes the screen
    // from the instance around it, Pair, and adds where the search began.
    Probe* inner = Require<Probe>(wrapper->Find("inner/left"), "nope");
    Log::SetSink(nullptr, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->m_Count, 3);
    EXPECT_EQ(deep, wrapper->Find("deep"));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(inner, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Error: screen \"Wrapper\" (test-templates) has no Probe named \"hidden\"");
    EXPECT_EQ(errors[1], "Error: screen \"Pair\" (test-templates) has no Probe named \"nope\" under \"left\"");
}

TEST_F(SceneTest, InstantiateDuringUpdateJoinsAfterTheStep) {
    GameObject* g = scene->CreateObject("spawner");
    auto* p = g->AddComponent<Probe>();
    p->m_Label = "spawner";
    p->m_SpawnOnUpdate = "Child";
    events.clear();  // its Awake ran before the label was set
    Step();  // spawner starts, updates and spawns
    // Instantiate runs the new object's Awake at once, inside the spawner's Update. Its Start and
    // first Update wait for the next step, where Start comes before the spawner's Update too.
    EXPECT_EQ(events, (std::vector<std::string>{"spawner:start", "spawner:update", "spawned:awake"}));
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"spawned:start", "spawner:update", "spawned:update"}));
}

TEST_F(SceneTest, DestroyDuringUpdateIsDeferredAndSafe) {
    std::vector<Probe*> probes;
    for (const char* label : {"a", "b", "c"}) {
        auto* p = scene->CreateObject(label)->AddComponent<Probe>();
        p->m_Label = label;
        probes.push_back(p);
    }
    Step();
    events.clear();
    probes[0]->m_DestroySelfOnUpdate = true;
    Step();
    // a asked to go during its Update; b and c still updated, then a was destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"a:update", "b:update", "c:update", "a:destroy"}));
    EXPECT_EQ(scene->FindObject("a"), nullptr);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"b:update", "c:update"}));
}

TEST_F(SceneTest, DelayedDestroyAndDestroyOfChildren) {
    GameObject* pair = scene->Instantiate("Pair");
    scene->Destroy(pair, 0.5f);
    StepSeconds(0.3f);
    EXPECT_NE(scene->FindObject("Pair"), nullptr);
    StepSeconds(0.3f);
    EXPECT_EQ(scene->FindObject("Pair"), nullptr);
    EXPECT_EQ(scene->FindObject("left", true), nullptr);
    EXPECT_EQ(scene->ObjectCount(), 0u);
}

// A handle resolves only while its target lives, even when a newer object reuses the
// freed memory, and never into another scene.
TEST_F(SceneTest, HandlesResolveToNullOnceTheirTargetIsGone) {
    GameObject* pair = scene->Instantiate("Pair");
    Handle<GameObject> object = pair;
    Handle<Probe> probe = pair->Find("right")->GetComponent<Probe>();
    Handle<Probe> ownProbe = pair->GetComponent<Probe>();
    EXPECT_EQ(scene->Resolve(object), pair);
    EXPECT_EQ(scene->Resolve(probe)->m_Count, 3);
    EXPECT_EQ(scene->Resolve(Handle<GameObject>()), nullptr);

    scene->Destroy(pair->GetComponent<Probe>());
    Step();
    EXPECT_EQ(scene->Resolve(ownProbe), nullptr);  // the component alone went
    EXPECT_EQ(scene->Resolve(object), pair);

    scene->Destroy(pair);
    EXPECT_EQ(scene->Resolve(object), nullptr);  // already while it waits for the step's end
    EXPECT_EQ(scene->Resolve(probe), nullptr);
    Step();
    EXPECT_EQ(scene->Resolve(object), nullptr);
    EXPECT_EQ(scene->Resolve(probe), nullptr);

    // A new object at the freed address does not answer the old handle.
    GameObject* lone = scene->CreateObject("lone");
    Handle<GameObject> loneHandle = lone;
    const void* freed = lone;
    scene->Destroy(lone);
    Step();
    GameObject* successor = nullptr;
    // The test cannot force memory to be reused, so it creates up to 100 objects and stops at the
    // first one placed at the old address.
    for (int i = 0; i < 100 && !successor; ++i)
        if (GameObject* g = scene->CreateObject("successor"); g == freed) successor = g;
    if (successor) {  // an allocator that holds freed memory back (AddressSanitizer) never reuses it
        EXPECT_EQ(scene->Resolve(loneHandle), nullptr);
        EXPECT_EQ(scene->Resolve(Handle<GameObject>(successor)), successor);
    }

    Handle<GameObject> other = scene->CreateObject("kept");
    // The other scene also has an object named "kept", so a handle that matched by name would
    // wrongly resolve here.
    SceneManager::RegisterSetup("elsewhere", [](Scene& s) { s.CreateObject("kept"); });
    SceneManager::LoadScene("elsewhere");
    Step();
    EXPECT_EQ(scene->Resolve(other), nullptr);
}

// A load of a name that is no scene is an error line and the game stays where it is.
TEST_F(SceneTest, UnknownSceneNameLeavesTheGameWhereItIs) {
    SceneManager::RegisterSetup("known", [](Scene& s) { s.CreateObject("marker"); });
    SceneManager::LoadNow("known");
    Step();
    scene = SceneManager::Active();
    std::vector<std::string> lines;
    Log::SetSink([](Log::Level, std::string_view line, void* out) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(line);
    }, &lines);
    SceneManager::LoadScene("NoSuchScene");
    auto load = SceneManager::LoadSceneAsync("NoSuchScene");
    Step(5);
    Log::SetSink(nullptr, nullptr);
    EXPECT_EQ(SceneManager::ActiveName(), "known");
    EXPECT_NE(scene->FindObject("marker"), nullptr);
    EXPECT_FALSE(load->isDone);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no scene named \"NoSuchScene\""), std::string::npos) << lines[0];
    auto names = SceneManager::Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "known"), names.end());
}

TEST_F(SceneTest, ReloadRebuildsTheSceneFromScratch) {
    int builds = 0;
    SceneManager::RegisterSetup("reloadable", [&](Scene& s) {
        ++builds;
        s.CreateObject("marker");
    });
    SceneManager::LoadScene("reloadable");
    Step();
    ASSERT_EQ(SceneManager::ActiveName(), "reloadable");
    // The rename marks the old object: had the reload kept it, "changed" would still be found.
    // Running the setup again gives a new "marker" and raises builds to 2.
    scene->FindObject("marker")->name = "changed";
    SceneManager::ReloadScene();
    Step();
    EXPECT_EQ(builds, 2);
    EXPECT_NE(scene->FindObject("marker"), nullptr);
    EXPECT_EQ(scene->FindObject("changed"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadWaitsForPermission) {
    SceneManager::RegisterSetup("next", [](Scene&) {});
    auto load = SceneManager::LoadSceneAsync("next");
    // Permission is withheld before the first step, so the load has no chance to finish early.
    // Until it is given, progress stands at 0.9 and the old scene stays active through all ten
    // steps.
    load->allowSceneActivation = false;
    Step(10);
    EXPECT_EQ(SceneManager::ActiveName(), "test-empty");
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    load->allowSceneActivation = true;
    Step();
    EXPECT_EQ(SceneManager::ActiveName(), "next");
    EXPECT_TRUE(load->isDone);
}

TEST_F(SceneTest, TransformFollowsParent) {
    GameObject* parent = scene->CreateObject("p");
    GameObject* child = scene->CreateObject("c", parent);
    parent->localPosition = {100, 0, 0};
    parent->localRotation = 90;
    parent->localScale = {2, 2};
    child->localPosition = {10, 0, 1};
    // Scale applies first, then rotation, then position: (10, 0) becomes (20, 0), turns by 90
    // degrees to (0, 20), and moves to (100, 20). The depths add up: 0 + 1 = 1.
    Vec3 world = child->Position();
    EXPECT_NEAR(world.x, 100, 1e-3);
    EXPECT_NEAR(world.y, 20, 1e-3);
    EXPECT_NEAR(world.z, 1, 1e-3);
    // Leaving the parent keeps the placement in the world, so the child's own scale must take over
    // the parent's 2.
    child->SetParent(nullptr);
    EXPECT_NEAR(child->Position().y, 20, 1e-3);
    EXPECT_NEAR(child->localScale.x, 2, 1e-3);
}

TEST_F(SceneTest, MirroredParentMirrorsChildRotation) {
    GameObject* figure = scene->CreateObject("figure");
    GameObject* arm = scene->CreateObject("arm", figure);
    GameObject* hand = scene->CreateObject("hand", arm);
    figure->localScale = {-1, 1};  // facing left
    arm->localRotation = 90;       // raised arm
    hand->localPosition = {10, 0, 0};
    // Facing right the hand would be above the shoulder at (0, 10); mirrored it must be too.
    EXPECT_NEAR(hand->Position().x, 0, 1e-3);
    EXPECT_NEAR(hand->Position().y, 10, 1e-3);
    // The mirror reverses the sense of rotation: local 90 reads as -90 in the world, and setting
    // -45 in the world has to store 45. The last check takes the hand's world position back
    // through the same mirrored chain to its local (10, 0).
    EXPECT_NEAR(arm->Rotation(), -90, 1e-3);
    arm->SetRotation(-45);
    EXPECT_NEAR(arm->localRotation, 45, 1e-3);
    Vec3 back = arm->InverseTransformPoint(hand->Position());
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(SceneTest, StartWaitsUntilFirstEnabled) {
    auto* p = scene->CreateObject("late")->AddComponent<Probe>();
    p->m_Label = "late";
    // Disabled before any step, so Start has not run yet; the first step after enabling must call
    // it, and just once.
    p->SetEnabled(false);
    Step(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "late:start"), 0);
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "late:start"), 1);
}

}  // namespace
}  // namespace tv
