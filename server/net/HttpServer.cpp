// The only translation unit of tarvona-server's own code that includes Beast's HTTP parser
// and Asio's sockets (UpgradeHandler implementations include their WebSocket parts).
#include "net/HttpServer.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/Log.h"
#include "core/store/AttemptLimiter.h"
#include "ops/Metrics.h"
#include "net/Failures.h"
#include "net/UpgradeHandler.h"
#include "core/UsableCpus.h"

namespace tv::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

class Session;

// A pool of handler threads; `limit` 0 lets its queue grow without bound.
struct WorkerPool {
    WorkerPool(int threads, size_t limit) : threads(size_t(threads)), limit(limit) {}
    asio::thread_pool threads;
    size_t limit;
    // Requests queued or running, kept up to date where limit is not 0.
    std::atomic<size_t> inFlight{0};
};

struct Route {
    HttpHandler handler;
    RouteOptions options;
};

}  // namespace

// The state behind the server. Each context is run by one thread, and a connection stays on the
// context it was accepted for, so a session's network steps need no lock among themselves. Network
// threads read routes and upgrades without a lock, so both must be complete before Start.
struct HttpServer::Impl {
    HttpServerOptions options;
    std::unordered_map<std::string, Route> routes;
    std::unordered_map<std::string, UpgradeHandler*> upgrades;

    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
    std::vector<std::unique_ptr<WorkerPool>> pools;  // [0]: the normal workers
    backend::AttemptLimiter connectionsByAddress;
    std::atomic<size_t> nextContext{0};
    std::atomic<bool> stopping{false};
    bool started = false;
    bool stopped = false;

    std::mutex sessionsMutex;
    // Bare pointers, so that being listed does not keep a session alive: Run adds it and its
    // destructor takes it out, both under sessionsMutex.
    std::unordered_set<Session*> sessions;

    std::mutex runningMutex;
    std::condition_variable runningChanged;
    int runningThreads = 0;

    explicit Impl(HttpServerOptions o)
        : options(std::move(o)), connectionsByAddress(options.connectionsPerAddress, std::chrono::seconds(0)) {
        int n = ThreadsFor(options.networkThreads);
        for (int i = 0; i < n; ++i) {
            // The hint 1 says that one thread will run this context; the guard keeps its run()
            // from returning while there is no connection.
            contexts.push_back(std::make_unique<asio::io_context>(1));
            guards.push_back(asio::make_work_guard(*contexts.back()));
            // A context makes its epoll descriptor with its first socket; make it now, while
            // descriptors are to be had, rather than on a connection that arrives when none are.
            tcp::socket warm(*contexts.back());
        }
        pools.push_back(std::make_unique<WorkerPool>(ThreadsFor(options.workerThreads), 0));
    }

    asio::io_context& NextContext() { return *contexts[nextContext++ % contexts.size()]; }

    void Accept(tcp::acceptor& acceptor);
    void AcceptLater(tcp::acceptor& acceptor);
    void CloseSessions();

    static constexpr std::chrono::milliseconds kAcceptRetry{50};
    std::atomic<bool> acceptFailing{false};
};

namespace {

// One connection. Read takes the header, ReadBody and ReadRest the body, OnRead routes the
// request, and Reply writes the answer and calls Read again while the connection is kept alive.
// Each pending operation holds a shared_ptr to the session, so it lives until a step starts no
// further one. One request is in progress at a time, since nothing is read while a handler works.
class Session : public std::enable_shared_from_this<Session> {
public:
    // `remote` holds one of the address's connection slots, given back with the session;
    // a connection from the trusted proxy holds none until a request names its client.
    Session(HttpServer::Impl& server, tcp::socket socket, std::string remote, bool fromProxy)
        : m_Server(server), m_Stream(std::move(socket)), m_Remote(std::move(remote)), m_Peer(m_Remote),
          m_FromProxy(fromProxy), m_HoldsSlot(!fromProxy) {}
    ~Session() {
        ReleaseSlot();
        std::lock_guard lock(m_Server.sessionsMutex);
        m_Server.sessions.erase(this);
    }

