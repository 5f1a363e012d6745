#include "lobby/RedisLobbyState.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <utility>

#include "core/Log.h"

namespace tv::server {

using game::NodeSummary;
using game::PlayerListing;
using game::SessionId;

namespace {

// Keys: tv:p:<session> (hash: id, name, level, match, node, order, and for partners' nodes profile,
// unfit, clan), tv:players and tv:idle
// (sorted sets of sessions by introduction order; idle holds checked identities not in a
// match), tv:u:<user id> (that id's sessions by order), tv:n:<node>:players (set) and
// tv:n:<node>:inmatch (count), tv:q (quick-match queue, a list), tv:cq and tv:cqclan
// (clan-search queue and each searcher's clan), tv:node:<node> (liveness, expiring),
// tv:nodes (every node that has registered), tv:session and tv:order (counters), tv:m:<match
// key> (the node keeping that match) with tv:n:<node>:matches (set of its keys).
// Scripts reach keys they build themselves: a single Redis, not a cluster.
const std::string kLuaShared = R"lua(
local function drop_listing(s)
  local key = 'tv:p:' .. s
  local p = redis.call('HMGET', key, 'id', 'node', 'match')
  if not p[2] then return end
  redis.call('ZREM', 'tv:players', s)
  redis.call('ZREM', 'tv:idle', s)
  if p[1] ~= '' then redis.call('ZREM', 'tv:u:' .. p[1], s) end
  redis.call('SREM', 'tv:n:' .. p[2] .. ':players', s)
  if p[3] == '1' then redis.call('DECR', 'tv:n:' .. p[2] .. ':inmatch') end
  redis.call('DEL', key)
end
local function leave_queues(s)
  redis.call('LREM', 'tv:q', 0, s)
  redis.call('LREM', 'tv:cq', 0, s)
  redis.call('HDEL', 'tv:cqclan', s)
end
local function drop_node(n)
  for _, s in ipairs(redis.call('SMEMBERS', 'tv:n:' .. n .. ':players')) do
    leave_queues(s)
    drop_listing(s)
  end
  for _, m in ipairs(redis.call('SMEMBERS', 'tv:n:' .. n .. ':matches')) do
    redis.call('DEL', 'tv:m:' .. m)
  end
  redis.call('DEL', 'tv:n:' .. n .. ':players', 'tv:n:' .. n .. ':inmatch', 'tv:n:' .. n .. ':matches')
end
)lua";

RedisScript& Script(const char* body) {
    // One loaded script per body text, kept for the process.
    static std::mutex lock;
    static std::map<const char*, std::unique_ptr<RedisScript>> scripts;
    std::lock_guard guard(lock);
    auto& slot = scripts[body];
    if (!slot) slot = std::make_unique<RedisScript>(kLuaShared + body);
    return *slot;
}

// ARGV: session, id, name, level, match (0/1), node, profile, unfit, clan
const char* kAddPlayer = R"lua(
local s, id, node, match = ARGV[1], ARGV[2], ARGV[6], ARGV[5]
drop_listing(s)
local order = redis.call('INCR', 'tv:order')
redis.call('HSET', 'tv:p:' .. s, 'id', id, 'name', ARGV[3], 'level', ARGV[4], 'match', match, 'node', node, 'order', order,
           'profile', ARGV[7], 'unfit', ARGV[8], 'clan', ARGV[9])
redis.call('ZADD', 'tv:players', order, s)
if id ~= '' then
  redis.call('ZADD', 'tv:u:' .. id, order, s)
  if match == '0' then redis.call('ZADD', 'tv:idle', order, s) end
end
redis.call('SADD', 'tv:n:' .. node .. ':players', s)
if match == '1' then redis.call('INCR', 'tv:n:' .. node .. ':inmatch') end
return 1
)lua";

const char* kRemovePlayer = R"lua(
leave_queues(ARGV[1])
drop_listing(ARGV[1])
return 1
)lua";

// ARGV: session, match (0/1)
const char* kSetInMatch = R"lua(
local key = 'tv:p:' .. ARGV[1]
local p = redis.call('HMGET', key, 'id', 'node', 'match', 'order')
if not p[2] or p[3] == ARGV[2] then return 0 end
redis.call('HSET', key, 'match', ARGV[2])
if ARGV[2] == '1' then
  redis.call('ZREM', 'tv:idle', ARGV[1])
  redis.call('INCR', 'tv:n:' .. p[2] .. ':inmatch')
