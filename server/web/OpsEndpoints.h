#pragma once
// The operator's view: /metrics (Prometheus text format) and /status (an HTML page of players
// and matches over every node). Neither shows an e-mail address, a token or a password.
namespace tv::game {
class GameServer;
}

namespace tv::server {

class HttpServer;

void RegisterOpsEndpoints(HttpServer& server, game::GameServer& game);

}  // namespace tv::server