    void Run() {
        {
            std::lock_guard lock(m_Server.sessionsMutex);
            m_Server.sessions.insert(this);
        }
        // shared_from_this needs an owner already in place, so this cannot be done in the
        // constructor. The dispatch moves the first read onto the thread of this connection's
        // context, as the accept ran on the listener's.
        asio::dispatch(m_Stream.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

    // From any thread: ends the connection at its next step.
    void Close() {
        // The socket belongs to its context's thread, so the close is posted there. The weak
        // pointer keeps the waiting task from prolonging a session that ends by itself.
        asio::post(m_Stream.get_executor(), [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                beast::error_code ec;
                self->m_Stream.socket().shutdown(tcp::socket::shutdown_both, ec);
                self->m_Stream.socket().close(ec);
            }
        });
    }

private:
    void Read() {
        // Starting no operation lets go of the last reference, which ends the session.
        if (m_Server.stopping) return;
        // A Beast parser serves one message, so each request gets a new one. m_Buffer stays, as it
        // may already hold the start of the next request.
        m_Parser.emplace();
        m_Parser->body_limit(m_Server.options.bodyLimit);
        m_Parser->header_limit(16 * 1024);
        // One deadline for the header, a 100 Continue and the body, since the later steps do not
        // renew it. It also limits how long a kept-alive connection may sit idle.
        m_Stream.expires_after(m_Server.options.readTimeout);
        http::async_read_header(m_Stream, m_Buffer, *m_Parser, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->OnRead(ec);
            self->ReadBody();
        });
    }

    // Clients such as libcurl wait for "100 Continue" before sending a larger body.
    void ReadBody() {
        auto& header = m_Parser->get();
        auto expect = header[http::field::expect];
        if (!m_Parser->is_done() && beast::iequals(expect, "100-continue")) {
            // Static because async_write refers to the bytes until it completes.
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(m_Stream, asio::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, size_t) {
                server::Fail(ec, "HTTP client " + self->m_Remote, "a write");
                if (ec) return self->Shutdown();
                self->ReadRest();
            });
            return;
        }
        ReadRest();
    }