else
  if p[1] ~= '' then redis.call('ZADD', 'tv:idle', p[4], ARGV[1]) end
  redis.call('DECR', 'tv:n:' .. p[2] .. ':inmatch')
end
return 1
)lua";

// ARGV: except, max. Flat: session, id, name, level, ...
const char* kListIdle = R"lua(
local max = tonumber(ARGV[2])
local out = {}
if max <= 0 then return out end
for _, s in ipairs(redis.call('ZRANGE', 'tv:idle', 0, max)) do
  if s ~= ARGV[1] and #out < 4 * max then
    local p = redis.call('HMGET', 'tv:p:' .. s, 'id', 'name', 'level')
    if p[1] then
      table.insert(out, s); table.insert(out, p[1]); table.insert(out, p[2]); table.insert(out, p[3])
    end
  end
end
return out
)lua";

// ARGV: sessions. Those without a listing.
const char* kUnlisted = R"lua(
local out = {}
for _, s in ipairs(ARGV) do
  if redis.call('EXISTS', 'tv:p:' .. s) == 0 then table.insert(out, s) end
end
return out
)lua";

// ARGV: key, node
const char* kKeepMatch = R"lua(
redis.call('SET', 'tv:m:' .. ARGV[1], ARGV[2])
redis.call('SADD', 'tv:n:' .. ARGV[2] .. ':matches', ARGV[1])
return 1
)lua";

const char* kForgetMatch = R"lua(
redis.call('DEL', 'tv:m:' .. ARGV[1])
redis.call('SREM', 'tv:n:' .. ARGV[2] .. ':matches', ARGV[1])
return 1
)lua";

// ARGV: key. The keeping node, unless its liveness has lapsed.
const char* kMatchHome = R"lua(
local n = redis.call('GET', 'tv:m:' .. ARGV[1])
if n and redis.call('EXISTS', 'tv:node:' .. n) == 1 then return n end
return false
)lua";

const char* kTakePartner = R"lua(
if redis.call('LPOS', 'tv:q', ARGV[1]) then return false end
local partner = redis.call('LPOP', 'tv:q')
if partner then return partner end
redis.call('RPUSH', 'tv:q', ARGV[1])
return false
)lua";

// ARGV: session, clan
const char* kTakeClanOpponent = R"lua(
if redis.call('HEXISTS', 'tv:cqclan', ARGV[1]) == 1 then return false end
for _, o in ipairs(redis.call('LRANGE', 'tv:cq', 0, -1)) do
  if redis.call('HGET', 'tv:p:' .. o, 'match') == '1' then
    -- it has started another match since it asked
    redis.call('LREM', 'tv:cq', 1, o)
    redis.call('HDEL', 'tv:cqclan', o)
  elseif redis.call('HGET', 'tv:cqclan', o) ~= ARGV[2] then
    redis.call('LREM', 'tv:cq', 1, o)
    redis.call('HDEL', 'tv:cqclan', o)
    return o
  end
end
redis.call('RPUSH', 'tv:cq', ARGV[1])
redis.call('HSET', 'tv:cqclan', ARGV[1], ARGV[2])
return false
)lua";

// Removes what nodes whose liveness key has expired left behind; the number of live nodes.
const char* kSweep = R"lua(
local alive = 0
for _, n in ipairs(redis.call('SMEMBERS', 'tv:nodes')) do
  if redis.call('EXISTS', 'tv:node:' .. n) == 1 then
    alive = alive + 1
  else
    drop_node(n)
    redis.call('SREM', 'tv:nodes', n)
  end
end
return alive
)lua";

// ARGV: node. Clears this node's entries before it puts its players back.
const char* kDropNode = R"lua(
drop_node(ARGV[1])
return 1
)lua";

// ARGV: block, now in microseconds. A counter that Redis lost starts again from the clock, so
// it stays above every id handed out before (unless a million connections a second came).
const char* kTakeSessionIds = R"lua(
redis.call('SET', 'tv:session', ARGV[2], 'NX')
return redis.call('INCRBY', 'tv:session', ARGV[1])
)lua";

// Flat: node, players, in match, ... for every live node.
const char* kNodes = R"lua(
local out = {}
for _, n in ipairs(redis.call('SMEMBERS', 'tv:nodes')) do
  if redis.call('EXISTS', 'tv:node:' .. n) == 1 then
    table.insert(out, n)
    table.insert(out, redis.call('SCARD', 'tv:n:' .. n .. ':players'))
    table.insert(out, tonumber(redis.call('GET', 'tv:n:' .. n .. ':inmatch') or '0'))
  end
