#pragma once
// Our thin adapter over hiredis: blocking commands on a small pool of connections, one
// leased per call, so several threads may talk to Redis at once. Nothing outside
// server/lobby sees hiredis. A command that cannot reach Redis (refused, timed out, cut)
// throws RedisUnreachable and its connection is thrown away; the next call reconnects.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace tv::server {

struct RedisAddress {
    std::string Host;
    int Port = 6379;
    int Db = 0;
    // "redis://HOST:PORT[/DB]"; nothing for any other text.
    static std::optional<RedisAddress> Parse(std::string_view url);
    std::string ToString() const;
};

struct RedisReply {
    enum class Kind { Nil, Integer, Text, Array };
    Kind Type = Kind::Nil;
    long long Integer = 0;
    std::string Text;  // a bulk string or a status
    std::vector<RedisReply> Elements;
    bool IsNil() const { return Type == Kind::Nil; }
};

// An error reply (a wrong command, a failing script).
class RedisError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};
class RedisUnreachable : public RedisError {
    using RedisError::RedisError;
};

// A Lua script, loaded once per server and run by its digest afterwards.
class RedisScript {
public:
    explicit RedisScript(std::string source) : m_Source(std::move(source)) {}
    const std::string& Source() const { return m_Source; }

private:
    friend class RedisClient;
    std::string m_Source;
    std::mutex m_Lock;
    std::string m_Sha;  // empty until loaded
};

class RedisClient {
public:
    RedisClient(RedisAddress address, std::chrono::milliseconds timeout);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    RedisReply Command(const std::vector<std::string>& args);
    // Sends every command before reading any reply (one round trip for all, in order, on one
    // connection). An error reply to any of them throws RedisError once all are read.
    void Pipeline(const std::vector<std::vector<std::string>>& commands);
    RedisReply Run(RedisScript& script, const std::vector<std::string>& keys, const std::vector<std::string>& args);
    const RedisAddress& Address() const { return m_Address; }

private:
    struct ContextDeleter {
        void operator()(redisContext* c) const;
    };
    using Context = std::unique_ptr<redisContext, ContextDeleter>;
    Context Connect();
    RedisReply Send(redisContext& c, const std::vector<std::string>& args);
    Context Lease();
    void Return(Context c);

    RedisAddress m_Address;
    std::chrono::milliseconds m_Timeout;
    std::mutex m_Lock;
    std::vector<Context> m_Idle;
};

}  // namespace tv::server
