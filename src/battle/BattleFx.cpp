#include "battle/BattleFx.h"

#include <set>

#include "core/Log.h"

namespace tv::BattleFx {

GameObject* Spawn(Scene& scene, const std::string& templ, Vec3 position, float life, GameObject* parent) {
    if (!s_Visuals || templ.empty()) return nullptr;
    if (!Templates::Has(templ)) {
        static std::set<std::string, std::less<>> reported;
        if (reported.insert(templ).second) Log::Infof("Battle effect template {} is missing", templ);
        return nullptr;
    }
    GameObject* g = scene.Instantiate(templ, parent);
    if (!g) return nullptr;
    g->SetPosition(position);
    // With a zero or negative life no removal is scheduled here.
    if (life > 0) scene.Destroy(g, life);
    return g;
}

}  // namespace tv::BattleFx
