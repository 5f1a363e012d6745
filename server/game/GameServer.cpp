#include "GameServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "Connection.h"
#include "GameRules.h"
#include "InProcessLobbyState.h"
#include "core/Log.h"

namespace tv::game {

namespace net = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;
using net::ip::tcp;

namespace {

class GameClientConnection final : public TextConnection, public Outbox {
public:
    GameClientConnection(net::io_context& context, tcp::socket socket, const ConnectionLimits& limits,
                         ConnectionTracker& tracker, GameRules& rules)
        : TextConnection(context, std::move(socket), limits, tracker),
          m_Rules(rules),
          m_Session(rules.NewSessionId(), *this) {}

    // The session lives exactly as long as its connection.
    std::shared_ptr<PlayerSession> Session() {
        return std::shared_ptr<PlayerSession>(shared_from_this(), &m_Session);
    }
    void Send(std::string frame) override { SendText(std::move(frame)); }
    void DropWithNotice(std::string_view reason) override { CloseWithNotice(std::string(reason)); }
    void Post(std::function<void()> work) override { RunOnOwnThread(std::move(work)); }
    void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
        RunAfter(delay, std::move(work));
    }

protected:
    void HandleText(std::string&& text) override { m_Rules.OnFrame(m_Session, std::move(text)); }
    void HandleClosed(bool lostByNetwork) override { m_Rules.OnClose(m_Session, lostByNetwork); }
    std::string DropNotice() const override {
        return wire::MakeFrame(wire::Codes::MSG_Network, wire::Codes::NM_ConnectionLost);
    }
    bool Introduced() const override { return m_Session.Introduced(); }
    const char* Kind() const override { return "game"; }

private:
    GameRules& m_Rules;
    PlayerSession m_Session;
};

// The presence endpoint: monitoring clients ask for the number of connected players. Their
// "won-<id>" reports carry nothing anyone reads, so they fall through as unreadable text.
class PresenceConnection final : public TextConnection {
public:
    PresenceConnection(net::io_context& context, tcp::socket socket, const ConnectionLimits& limits,
                       ConnectionTracker& tracker, GameRules& rules)
        : TextConnection(context, std::move(socket), limits, tracker), m_Rules(rules) {}

protected:
    void HandleText(std::string&& text) override {
        auto message = wire::ServerMessage::FromJson(text);
        if (message && message->t == wire::Codes::SM_ClientsCount)
            SendText(wire::ServerMessage{wire::Codes::SM_ClientsCount, std::to_string(m_Rules.ConnectedPlayers())}
                         .ToJson());
    }
    void HandleClosed(bool) override {}
    std::string DropNotice() const override { return wire::ServerMessage{wire::Codes::SM_ConnectionLost, ""}.ToJson(); }
    const char* Kind() const override { return "presence"; }

private:
    GameRules& m_Rules;
};

std::string_view PathOf(std::string_view target) {
    if (size_t q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
    return target;
}

}  // namespace

GameServer::GameServer(GameServerConfig config, ClanStore& clans, std::shared_ptr<LobbyState> state)
    : m_Config(std::move(config)), m_Clans(clans), m_State(std::move(state)) {
    if (!m_State) m_State = std::make_shared<InProcessLobbyState>();
    m_Workers = std::make_unique<net::thread_pool>(std::max(1u, m_Config.WorkerThreads));
    auto runBlocking = [workers = m_Workers.get()](std::function<void()> work) { net::post(*workers, std::move(work)); };
    GameRules::Options options{m_Config.AppVersion, 6, m_Config.SessionOwner, m_Config.AllowUnverifiedIds, runBlocking,
                               m_Config.ReconnectWindow, m_Config.ReconnectKeptFrames};
    m_Rules = std::make_unique<GameRules>(*m_State, m_Clans, std::move(options));
    // Sweeps often enough to keep the introduction and idle deadlines to within a quarter.
    auto shortest = std::min(m_Config.Limits.IntroductionTimeout, m_Config.Limits.IdleTimeout / 2);
    m_Tracker = std::make_unique<ConnectionTracker>(
        std::max(std::chrono::milliseconds(20), shortest / 4));
    for (unsigned i = 0; i < m_Config.Threads; ++i) m_Contexts.push_back(std::make_unique<net::io_context>(1));
    for (auto& context : m_Contexts) {
        m_Threads.emplace_back([c = context.get()] {
            auto guard = net::make_work_guard(*c);
            c->run();
        });
    }
}

GameServer::~GameServer() {
    Shutdown();
    // A look-up still running finishes first: its answer is dropped with the connections.
    m_Workers->join();
}

net::io_context& GameServer::NextContext() {
    return *m_Contexts[m_NextContext.fetch_add(1, std::memory_order_relaxed) % m_Contexts.size()];
}

bool GameServer::IsOurPath(std::string_view target) const {
    std::string_view path = PathOf(target);
    return path == "/" || path.empty() || path == m_Config.PresencePath;
}

bool GameServer::AcceptUpgrade(tcp::socket& socket, HttpRequest& request) {
    std::string_view target(request.target().data(), request.target().size());
    if (!IsOurPath(target)) return false;
    bool presence = PathOf(target) == m_Config.PresencePath;
    Adopt(std::move(socket), std::move(request), presence);
    return true;
}

void GameServer::Adopt(tcp::socket socket, HttpRequest request, bool presence, std::shared_ptr<void> slot) {
    error_code ec;
    if (m_Stopped) {
        socket.close(ec);
        return;
    }
    net::io_context* home = nullptr;
    if (!m_Contexts.empty()) {
        home = &NextContext();
    } else {
        // target() points into the executor object, so that object must outlive the pointer.
        auto executor = socket.get_executor();
        if (auto* ioExecutor = executor.target<net::io_context::executor_type>()) home = &ioExecutor->context();
    }
    if (!home) {
        Log::Error("Error: a game connection arrived on an executor that is no io_context");
        socket.close(ec);
        return;
    }
    auto& context = *home;
    tcp::socket moved = std::move(socket);
    auto movedExecutor = moved.get_executor();
    auto* current = movedExecutor.target<net::io_context::executor_type>();
    if (!current || &current->context() != &context) {
        auto protocol = moved.local_endpoint(ec).protocol();
        if (!ec) moved = tcp::socket(context, protocol, moved.release(ec));
        if (ec) return;
    }
    moved.set_option(tcp::no_delay(true), ec);
    if (presence) {
        auto c = std::make_shared<PresenceConnection>(context, std::move(moved), m_Config.Limits, *m_Tracker,
                                                      *m_Rules);
        c->KeepSlot(std::move(slot));
        c->Start(std::move(request));
    } else {
        auto c = std::make_shared<GameClientConnection>(context, std::move(moved), m_Config.Limits,
                                                        *m_Tracker, *m_Rules);
        c->KeepSlot(std::move(slot));
        m_Rules->OnOpen(c->Session());
        c->Start(std::move(request));
    }
}

void GameServer::Shutdown() {
    if (m_Stopped.exchange(true)) return;
    m_Rules->BeginShutdown();
    for (auto& c : m_Tracker->Snapshot()) c->CloseWithNotice("");
    if (m_Contexts.empty()) return;
    if (!m_Tracker->WaitUntilEmpty(m_Config.Limits.CloseTimeout + std::chrono::milliseconds(500)))
        Log::Infof("Game server stopping with {} connections still closing", m_Tracker->Count());
    for (auto& context : m_Contexts) context->stop();
    for (auto& thread : m_Threads) thread.join();
    m_Threads.clear();
}

size_t GameServer::OpenConnections() { return m_Tracker->Count(); }

// ---------------------------------------------------------------------------------------

struct GameListener::Impl {
    static constexpr std::chrono::milliseconds kAcceptRetry{50};
    GameServer& Server;
    net::io_context Context{1};
    tcp::acceptor Acceptor{Context};
    std::thread Thread;

