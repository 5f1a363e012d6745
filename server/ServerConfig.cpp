#include "ServerConfig.h"

#include <charconv>
#include <string_view>

#include "core/Settings.h"
#include "core/sql/Connection.h"
#include "lobby/RedisClient.h"

namespace tv::server {

const char* ServerUsage() {
    return "usage: tarvona-server [--settings FILE] [--db URL] [--http-port N] [--game-port N] [--port-file FILE]\n"
           "       tarvona-server db init [--settings FILE] [--db URL]\n"
           "       tarvona-server clan create NAME PLAYER_ID | join NAME PLAYER_ID | leave PLAYER_ID | show PLAYER_ID\n"
           "URL: mysql://user:password@host:3306/db or sqlite:PATH\n";
}

namespace {
bool ParsePort(std::string_view text, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 65535) return false;
    out = v;
    return true;
}
}  // namespace

bool LoadServerConfig(int argc, char** argv, ServerConfig& config, std::string& error) {
    std::string db, http, game;
    bool haveHttp = false, haveGame = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            config.help = true;
        } else if (arg == "--settings") {
            if (!value(config.settingsFile)) return false;
        } else if (arg == "--db") {
            if (!value(db)) return false;
        } else if (arg == "--http-port") {
            if (!value(http)) return false;
            haveHttp = true;
        } else if (arg == "--game-port") {
            if (!value(game)) return false;
            haveGame = true;
        } else if (arg == "--port-file") {
            if (!value(config.portFile)) return false;
        } else if (!arg.empty() && arg[0] != '-') {
            config.command.emplace_back(arg);
        } else {
            error = "unknown option " + std::string(arg);
            return false;
        }
    }
    if (!Settings::Load(config.settingsFile) && !config.settingsFile.empty()) {
        error = "cannot read the settings file " + config.settingsFile;
        return false;
    }
    config.dbUrl = db.empty() ? Settings::Get("server_db", "sqlite:tarvona-server.db") : db;
    // A password kept apart from the URL (a secret setting) fills in a URL without one.
    if (config.dbUrl.rfind("sqlite:", 0) != 0) {
        std::string password = Settings::Get("server_db_password");
        size_t scheme = config.dbUrl.find("://");
        size_t at = config.dbUrl.rfind('@');
        if (!password.empty() && scheme != std::string::npos && at != std::string::npos &&
            config.dbUrl.substr(scheme + 3, at - scheme - 3).find(':') == std::string::npos)
            config.dbUrl.insert(at, ":" + password);
    }
    config.httpPort = Settings::GetInt("server_http_port", 8084);
    config.gamePort = Settings::GetInt("server_game_port", 0);
    if (haveHttp && !ParsePort(http, config.httpPort)) {
        error = "bad --http-port " + http;
        return false;
    }
    if (haveGame && !ParsePort(game, config.gamePort)) {
        error = "bad --game-port " + game;
        return false;
    }
    config.http.address = Settings::Get("server_address", "127.0.0.1");
    config.http.networkThreads = Settings::GetInt("server_network_threads", 0);
    config.http.workerThreads = Settings::GetInt("server_worker_threads", 0);
    config.http.bodyLimit = size_t(std::max(1024, Settings::GetInt("server_body_limit", 65536)));
    config.http.readTimeout = std::chrono::milliseconds(Settings::GetInt("server_read_timeout_ms", 30000));
    config.http.shutdownGrace = std::chrono::milliseconds(Settings::GetInt("server_shutdown_grace_ms", 3000));
    config.http.logRequests = Settings::GetInt("server_request_log", 1) != 0;
    config.http.connectionsPerAddress = std::max(0, Settings::GetInt("server_connections_per_address", 256));
    config.http.trustedProxy = Settings::Get("server_trusted_proxy", "");
    config.migrateOnStart = Settings::GetInt("server_migrate_on_start", 1) != 0;
    config.lobby = Settings::Get("server_lobby", "memory");
    if (config.lobby != "memory" && !RedisAddress::Parse(config.lobby)) {
        error = "server_lobby must be memory or redis://HOST:PORT[/DB], not " + config.lobby;
        return false;
    }
    try {
        sql::Url::Parse(config.dbUrl);
    } catch (const sql::Error& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace tv::server
