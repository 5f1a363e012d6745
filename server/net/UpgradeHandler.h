#pragma once
// The hand-over of WebSocket connections from the HTTP listener.
//
// tarvona-server has one listener per port. When a request asks for a WebSocket upgrade
// ("Upgrade: websocket"), the listener looks up the handler registered for the request's
// path (HttpServer::AddUpgrade) and calls Accept on the network thread that owns the
// stream, before any response was written. From then on the handler owns the connection:
// it performs the handshake with the request, e.g.
//
//   void Accept(boost::beast::tcp_stream stream, UpgradeRequest request) override {
//       auto ws = std::make_shared<websocket::stream<beast::tcp_stream>>(std::move(stream));
//       ws->async_accept(request, ...);   // then reads and writes on ws's executor
//   }
//
// The stream's executor is one of the server's io_contexts (one per network thread; the
// listener spreads connections across them round-robin), so a handler that keeps all work
// of a connection on that executor needs no locks for it. A handler may later move a
// connection to another of them (the game server does, to put a match's sides together). The stream's timeout is cleared
// before the hand-over. A path without a handler is answered 404 and closed.
//
// The connection still counts against its client address's cap (setting
// server_connections_per_address) after the hand-over: the handler keeps `slot` for as long
// as the connection lives, and dropping it gives the place back.
//
// Shutdown: on SIGINT/SIGTERM the listener stops accepting and calls Shutdown() once, on no
// particular thread. The handler then says goodbye to its clients and closes them; the
// server keeps running the io_contexts until every connection's work has ended or the grace
// period (setting server_shutdown_grace_ms) is over, then stops them.
//
// Lifetime: a connection's stream belongs to an io_context of the HttpServer, so every
// stream a handler holds must be destroyed before the HttpServer is (construct the handler
// after the server, or drop connections when their last operation ends).
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>

namespace tv::server {

using UpgradeRequest = boost::beast::http::request<boost::beast::http::string_body>;
// A connection's place in its address's count; the place is free again once the last copy goes.
using ConnectionSlot = std::shared_ptr<void>;

class UpgradeHandler {
public:
    virtual ~UpgradeHandler() = default;
    virtual void Accept(boost::beast::tcp_stream stream, UpgradeRequest request, ConnectionSlot slot) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace tv::server
