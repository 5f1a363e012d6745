/*
 * Turns accepted WebSocket upgrades into connection objects and feeds their text to the game
 * rules. An upgrade reaches Adopt, which picks an io_context, rebinds the socket to it and starts
 * a game or presence connection there. Incoming text then passes through a RulesRunner, which
 * either calls the rules inline or queues the call on a strand of the lobby workers, so rule work
 * of one connection stays in order. Shutdown refuses newcomers first, then closes the tracked
 * connections, and only then stops the server's own threads. GameListener is a small accept loop
 * in front of AcceptUpgrade.
 */
#include "GameServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "Connection.h"
#include "GameRules.h"
#include "InProcessLobbyState.h"
#include "core/Log.h"
#include "ops/Metrics.h"

namespace tv::game {

namespace net = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;
using net::ip::tcp;

namespace {

// Runs the rules' part of a connection: on the connection's own thread when the lobby state
// answers at once, otherwise in order on a strand of the lobby workers, so that a network
// thread never waits on a lobby store across the network.
class RulesRunner {
public:
    // Whether m_Strand is set selects the mode for the runner's whole life: a null pool means
    // inline, a pool means queued.
    RulesRunner(TextConnection& connection, net::thread_pool* lobbyWorkers) : m_Connection(connection) {
        if (lobbyWorkers) m_Strand.emplace(net::make_strand(lobbyWorkers->get_executor()));
    }
    // Now (already on the connection's thread) or queued on the strand.
    template <class F>
    void Run(F work) {
        if (!m_Strand) return work();
        // `self` keeps the connection alive until the work has run, and with it this runner, which
        // is a member of the connection. That is why callers may capture a bare `this`.
        net::post(*m_Strand, [self = m_Connection.shared_from_this(), work = std::move(work)]() mutable { work(); });
    }
    // Later, in order with everything else of the rules, unless the connection has ended.
    void RunLater(std::function<void()> work) {
        if (!m_Strand) return m_Connection.RunOnOwnThread(std::move(work));
        Run([this, work = std::move(work)] {
            // Tested when the work runs, not when it is queued, so work queued before the close
            // but reached after it is dropped.
            if (!m_Ended) work();
        });
    }
    // Call it from inside work given to Run, since m_Ended has no lock of its own.
    void MarkEnded() { m_Ended = true; }

private:
    TextConnection& m_Connection;
    std::optional<net::strand<net::thread_pool::executor_type>> m_Strand;
    bool m_Ended = false;  // the runner's thread only
};

class GameClientConnection final : public TextConnection, public Outbox {
public:
    // The session id is drawn during construction, before any frame is read. An id of 0 does not
    // fail here; RefuseNewPlayer acts on it at the first text.
    GameClientConnection(net::io_context& context, tcp::socket socket, const ConnectionLimits& limits,
                         ConnectionTracker& tracker, GameRules& rules, LobbyState& state,
                         net::thread_pool* lobbyWorkers)
        : TextConnection(context, std::move(socket), limits, tracker),
          m_Rules(rules),
          m_State(state),
          m_Runner(*this, lobbyWorkers),
          m_Session(state.NewSessionId(), *this) {}