    void ReadRest() {
        http::async_read(m_Stream, m_Buffer, *m_Parser,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        // Taken once the read has ended, so the logged time covers the handler, its queue and the
        // write, but not a slow upload.
        m_Start = Clock::now();
        // An idle keep-alive connection timing out is an ordinary end too.
        if (IsNormalClose(ec) || ec == beast::error::timeout || ec == asio::error::bad_descriptor) {
            Shutdown();
            return;
        }
        // The header is parsed by then, so the log can name method and path. The rest of the body
        // may still be on the wire and would be taken for a new request, hence no keep-alive.
        if (ec == http::error::body_limit) {
            m_Method = std::string(m_Parser->get().method_string());
            auto target = m_Parser->get().target();
            m_Path = std::string(target.substr(0, target.find('?')));
            Reply(HttpResponse::Text(413, "request body too large\n"), false);
            return;
        }
        if (ec) {
            m_Method = "?";
            m_Path = "?";
            Reply(HttpResponse::Text(400, "bad request\n"), false);
            return;
        }
        http::request<http::string_body> request = m_Parser->release();
        std::string_view target(request.target().data(), request.target().size());
        size_t q = target.find('?');
        // "/a?b=1" gives the path "/a" and later the query "b=1". Without a '?' q is npos, and
        // substr then takes the whole target.
        m_Path = std::string(target.substr(0, q));
        m_Method = std::string(request.method_string());
        bool keepAlive = request.keep_alive();
        if (m_FromProxy && !CountForwardedClient(request)) {
            Reply(HttpResponse::Text(429, "too many connections\n"), false);
            return;
        }

        if (beast::websocket::is_upgrade(request)) {
            auto it = m_Server.upgrades.find(m_Path);
            if (it == m_Server.upgrades.end()) {
                Reply(HttpResponse::Text(404, "no WebSocket endpoint here\n"), false);
                return;
            }
            Log(101);
            // The upgrade handler owns the connection from here, and its place in the count.
            m_Stream.expires_never();
            // The slot travels with the stream. No pending operation holds the session any more,
            // so it ends soon after this call, and its destructor finds no slot to release.
            it->second->Accept(std::move(m_Stream), std::move(request), HandOverSlot());
            return;  // the handler owns the connection now
        }

        auto route = m_Server.routes.find(m_Path);
        if (route == m_Server.routes.end()) {
            Reply(HttpResponse::Text(404, "not found\n"), keepAlive);
            return;
        }
        HttpRequest plain;
        plain.method = m_Method;
        plain.path = m_Path;
        if (q != std::string_view::npos) plain.query = std::string(target.substr(q + 1));
        plain.body = std::move(request.body());
        plain.remoteAddress = m_Remote;
        for (auto& field : request)
            plain.headers.emplace_back(Lower(std::string_view(field.name_string().data(), field.name_string().size())),
                                       std::string(field.value()));
        const Route* chosen = &route->second;
        // Runs on the context's one thread, so a slow handler here delays the other connections of
        // that context.
        if (chosen->options.onNetworkThread) {
            Reply(Answer(*chosen, plain), keepAlive);
            return;
        }
        WorkerPool& pool = *m_Server.pools[size_t(chosen->options.pool)];
        // A full queue turns the request away before the admission counts it against the client.
        if (pool.limit && ++pool.inFlight > pool.limit) {
            // The comparison itself counted this request, which must be undone: with a limit of 8
            // the ninth request makes 9, is refused and brings the count back to 8.
            --pool.inFlight;
            HttpResponse busy = HttpResponse::Text(503, "busy, try again shortly\n");
            busy.headers.emplace_back("Retry-After", "1");
            Reply(std::move(busy), keepAlive);
            return;
        }
        if (chosen->options.admit) {
            if (auto refusal = chosen->options.admit(plain)) {
                if (pool.limit) --pool.inFlight;
                Reply(std::move(*refusal), keepAlive);
                return;
            }
        }
        // The stream is not thread-safe, so the worker starts no operation on it: the answer is
        // posted back to the connection's context, and Reply runs there. Holding self keeps the
        // session alive meanwhile. The place in the pool is free once the handler is done, before
        // the client has the answer.
        asio::post(pool.threads, [self = shared_from_this(), chosen, &pool, plain = std::move(plain), keepAlive] {
            HttpResponse response = Answer(*chosen, plain);
            if (pool.limit) --pool.inFlight;
            asio::post(self->m_Stream.get_executor(), [self, response = std::move(response), keepAlive]() mutable {
                self->Reply(std::move(response), keepAlive);
            });
        });
    }

    // The handler's answer; an exception that escapes it is a 500.
    static HttpResponse Answer(const Route& route, const HttpRequest& request) {
        try {
            return route.handler(request);
        } catch (const std::exception& e) {
            tv::Log::Errorf("Error: handler for {} failed: {}", request.path, e.what());
        } catch (...) {
        }
        return HttpResponse::Text(500, "internal error\n");
    }

    // Ends the request: the write's completion logs it and either reads the next request or shuts
    // the connection. Waiting for the write keeps the answers to pipelined requests in order.
    void Reply(HttpResponse response, bool keepAlive) {
        keepAlive = keepAlive && !m_Server.stopping;
        // Shared and captured by the completion, because async_write refers to the message until
        // then. 11 stands for HTTP/1.1.
        auto res = std::make_shared<http::response<http::string_body>>(http::status(response.status), 11);
        res->set(http::field::server, "tarvona-server");
        res->set(http::field::content_type, response.contentType);
        for (auto& [name, value] : response.headers) res->set(name, value);
        res->body() = std::move(response.body);
        res->keep_alive(keepAlive);
        // Sets Content-Length from the body, so the body must be in place.
        res->prepare_payload();
        int status = response.status;
        // A new deadline for the write; a slow handler could have used up the one set by Read.
        m_Stream.expires_after(m_Server.options.readTimeout);
        http::async_write(m_Stream, *res, [self = shared_from_this(), res, status, keepAlive](beast::error_code ec, size_t) {
            self->Log(status);
            server::Fail(ec, "HTTP client " + self->m_Remote, "a write");
            if (ec || !keepAlive) {
                self->Shutdown();
                return;
            }
            self->Read();
        });
    }

    // This name hides tv::Log inside the class, hence the qualified calls to the logger. The
    // metrics are kept even when logRequests is off.
    void Log(int status) {
        auto elapsed = Clock::now() - m_Start;
        // Unknown paths share one label, so that nobody can grow the metrics by asking.
        std::string route = m_Server.routes.count(m_Path) ? ops::Registry::Label("route", m_Path)
                                                          : ops::Registry::Label("route", "other");
        auto& metrics = ops::Registry::Get();
        metrics.CounterOf("tarvona_http_requests_total", "HTTP requests answered, by route and status",
                          route + "," + ops::Registry::Label("status", std::to_string(status)))
            .Add();
        metrics.HistogramOf("tarvona_http_request_seconds", "HTTP request latency, by route", route).Observe(elapsed);
        if (!m_Server.options.logRequests) return;
        double ms = std::chrono::duration<double, std::milli>(elapsed).count();
        tv::Log::Infof("{} {} {} {} {:.2f} ms", m_Remote, m_Method, m_Path, status, ms);
    }

    // Through the trusted proxy the client is the last X-Forwarded-For entry, the one the
    // proxy appended itself; entries before it are the client's own word. Without a usable
    // entry the proxy is the client. The connection's slot moves to that client (a proxy
    // may send several clients' requests over one kept-alive connection); false when that
    // client holds all its connections already.
    bool CountForwardedClient(const http::request<http::string_body>& request) {
        std::string_view forwarded;
        for (auto& field : request)
            if (beast::iequals(field.name_string(), "x-forwarded-for")) forwarded = field.value();
        // Without a comma rfind gives npos, and npos + 1 is 0, so a single entry is taken whole;
        // "a, b" gives " b", whose space goes next.
        forwarded = forwarded.substr(forwarded.rfind(',') + 1);
        while (!forwarded.empty() && forwarded.front() == ' ') forwarded.remove_prefix(1);
        while (!forwarded.empty() && forwarded.back() == ' ') forwarded.remove_suffix(1);
        beast::error_code ec;
        // Parsing and printing again gives one spelling per address, so an IPv6 client is not
        // counted apart for writing its address differently.
        auto address = asio::ip::make_address(std::string(forwarded), ec);
        std::string client = ec ? m_Peer : address.to_string();
        if (m_HoldsSlot && client == m_Remote) return true;
        // Released before m_Remote changes, as ReleaseSlot gives back the slot of the address
        // named there.
        ReleaseSlot();
        m_Remote = std::move(client);
        m_HoldsSlot = m_Server.connectionsByAddress.Acquire(m_Remote).allowed;
        return m_HoldsSlot;
    }

    server::ConnectionSlot HandOverSlot() {
        if (!m_HoldsSlot) return {};
        // From here the destructor must not release the slot. The release captures the limiter and
        // a copy of the address, not the session, which it may outlive.
        m_HoldsSlot = false;
        auto* limiter = &m_Server.connectionsByAddress;
        return server::ConnectionSlot(nullptr, [limiter, remote = m_Remote](void*) { limiter->Release(remote); });
    }

    void ReleaseSlot() {
        if (m_HoldsSlot) m_Server.connectionsByAddress.Release(m_Remote);
        m_HoldsSlot = false;
    }

    void Shutdown() {
        beast::error_code ec;
        m_Stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        m_Stream.socket().close(ec);
    }

    HttpServer::Impl& m_Server;
    beast::tcp_stream m_Stream;
    beast::flat_buffer m_Buffer;
    std::optional<http::request_parser<http::string_body>> m_Parser;
    std::string m_Remote;  // the client: the peer, or whom the trusted proxy names
    std::string m_Peer;
    bool m_FromProxy;
    bool m_HoldsSlot;
    std::string m_Method, m_Path;
    Clock::time_point m_Start;
};

}  // namespace

