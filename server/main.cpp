// tarvona-server: the web endpoints, the player-database API and the game's WebSocket
// endpoints on one listener. `tarvona-server db init` creates or upgrades the schema.
#include <cstdio>
#include <fstream>

#include "ServerConfig.h"
#include "ServerContext.h"
#include "api/PlayerApi.h"
#include "api/Sessions.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "game/GameServer.h"
#include "game/GameUpgrade.h"
#include "game/SqlClanStore.h"
#include "lobby/RedisLobbyState.h"
#include "lobby/RedisLoginThrottle.h"
#include "net/HttpServer.h"
#include "schema/Migrations.h"
#include "ops/Metrics.h"
#include "web/OpsEndpoints.h"
#include "web/OnlineWins.h"
#include "web/WebEndpoints.h"

using namespace tv;
using namespace tv::server;

namespace {

// Both settings have floors, so a zero or negative value does not reach the hash. The memory
// setting is in KiB: the default 65536 becomes 67108864 bytes.
backend::PasswordHashCost HashCost() {
    backend::PasswordHashCost cost;
    cost.opsLimit = (unsigned long long)std::max(1, Settings::GetInt("password_hash_ops", 2));
    cost.memLimitBytes = size_t(std::max(8, Settings::GetInt("password_hash_mem_kib", 65536))) * 1024;
    return cost;
}

// Returns the exit code of the process: 0 once the migrations and the hashing are done, 1 on an
// sql::Error.
int InitDatabase(const ServerConfig& config) {
    try {
        auto connection = sql::Connection::Create(config.dbUrl);
        connection->Open();
        int ran = Migrate(*connection);
        if (int hashed = backend::PlayerStore(*connection, nullptr, HashCost()).HashClearPasswords())
            Log::Infof("db init: {} password(s) kept in the clear are now hashed", hashed);
        Log::Infof("db init: {} at schema version {} ({} migration(s) applied)", sql::Url::Parse(config.dbUrl).Redacted(),
                   SchemaVersion(*connection), ran);
        return 0;
    } catch (const sql::Error& e) {
        Log::Errorf("Error: db init failed: {}", e.what());
        return 1;
    }
}

// The schema must be current before the server answers anyone.
bool PrepareDatabase(const ServerConfig& config, sql::ConnectionPool& pool, backend::PasswordHashCost cost) {
    try {
        // One lease serves the check, the migration and the hashing, and goes back to the pool on
        // return.
        auto lease = pool.Acquire();
        if (!IsCurrent(*lease)) {
            // Without migrateOnStart an outdated schema stops the start instead of being changed.
            if (!config.migrateOnStart) {
                Log::Errorf("Error: the database lacks schema migrations this server needs (it has up to {}, the "
                            "server knows {}): run tarvona-server db init",
                            SchemaVersion(*lease), LatestSchemaVersion(lease->Kind()));
                return false;
            }
            Migrate(*lease);
            backend::PlayerStore(*lease, nullptr, cost).HashClearPasswords();
        }
        return true;
    } catch (const sql::Error& e) {
        Log::Errorf("Error: cannot use the database {}: {}", pool.GetUrl().Redacted(), e.what());
        return false;
    }
}

// tarvona-server clan create NAME PLAYER_ID | join NAME PLAYER_ID | leave PLAYER_ID | show PLAYER_ID
int RunClanCommand(const std::vector<std::string>& words, sql::ConnectionPool& pool) {
    // words[0] is "clan", so create NAME PLAYER_ID makes four words and show PLAYER_ID three. The
    // exit code is 0 for success, 1 for a refusal by the clan store, with its reason on stderr,
    // and 2 for an unknown verb or a wrong number of words.
    game::SqlClanStore clans(pool);
    auto report = [](game::ClanResult result) {
        if (result == game::ClanResult::Ok) return 0;
        std::fprintf(stderr, "tarvona-server: %s\n", game::ToString(result));
        return 1;
    };
    const std::string verb = words.size() > 1 ? words[1] : "";
    if (verb == "create" && words.size() == 4) return report(clans.Create(words[2], words[3]));
    if (verb == "join" && words.size() == 4) return report(clans.Join(words[2], words[3]));
    if (verb == "leave" && words.size() == 3) return report(clans.Leave(words[2]));
    if (verb == "show" && words.size() == 3) {
        auto clan = clans.ClanOf(words[2]);
        if (!clan) return report(game::ClanResult::NotInClan);
        std::string members;
        for (const auto& id : clan->MemberIds) members += " " + id;
        std::printf("%s:%s\n", clan->Name.c_str(), members.c_str());
        return 0;
    }
    std::fprintf(stderr, "tarvona-server: %s", ServerUsage());
    return 2;
}

// Null when config.lobby does not parse as a Redis address, which leaves the lobby in this
// process. The floors on the three times keep a zero or negative setting from reaching
// RedisLobbyState.
std::shared_ptr<game::LobbyState> MakeLobbyState(const ServerConfig& config) {
    auto address = RedisAddress::Parse(config.lobby);
    if (!address) return nullptr;
    RedisLobbyState::Options options;
    options.NodeId = Settings::Get("server_node_id");
    options.Timeout = std::chrono::milliseconds(std::max(10, Settings::GetInt("server_lobby_timeout_ms", 500)));
    options.Heartbeat = std::chrono::milliseconds(std::max(50, Settings::GetInt("server_node_heartbeat_ms", 500)));
    options.NodeExpiry = std::chrono::milliseconds(std::max(100, Settings::GetInt("server_node_expiry_ms", 2000)));
    return std::make_shared<RedisLobbyState>(*address, options);
}

// Failed logins counted where every node sees them when the nodes share a lobby store.
std::unique_ptr<backend::LoginThrottle> MakeLoginThrottle(game::LobbyState* lobby) {
    int failures = Settings::GetInt("login_lockout_failures", 5);
    std::chrono::seconds window(Settings::GetInt("login_lockout_seconds", 300));
    // The throttle gets the lobby's client by reference and the lambda keeps a bare pointer, so
    // the lobby must outlive it; main declares the lobby first and hence destroys it later. A null
    // lobby fails the cast and takes the in-memory throttle.
    if (auto* redis = dynamic_cast<RedisLobbyState*>(lobby))
        return std::make_unique<RedisLoginThrottle>(redis->Client(), [redis] { return redis->Available(); }, failures,
                                                    window);
    return std::make_unique<backend::LoginThrottle>(failures, window);
}

}  // namespace