    // The session lives exactly as long as its connection.
    std::shared_ptr<PlayerSession> Session() {
        // Aliasing shared_ptr: it points at the member but shares the connection's reference
        // count, so holding the session keeps the connection alive. It needs a connection already
        // owned by a shared_ptr, so it cannot be called from the constructor.
        return std::shared_ptr<PlayerSession>(shared_from_this(), &m_Session);
    }
    void Send(std::string frame) override { SendText(std::move(frame)); }
    void DropWithNotice(std::string_view reason) override { CloseWithNotice(std::string(reason)); }
    void Post(std::function<void()> work) override {
        // Posted work may change the session too, so the introduction is checked again after it,
        // just as after a frame.
        m_Runner.RunLater([this, work = std::move(work)] {
            work();
            NoteIntroduction();
        });
    }
    // The timer runs on the connection's own thread; the work joins the rules' order.
    void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
        RunAfter(delay, [this, work = std::move(work)]() mutable { Post(std::move(work)); });
    }
    bool JoinThreadOf(Outbox& partner) override {
        // Another kind of Outbox has no context here to move to; the cast then gives null and the
        // answer is false.
        auto* local = dynamic_cast<GameClientConnection*>(&partner);
        return local && MoveTo(local->Context());
    }

protected:
    void HandleText(std::string&& text) override {
        // The text is moved into the closure because on the strand it runs after HandleText has
        // returned.
        m_Runner.Run([this, text = std::move(text)]() mutable {
            // Introduced is tested first, so a lobby store that becomes unavailable later does not
            // turn away a player who is already in.
            if (!m_Session.Introduced() && RefuseNewPlayer()) return;
            m_Rules.OnFrame(m_Session, std::move(text));
            NoteIntroduction();
        });
    }
    void HandleClosed(bool lostByNetwork) override {
        // Uses Run rather than RunLater: the close must reach the rules even though it marks the
        // runner as ended, and it does so after the frames queued before it.
        m_Runner.Run([this, lostByNetwork] {
            // Marked before OnClose, so on a strand any work still waiting in RunLater is skipped
            // once the rules have let go of the session.
            m_Runner.MarkEnded();
            m_Rules.OnClose(m_Session, lostByNetwork);
        });
    }
    std::string DropNotice() const override {
        return wire::MakeFrame(wire::Codes::MSG_Network, wire::Codes::NM_ConnectionLost);
    }
    // Read by the sweep's thread, so a copy the rules' thread publishes.
    bool Introduced() const override { return m_Introduced.load(); }
    const char* Kind() const override { return "game"; }

private:
    // Without a reachable lobby store (or a session id from it) nobody could find or pair
    // this player: told "cl" now rather than left waiting.
    bool RefuseNewPlayer() {
        if (m_Session.Id() != 0 && m_State.Available()) return false;
        // More frames can arrive before the close completes. They are still refused, but the
        // counter, the log line and the notice happen once.
        if (!m_Refused) {
            m_Refused = true;
            ops::Counters().IntroductionsRefused.Add();
            Log::Infof("Refused game client {}: the lobby store is unreachable", m_Session.Id());
            CloseWithNotice("the lobby store is unreachable");
        }
        return true;
    }
    void NoteIntroduction() {
        // The exchange returns the old value, so a connection is counted once however often this
        // is called.
        if (m_Session.Introduced() && !m_Introduced.exchange(true)) ops::Counters().Introductions.Add();
    }

    GameRules& m_Rules;
    LobbyState& m_State;
    RulesRunner m_Runner;
    PlayerSession m_Session;
    std::atomic<bool> m_Introduced{false};
    bool m_Refused = false;  // the rules' thread only
};

// The presence endpoint: monitoring clients ask for the number of connected players. Their
// "won-<id>" reports carry nothing anyone reads, so they fall through as unreadable text.
class PresenceConnection final : public TextConnection {
public:
    PresenceConnection(net::io_context& context, tcp::socket socket, const ConnectionLimits& limits,
                       ConnectionTracker& tracker, GameRules& rules, net::thread_pool* lobbyWorkers)
        : TextConnection(context, std::move(socket), limits, tracker), m_Rules(rules), m_Runner(*this, lobbyWorkers) {}

protected:
    void HandleText(std::string&& text) override {
        auto message = wire::ServerMessage::FromJson(text);
        // Parsing stays on the network thread; only the count goes through the runner, as it may
        // have to ask the lobby state.
        if (message && message->t == wire::Codes::SM_ClientsCount)
            m_Runner.Run([this] {
                SendText(wire::ServerMessage{wire::Codes::SM_ClientsCount, std::to_string(m_Rules.ConnectedPlayers())}
                             .ToJson());
            });
    }
    // A presence connection has no player session, so the rules have nothing to undo.
    void HandleClosed(bool) override {}
    std::string DropNotice() const override { return wire::ServerMessage{wire::Codes::SM_ConnectionLost, ""}.ToJson(); }
    const char* Kind() const override { return "presence"; }

private:
    GameRules& m_Rules;
    RulesRunner m_Runner;
};

// Cuts off the query: "/?a=1" gives "/", and "?a=1" gives an empty path. The result points into
// the caller's characters and must not outlive them.
std::string_view PathOf(std::string_view target) {
    if (size_t q = target.find('?'); q != std::string_view::npos) target = target.substr(0, q);
    return target;
}

}  // namespace

