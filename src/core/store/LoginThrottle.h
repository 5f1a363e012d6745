#pragma once
// Slows down password guessing: after `maxFailures` failed logins for one address within
// `window`, further attempts for that address are refused until the window has passed
// since the last failure. Held in memory, shared by the threads of one process.
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::backend {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    LoginThrottle(int maxFailures = 5, std::chrono::seconds window = std::chrono::seconds(300))
        : m_MaxFailures(maxFailures), m_Window(window) {}

    bool IsLockedOut(std::string_view email, Clock::time_point now = Clock::now());
    void RecordFailure(std::string_view email, Clock::time_point now = Clock::now());
    void RecordSuccess(std::string_view email);

private:
    struct Entry {
        int failures = 0;
        Clock::time_point last;
    };
    void Forget(Clock::time_point now);

    int m_MaxFailures;
    std::chrono::seconds m_Window;
    std::mutex m_Mutex;
    std::unordered_map<std::string, Entry> m_Entries;
    Clock::time_point m_LastSweep;
};

}  // namespace tv::backend
