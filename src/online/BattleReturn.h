#pragma once
// What the game-server client needs to come back to an online battle when its connection
// breaks (server/API.md, "Coming back to a battle"): the match's id and this side's secret
// ("mk"), how many game frames it has read, and what it has sent since the match started.
// Once the connection breaks it tries again with a growing pause until the server's window
// has passed; the server then answers "rok" with the count it took from this side, and what
// came after that goes out again, in order.
//
// Times are wall-clock seconds, passed in: the server's window is real time whatever the
// game's speed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class BattleReturn {
public:
    static constexpr double kFirstPause = 0.25;  // seconds before the first new attempt
    static constexpr double kLongestPause = 2;

    // "mk" of a new match: what to come back with. False for a payload it cannot read.
    bool Start(std::string_view matchKeyPayload);
    // Nothing to come back to any more (a new pairing, a close on purpose, a drop notice).
    void Forget();
    // A match can be come back to.
    bool Held() const { return !m_Key.empty(); }
    // The connection broke and the client is trying to come back.
    bool Returning() const { return m_Returning; }

    void CountReceived() {
        if (Held()) ++m_Received;
    }
    void KeepSent(const std::string& frame) {
        if (Held()) m_Sent.push_back(frame);
    }

    // The connection broke at `now`: true when there is a match to come back to.
    bool Begin(double now);
    enum class Step { Wait, Connect, GiveUp };
    // What to do at `now` while returning and not connecting.
    Step Next(double now);
    // An attempt did not get through: the next waits longer.
    void AttemptFailed(double now);
    // Seconds left of the server's window.
    double SecondsLeft(double now) const { return m_GiveUpAt > now ? m_GiveUpAt - now : 0; }
    // "n*rj%..." for the new connection, right after its introduction.
    std::string RejoinFrame() const;
    // "rok" with the count the server took: the kept frames it has not got, in order; the
    // battle goes on. Nothing when the payload is unreadable or claims more than was sent.
    std::optional<std::vector<std::string>> Accepted(std::string_view takenPayload);

private:
    std::string m_Key, m_Secret;
    double m_WindowSeconds = 0;
    uint64_t m_Received = 0;
    std::vector<std::string> m_Sent;
    bool m_Returning = false;
    double m_GiveUpAt = 0, m_NextTryAt = 0, m_Pause = kFirstPause;
};

}  // namespace tv
