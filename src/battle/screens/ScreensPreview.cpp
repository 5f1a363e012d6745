// Preview scenes of the battle screens for screenshots and layout work:
//   tarvona screenshot --scene BattleUIPreview-LevelEndUI --frames 60 --out /tmp/end.png
// One per screen (GameUI, PauseUI, LevelEndUI, LevelLoseUI): the farm backdrop, the screen
// manager and the screen opened on the first frame. Without a battle the HUD shows zeros.
#include <string>

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Templates.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/UISystem.h"

namespace tv {
namespace {

void BuildPreview(Scene& scene, const std::string& screen) {
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -100};
    auto* camera = cam->AddComponent<Camera>();
    camera->m_Size = 360;
    camera->m_Background = Color::FromHex("#7EC8F2");
    GameObject* back = scene.CreateObject("backdrop");
    back->localPosition = {0, 0, 50};
    auto* sprite = back->AddComponent<SpriteRenderer>();
    sprite->m_Sprite = {"demo/backdrop.svg"};
    sprite->m_Size = {1800, 760};
    if (Templates::Has("SoundGallery")) scene.Instantiate("SoundGallery");
    GameObject* root = Templates::Has("UIRoot") ? scene.Instantiate("UIRoot") : nullptr;
    if (!root) {
        root = scene.CreateObject("UISystem");
        root->AddComponent<UISystem>();
    }
    root->name = "UISystem";
    if (auto* ui = root->GetComponent<UISystem>()) ui->m_InitUI = screen;
}

const bool g_Registered [[maybe_unused]] = [] {
    for (const char* screen : {"GameUI", "PauseUI", "LevelEndUI", "LevelLoseUI"}) {
        std::string name = screen;
        SceneManager::RegisterSetup("BattleUIPreview-" + name, [name](Scene& scene) { BuildPreview(scene, name); });
    }
    return true;
}();

}  // namespace
}  // namespace tv
