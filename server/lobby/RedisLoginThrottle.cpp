/*
 * Keeps the failed-login count of an e-mail in a Redis key, with the base class's in-memory counts
 * as the substitute. The methods send their commands through Ask, which turns an unreachable Redis
 * or a RedisError into an empty optional, so callers deal with one kind of absence. Reserve and
 * IsLockedOut then let LoginThrottle decide, while RecordSuccess and Size work on both counts.
 */
#include "lobby/RedisLoginThrottle.h"

#include <optional>

#include "core/Log.h"
#include "core/crypto/Password.h"

namespace tv::server {

namespace {
// ARGV: most failures (<= 0: no limit), window in milliseconds. 1 counted, 0 locked out.
RedisScript g_Reserve(R"lua(
local max = tonumber(ARGV[1])
if max > 0 and tonumber(redis.call('GET', KEYS[1]) or '0') >= max then return 0 end
redis.call('INCR', KEYS[1])
redis.call('PEXPIRE', KEYS[1], ARGV[2])
return 1
)lua");
}  // namespace

RedisLoginThrottle::RedisLoginThrottle(RedisClient& client, std::function<bool()> reachable, int maxFailures,
                                       std::chrono::seconds window)
    : LoginThrottle(maxFailures, window),
      m_Client(client),
      m_Reachable(std::move(reachable)),
      m_MaxFailures(maxFailures),
      m_Window(window) {}

std::string RedisLoginThrottle::Key(std::string_view email) const { return "tv:lock:" + crypto::DigestHex(email); }

std::optional<RedisReply> RedisLoginThrottle::Ask(const std::function<RedisReply()>& ask) {
    if (m_Reachable && !m_Reachable()) return std::nullopt;
    try {
        return ask();
    } catch (const RedisError& e) {
        Log::Errorf("Error: the login lockout falls back to this node's counts: {}", e.what());
        return std::nullopt;
    }
}

// Checking and counting happen in one script, so two nodes cannot both take the last attempt. With
// a limit of 5, a key at 4 goes to 5 and the answer is 1; the next call finds 5, answers 0 and
// leaves the expiry alone.
bool RedisLoginThrottle::Reserve(std::string_view email, Clock::time_point now) {
    auto window = std::chrono::duration_cast<std::chrono::milliseconds>(m_Window).count();
    auto reply = Ask([&] {
        // At least 1 ms, because PEXPIRE with zero or less deletes the key.
        return m_Client.Run(g_Reserve, {Key(email)}, {std::to_string(m_MaxFailures), std::to_string(std::max<long long>(1, window))});
    });
    return reply ? reply->Integer == 1 : LoginThrottle::Reserve(email, now);
}

bool RedisLoginThrottle::IsLockedOut(std::string_view email, Clock::time_point now) {
    auto reply = Ask([&] { return m_Client.Command({"GET", Key(email)}); });
    if (!reply) return LoginThrottle::IsLockedOut(email, now);
    return m_MaxFailures > 0 && !reply->IsNil() && std::stoll(reply->Text) >= m_MaxFailures;
}

void RedisLoginThrottle::RecordSuccess(std::string_view email) {
    // Failures counted here during an outage must go too, or they could lock the user out in the
    // next one.
    LoginThrottle::RecordSuccess(email);
    Ask([&] { return m_Client.Command({"DEL", Key(email)}); });
}

size_t RedisLoginThrottle::Size() {
    size_t count = LoginThrottle::Size();
    std::string cursor = "0";
    do {
        auto reply = Ask([&] { return m_Client.Command({"SCAN", cursor, "MATCH", "tv:lock:*", "COUNT", "500"}); });
        // A page may be empty before the cursor is back at "0"; a failure midway leaves the count
        // partial.
        if (!reply || reply->Elements.size() != 2) break;
        cursor = reply->Elements[0].Text;
        count += reply->Elements[1].Elements.size();
    } while (cursor != "0");
    return count;
}

}  // namespace tv::server
