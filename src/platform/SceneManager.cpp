/*
 * Swaps the game between named scenes and keeps one of them active. A load request is only
 * recorded in the shared state; the frame loop later calls ApplyPending, which hands the name to
 * LoadNow to tear down the old scene and build the next from its file, its registered set-up, or
 * both. Listeners hear of the result last. A direct request beats an asynchronous one that is
 * still under way, which ApplyPending otherwise advances by a step per call.
 */
#include "platform/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "core/Assets.h"
#include "core/Log.h"
#include "platform/Scene.h"
#include "platform/Templates.h"

namespace tv {
namespace {
struct State {
    std::unique_ptr<Scene> active;
    std::string pending;
    bool hasPending = false;
    std::shared_ptr<SceneLoad> load;
    std::map<std::string, std::function<void(Scene&)>, std::less<>> setups;
    std::vector<std::function<void(Scene&)>> listeners;
};
State& state() {
    // Built at the first call, so a set-up may be registered from another file's static
    // initialiser.
    static State s;
    return s;
}
std::string ScenePath(std::string_view name) { return Assets::Path("scenes/" + std::string(name) + ".json"); }
}  // namespace

Scene* SceneManager::Active() { return state().active.get(); }

const std::string& SceneManager::ActiveName() {
    static const std::string none;
    return state().active ? state().active->Name() : none;
}

bool SceneManager::Exists(std::string_view name) {
    return state().setups.contains(name) || Assets::Exists("scenes/" + std::string(name) + ".json");
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (auto& [name, setup] : state().setups) names.push_back(name);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Assets::Path("scenes"), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // unique drops adjacent repeats, so sorting comes first; a scene with both a file and a set-up
    // is listed once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {
bool KnownOrLogged(std::string_view name) {
    if (SceneManager::Exists(name)) return true;
    Log::Errorf("Error: no scene named \"{}\"; staying in {}", name, SceneManager::ActiveName());
    return false;
}
}  // namespace

void SceneManager::LoadScene(std::string_view name) {
    if (!KnownOrLogged(name)) return;
    auto& s = state();
    s.pending = std::string(name);
    s.hasPending = true;
}

void SceneManager::ReloadScene() { LoadScene(ActiveName()); }

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!KnownOrLogged(name)) {
        // Not stored in the state, so ApplyPending does not advance it; the caller still gets an
        // object to poll, with isDone left false.
        auto never = std::make_shared<SceneLoad>();
        never->name = std::string(name);
        return never;
    }
    auto& s = state();
    s.load = std::make_shared<SceneLoad>();
    s.load->name = std::string(name);
    return s.load;
}

void SceneManager::RegisterSetup(std::string_view name, std::function<void(Scene&)> setup) {
    state().setups[std::string(name)] = std::move(setup);
}

void SceneManager::AddLoadedListener(std::function<void(Scene&)> listener) {
    state().listeners.push_back(std::move(listener));
}

// name must not view the old scene's own name, which the reset frees; ApplyPending passes strings
// that outlive it.
Scene& SceneManager::LoadNow(std::string_view name) {
    auto& s = state();
    s.active.reset();  // the old scene is gone before the new one builds
    s.active = std::make_unique<Scene>(std::string(name));
    Scene& scene = *s.active;
    bool found = false;
    if (Assets::Exists("scenes/" + std::string(name) + ".json")) {
        Templates::BuildScene(scene, ScenePath(name));
        found = true;
    }
    if (auto it = s.setups.find(name); it != s.setups.end()) {
        it->second(scene);
        found = true;
    }
    if (!found) Log::Errorf("Error: no scene named {}", name);
    scene.EndStep();  // objects of the file join the update lists now
    Log::Infof("Scene loaded: {}", name);
    for (auto& listener : s.listeners) listener(scene);
    return scene;
}

bool SceneManager::ApplyPending() {
    auto& s = state();
    if (s.hasPending) {
        // Cleared before loading, so a LoadScene made by the new scene's set-up survives for the
        // next call. The copy below keeps the name steady while such a request rewrites pending.
        s.hasPending = false;
        s.load.reset();
        LoadNow(std::string(s.pending));
        return true;
    }
    if (s.load) {
        // Reading a scene file is quick; the load still takes a few frames so that a loading
        // bar can show it, and it waits at 0.9 for permission to switch.
        SceneLoad& load = *s.load;
        // 0, 0.3, 0.6, 0.9: the third call reaches the limit and, if allowed, switches at once.
        load.progress = std::min(0.9f, load.progress + 0.3f);
        if (load.progress >= 0.9f && load.allowSceneActivation) {
            // Taken out first, so a load requested during LoadNow is not lost.
            auto finished = std::move(s.load);
            LoadNow(finished->name);
            finished->progress = 1;
            finished->isDone = true;
            return true;
        }
    }
    return false;
}

void SceneManager::UnloadAll() {
    auto& s = state();
    s.active.reset();
    s.hasPending = false;
    s.load.reset();
}

}  // namespace tv
