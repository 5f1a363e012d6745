/*
 * Keeps a failure count and the time of the last failure per address, guarded by m_Mutex.
 * RecordFailure trims expired entries through Forget while it holds the lock, then counts.
 */
#include "core/store/LoginThrottle.h"

namespace tv::backend {

bool LoginThrottle::IsLockedOut(std::string_view email, Clock::time_point now) {
    if (m_MaxFailures <= 0) return false;
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(std::string(email));
    if (it == m_Entries.end()) return false;
    if (now - it->second.last >= m_Window) {
        m_Entries.erase(it);
        return false;
    }
    return it->second.failures >= m_MaxFailures;
}

void LoginThrottle::RecordFailure(std::string_view email, Clock::time_point now) {
    if (m_MaxFailures <= 0) return;
    std::lock_guard lock(m_Mutex);
    Forget(now);
    Entry& e = m_Entries[std::string(email)];
    // Forget may have skipped its sweep, so an expired entry can still be here and starts again
    // from zero.
    if (e.failures > 0 && now - e.last >= m_Window) e.failures = 0;
    ++e.failures;
    e.last = now;
}

void LoginThrottle::RecordSuccess(std::string_view email) {
    std::lock_guard lock(m_Mutex);
    m_Entries.erase(std::string(email));
}

// Drops expired entries now and then, so guesses at many addresses cannot grow the map
// without bound.
void LoginThrottle::Forget(Clock::time_point now) {
    // A sweep walks the whole map, so below 100000 entries it runs at most once per window.
    if (now - m_LastSweep < m_Window && m_Entries.size() < 100000) return;
    m_LastSweep = now;
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        it = now - it->second.last >= m_Window ? m_Entries.erase(it) : std::next(it);
}

}  // namespace tv::backend