// Keeps one accept pending per listener; a completion sets up the next. The new socket belongs to
// the context picked in turn, while this callback runs on the listener's own.
void HttpServer::Impl::Accept(tcp::acceptor& acceptor) {
    try {
        acceptor.async_accept(NextContext(), [this, &acceptor](beast::error_code ec, tcp::socket socket) {
            if (stopping || ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors (a crowd of connections): the pending connection stays in
                // the backlog, and accepting again at once would only spin. Said once per run
                // of failures.
                if (!acceptFailing.exchange(true)) Fail(ec, "the HTTP listener", "an accept");
                AcceptLater(acceptor);
                return;
            }
            acceptFailing = false;
            try {
                beast::error_code peerError;
                auto peer = socket.remote_endpoint(peerError);
                // The peer may be gone already; such connections are counted together under an
                // empty address, which the check below does not take for the proxy.
                std::string remote = peerError ? std::string() : peer.address().to_string();
                bool fromProxy = !options.trustedProxy.empty() && remote == options.trustedProxy;
                if (!fromProxy && !connectionsByAddress.Acquire(remote).allowed) {
                    // One client holding more connections than the cap: closed before any read.
                    socket.close(peerError);
                } else {
                    std::make_shared<Session>(*this, std::move(socket), std::move(remote), fromProxy)->Run();
                }
            } catch (const std::exception& e) {
                tv::Log::Errorf("Error: cannot serve a connection: {}", e.what());
            }
            // Reached after a refusal and after an exception as well, so one bad connection does
            // not end the chain.
            Accept(acceptor);
        });
    } catch (const std::exception& e) {
        // Setting up the next accept can fail for want of descriptors too; it must not end
        // the chain of accepts, or the server would stop listening for good.
        tv::Log::Errorf("Error: cannot accept: {}", e.what());
        AcceptLater(acceptor);
    }
}

