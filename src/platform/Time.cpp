#include "platform/Time.h"

#include <algorithm>

namespace tv {

FrameStepper::Step FrameStepper::Advance(float realSeconds, float timeScale, float fixedDelta) {
    float real = std::clamp(realSeconds, 0.0f, m_MaxFrame);
    float scaled = real * std::max(0.0f, timeScale);
    m_Accumulator += scaled;
    int steps = 0;
    while (m_Accumulator >= fixedDelta && steps < m_MaxCatchUp) {
        m_Accumulator -= fixedDelta;
        ++steps;
    }
    // A frame that fell far behind drops the rest instead of spiralling.
    if (steps == m_MaxCatchUp && m_Accumulator >= fixedDelta) m_Accumulator = 0;
    return {scaled, real, steps};
}

}  // namespace tv
