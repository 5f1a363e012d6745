#pragma once
// LobbyState shared by every node on one Redis: each operation is one command or one Lua
// script, so it is atomic across nodes (two nodes never take the same waiting partner).
//
// Each node keeps a liveness key that expires unless refreshed; a node that notices another
// node's key gone removes that node's players from the directory and the queues. While Redis
// cannot be reached the operations change nothing and find nothing, Available() is false,
// and the node's own thread keeps trying; when Redis answers again the node puts its own
// players back (Redis may have restarted empty, or another node may have swept it).
//
// Session ids come from one Redis counter, taken in blocks a step ahead, so that making a
// connection (on a network thread) never waits on Redis.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "LobbyState.h"
#include "lobby/RedisClient.h"
#include "lobby/RedisNodeLink.h"

namespace tv::server {

class RedisLobbyState final : public game::LobbyState {
public:
    struct Options {
        std::string NodeId;  // empty: made from the host name, the process id and a random part
        std::chrono::milliseconds Timeout{500};      // connecting and each command
        std::chrono::milliseconds Heartbeat{1000};   // liveness refresh and sweep
        std::chrono::milliseconds NodeExpiry{5000};  // liveness key's time to live
        int SessionIdBlock = 1000;
    };
    RedisLobbyState(RedisAddress address, Options options);
    ~RedisLobbyState() override;

    game::SessionId NewSessionId() override;
    bool Available() override { return m_Reachable.load(); }
    bool Blocking() const override { return true; }
    std::vector<game::NodeSummary> Nodes() override;
    game::NodeLink* Link() override { return m_Link.get(); }
    bool NodeAlive(std::string_view node) override;
    std::optional<game::RemoteListing> FindElsewhere(game::SessionId session) override;
    std::vector<game::SessionId> Unlisted(const std::vector<game::SessionId>& sessions) override;

    void AddPlayer(const game::PlayerListing& player) override;
    void RemovePlayer(game::SessionId session) override;
    void SetInMatch(game::SessionId session, bool inMatch) override;
    std::optional<game::SessionId> FindPlayer(std::string_view userId) override;
    std::vector<game::PlayerListing> ListIdlePlayers(game::SessionId except, size_t max) override;
    size_t PlayerCount() override;
    bool IsOnline(std::string_view userId) override;
    void KeepMatchHome(std::string_view key) override;
    void ForgetMatchHome(std::string_view key) override;
    std::optional<std::string> MatchHome(std::string_view key) override;
    std::optional<game::SessionId> TakePartnerOrWait(game::SessionId session) override;
    void LeaveQueue(game::SessionId session) override;
    std::optional<game::SessionId> TakeClanOpponentOrWait(game::SessionId session, std::string_view clan) override;

    const std::string& NodeId() const { return m_Options.NodeId; }
    size_t NodesAlive() const { return m_NodesAlive.load(); }
    RedisClient& Client() { return m_Client; }

private:
    // Runs `command` unless Redis is known to be unreachable; nothing when it fails.
    template <class F>
    auto Try(F&& command) -> std::optional<decltype(command())>;
    void MarkUnreachable(const std::string& why);
    void Publish(const game::PlayerListing& player);
    void PublishMatch(std::string_view key);
    void Beat();  // liveness, sweep, recovery, session-id blocks
    void RefillSessionIds();
    void Run();

    RedisClient m_Client;
    Options m_Options;
    std::atomic<bool> m_Reachable{false};
    std::atomic<bool> m_DownLogged{false};  // the current outage has had its log line
    std::atomic<size_t> m_NodesAlive{0};
    // When this node last found Redis again after an outage: until a node expiry has passed
    // since, another node's missing liveness key only means it has not refreshed it yet.
    std::atomic<std::chrono::steady_clock::time_point> m_ReachedAt{};

    // This node's own players and held matches, to put back after Redis has lost them.
    std::mutex m_OwnLock;
    std::map<game::SessionId, game::PlayerListing> m_Own;
    std::set<std::string, std::less<>> m_OwnMatches;

    std::mutex m_IdLock;
    game::SessionId m_NextId = 0, m_EndId = 0;      // [next, end) of the current block
    game::SessionId m_SpareNext = 0, m_SpareEnd = 0;  // the block after it

    std::mutex m_RunLock;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
    std::thread m_Thread;
    std::unique_ptr<RedisNodeLink> m_Link;
};

}  // namespace tv::server