void HttpServer::Impl::AcceptLater(tcp::acceptor& acceptor) {
    // The completion holds the timer; without that it would be destroyed on return and its wait
    // cancelled.
    auto timer = std::make_shared<asio::steady_timer>(acceptor.get_executor(), kAcceptRetry);
    timer->async_wait([this, &acceptor, timer](beast::error_code ec) {
        if (!ec && !stopping) Accept(acceptor);
    });
}

void HttpServer::Impl::CloseSessions() {
    // Collected under the lock but let go after it: dropping the last reference runs ~Session,
    // which takes sessionsMutex and would deadlock.
    std::vector<std::shared_ptr<Session>> live;
    {
        std::lock_guard lock(sessionsMutex);
        for (Session* s : sessions) {
            // A session being destroyed has no owners left; skip it.
            try {
                if (auto p = s->weak_from_this().lock()) live.push_back(std::move(p));
            } catch (...) {
            }
        }
    }
    for (auto& s : live) s->Close();
}

HttpServer::HttpServer(HttpServerOptions options) : m_Impl(std::make_unique<Impl>(std::move(options))) {}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::AddRoute(std::string path, HttpHandler handler, RouteOptions options) {
    m_Impl->routes[std::move(path)] = Route{std::move(handler), std::move(options)};
}

// Returns the index to put in RouteOptions::pool. queueLimit counts running requests as well as
// waiting ones, and 0 means no limit.
int HttpServer::AddPool(int threads, size_t queueLimit) {
    m_Impl->pools.push_back(std::make_unique<WorkerPool>(std::max(1, threads), queueLimit));
    return int(m_Impl->pools.size() - 1);
}

// The handler stays the caller's and must live until Stop has called its Shutdown.
void HttpServer::AddUpgrade(std::string path, UpgradeHandler* handler) { m_Impl->upgrades[std::move(path)] = handler; }