GameServer::GameServer(GameServerConfig config, ClanStore& clans, std::shared_ptr<LobbyState> state)
    : m_Config(std::move(config)), m_Clans(clans), m_State(std::move(state)) {
    if (!m_State) m_State = std::make_shared<InProcessLobbyState>();
    // A configured 0 still yields one thread, as work posted to a pool without threads would never
    // run.
    m_Workers = std::make_unique<net::thread_pool>(std::max(1u, m_Config.WorkerThreads));
    // Left null for a state that answers at once; that null pointer is what makes each RulesRunner
    // work inline.
    if (m_State->Blocking()) m_LobbyWorkers = std::make_unique<net::thread_pool>(std::max(1u, m_Config.LobbyThreads));
    // Captures the bare pool pointer, so the pool must outlast the rules' use of this function.
    auto runBlocking = [workers = m_Workers.get()](std::function<void()> work) { net::post(*workers, std::move(work)); };
    GameRules::Options options{m_Config.AppVersion,  6,
                               m_Config.SessionOwner, m_Config.AllowUnverifiedIds,
                               runBlocking,          m_Config.SavedRecord,
                               m_Config.RefusedFramesAllowed, m_Config.RecordWin,
                               m_Config.ReconnectWindow, m_Config.ReconnectKeptFrames};
    m_Rules = std::make_unique<GameRules>(*m_State, m_Clans, std::move(options));
    // Sweeps often enough to keep the introduction and idle deadlines to within a quarter.
    auto shortest = std::min(m_Config.Limits.IntroductionTimeout, m_Config.Limits.IdleTimeout / 2);
    // With an introduction timeout of 10 s and an idle timeout of 60 s, shortest is 10 s and the
    // interval 2.5 s. The 20 ms floor keeps very short limits from causing constant sweeps.
    m_Tracker = std::make_unique<ConnectionTracker>(
        std::max(std::chrono::milliseconds(20), shortest / 4));
    // With Threads at 0 the list stays empty, which Adopt and Shutdown take to mean that
    // connections live on the contexts their sockets came with.
    for (unsigned i = 0; i < m_Config.Threads; ++i) m_Contexts.push_back(std::make_unique<net::io_context>(1));
    for (auto& context : m_Contexts) {
        m_Threads.emplace_back([c = context.get()] {
            // Without the guard run() would return at once, as no connection exists yet. It also
            // means that only stop() ends the thread.
            auto guard = net::make_work_guard(*c);
            c->run();
        });
    }
}

GameServer::~GameServer() {
    Shutdown();
    // A look-up still running finishes first: its answer is dropped with the connections.
    m_Workers->join();
    // Queued strand work uses the rules and the lobby state, so it must finish before the members
    // are destroyed.
    if (m_LobbyWorkers) m_LobbyWorkers->join();
}

net::io_context& GameServer::NextContext() {
    // Round robin: with 3 contexts the counter values 0, 1, 2, 3 pick 0, 1, 2, 0. Relaxed order is
    // enough because nothing else depends on the counter. The list must not be empty, or the
    // modulo divides by zero.
    return *m_Contexts[m_NextContext.fetch_add(1, std::memory_order_relaxed) % m_Contexts.size()];
}

bool GameServer::IsOurPath(std::string_view target) const {
    std::string_view path = PathOf(target);
    return path == "/" || path.empty() || path == m_Config.PresencePath;
}

bool GameServer::AcceptUpgrade(tcp::socket& socket, HttpRequest& request) {
    std::string_view target(request.target().data(), request.target().size());
    if (!IsOurPath(target)) return false;
    // Worked out before the request is moved, because `target` points into it.
    bool presence = PathOf(target) == m_Config.PresencePath;
    Adopt(std::move(socket), std::move(request), presence);
    return true;
}

