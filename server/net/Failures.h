#pragma once
// How a connection's network operation ended, said once by every connection of the server
// (HTTP sessions, game and presence sockets): an ordinary end (the peer closed its socket or
// its WebSocket, reset it, or this side cancelled because it was closing) is quiet; any other
// failure is one log line.
#include <boost/asio/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <string_view>

#include "core/Log.h"

namespace tv::server {

inline bool IsNormalClose(const boost::system::error_code& ec) {
    namespace net = boost::asio;
    return ec == net::error::eof || ec == net::error::operation_aborted || ec == net::error::connection_reset ||
           ec == boost::beast::http::error::end_of_stream || ec == boost::beast::websocket::error::closed;
}

// "Error: <who>: <what> failed: <reason>", unless the operation ended in the ordinary way.
inline void Fail(const boost::system::error_code& ec, std::string_view who, std::string_view what) {
    if (ec && !IsNormalClose(ec)) Log::Infof("Error: {}: {} failed: {}", who, what, ec.message());
}

}  // namespace tv::server