// Each step runs when the one before succeeded, so ec keeps the first error for the message. The
// acceptor lives on the first context, whose thread thus runs the accepts of all listeners.
int HttpServer::Listen(int port) {
    auto& ctx = *m_Impl->contexts[0];
    beast::error_code ec;
    auto address = asio::ip::make_address(m_Impl->options.address, ec);
    if (ec) throw std::runtime_error("bad listen address " + m_Impl->options.address);
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    auto acceptor = std::make_unique<tcp::acceptor>(ctx);
    acceptor->open(endpoint.protocol(), ec);
    // Lets a restarted server bind while old connections are still in TIME_WAIT.
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + m_Impl->options.address + ":" + std::to_string(port) + ": " +
                                 ec.message());
    int bound = acceptor->local_endpoint().port();
    m_Impl->acceptors.push_back(std::move(acceptor));
    return bound;
}

void HttpServer::Start() {
    if (m_Impl->started) return;
    m_Impl->started = true;
    // Set up before any network thread runs. Accept keeps a reference to the acceptor itself,
    // which stays put because the vector holds pointers.
    for (auto& acceptor : m_Impl->acceptors) m_Impl->Accept(*acceptor);
    // Set before the threads exist, as each one takes itself off when it ends.
    m_Impl->runningThreads = int(m_Impl->contexts.size());
    for (auto& ctx : m_Impl->contexts) {
        m_Impl->threads.emplace_back([impl = m_Impl.get(), c = ctx.get()] {
            // An exception from a callback leaves run(); calling it again carries on with the
            // remaining work instead of losing the thread and its connections.
            for (;;) {
                try {
                    c->run();
                    break;
                } catch (const std::exception& e) {
                    tv::Log::Errorf("Error: network thread: {}", e.what());
                }
            }
            std::lock_guard lock(impl->runningMutex);
            --impl->runningThreads;
            impl->runningChanged.notify_all();
        });
    }
}

void HttpServer::RunUntilSignal() {
    // A context of its own, run on the calling thread. run() returns after the single wait, and
    // the set stays registered during Stop, so a second signal does not kill the process.
    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    set.async_wait([](beast::error_code, int signal) { tv::Log::Infof("signal {}: shutting down", signal); });
    signals.run();
    Stop();
}

// The order matters: refuse new work, close what is open, let the workers finish, then let the
// contexts run dry within shutdownGrace. A second call, such as the destructor's, returns at once.
void HttpServer::Stop() {
    Impl& impl = *m_Impl;
    if (impl.stopped) return;
    impl.stopped = true;
    impl.stopping = true;
    for (auto& acceptor : impl.acceptors) {
        // The acceptor is used by its context's thread, so it is closed there.
        asio::post(acceptor->get_executor(), [a = acceptor.get()] {
            beast::error_code ec;
            a->close(ec);
        });
    }
    // One handler may serve several paths and is told once.
    std::unordered_set<UpgradeHandler*> told;
    for (auto& [path, handler] : impl.upgrades)
        if (told.insert(handler).second) handler->Shutdown();
    impl.CloseSessions();
    // Waits for queued handlers too, without a time limit. A started server's contexts still run
    // here, so they can take up the answers these handlers post.
    for (auto& pool : impl.pools) pool->threads.join();
    // From here run() returns once a context has no work left.
    for (auto& guard : impl.guards) guard.reset();
    if (impl.started) {
        std::unique_lock lock(impl.runningMutex);
        bool idle = impl.runningChanged.wait_for(lock, impl.options.shutdownGrace, [&] { return impl.runningThreads == 0; });
        // A network thread that ends needs this mutex, so it must be free before the joins below.
        lock.unlock();
        if (!idle)
            for (auto& ctx : impl.contexts) ctx->stop();
    } else {
        for (auto& ctx : impl.contexts) ctx->stop();
    }
    for (auto& t : impl.threads)
        if (t.joinable()) t.join();
    // Connections still open belong to sockets of the contexts; they close with them.
    impl.acceptors.clear();
}

}  // namespace tv::server
