#pragma once
// Small shared conversions of game code.
#include "platform/Math.h"

namespace tv::Helper {

// Distance in the x-y plane, ignoring depth (the exploration map).
inline float PlanarDistance(Vec3 a, Vec3 b) { return Vec2::Distance(a.xy(), b.xy()); }
inline float PlanarDistance(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }
// Depth 0.
inline Vec3 To3D(Vec2 v) { return Vec3(v.x, v.y, 0); }
inline Vec2 To2D(Vec3 v) { return v.xy(); }
inline int BoolToInt(bool b) { return b ? 1 : 0; }

}  // namespace tv::Helper