// Goes from the command line to the database, then to the shared objects, the routes, the
// listeners and the wait for a signal. A wrong command line exits with 2, a database or listening
// failure with 1. The context holds bare pointers to the pool, throttle, sessions and wins, so
// these are declared before the server whose handlers use them.
int main(int argc, char** argv) {
    ServerConfig config;
    std::string error;
    if (!LoadServerConfig(argc, argv, config, error)) {
        std::fprintf(stderr, "tarvona-server: %s\n%s", error.c_str(), ServerUsage());
        return 2;
    }
    if (config.help) {
        std::fputs(ServerUsage(), stdout);
        return 0;
    }
    // Runs before PrepareDatabase, which may refuse the very schema this command is to upgrade.
    if (config.command == std::vector<std::string>{"db", "init"}) return InitDatabase(config);
    bool clanCommand = !config.command.empty() && config.command[0] == "clan";
    if (!config.command.empty() && !clanCommand) {
        std::fprintf(stderr, "tarvona-server: unknown command\n%s", ServerUsage());
        return 2;
    }

    sql::ConnectionPool pool(sql::Url::Parse(config.dbUrl));
    // Feeds the time a lease was held to the metric, so slow work done while holding one counts as
    // well.
    pool.OnLeaseEnd([](auto held) { ops::Counters().DatabaseRoundTrip.Observe(held); });
    backend::PasswordHashCost cost = HashCost();
    if (!PrepareDatabase(config, pool, cost)) return 1;
    // Clan commands need the current schema but no listener, so they end here.
    if (clanCommand) return RunClanCommand(config.command, pool);

    std::shared_ptr<game::LobbyState> lobby = MakeLobbyState(config);  // null: in process
    std::unique_ptr<backend::LoginThrottle> throttle = MakeLoginThrottle(lobby.get());
    // The default of 30 days gives 720 hours; a setting below 1 counts as one day.
    Sessions sessions(std::chrono::hours(24 * std::max(1, Settings::GetInt("session_days", 30))));
    ServerContext context;
    context.pool = &pool;
    context.throttle = throttle.get();
    context.sessions = &sessions;
    OnlineWins onlineWins;
    context.onlineWins = &onlineWins;
    context.hashCost = cost;

    HttpServer server(config.http);
    // Answered without the database or a worker, so it tells whether the process is alive.
    server.AddRoute("/health", [](const HttpRequest&) { return HttpResponse::Text(200, "ok\n"); },
                    RouteOptions{.onNetworkThread = true});
    RegisterPlayerApi(server, context);
    RegisterWebEndpoints(server, context);
    // The game socket ("/") and the presence endpoint, on the listener's own threads.
    game::SqlClanStore clans(pool);
    game::GameServerConfig gameConfig = game::LoadGameServerConfig();
    // A game client's claimed id counts only when its player-API session belongs to it.
    gameConfig.SessionOwner = [&pool, &sessions](std::string_view token) -> std::optional<std::string> {
        try {
            auto lease = pool.Acquire();
            // An unknown token and a database failure both end in nullopt, so an id is not
            // accepted when its session could not be checked.
            if (auto id = sessions.Resolve(*lease, token)) return std::to_string(*id);
        } catch (const sql::Error& e) {
            Log::Errorf("Error: the game socket could not check a session: {}", e.what());
        }
        return std::nullopt;
    };
    // The referee checks a checked id's squad against what its saved record owns.
    gameConfig.SavedRecord = [&pool](std::string_view userId) -> std::optional<game::SavedFighters> {
        // stoi throws for an id that is no number or does not fit an int, which is why this
        // catches std::exception and not just sql::Error.
        try {
            auto lease = pool.Acquire();
            if (auto row = backend::PlayerStore(*lease).GetDataFromPlayerData(std::stoi(std::string(userId))))
                return game::SavedFighters::FromColumns(row->characters, row->skins, row->characterUpgrades);
        } catch (const std::exception& e) {
            Log::Errorf("Error: the game socket could not read the saved record of {}: {}", userId, e.what());
        }
        return std::nullopt;
    };
    // The referee's decided wins, the only online wins there are.
    gameConfig.RecordWin = [&pool, &onlineWins](const std::string& userId) {
        try {
            // Parsed first, so a bad id takes no connection from the pool.
            int64_t id = std::stoll(userId);
            auto lease = pool.Acquire();
            RecordOnlineWin(*lease, id);
            // Credited once the database has the win; if RecordOnlineWin throws, onlineWins is
            // left alone.
            onlineWins.Credit(id);
        } catch (const std::exception& e) {
            Log::Errorf("Error: the win of {} could not be recorded: {}", userId, e.what());
        }
    };
    // gameConfig is moved from here; later reads go through gameServer.Config().
    game::GameServer gameServer(std::move(gameConfig), clans, lobby);
    RegisterOpsEndpoints(server, gameServer);
    game::GameUpgradeHandler gameSocket(gameServer, false), presence(gameServer, true);
    server.AddUpgrade("/", &gameSocket);
    server.AddUpgrade(gameServer.Config().PresencePath, &presence);

    int httpPort = 0, gamePort = 0;
    try {
        // Listen returns the port really bound, which differs from the setting when that is 0 and
        // the system picks one.
        httpPort = server.Listen(config.httpPort);
        gamePort = httpPort;
        // A second listener on the same port would fail to bind, so an unset or equal game port
        // shares the first.
        if (config.gamePort != 0 && config.gamePort != config.httpPort) gamePort = server.Listen(config.gamePort);
    } catch (const std::exception& e) {
        Log::Errorf("Error: {}", e.what());
        return 1;
    }
    // Start accepts on the listeners that exist by now, so both Listen calls come first.
    server.Start();
    Log::Infof("tarvona-server listening on http://{}:{}/ (game socket on port {}), database {}, lobby {}",
               config.http.address, httpPort, gamePort, pool.GetUrl().Redacted(), config.lobby);
    if (!config.portFile.empty()) {
        // Written beside the target and then renamed, so a reader does not meet a half-written
        // file. The inner block closes the stream before the rename, or the last bytes could still
        // be in its buffer.
        std::string tmp = config.portFile + ".tmp";
        {
            std::ofstream out(tmp);
            out << httpPort << "\n" << gamePort << "\n";
        }
        std::rename(tmp.c_str(), config.portFile.c_str());
    }
    // Blocks until a signal has come and the server's threads are joined.
    server.RunUntilSignal();
    Log::Info("tarvona-server stopped");
    return 0;
}
