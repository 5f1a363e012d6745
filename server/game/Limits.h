#pragma once
// What one game-socket client may do, and the frame-rate bucket that enforces the rate.
#include <chrono>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "SavedFighters.h"

namespace tv::game {

struct ConnectionLimits {
    size_t MaxFrameBytes = 4096;
    double FramesPerSecond = 20;  // sustained
    double FrameBurst = 40;       // frames a quiet client may send at once
    size_t MaxQueuedFrames = 64;  // outgoing frames not yet written: more means too slow
    std::chrono::milliseconds IntroductionTimeout{10000};
    // A connection that sends nothing for half of this is pinged; one that stays silent for
    // all of it is dropped.
    std::chrono::milliseconds IdleTimeout{60000};
    // Longest wait for a closing handshake (and the notice before it) to finish.
    std::chrono::milliseconds CloseTimeout{3000};
};

struct GameServerConfig {
    ConnectionLimits Limits;
    std::string AppVersion;             // answered in "vn"
    std::string PresencePath = "/presence";
    // Network threads of the game server's own (one io_context each), for a server run
    // outside tarvona-server's listener (tests, load runs). 0: none; every connection stays
    // on the io_context of the listener thread that handed it over.
    unsigned Threads = 0;
    // Worker threads for what waits on the database (session checks, clan look-ups).
    unsigned WorkerThreads = 2;
    // Threads that run the rules when the lobby state is shared over the network (Redis).
    unsigned LobbyThreads = 4;
    // The user id (decimal) of a live player-API session token, or nothing. Without it no
    // claimed id counts as checked.
    std::function<std::optional<std::string>(std::string_view token)> SessionOwner;
    // A client whose claimed id its session does not back: true, it plays as a guest nobody
    // can find by that id (quick matches only); false, it is dropped with "n*cl".
    bool AllowUnverifiedIds = true;
    // What the saved record of a checked id owns (characters, skins, upgrade levels), for the
    // referee's check of its squad; empty, or nothing returned: the catalogue's bounds alone.
    std::function<std::optional<SavedFighters>(std::string_view userId)> SavedRecord;
    // Refused game frames a client may send in one match; one more loses it by forfeit.
    int RefusedFramesAllowed = 3;
    // Records the win of a battle its referee decided, for a checked id (on a worker).
    std::function<void(const std::string& userId)> RecordWin;
    // How long a battle waits for a side whose connection broke (0: the partner wins at once),
    // and how many game frames it keeps for that side's return. Keep the count under
    // Limits.MaxQueuedFrames: the missed frames go out at once.
    std::chrono::milliseconds ReconnectWindow{0};  // game_reconnect_seconds
    size_t ReconnectKeptFrames = 48;
};

// Reads the game_* settings (assets/settings.default.conf lists them with their defaults).
GameServerConfig LoadGameServerConfig();

// Token bucket: holds up to Burst tokens, refilled at Rate per second; a frame takes one.
class FrameRateLimit {
public:
    using Clock = std::chrono::steady_clock;
    FrameRateLimit(double rate, double burst, Clock::time_point now)
        : m_Rate(rate), m_Burst(burst), m_Tokens(burst), m_Last(now) {}
    bool Take(Clock::time_point now) {
        double elapsed = std::chrono::duration<double>(now - m_Last).count();
        m_Last = now;
        m_Tokens = std::min(m_Burst, m_Tokens + elapsed * m_Rate);
        if (m_Tokens < 1.0) return false;
        m_Tokens -= 1.0;
        return true;
    }

private:
    double m_Rate, m_Burst, m_Tokens;
    Clock::time_point m_Last;
};

}  // namespace tv::game
