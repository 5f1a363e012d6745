/*
 * Declares the lobby state that lives in this process's memory, with players indexed by session
 * and by user id, and separate queues for open and clan matches.
 */
#pragma once
// LobbyState for a single server node: plain containers behind one mutex.
#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>

#include "LobbyState.h"

namespace tv::game {

class InProcessLobbyState final : public LobbyState {
public:
    // Counts up without the mutex, since the atomic suffices. The first id is 1, which leaves 0
    // free to mean that no id was given.
    SessionId NewSessionId() override { return ++m_LastSessionId; }
    std::vector<NodeSummary> Nodes() override;
    std::vector<SessionId> Unlisted(const std::vector<SessionId>& sessions) override;
    void AddPlayer(const PlayerListing& player) override;
    void RemovePlayer(SessionId session) override;
    void SetInMatch(SessionId session, bool inMatch) override;
    std::optional<SessionId> FindPlayer(std::string_view userId) override;
    std::vector<PlayerListing> ListIdlePlayers(SessionId except, size_t max) override;
    size_t PlayerCount() override;
    bool IsOnline(std::string_view userId) override;
    std::optional<SessionId> TakePartnerOrWait(SessionId session) override;
    void LeaveQueue(SessionId session) override;
    std::optional<SessionId> TakeClanOpponentOrWait(SessionId session,
                                                    std::string_view clan) override;

private:
    struct ClanSearch {
        SessionId Session;
        std::string Clan;
    };
    // For callers that already hold m_Lock.
    void LeaveQueuesLocked(SessionId session);

    std::atomic<SessionId> m_LastSessionId{0};
    std::mutex m_Lock;
    // Session ids grow with time, so the map's order is connection order.
    std::map<SessionId, PlayerListing> m_Players;
    // Holds only non-empty user ids, and must change together with m_Players.
    std::unordered_multimap<std::string, SessionId> m_ByUserId;
    // Oldest search first; a session appears at most once.
    std::list<SessionId> m_Queue;
    std::list<ClanSearch> m_ClanQueue;
};

}  // namespace tv::game
