/*
 * Keeps one table of 32 layer names and turns names into numbers and bit masks. An unknown name
 * claims a free slot when it is looked up, so building a mask can register layers too.
 */
#include "platform/Layers.h"

#include <array>

#include "core/Log.h"

namespace tv::Layers {
namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
}  // namespace

int NameToLayer(std::string_view name) {
    auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    // Slots below 8 are never handed out, so the first new name gets 8.
    for (int i = 8; i < 32; ++i)
        if (n[i].empty()) {
            n[i] = std::string(name);
            return i;
        }
    Log::Errorf("Error: no layer left for {}", name);
    return -1;
}

std::string LayerToName(int layer) { return layer >= 0 && layer < 32 ? names()[layer] : std::string(); }

uint32_t Mask(std::initializer_list<std::string_view> list) {
    uint32_t mask = 0;
    // {"Default", "UI"} gives 1 | 32 = 33.
    for (auto name : list)
        if (int l = NameToLayer(name); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace tv::Layers