end
return out
)lua";

std::string MakeNodeId() {
    char host[64] = {};
    gethostname(host, sizeof host - 1);
    std::random_device random;
    return std::string(host) + "-" + std::to_string(getpid()) + "-" + std::to_string(random() % 100000);
}

SessionId ToSession(const std::string& text) {
    SessionId id = 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

std::optional<SessionId> SessionOf(const RedisReply& reply) {
    if (reply.Type != RedisReply::Kind::Text) return std::nullopt;
    return ToSession(reply.Text);
}

}  // namespace

RedisLobbyState::RedisLobbyState(RedisAddress address, Options options)
    : m_Client(std::move(address), options.Timeout), m_Options(std::move(options)) {
    if (m_Options.NodeId.empty()) m_Options.NodeId = MakeNodeId();
    m_Link = std::make_unique<RedisNodeLink>(m_Client.Address(), m_Options.Timeout, m_Options.NodeId);
    // The first beat before any connection: reachable (or logged as not) from the start.
    Beat();
    m_Thread = std::thread([this] { Run(); });
}

RedisLobbyState::~RedisLobbyState() {
    {
        std::lock_guard lock(m_RunLock);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
    m_Link.reset();
    // A node that stops cleanly leaves nothing for the others to sweep.
    Try([&] {
        m_Client.Run(Script(kDropNode), {}, {m_Options.NodeId});
        m_Client.Command({"DEL", "tv:node:" + m_Options.NodeId});
        return m_Client.Command({"SREM", "tv:nodes", m_Options.NodeId}).Integer;
    });
}

template <class F>
auto RedisLobbyState::Try(F&& command) -> std::optional<decltype(command())> {
    if (!m_Reachable.load()) return std::nullopt;
    try {
        return command();
    } catch (const RedisUnreachable& e) {
        MarkUnreachable(e.what());
    } catch (const RedisError& e) {
        Log::Errorf("Error: a lobby store command failed: {}", e.what());
    }
    return std::nullopt;
}

void RedisLobbyState::MarkUnreachable(const std::string& why) {
    m_Reachable = false;
    if (!m_DownLogged.exchange(true))
        Log::Errorf("Error: the lobby store {} is unreachable ({}); node {} refuses new players until it answers",
                    m_Client.Address().ToString(), why, m_Options.NodeId);
    m_NodesAlive = 0;
}

void RedisLobbyState::Run() {
    std::unique_lock lock(m_RunLock);
    while (!m_Wake.wait_for(lock, m_Options.Heartbeat, [&] { return m_Stopping; })) {
        lock.unlock();
        Beat();
        lock.lock();
    }
}

void RedisLobbyState::Publish(const PlayerListing& p) {
    m_Client.Run(Script(kAddPlayer), {},
                 {std::to_string(p.Session), p.ID, p.Name, std::to_string(p.Level), p.InMatch ? "1" : "0",
                  m_Options.NodeId, p.Profile, p.Unfit, p.Clan});
}

void RedisLobbyState::PublishMatch(std::string_view key) {
    m_Client.Run(Script(kKeepMatch), {}, {std::string(key), m_Options.NodeId});
}

void RedisLobbyState::Beat() {
    try {
        m_Client.Command({"SET", "tv:node:" + m_Options.NodeId, "1", "PX", std::to_string(m_Options.NodeExpiry.count())});
        bool fresh = m_Client.Command({"SADD", "tv:nodes", m_Options.NodeId}).Integer == 1;
        bool recovering = !m_Reachable.load();
        if (fresh || recovering) {
            // Redis may have restarted empty, or swept this node while it could not refresh.
            m_Client.Run(Script(kDropNode), {}, {m_Options.NodeId});
            RefillSessionIds();
            // Reachable before the players go back: whoever joins m_Own after the copy below
            // has begun publishes itself, whoever joined before is in the copy.
            if (m_DownLogged.load()) m_ReachedAt = std::chrono::steady_clock::now();  // after an outage
            m_Reachable = true;
            std::lock_guard lock(m_OwnLock);
            for (const auto& [id, player] : m_Own) Publish(player);
            for (const auto& key : m_OwnMatches) PublishMatch(key);
            if (recovering && m_DownLogged.exchange(false))
                Log::Infof("The lobby store {} answers again; node {} takes new players ({} put back)",
                           m_Client.Address().ToString(), m_Options.NodeId, m_Own.size());
            else if (recovering)
                Log::Infof("Lobby state on {} as node {}", m_Client.Address().ToString(), m_Options.NodeId);
        }
        RefillSessionIds();
        m_NodesAlive = size_t(m_Client.Run(Script(kSweep), {}, {}).Integer);
        m_Reachable = true;
    } catch (const RedisError& e) {
        MarkUnreachable(e.what());
    }
}

void RedisLobbyState::RefillSessionIds() {
    {
        std::lock_guard lock(m_IdLock);
        if (m_SpareNext < m_SpareEnd && m_NextId < m_EndId) return;
    }
    auto block = SessionId(std::max(1, m_Options.SessionIdBlock));
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    auto end = SessionId(m_Client.Run(Script(kTakeSessionIds), {}, {std::to_string(block), std::to_string(micros)})
                             .Integer) +
               1;
    std::lock_guard lock(m_IdLock);
    if (m_NextId >= m_EndId) {
        m_NextId = end - block;
        m_EndId = end;
    } else {
        m_SpareNext = end - block;
        m_SpareEnd = end;
    }
}

SessionId RedisLobbyState::NewSessionId() {
    {
        std::lock_guard lock(m_IdLock);
        if (m_NextId >= m_EndId && m_SpareNext < m_SpareEnd) {
            m_NextId = std::exchange(m_SpareNext, 0);
            m_EndId = std::exchange(m_SpareEnd, 0);
        }
        if (m_NextId < m_EndId) return m_NextId++;
    }
    // Both blocks used up within one beat: one round trip now, or 0 (no id) while Redis is away.
    Try([&] {
        RefillSessionIds();
        return true;
    });
    std::lock_guard lock(m_IdLock);
    return m_NextId < m_EndId ? m_NextId++ : 0;
}

std::vector<NodeSummary> RedisLobbyState::Nodes() {
    std::vector<NodeSummary> out;
    auto reply = Try([&] { return m_Client.Run(Script(kNodes), {}, {}); });
    if (!reply) return out;
    const auto& e = reply->Elements;
    for (size_t i = 0; i + 2 < e.size(); i += 3)
        out.push_back({e[i].Text, size_t(e[i + 1].Integer), size_t(e[i + 2].Integer)});
    std::stable_partition(out.begin(), out.end(), [&](const NodeSummary& n) { return n.Node == m_Options.NodeId; });
    return out;
}

void RedisLobbyState::AddPlayer(const PlayerListing& player) {
    {
        std::lock_guard lock(m_OwnLock);
        m_Own[player.Session] = player;
    }
    Try([&] {
        Publish(player);
        return true;
    });
}

void RedisLobbyState::RemovePlayer(SessionId session) {
    {
        std::lock_guard lock(m_OwnLock);
        m_Own.erase(session);
    }
    Try([&] { return m_Client.Run(Script(kRemovePlayer), {}, {std::to_string(session)}).Integer; });
}

void RedisLobbyState::SetInMatch(SessionId session, bool inMatch) {
    {
        std::lock_guard lock(m_OwnLock);
        if (auto it = m_Own.find(session); it != m_Own.end()) it->second.InMatch = inMatch;
    }
    Try([&] { return m_Client.Run(Script(kSetInMatch), {}, {std::to_string(session), inMatch ? "1" : "0"}).Integer; });
}

bool RedisLobbyState::NodeAlive(std::string_view node) {
    if (node == m_Options.NodeId) return true;
    // Every key may have expired while Redis was away (or gone with it): each node needs a
    // beat to put its own back before its absence means anything.
    if (std::chrono::steady_clock::now() - m_ReachedAt.load() < m_Options.NodeExpiry) return true;
    auto reply = Try([&] { return m_Client.Command({"EXISTS", "tv:node:" + std::string(node)}); });
    return !reply || reply->Integer > 0;
}

std::optional<game::RemoteListing> RedisLobbyState::FindElsewhere(SessionId session) {
    auto reply = Try([&] {
        return m_Client.Command({"HMGET", "tv:p:" + std::to_string(session), "node", "id", "name", "level", "match",
                                 "profile", "unfit", "clan"});
    });
    if (!reply || reply->Elements.size() != 8 || reply->Elements[0].IsNil()) return std::nullopt;
    const auto& e = reply->Elements;
    if (e[0].Text == m_Options.NodeId) return std::nullopt;
    game::RemoteListing out{e[0].Text, {session, e[1].Text, e[2].Text, 0, e[4].Text == "1", e[5].Text, e[6].Text, e[7].Text}};
    std::from_chars(e[3].Text.data(), e[3].Text.data() + e[3].Text.size(), out.Player.Level);
    return out;
}

std::vector<SessionId> RedisLobbyState::Unlisted(const std::vector<SessionId>& sessions) {
    std::vector<SessionId> out;
    if (sessions.empty()) return out;
    std::vector<std::string> args;
    for (SessionId s : sessions) args.push_back(std::to_string(s));
    // While Redis is away nothing counts as gone.
    auto reply = Try([&] { return m_Client.Run(Script(kUnlisted), {}, args); });
    if (!reply) return out;
    for (const auto& e : reply->Elements) out.push_back(ToSession(e.Text));
    return out;
}

std::optional<SessionId> RedisLobbyState::FindPlayer(std::string_view userId) {
    if (userId.empty()) return std::nullopt;
    auto reply = Try([&] { return m_Client.Command({"ZREVRANGE", "tv:u:" + std::string(userId), "0", "0"}); });
    if (!reply || reply->Elements.empty()) return std::nullopt;
    return SessionOf(reply->Elements[0]);
}

std::vector<PlayerListing> RedisLobbyState::ListIdlePlayers(SessionId except, size_t max) {
    std::vector<PlayerListing> out;
    auto reply = Try([&] { return m_Client.Run(Script(kListIdle), {}, {std::to_string(except), std::to_string(max)}); });
    if (!reply) return out;
    const auto& e = reply->Elements;
    for (size_t i = 0; i + 3 < e.size(); i += 4) {
        int level = 0;
        std::from_chars(e[i + 3].Text.data(), e[i + 3].Text.data() + e[i + 3].Text.size(), level);
        out.push_back({ToSession(e[i].Text), e[i + 1].Text, e[i + 2].Text, level, false, {}, {}, {}});
    }
    return out;
}

size_t RedisLobbyState::PlayerCount() {
    auto reply = Try([&] { return m_Client.Command({"ZCARD", "tv:players"}); });
    return reply ? size_t(reply->Integer) : 0;
}

bool RedisLobbyState::IsOnline(std::string_view userId) {
    if (userId.empty()) return false;
    auto reply = Try([&] { return m_Client.Command({"EXISTS", "tv:u:" + std::string(userId)}); });
    return reply && reply->Integer > 0;
}

void RedisLobbyState::KeepMatchHome(std::string_view key) {
    {
        std::lock_guard lock(m_OwnLock);
        m_OwnMatches.emplace(key);
    }
    Try([&] {
        PublishMatch(key);
        return true;
    });
}

void RedisLobbyState::ForgetMatchHome(std::string_view key) {
    {
        std::lock_guard lock(m_OwnLock);
        if (auto it = m_OwnMatches.find(key); it != m_OwnMatches.end()) m_OwnMatches.erase(it);
    }
    Try([&] { return m_Client.Run(Script(kForgetMatch), {}, {std::string(key), m_Options.NodeId}).Integer; });
}

std::optional<std::string> RedisLobbyState::MatchHome(std::string_view key) {
    auto reply = Try([&] { return m_Client.Run(Script(kMatchHome), {}, {std::string(key)}); });
    if (!reply || reply->Type != RedisReply::Kind::Text) return std::nullopt;
    return reply->Text;
}

std::optional<SessionId> RedisLobbyState::TakePartnerOrWait(SessionId session) {
    auto reply = Try([&] { return m_Client.Run(Script(kTakePartner), {}, {std::to_string(session)}); });
    return reply ? SessionOf(*reply) : std::nullopt;
}

void RedisLobbyState::LeaveQueue(SessionId session) {
    Try([&] { return m_Client.Command({"LREM", "tv:q", "0", std::to_string(session)}).Integer; });
}

std::optional<SessionId> RedisLobbyState::TakeClanOpponentOrWait(SessionId session, std::string_view clan) {
    auto reply =
        Try([&] { return m_Client.Run(Script(kTakeClanOpponent), {}, {std::to_string(session), std::string(clan)}); });
    return reply ? SessionOf(*reply) : std::nullopt;
}

}  // namespace tv::server
