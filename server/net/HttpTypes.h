#pragma once
// Plain request and response records, so that route handlers never see Beast.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // the target without the query, percent-decoding left to the handler
    std::string query;   // after '?', without it
    std::string body;
    std::string remoteAddress;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case

    // The first header with this (lower-case) name, or empty.
    std::string_view Header(std::string_view lowerName) const {
        for (auto& [name, value] : headers)
            if (name == lowerName) return value;
        return {};
    }
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpResponse Text(int status, std::string body) {
        HttpResponse r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
};

// Runs on a worker thread of the server (never on a network thread), so it may block on
// the database. It must not throw; an escaping exception becomes a 500.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace tv::server
