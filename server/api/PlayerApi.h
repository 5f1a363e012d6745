#pragma once
// The player-database API of tarvona-server (server/API.md): each PlayerStore operation as
// a JSON POST under /api/, acting only on the row of the caller's session.
#include "ServerContext.h"
#include "net/HttpServer.h"

namespace tv::server {

void RegisterPlayerApi(HttpServer& server, ServerContext& context);

}  // namespace tv::server
