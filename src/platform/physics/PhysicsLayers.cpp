// The project-wide layer-collision matrix of the physics worlds.
#include "platform/physics/PhysicsInternal.h"

namespace tv {

namespace physics {
std::array<uint32_t, 32> g_LayerMasks = [] {
    std::array<uint32_t, 32> a;
    a.fill(0xFFFFFFFFu);
    return a;
}();
uint64_t g_LayerVersion = 1;
}  // namespace physics

using namespace physics;

// Writes both rows, because LayersCollide reads just row a: ignoring 3 and 5 clears bit 5 of row 3
// and bit 3 of row 5.
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Errorf("Error: no layer pair {} and {}", a, b);
        return;
    }
    if (ignore) {
        g_LayerMasks[a] &= ~(1u << b);
        g_LayerMasks[b] &= ~(1u << a);
    } else {
        g_LayerMasks[a] |= 1u << b;
        g_LayerMasks[b] |= 1u << a;
    }
    // Without the bump, Sync would not refilter fixtures that already exist.
    ++g_LayerVersion;
}

// Out-of-range layers give false, as LayersCollide returns true for them.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

void Physics2D::ResetLayerCollisions() {
    g_LayerMasks.fill(0xFFFFFFFFu);
    ++g_LayerVersion;
}

}  // namespace tv
