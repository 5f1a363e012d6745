/*
 * Prepares the UI for a test on top of the scene fixture. Templates and the list of openable names
 * are filled before the UISystem is created, and one step then lets it start.
 */
#pragma once
// A scene with a UISystem, the framework's own templates and two plain test screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "core/Assets.h"
#include "platform/Templates.h"
#include "ui/UIData.h"
#include "ui/UISystem.h"

namespace tv::test {

class UIFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates/ui"));
        Templates::LoadText(R"({"templates": [
            {"name": "TestScreen", "components": [{"type": "Canvas"}]},
            {"name": "TestScreenNoCanvas", "children": [{"name": "inner"}]},
            {"name": "ListedNowhere", "components": [{"type": "Canvas"}]}
        ]})", "test");
        auto& prefabs = UIData::Get().m_UIPrefabs;
        // UIData is shared and outlives a test, so a name is added only if absent; otherwise the
        // list would grow with each test.
        for (const char* name : {"TestScreen", "TestScreenNoCanvas"})
            if (std::find(prefabs.begin(), prefabs.end(), name) == prefabs.end()) prefabs.emplace_back(name);
        manager = scene->CreateObject("UISystem")->AddComponent<UISystem>();
        Step();
    }
    void TearDown() override {
        // The scene goes first, so its objects are unloaded while the templates still exist.
        SceneFixture::TearDown();
        Templates::Clear();
    }
    static bool Alive(Scene& s, const GameObject* g) {
        for (auto* root : s.Roots())
            if (root == g || (g && root->Find(g->name) == g)) return true;
        return false;
    }

    UISystem* manager = nullptr;
};

}  // namespace tv::test
