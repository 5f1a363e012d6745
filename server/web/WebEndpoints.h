#pragma once
// The game's web scripts: version check, leaderboard, daily cup, daily match, server
// message and the daily message picture, at the script paths the game requests.
#include "ServerContext.h"
#include "net/HttpServer.h"

namespace tv::server {

void RegisterWebEndpoints(HttpServer& server, ServerContext& context);

// The win of an online battle its referee decided: one more win for the player (what the
// ranks count) and one more in today's cup, in one transaction.
void RecordOnlineWin(sql::Connection& db, int64_t userId);

}  // namespace tv::server
