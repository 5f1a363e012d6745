#pragma once
// Slows down password guessing: after `maxFailures` failed logins for one address within
// `window`, further attempts for that address are refused until the window has passed
// since the last failure. Held in memory, shared by the threads of one process; a server
// whose nodes share their lobby overrides it with counters every node sees.
//
// An attempt is counted as failed before its password is checked (Reserve), so guesses
// sent at once are all counted; a right password gives the address a fresh start.
#include <chrono>
#include <string_view>

#include "core/store/AttemptLimiter.h"

namespace tv::backend {

class LoginThrottle {
public:
    using Clock = AttemptLimiter::Clock;
    LoginThrottle(int maxFailures = 5, std::chrono::seconds window = std::chrono::seconds(300))
        : m_Failures(maxFailures, window, AttemptLimiter::Window::FromLast) {}
    virtual ~LoginThrottle() = default;

    // Counts an attempt for `email` as failed; false (nothing counted) when it is locked out.
    virtual bool Reserve(std::string_view email, Clock::time_point now = Clock::now()) {
        return m_Failures.Acquire(email, now).allowed;
    }
    virtual bool IsLockedOut(std::string_view email, Clock::time_point now = Clock::now()) {
        return m_Failures.Exhausted(email, now);
    }
    void RecordFailure(std::string_view email, Clock::time_point now = Clock::now()) { Reserve(email, now); }
    virtual void RecordSuccess(std::string_view email) { m_Failures.Forget(email); }
    virtual size_t Size() { return m_Failures.Size(); }

private:
    AttemptLimiter m_Failures;
};

}  // namespace tv::backend
