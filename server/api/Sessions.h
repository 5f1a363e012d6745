#pragma once
// Sessions of the player API: a random token handed to the device, kept in the `session`
// table only by its digest, so a copy of the database does not hold usable tokens.
// A session ends `lifetime` after its last use; each use moves the end, written at most
// once an hour so that reads stay cheap.
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/sql/Connection.h"

namespace tv::server {

class Sessions {
public:
    using Clock = std::function<std::time_t()>;
    explicit Sessions(std::chrono::seconds lifetime, Clock clock = [] { return std::time(nullptr); })
        : m_Lifetime(lifetime), m_Clock(std::move(clock)) {}
    // A new session of the account `userId`; returns its token (64 hex digits).
    std::string Create(sql::Connection& c, int userId);
    // Deletes ended sessions, at most once a minute; kept out of the transactions that make
    // accounts, where its range delete would contend with their inserts.
    void RemoveEnded(sql::Connection& c);
    // The account of a live session, or nothing for an unknown, expired or malformed token.
    std::optional<int> Resolve(sql::Connection& c, std::string_view token);
    // Ends this one session (logout); whether it was live.
    bool End(sql::Connection& c, std::string_view token);
    // Ends every session of the account but `keep` (after its password changed).
    void EndOthers(sql::Connection& c, int userId, std::string_view keep);

private:
    std::string At(std::chrono::seconds offset = {}) const;

    std::chrono::seconds m_Lifetime;
    Clock m_Clock;
    std::atomic<std::time_t> m_LastRemoval{0};
};

}  // namespace tv::server
