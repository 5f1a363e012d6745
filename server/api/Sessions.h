#pragma once
// Sessions of the player API: a random token handed to the device, kept in the `session`
// table only by its digest, so a copy of the database does not hold usable tokens.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/sql/Connection.h"

namespace tv::server {

class Sessions {
public:
    explicit Sessions(std::chrono::seconds lifetime) : m_Lifetime(lifetime) {}
    // A new session of the account `userId`; returns its token (64 hex digits).
    std::string Create(sql::Connection& c, int userId);
    // The account of a live session, or nothing for an unknown, expired or malformed token.
    std::optional<int> Resolve(sql::Connection& c, std::string_view token);

private:
    std::chrono::seconds m_Lifetime;
};

// "YYYY-MM-DD HH:MM:SS" in UTC, `offset` from now.
std::string UtcText(std::chrono::seconds offset = std::chrono::seconds(0));

}  // namespace tv::server
