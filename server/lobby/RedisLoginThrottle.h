#pragma once
// The login lockout counted in Redis, so that every node sees the same failures: one key per
// e-mail address (by its digest, so no address is stored), expiring a window after the last
// counted failure. While Redis cannot be reached the node counts in its own memory instead,
// so a guesser gains nothing from the outage.
#include <functional>

#include "core/store/LoginThrottle.h"
#include "lobby/RedisClient.h"

namespace tv::server {

class RedisLoginThrottle final : public backend::LoginThrottle {
public:
    // `reachable`: whether Redis is worth asking now (the lobby state's view of it).
    RedisLoginThrottle(RedisClient& client, std::function<bool()> reachable, int maxFailures,
                       std::chrono::seconds window);

    bool Reserve(std::string_view email, Clock::time_point now = Clock::now()) override;
    bool IsLockedOut(std::string_view email, Clock::time_point now = Clock::now()) override;
    void RecordSuccess(std::string_view email) override;
    size_t Size() override;

private:
    std::string Key(std::string_view email) const;
    // The answer of `ask`, or nothing when Redis cannot answer it.
    std::optional<RedisReply> Ask(const std::function<RedisReply()>& ask);

    RedisClient& m_Client;
    std::function<bool()> m_Reachable;
    int m_MaxFailures;
    std::chrono::seconds m_Window;
};

}  // namespace tv::server
