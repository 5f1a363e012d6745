/*
 * Returns the first hub scene that exists, or an empty name.
 */
#include "ui/PlayExits.h"

#include "platform/SceneManager.h"

namespace tv::PlayExits {

std::string Hub() {
    for (const char* scene : {kMainMenu, kMap})
        if (SceneManager::Exists(scene)) return scene;
    return {};
}

}  // namespace tv::PlayExits