    explicit Impl(GameServer& server) : Server(server) {}

    net::awaitable<void> AcceptLoop() {
        net::steady_timer pause(Context);
        bool failing = false;
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await Acceptor.async_accept(net::redirect_error(net::use_awaitable, ec));
            if (ec == net::error::operation_aborted || !Acceptor.is_open()) co_return;
            if (ec) {
                // Out of descriptors, say: the connection stays in the backlog, and accepting
                // again at once would only spin. Said once per run of failures.
                if (!failing) Log::Infof("Error: the game listener cannot accept: {}", ec.message());
                failing = true;
                pause.expires_after(kAcceptRetry);
                co_await pause.async_wait(net::redirect_error(net::use_awaitable, ec));
                continue;
            }
            failing = false;
            net::co_spawn(Context, Upgrade(std::move(socket)), net::detached);
        }
    }

    net::awaitable<void> Upgrade(tcp::socket socket) {
        boost::beast::tcp_stream stream(std::move(socket));
        boost::beast::flat_buffer buffer;
        GameServer::HttpRequest request;
        error_code ec;
        stream.expires_after(std::chrono::seconds(10));
        co_await http::async_read(stream, buffer, request, net::redirect_error(net::use_awaitable, ec));
        if (ec) co_return;
        stream.expires_never();
        if (boost::beast::websocket::is_upgrade(request) && Server.AcceptUpgrade(stream.socket(), request))
            co_return;
        http::response<http::string_body> response{http::status::not_found, request.version()};
        response.set(http::field::content_type, "text/plain");
        response.body() = "not found\n";
        response.prepare_payload();
        stream.expires_after(std::chrono::seconds(5));
        co_await http::async_write(stream, response, net::redirect_error(net::use_awaitable, ec));
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }
};

GameListener::GameListener(GameServer& server, unsigned short port, std::string_view address)
    : m_Impl(std::make_unique<Impl>(server)) {
    tcp::endpoint endpoint(net::ip::make_address(std::string(address)), port);
    m_Impl->Acceptor.open(endpoint.protocol());
    m_Impl->Acceptor.set_option(net::socket_base::reuse_address(true));
    m_Impl->Acceptor.bind(endpoint);
    m_Impl->Acceptor.listen(net::socket_base::max_listen_connections);
    m_Port = m_Impl->Acceptor.local_endpoint().port();
    net::co_spawn(m_Impl->Context, m_Impl->AcceptLoop(), net::detached);
    m_Impl->Thread = std::thread([impl = m_Impl.get()] { impl->Context.run(); });
}

GameListener::~GameListener() { Stop(); }

void GameListener::Stop() {
    if (!m_Impl->Thread.joinable()) return;
    net::post(m_Impl->Context, [impl = m_Impl.get()] {
        error_code ec;
        impl->Acceptor.close(ec);
    });
    m_Impl->Context.stop();
    m_Impl->Thread.join();
}

}  // namespace tv::game
