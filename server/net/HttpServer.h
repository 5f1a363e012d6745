#pragma once
// The network front of tarvona-server: listeners on one or more ports, a pool of network
// threads (one io_context each), HTTP/1.1 with keep-alive, requests routed by exact path to
// handlers run on a pool of worker threads (or on a bounded pool of their own, for slow
// work such as password hashing), WebSocket upgrades handed to UpgradeHandlers.
// One log line per request: method, path, status, milliseconds. Beast stays in the .cpp.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/HttpTypes.h"

namespace tv::server {

class UpgradeHandler;

struct HttpServerOptions {
    std::string address = "127.0.0.1";
    // 0: one per CPU the process may use (its affinity and CPU quota, see UsableCpus.h).
    int networkThreads = 0;
    int workerThreads = 0;   // handler threads; 0 as above
    size_t bodyLimit = 64 * 1024;  // larger bodies are answered 413
    std::chrono::milliseconds readTimeout{30000};
    std::chrono::milliseconds shutdownGrace{3000};
    bool logRequests = true;
    // Open connections one client address may hold; past it a new one is closed at once.
    // 0: no cap. The address is the socket's peer, except for the trusted proxy's.
    int connectionsPerAddress = 0;
    // The reverse proxy's address (as the peer of its connections): its requests count as
    // the client its X-Forwarded-For names, for this cap and for the per-address limits of
    // the handlers (HttpRequest::remoteAddress). Empty: no proxy is trusted.
    std::string trustedProxy;
};

// How a route is served.
struct RouteOptions {
    int pool = 0;  // a pool from AddPool; 0: the normal workers
    // Runs on the network thread before the request is queued (so it must be quick and not
    // block); an answer is sent instead of running the handler.
    std::function<std::optional<HttpResponse>(const HttpRequest&)> admit;
    // The handler runs at once on the network thread, never queued behind the workers: only
    // for answers that need nothing that can block (/health must answer while every worker
    // waits on a hung database).
    bool onNetworkThread = false;
};

class HttpServer {
public:
    explicit HttpServer(HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes, registered before Start(). `path` is matched exactly ("/api/login").
    // An HTTP route answers any method the handler accepts.
    void AddRoute(std::string path, HttpHandler handler, RouteOptions options = {});
    // A pool of `threads` threads of its own; at most `queueLimit` of its requests run or
    // wait at once, and one more is answered 503 with Retry-After at once. Before Start().
    int AddPool(int threads, size_t queueLimit);
    // WebSocket upgrades of requests for `path`; the handler must outlive the server.
    void AddUpgrade(std::string path, UpgradeHandler* handler);

    // Binds a listener on `port` (0: any free port); returns the bound port. Throws
    // std::runtime_error when the port cannot be bound. Call before Start().
    int Listen(int port);
    void Start();
    // Blocks until SIGINT or SIGTERM, then shuts down (handlers get their goodbye).
    void RunUntilSignal();
    // Stops accepting, tells the upgrade handlers, waits for connections to end (at most
    // the grace period) and joins every thread. Idempotent.
    void Stop();

    struct Impl;  // the network side, in the .cpp

private:
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace tv::server
