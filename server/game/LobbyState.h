#pragma once
// The state that matchmaking shares between connections: the directory of connected
// players, the quick-match queue and the clan-search queue. Everything is addressed by
// session id, never by pointer, so several server nodes can share one store (Redis, say)
// while each node keeps its own connections.
// Every operation is atomic with respect to the others.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::game {

using SessionId = std::uint64_t;

struct PlayerListing {
    SessionId Session = 0;
    std::string ID;
    std::string Name;
    int Level = 0;
    bool InMatch = false;
    // What a partner on another node needs: the public profile partners receive, and why
    // its squad may not fight (empty when it may).
    std::string Profile;
    std::string Unfit;
    // Its clan as "foc" carries one (name and member ids, JSON); empty without a clan.
    std::string Clan;
};

// A player whose connection another node holds.
struct RemoteListing {
    std::string Node;
    PlayerListing Player;
};

class NodeLink;

// One live server node as the operator's view shows it.
struct NodeSummary {
    std::string Node;
    size_t Players = 0;  // introduced players connected to it, guests too
    size_t InMatch = 0;
};

class LobbyState {
public:
    virtual ~LobbyState() = default;

    // A session id that no other session of any node sharing this state has had; ids grow.
    virtual SessionId NewSessionId() = 0;
    // False while the shared store cannot be reached: no new player should be introduced.
    virtual bool Available() { return true; }
    // True when operations wait on the network, so callers on network threads must hand
    // them to a thread that may block.
    virtual bool Blocking() const { return false; }
    // Every live node, this one first.
    virtual std::vector<NodeSummary> Nodes() = 0;
    // How this node reaches the others; none when it serves alone.
    virtual NodeLink* Link() { return nullptr; }
    // False once `node` has stopped or its liveness has lapsed; true while that cannot be told.
    virtual bool NodeAlive(std::string_view /*node*/) { return true; }
    // The session's listing when another node holds its connection.
    virtual std::optional<RemoteListing> FindElsewhere(SessionId /*session*/) { return std::nullopt; }
    // Those of `sessions` that have left the directory, in one look.
    virtual std::vector<SessionId> Unlisted(const std::vector<SessionId>& sessions) = 0;

    // Directory of introduced players. A player with an empty ID (an unverified guest) is
    // counted but never found by id nor listed.
    virtual void AddPlayer(const PlayerListing& player) = 0;
    // Takes the session out of the directory and out of both queues.
    virtual void RemovePlayer(SessionId session) = 0;
    virtual void SetInMatch(SessionId session, bool inMatch) = 0;
    // The most recently introduced session whose player has this user id.
    virtual std::optional<SessionId> FindPlayer(std::string_view userId) = 0;
    // Up to `max` players not in a match, other than `except`, longest connected first.
    virtual std::vector<PlayerListing> ListIdlePlayers(SessionId except, size_t max) = 0;
    virtual size_t PlayerCount() = 0;
    virtual bool IsOnline(std::string_view userId) = 0;

    // Where a side may come back to its held match: the key of a match with a reconnect
    // window names the node that keeps it, while it lasts. MatchHome answers only for a live
    // node; alone, a node keeps its own matches and needs none of this.
    virtual void KeepMatchHome(std::string_view /*key*/) {}
    virtual void ForgetMatchHome(std::string_view /*key*/) {}
    virtual std::optional<std::string> MatchHome(std::string_view /*key*/) { return std::nullopt; }

    // Quick match in arrival order: takes the longest-waiting other session off the queue,
    // or, when nobody waits, queues `session` (once, however often it asks).
    virtual std::optional<SessionId> TakePartnerOrWait(SessionId session) = 0;
    virtual void LeaveQueue(SessionId session) = 0;

    // Clan search: the longest-waiting session searching for a different clan, or wait.
    // A searcher that has started a match meanwhile leaves the search.
    virtual std::optional<SessionId> TakeClanOpponentOrWait(SessionId session,
                                                            std::string_view clan) = 0;
};

}  // namespace tv::game
