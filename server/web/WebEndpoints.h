#pragma once
// The game's web scripts: version check, leaderboard, daily cup, daily match, server
// message and the daily message picture, at the script paths the game requests.
#include "ServerContext.h"
#include "net/HttpServer.h"

namespace tv::server {

void RegisterWebEndpoints(HttpServer& server, ServerContext& context);

}  // namespace tv::server
