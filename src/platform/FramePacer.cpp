#include "platform/FramePacer.h"

namespace tv {

FramePacer::FramePacer(Rates rates) : m_Rates(rates) {}

FramePacer::Clock::duration FramePacer::Period() const {
    int fps = m_Idle ? m_Rates.idleFps : m_Rates.maxFps;
    if (fps <= 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

FramePacer::Clock::time_point FramePacer::FrameDone(Clock::time_point now, bool changed) {
    const bool wasIdle = m_Idle;
    if (changed) {
        m_Still = false;
        m_Idle = false;
    } else if (!m_Still) {
        m_Still = true;
        m_StillSince = now;
    } else if (m_Rates.idleFps > 0 && (m_Rates.maxFps <= 0 || m_Rates.idleFps < m_Rates.maxFps) &&
               std::chrono::duration<double>(now - m_StillSince).count() >= m_Rates.idleAfterSeconds) {
        m_Idle = true;
    }
    const Clock::duration period = Period();
    if (!m_Started || wasIdle != m_Idle) {
        // The first frame, or a change of rate: count periods from here.
        m_Started = true;
        m_Deadline = now;
    }
    m_Deadline += period;
    // Behind by more than a period (a slow frame, a stall): start afresh instead of
    // rushing through the missed frames.
    if (m_Deadline + period < now) m_Deadline = now;
    return m_Deadline;
}

void FramePacer::Wake(Clock::time_point now) {
    m_Still = false;
    m_Idle = false;
    m_Deadline = now;
}

}  // namespace tv
