/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * tangents.
 */
#include "data/AnimationCurve.h"

namespace tv {

float AnimationCurve::Evaluate(float t) const {
    if (m_Keys.empty()) return 0;
    if (t <= m_Keys.front().m_Time) return m_Keys.front().m_Value;
    if (t >= m_Keys.back().m_Time) return m_Keys.back().m_Value;
    // The checks above leave t strictly between the first and last key, so the search stops inside
    // the list.
    size_t i = 1;
    while (i < m_Keys.size() && m_Keys[i].m_Time < t) ++i;
    const CurveKey& a = m_Keys[i - 1];
    const CurveKey& b = m_Keys[i];
    float span = b.m_Time - a.m_Time;
    if (span <= 0) return b.m_Value;
    float s = (t - a.m_Time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so they scale with the span.
    return h00 * a.m_Value + h10 * span * a.m_OutTangent + h01 * b.m_Value + h11 * span * b.m_InTangent;
}

// With flat tangents only the end value counts: at 0.25 the result is 0.15625.
AnimationCurve AnimationCurve::EaseInOut() {
    AnimationCurve c;
    c.m_Keys = {CurveKey{0, 0, 0, 0}, CurveKey{1, 1, 0, 0}};
    return c;
}

}  // namespace tv
