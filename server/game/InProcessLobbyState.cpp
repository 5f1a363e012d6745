/*
 * Keeps the online players and two waiting queues in memory; the public methods here hold the one
 * mutex for their whole run, so a look-up and the change based on it cannot be split by another
 * thread. AddPlayer fills the player map and the user id index, and RemovePlayer clears both along
 * with the queues. The two Take methods either hand out a waiting session, removing it, or leave
 * the caller waiting.
 */
#include "InProcessLobbyState.h"

#include <algorithm>

namespace tv::game {

std::vector<SessionId> InProcessLobbyState::Unlisted(const std::vector<SessionId>& sessions) {
    std::lock_guard lock(m_Lock);
    std::vector<SessionId> out;
    for (SessionId s : sessions)
        if (!m_Players.count(s)) out.push_back(s);
    return out;
}

void InProcessLobbyState::AddPlayer(const PlayerListing& player) {
    std::lock_guard lock(m_Lock);
    m_Players[player.Session] = player;
    // A player without a user id is listed and counted but cannot be found by id.
    if (!player.ID.empty()) m_ByUserId.emplace(player.ID, player.Session);
}

void InProcessLobbyState::RemovePlayer(SessionId session) {
    std::lock_guard lock(m_Lock);
    // Done before the look-up can return early, so a queued session that was never listed is
    // removed as well.
    LeaveQueuesLocked(session);
    auto it = m_Players.find(session);
    if (it == m_Players.end()) return;
    auto [first, last] = m_ByUserId.equal_range(it->second.ID);
    for (auto i = first; i != last; ++i) {
        if (i->second == session) {
            // One user id can have several sessions; only this one's entry goes. The erase
            // invalidates `i`, hence the break.
            m_ByUserId.erase(i);
            break;
        }
    }
    m_Players.erase(it);
}

void InProcessLobbyState::SetInMatch(SessionId session, bool inMatch) {
    std::lock_guard lock(m_Lock);
    if (auto it = m_Players.find(session); it != m_Players.end()) it->second.InMatch = inMatch;
}

std::optional<SessionId> InProcessLobbyState::FindPlayer(std::string_view userId) {
    std::lock_guard lock(m_Lock);
    auto [first, last] = m_ByUserId.equal_range(std::string(userId));
    std::optional<SessionId> newest;
    for (auto i = first; i != last; ++i)
        if (!newest || i->second > *newest) newest = i->second;
    return newest;
}

std::vector<PlayerListing> InProcessLobbyState::ListIdlePlayers(SessionId except, size_t max) {
    std::lock_guard lock(m_Lock);
    std::vector<PlayerListing> out;
    for (const auto& [id, player] : m_Players) {
        // Tested before adding, so a max of 0 gives an empty list.
        if (out.size() >= max) break;
        if (id != except && !player.InMatch && !player.ID.empty()) out.push_back(player);
    }
    return out;
}

std::vector<NodeSummary> InProcessLobbyState::Nodes() {
    std::lock_guard lock(m_Lock);
    NodeSummary node{"this node", m_Players.size(), 0};
    for (const auto& [id, player] : m_Players) node.InMatch += player.InMatch ? 1 : 0;
    return {node};
}

size_t InProcessLobbyState::PlayerCount() {
    std::lock_guard lock(m_Lock);
    return m_Players.size();
}

bool InProcessLobbyState::IsOnline(std::string_view userId) {
    std::lock_guard lock(m_Lock);
    return m_ByUserId.count(std::string(userId)) > 0;
}

std::optional<SessionId> InProcessLobbyState::TakePartnerOrWait(SessionId session) {
    std::lock_guard lock(m_Lock);
    // Asking twice keeps the first place and prevents pairing with oneself: 7 asks and waits, 7
    // asks again and still waits, then 8 asks and gets 7.
    if (std::find(m_Queue.begin(), m_Queue.end(), session) != m_Queue.end()) return std::nullopt;
    if (m_Queue.empty()) {
        m_Queue.push_back(session);
        return std::nullopt;
    }
    SessionId partner = m_Queue.front();
    m_Queue.pop_front();
    return partner;
}

void InProcessLobbyState::LeaveQueue(SessionId session) {
    std::lock_guard lock(m_Lock);
    m_Queue.remove(session);
}

std::optional<SessionId> InProcessLobbyState::TakeClanOpponentOrWait(SessionId session,
                                                                     std::string_view clan) {
    std::lock_guard lock(m_Lock);
    for (const auto& search : m_ClanQueue)
        if (search.Session == session) return std::nullopt;
    for (auto it = m_ClanQueue.begin(); it != m_ClanQueue.end();) {
        auto player = m_Players.find(it->Session);
        if (player != m_Players.end() && player->second.InMatch) {
            it = m_ClanQueue.erase(it);  // it has started another match since it asked
            continue;
        }
        // Searches of the same clan are passed over but keep their place. With (3, A) and (5, B)
        // queued, a caller of clan A gets 5, and 3 goes on waiting.
        if (it->Clan != clan) {
            SessionId opponent = it->Session;
            m_ClanQueue.erase(it);
            return opponent;
        }
        ++it;
    }
    m_ClanQueue.push_back({session, std::string(clan)});
    return std::nullopt;
}

// The caller must hold m_Lock; locking it again here would deadlock, as std::mutex is not
// recursive.
void InProcessLobbyState::LeaveQueuesLocked(SessionId session) {
    m_Queue.remove(session);
    m_ClanQueue.remove_if([&](const ClanSearch& s) { return s.Session == session; });
}

}  // namespace tv::game
