#pragma once
// The wins of online battles that the game server's referees decided (and that the server
// recorded then), each waiting for its player's own "AddWin.php" call, which claims it. Kept
// in memory: a restart forgets the unclaimed ones, whose wins are already recorded.
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace tv::server {

class OnlineWins {
public:
    void Credit(int64_t userId) {
        std::lock_guard lock(m_Lock);
        ++m_Unclaimed[userId];
    }
    // False when no decided win of that player is left to claim.
    bool Claim(int64_t userId) {
        std::lock_guard lock(m_Lock);
        auto it = m_Unclaimed.find(userId);
        if (it == m_Unclaimed.end()) return false;
        if (--it->second == 0) m_Unclaimed.erase(it);
        return true;
    }

private:
    std::mutex m_Lock;
    std::unordered_map<int64_t, int> m_Unclaimed;
};

}  // namespace tv::server
