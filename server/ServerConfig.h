#pragma once
// tarvona-server's settings: the shared settings layers (defaults file, --settings FILE,
// TARVONA_* environment) with the command line on top.
#include <string>
#include <vector>

#include "net/HttpServer.h"

namespace tv::server {

struct ServerConfig {
    std::vector<std::string> command;  // words before the options, e.g. {"db", "init"}
    std::string settingsFile;
    std::string dbUrl;     // server_db, or --db
    std::string lobby = "memory";  // server_lobby: "memory" or redis://HOST:PORT[/DB]
    int httpPort = 8084;   // server_http_port, or --http-port
    int gamePort = 0;      // server_game_port, or --game-port; 0: the game socket shares httpPort
    std::string portFile;  // --port-file FILE: the bound port(s) written there once listening
    HttpServerOptions http;
    bool migrateOnStart = true;
    bool help = false;
};

// Parses the command line and loads the settings. False (with `error`) on a bad option.
bool LoadServerConfig(int argc, char** argv, ServerConfig& config, std::string& error);
const char* ServerUsage();

}  // namespace tv::server
