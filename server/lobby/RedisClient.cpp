/*
 * Turns Redis URLs into addresses and carries commands over pooled hiredis connections, copying
 * each answer into plain RedisReply values. Command, Pipeline and Run all obtain a connection
 * through Lease, which connects only when no idle one is left, and hand it back through Return
 * once its replies have been read in full. Transport failures and error replies travel as
 * different exceptions, because only the latter leave a connection fit for reuse.
 */
#include "lobby/RedisClient.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <charconv>

#include "ops/Metrics.h"

namespace tv::server {

std::optional<RedisAddress> RedisAddress::Parse(std::string_view url) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
    url.remove_prefix(scheme.size());
    RedisAddress out;
    size_t slash = url.find('/');
    std::string_view hostPort = url.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view db = url.substr(slash + 1);
        auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), out.Db);
        // The end pointer must reach the end of the text, so "2x" is refused; so is a slash with
        // nothing after it.
        if (db.empty() || ec != std::errc() || end != db.data() + db.size() || out.Db < 0) return std::nullopt;
    }
    size_t colon = hostPort.rfind(':');
    out.Host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) {
        std::string_view port = hostPort.substr(colon + 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), out.Port);
        if (ec != std::errc() || end != port.data() + port.size() || out.Port <= 0 || out.Port > 65535)
            return std::nullopt;
    }
    if (out.Host.empty()) return std::nullopt;
    return out;
}

std::string RedisAddress::ToString() const {
    return "redis://" + Host + ":" + std::to_string(Port) + "/" + std::to_string(Db);
}

// Defined here because the header only forward-declares redisContext.
void RedisClient::ContextDeleter::operator()(redisContext* c) const { redisFree(c); }

RedisClient::RedisClient(RedisAddress address, std::chrono::milliseconds timeout)
    : m_Address(std::move(address)), m_Timeout(timeout) {}

RedisClient::~RedisClient() = default;

RedisClient::Context RedisClient::Connect() {
    timeval tv{};
    // Whole seconds and the remainder in microseconds: 1500 ms becomes 1 s and 500000 us.
    tv.tv_sec = long(m_Timeout.count() / 1000);
    tv.tv_usec = long((m_Timeout.count() % 1000) * 1000);
    Context c(redisConnectWithTimeout(m_Address.Host.c_str(), m_Address.Port, tv));
    if (!c) throw RedisUnreachable("out of memory for a Redis connection");
    if (c->err) throw RedisUnreachable(c->errstr);
    // The connect timeout covers connecting only; this one bounds later reads and writes.
    redisSetTimeout(c.get(), tv);
    // The selected database belongs to the connection, so each new one selects it before it can
    // enter the pool.
    if (m_Address.Db != 0) Send(*c, {"SELECT", std::to_string(m_Address.Db)});
    return c;
}

namespace {
// Deep copy, recursing into arrays, so the hiredis reply can be freed afterwards. Types without a
// case come out as Nil.
RedisReply Convert(const redisReply& r) {
    RedisReply out;
    switch (r.type) {
        case REDIS_REPLY_INTEGER:
            out.Type = RedisReply::Kind::Integer;
            out.Integer = r.integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.Type = RedisReply::Kind::Text;
            out.Text.assign(r.str, r.len);
            break;
        case REDIS_REPLY_ARRAY:
            out.Type = RedisReply::Kind::Array;
            for (size_t i = 0; i < r.elements; ++i) out.Elements.push_back(Convert(*r.element[i]));
            break;
        default:
            break;
    }
    return out;
}
}  // namespace

// The pointers refer into `args`, and explicit lengths let values hold spaces or zero bytes.
RedisReply RedisClient::Send(redisContext& c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    ops::ScopedTimer timer(ops::Counters().RedisRoundTrip);
    auto* raw = static_cast<redisReply*>(redisCommandArgv(&c, int(argv.size()), argv.data(), lengths.data()));
    if (!raw) throw RedisUnreachable(c.errstr[0] ? c.errstr : "no answer");
    std::unique_ptr<redisReply, void (*)(void*)> reply(raw, freeReplyObject);
    if (reply->type == REDIS_REPLY_ERROR) throw RedisError(std::string(reply->str, reply->len));
    return Convert(*reply);
}

RedisClient::Context RedisClient::Lease() {
    {
        std::lock_guard lock(m_Lock);
        if (!m_Idle.empty()) {
            Context c = std::move(m_Idle.back());
            m_Idle.pop_back();
            return c;
        }
    }
    // Connects after the lock is released, so a slow connect doesn't hold up other threads.
    return Connect();
}

void RedisClient::Return(Context c) {
    std::lock_guard lock(m_Lock);
    m_Idle.push_back(std::move(c));
}

RedisReply RedisClient::Command(const std::vector<std::string>& args) {
    Context c = Lease();
    RedisReply reply;
    try {
        reply = Send(*c, args);
    } catch (const RedisUnreachable&) {
        throw;  // the connection goes with `c`
    } catch (const RedisError&) {
        Return(std::move(c));
        throw;
    }
    Return(std::move(c));
    return reply;
}

void RedisClient::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    if (commands.empty()) return;
    Context c = Lease();
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& args : commands) {
        argv.clear();
        lengths.clear();
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        // hiredis copies the command into its output buffer, so both vectors can be reused for the
        // next one.
        if (redisAppendCommandArgv(c.get(), int(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
            throw RedisUnreachable(c->errstr[0] ? c->errstr : "cannot queue a command");
    }
    ops::ScopedTimer timer(ops::Counters().RedisRoundTrip);
    std::string error;
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (redisGetReply(c.get(), &raw) != REDIS_OK || !raw) throw RedisUnreachable(c->errstr[0] ? c->errstr : "no answer");
        std::unique_ptr<redisReply, void (*)(void*)> reply(static_cast<redisReply*>(raw), freeReplyObject);
        // Keeps the first error and reads on: an unread reply would be taken as the answer to the
        // connection's next command. If the second of three commands fails, the third still runs.
        if (reply->type == REDIS_REPLY_ERROR && error.empty()) error.assign(reply->str, reply->len);
    }
    Return(std::move(c));
    if (!error.empty()) throw RedisError(error);
}

RedisReply RedisClient::Run(RedisScript& script, const std::vector<std::string>& keys,
                            const std::vector<std::string>& args) {
    // With no keys the command is EVALSHA, the digest, "0", then the arguments.
    auto call = [&](const std::string& sha) {
        std::vector<std::string> argv{"EVALSHA", sha, std::to_string(keys.size())};
        argv.insert(argv.end(), keys.begin(), keys.end());
        argv.insert(argv.end(), args.begin(), args.end());
        return Command(argv);
    };
    auto load = [&] {
        std::string sha = Command({"SCRIPT", "LOAD", script.Source()}).Text;
        // The lock covers only the digest, not the round trip. Two threads may both load the
        // script, which is harmless since the same source gives the same digest.
        std::lock_guard lock(script.m_Lock);
        script.m_Sha = sha;
        return sha;
    };
    std::string sha;
    {
        std::lock_guard lock(script.m_Lock);
        sha = script.m_Sha;
    }
    if (sha.empty()) sha = load();
    try {
        return call(sha);
    } catch (const RedisUnreachable&) {
        throw;
    } catch (const RedisError& e) {
        // A restarted Redis has forgotten its scripts.
        if (std::string_view(e.what()).substr(0, 8) != "NOSCRIPT") throw;
    }
    return call(load());
}

}  // namespace tv::server
