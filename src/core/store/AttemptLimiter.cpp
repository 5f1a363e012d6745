/*
 * Counts attempts per key in a map, paired with a list of the same keys in order of expiry. Each
 * map entry keeps its place in the list, so the two must change together under m_Mutex; Erase and
 * DropExpired rely on their caller holding it.
 */
#include "core/store/AttemptLimiter.h"

#include <algorithm>

namespace tv::backend {

AttemptLimiter::AttemptLimiter(int maxAttempts, std::chrono::seconds window, Window from)
    : m_MaxAttempts(maxAttempts), m_Window(window), m_From(from) {}

AttemptLimiter::Verdict AttemptLimiter::Acquire(std::string_view key, Clock::time_point now) {
    if (m_MaxAttempts <= 0) return {};
    std::lock_guard lock(m_Mutex);
    DropExpired(now);
    auto [it, added] = m_Entries.try_emplace(std::string(key));
    Entry& e = it->second;
    if (added) {
        e.expires = ExpiryFrom(now);
        // With one fixed window and times that do not go backwards, a new entry expires last, so
        // the back of the list is its place.
        e.order = m_ByExpiry.insert(m_ByExpiry.end(), it->first);
    } else if (e.attempts >= m_MaxAttempts) {
        auto left = std::chrono::ceil<std::chrono::seconds>(e.expires - now);
        // Rounded up so a caller does not return too early: 1.2 seconds left is reported as 2.
        return {false, std::max(left, std::chrono::seconds(1))};
    }
    ++e.attempts;
    if (m_From == Window::FromLast && !added) {
        // The newest expiry of all: the entry moves to the back and the order holds.
        e.expires = ExpiryFrom(now);
        m_ByExpiry.splice(m_ByExpiry.end(), m_ByExpiry, e.order);
    }
    return {};
}

bool AttemptLimiter::Exhausted(std::string_view key, Clock::time_point now) {
    if (m_MaxAttempts <= 0) return false;
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(std::string(key));
    return it != m_Entries.end() && now < it->second.expires && it->second.attempts >= m_MaxAttempts;
}

void AttemptLimiter::Release(std::string_view key) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(std::string(key));
    // A count of 2 drops to 1 and the entry stays; a count of 1 reaches 0 and the entry goes.
    if (it != m_Entries.end() && --it->second.attempts <= 0) Erase(it);
}

void AttemptLimiter::Forget(std::string_view key) {
    std::lock_guard lock(m_Mutex);
    auto it = m_Entries.find(std::string(key));
    if (it != m_Entries.end()) Erase(it);
}

void AttemptLimiter::Erase(std::unordered_map<std::string, Entry>::iterator it) {
    // The list position is stored in the map entry, so it is used before that entry is erased.
    m_ByExpiry.erase(it->second.order);
    m_Entries.erase(it);
}

AttemptLimiter::Clock::time_point AttemptLimiter::ExpiryFrom(Clock::time_point now) const {
    return m_Window.count() == 0 ? Clock::time_point::max() : now + m_Window;
}

size_t AttemptLimiter::Size() {
    std::lock_guard lock(m_Mutex);
    return m_Entries.size();
}

void AttemptLimiter::DropExpired(Clock::time_point now) {
    while (!m_ByExpiry.empty()) {
        auto it = m_Entries.find(m_ByExpiry.front());
        if (now < it->second.expires) return;
        m_Entries.erase(it);
        m_ByExpiry.pop_front();
    }
}

}  // namespace tv::backend
