#pragma once
// Counts attempts per key (a client address, an e-mail address) within a time window and
// refuses a key that has used up its attempts until its window is over. Entries are kept
// in the order they expire, so forgetting old ones costs a step per entry, never a sweep.
// Shared by the threads of one process.
#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tv::backend {

class AttemptLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // FromFirst: a key's window starts with its first counted attempt (a rate: N per window).
    // FromLast: every counted attempt starts the window again (a lockout that lasts until
    // the key has been quiet for a whole window).
    enum class Window { FromFirst, FromLast };

    struct Verdict {
        bool allowed = true;
        std::chrono::seconds retryAfter{0};  // when refused: whole seconds until the window ends
    };

    // `maxAttempts` <= 0: no limit. `window` zero: attempts count until released (a cap on
    // what a key holds at once, e.g. open connections).
    AttemptLimiter(int maxAttempts, std::chrono::seconds window, Window from = Window::FromFirst);

    // Counts one attempt for `key`, or counts nothing and refuses when it has none left.
    Verdict Acquire(std::string_view key, Clock::time_point now = Clock::now());
    // Whether Acquire would refuse `key` now (counts nothing).
    bool Exhausted(std::string_view key, Clock::time_point now = Clock::now());
    // Gives back one counted attempt of `key`.
    void Release(std::string_view key);
    // Drops what was counted for `key`.
    void Forget(std::string_view key);
    // Keys with attempts still counted (expired ones may linger until the next Acquire).
    size_t Size();

private:
    struct Entry {
        int attempts = 0;
        Clock::time_point expires;
        std::list<std::string>::iterator order;
    };
    void DropExpired(Clock::time_point now);
    Clock::time_point ExpiryFrom(Clock::time_point now) const;
    void Erase(std::unordered_map<std::string, Entry>::iterator it);

    int m_MaxAttempts;
    std::chrono::seconds m_Window;
    Window m_From;
    std::mutex m_Mutex;
    std::unordered_map<std::string, Entry> m_Entries;
    std::list<std::string> m_ByExpiry;  // keys, soonest expiry first
};

}  // namespace tv::backend
