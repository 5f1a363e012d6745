/*
 * Fills a GameServerConfig from the game_* settings, passing a fallback for each and clamping
 * numbers to a usable range. Fields it does not set, such as CloseTimeout, Threads and the
 * callbacks, keep their defaults from Limits.h.
 */
#include "Limits.h"

#include <algorithm>

#include "core/Settings.h"

namespace tv::game {

GameServerConfig LoadGameServerConfig() {
    GameServerConfig config;
    auto& limits = config.Limits;
    // Raises zero or a negative setting to 1, so the casts to size_t and unsigned below never wrap
    // a negative number into a huge limit.
    auto positive = [](std::string_view key, int fallback) { return std::max(1, Settings::GetInt(key, fallback)); };
    limits.MaxFrameBytes = size_t(positive("game_frame_max_bytes", 4096));
    limits.FramesPerSecond = positive("game_frames_per_second", 20);
    limits.FrameBurst = positive("game_frame_burst", 40);
    limits.MaxQueuedFrames = size_t(positive("game_send_queue_max", 64));
    limits.IntroductionTimeout = std::chrono::milliseconds(positive("game_intro_timeout_ms", 10000));
    limits.IdleTimeout = std::chrono::milliseconds(positive("game_idle_timeout_ms", 60000));
    config.AppVersion = Settings::Get("game_app_version", "0.1.0");
    config.PresencePath = Settings::Get("game_presence_path", "/presence");
    config.WorkerThreads = unsigned(positive("game_worker_threads", 2));
    config.LobbyThreads = unsigned(positive("game_lobby_threads", 4));
    config.AllowUnverifiedIds = Settings::GetInt("game_allow_unverified_ids", 1) != 0;
    // Zero is meaningful here and for the reconnect window, so both are floored at 0 rather than
    // 1: with 0 the first refused frame already forfeits the match.
    config.RefusedFramesAllowed = std::max(0, Settings::GetInt("game_refused_frames_allowed", 3));
    config.ReconnectWindow = std::chrono::seconds(std::max(0, Settings::GetInt("game_reconnect_seconds", 20)));
    // The missed frames go out at once: more than the send queue holds would cut the
    // returning client off as too slow.
    config.ReconnectKeptFrames = std::min(size_t(positive("game_reconnect_kept_frames", 48)),
                                          std::max<size_t>(1, limits.MaxQueuedFrames - 4));
    return config;
}

}  // namespace tv::game
