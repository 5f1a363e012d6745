#pragma once
// Scenes by name. A scene is the objects of assets/scenes/NAME.json plus, optionally, a
// set-up function registered in code. Changing scene happens at the end of the frame in
// which it was asked for; every object of the old scene is destroyed then.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class Scene;

// A scene loading in the background. It stops at 0.9 until allowSceneActivation is set.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    static Scene* Active();
    static const std::string& ActiveName();
    // True when a scene file or set-up exists under that name.
    static bool Exists(std::string_view name);
    // Every scene name (files and set-ups), sorted.
    static std::vector<std::string> Names();

    // A name that is no scene is an error line, and the game stays in the scene it is in
    // (an asynchronous load of it never finishes).
    static void LoadScene(std::string_view name);
    static void ReloadScene();
    static std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);

    // Code that fills a scene after its file's objects exist (or instead of a file).
    static void RegisterSetup(std::string_view name, std::function<void(Scene&)> setup);
    // Called after every scene change with the new scene (screen managers, tools).
    static void AddLoadedListener(std::function<void(Scene&)> listener);

    // Frame loop: performs a pending change; returns true when the scene changed.
    static bool ApplyPending();
    // Loads a scene at once (start of the program, tests).
    static Scene& LoadNow(std::string_view name);
    static void UnloadAll();
};

}  // namespace tv
