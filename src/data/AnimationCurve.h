#pragma once
// An easing curve of Hermite keys, the way engine animation curves work: between two keys
// the value follows a cubic with the keys' out- and in-tangents; outside the keys it holds
// the first or last value.
#include <vector>

#include "platform/Fields.h"

namespace tv {

struct CurveKey {
    float m_Time = 0;
    float m_Value = 0;
    float m_InTangent = 0;
    float m_OutTangent = 0;
    void Reflect(FieldVisitor& v) {
        v.Field("m_Time", m_Time);
        v.Field("m_Value", m_Value);
        v.Field("m_InTangent", m_InTangent);
        v.Field("m_OutTangent", m_OutTangent);
    }
};

struct AnimationCurve {
    std::vector<CurveKey> m_Keys;  // sorted by m_Time

    // 0 with no keys; the only value with one key.
    float Evaluate(float t) const;
    // Straight from (0, 0) to (1, 1) with flat ends, the usual ease in and out.
    static AnimationCurve EaseInOut();

    void Reflect(FieldVisitor& v) { v.Field("m_Keys", m_Keys); }
};

}  // namespace tv
