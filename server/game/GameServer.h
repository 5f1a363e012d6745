#pragma once
// The WebSocket game server and the presence endpoint of tarvona-server.
//
// Threads: one io_context per network thread, each run by exactly one thread (tarvona-server's
// listener has one per usable CPU; a standalone server makes its own). A connection lives on
// one context at a time, so its reads, writes and timers need no strand and never contend;
// when a match forms, the client that asked moves to its partner's context, so that the
// match's frames stay on one thread. Connections meet only in the rules (pairing, relay),
// which send to a partner through that partner's queue: a small lock and, when the partner
// lives on another thread (one that could not move, or a side on another node), one post to
// wake its writer. Strands on one shared io_context would serialise the same work but make
// every thread contend for one scheduler queue.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "ClanStore.h"
#include "LobbyState.h"
#include "Limits.h"

namespace tv::game {

class GameRules;
class ConnectionTracker;

class GameServer {
public:
    using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

    // With `state` null the server keeps its lobby state in process.
    GameServer(GameServerConfig config, ClanStore& clans, std::shared_ptr<LobbyState> state = nullptr);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Takes a WebSocket upgrade request whose path is the game socket's ("/") or the
    // presence endpoint's; false (socket untouched) for any other path.
    bool AcceptUpgrade(boost::asio::ip::tcp::socket& socket, HttpRequest& request);
    bool IsOurPath(std::string_view target) const;
    // Takes over an upgrade request for the game socket or the presence endpoint.
    // `slot` (may be empty) is kept until the connection ends: its place in the listener's
    // count of connections per client address.
    void Adopt(boost::asio::ip::tcp::socket socket, HttpRequest request, bool presence,
               std::shared_ptr<void> slot = {});

    // Sends every client its drop notice ("n*cl", presence "ConnectionLost") and closes it.
    // With threads of its own the server waits for the closing handshakes (at most the
    // close timeout) and stops them; otherwise the listener's threads finish the closes.
    // Idempotent.
    void Shutdown();

    size_t OpenConnections();       // game and presence sockets
    const GameServerConfig& Config() const { return m_Config; }
    LobbyState& State() { return *m_State; }

private:
    boost::asio::io_context& NextContext();

    GameServerConfig m_Config;
    ClanStore& m_Clans;
    std::shared_ptr<LobbyState> m_State;
    std::unique_ptr<GameRules> m_Rules;
    std::unique_ptr<ConnectionTracker> m_Tracker;
    std::vector<std::unique_ptr<boost::asio::io_context>> m_Contexts;
    std::vector<std::thread> m_Threads;
    // Blocking work of the rules; joined before the rules go.
    std::unique_ptr<boost::asio::thread_pool> m_Workers;
    // The rules' work when the lobby state waits on the network (LobbyState::Blocking).
    std::unique_ptr<boost::asio::thread_pool> m_LobbyWorkers;
    std::atomic<size_t> m_NextContext{0};
    std::atomic<bool> m_Stopped{false};
};

// A plain listener that hands WebSocket upgrades to a GameServer and answers anything else
// with 404: for tests and the load generator, which need no web endpoints.
class GameListener {
public:
    // Port 0 picks a free port.
    GameListener(GameServer& server, unsigned short port, std::string_view address = "127.0.0.1");
    ~GameListener();
    unsigned short Port() const { return m_Port; }
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    unsigned short m_Port = 0;
};

}  // namespace tv::game