void GameServer::Adopt(tcp::socket socket, HttpRequest request, bool presence, std::shared_ptr<void> slot) {
    error_code ec;
    // A socket arriving after Shutdown has begun is closed without a notice.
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
        // target() gives null for any other executor type, which leaves `home` null and ends in
        // the error below.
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
    // A socket is bound to the context it was made with. If that is not the chosen one, its handle
    // is released and wrapped in a new socket there, which needs the protocol, read from the local
    // endpoint. On an error the return destroys `moved`, which closes whatever it still holds.
    if (!current || &current->context() != &context) {
        auto protocol = moved.local_endpoint(ec).protocol();
        if (!ec) moved = tcp::socket(context, protocol, moved.release(ec));
        if (ec) return;
    }
    // Small frames go out at once instead of being held back for batching. A failure is ignored,
    // as the connection works without the option.
    moved.set_option(tcp::no_delay(true), ec);
    if (presence) {
        auto c = std::make_shared<PresenceConnection>(context, std::move(moved), m_Config.Limits, *m_Tracker,
                                                      *m_Rules, m_LobbyWorkers.get());
        c->KeepSlot(std::move(slot));
        c->Start(std::move(request));
    } else {
        auto c = std::make_shared<GameClientConnection>(context, std::move(moved), m_Config.Limits,
                                                        *m_Tracker, *m_Rules, *m_State, m_LobbyWorkers.get());
        c->KeepSlot(std::move(slot));
        // The rules must know the session before Start lets the first frame in. Session() also
        // needs the finished shared_ptr, so this cannot move into the constructor.
        m_Rules->OnOpen(c->Session());
        c->Start(std::move(request));
    }
}

void GameServer::Shutdown() {
    // The first caller does the work; a later one returns at once, even if the first is still
    // waiting. Setting the flag up front also makes Adopt turn away new sockets.
    if (m_Stopped.exchange(true)) return;
    m_Rules->BeginShutdown();
    for (auto& c : m_Tracker->Snapshot()) c->CloseWithNotice("");
    if (m_Contexts.empty()) return;
    // The extra half second lets connections that use up their whole close timeout still leave the
    // tracker: with 2 s configured, the wait is at most 2.5 s.
    if (!m_Tracker->WaitUntilEmpty(m_Config.Limits.CloseTimeout + std::chrono::milliseconds(500)))
        Log::Infof("Game server stopping with {} connections still closing", m_Tracker->Count());
    // stop() makes run() return despite the work guard, so the joins can finish. The context
    // objects stay, since remaining sockets still refer to them.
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
    // Declared after Context, which it is built on, and therefore destroyed before it.
    tcp::acceptor Acceptor{Context};
    std::thread Thread;

    explicit Impl(GameServer& server) : Server(server) {}

    net::awaitable<void> AcceptLoop() {
        net::steady_timer pause(Context);
        bool failing = false;
        for (;;) {
            error_code ec;
            tcp::socket socket = co_await Acceptor.async_accept(net::redirect_error(net::use_awaitable, ec));
            // A closed acceptor is the normal way out of the loop; other errors are retried below.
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
            // Each upgrade gets its own coroutine, so a client that sends its request slowly does
            // not hold up accepting.
            net::co_spawn(Context, Upgrade(std::move(socket)), net::detached);
        }
    }

    net::awaitable<void> Upgrade(tcp::socket socket) {
        boost::beast::tcp_stream stream(std::move(socket));
        boost::beast::flat_buffer buffer;
        GameServer::HttpRequest request;
        error_code ec;
        // One deadline for reading the whole request; a client that misses it is dropped without a
        // response.
        stream.expires_after(std::chrono::seconds(10));
        co_await http::async_read(stream, buffer, request, net::redirect_error(net::use_awaitable, ec));
        if (ec) co_return;
        stream.expires_never();
        // AcceptUpgrade moves the socket out only when it returns true. After false the stream
        // still owns it and can send the 404.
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
    // These calls throw on failure, so a bad address or a port in use surfaces from the
    // constructor, before the thread exists.
    tcp::endpoint endpoint(net::ip::make_address(std::string(address)), port);
    m_Impl->Acceptor.open(endpoint.protocol());
    m_Impl->Acceptor.set_option(net::socket_base::reuse_address(true));
    m_Impl->Acceptor.bind(endpoint);
    m_Impl->Acceptor.listen(net::socket_base::max_listen_connections);
    // Read back after binding, because for port 0 the system has only now chosen the number.
    m_Port = m_Impl->Acceptor.local_endpoint().port();
    // Spawned before the thread starts, so that run() finds work and does not return immediately.
    net::co_spawn(m_Impl->Context, m_Impl->AcceptLoop(), net::detached);
    m_Impl->Thread = std::thread([impl = m_Impl.get()] { impl->Context.run(); });
}

GameListener::~GameListener() { Stop(); }

void GameListener::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!m_Impl->Thread.joinable()) return;
    net::post(m_Impl->Context, [impl = m_Impl.get()] {
        error_code ec;
        impl->Acceptor.close(ec);
    });
    m_Impl->Context.stop();
    m_Impl->Thread.join();
}

}  // namespace tv::game
