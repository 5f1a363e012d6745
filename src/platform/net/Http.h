#pragma once
// HTTP requests of the device (libcurl): an HTML-form POST with string fields and a GET of
// a picture. Blocking calls for the worker thread, and awaitable forms for sequences:
//
//   auto answer = co_await Http::PostFormAsync(url, {{"email", email}});
//   if (answer.outcome == Http::Outcome::ConnectionError) { Log::Info(answer.error); co_return; }
//
// Outcomes: Success (a whole 2xx answer), ConnectionError (no whole answer: refused,
// unreachable, bad address, timed out, cut short of its Content-Length, a broken chunked
// stream, a body over kMaxBody; status 0 and no body then), Other (a whole answer with an
// error status; its body is still read). Nothing here is logged, so a caller can send
// secrets in the form.
#include <string>
#include <utility>
#include <vector>

#include "platform/Async.h"

namespace tv::Http {

enum class Outcome { Success, ConnectionError, Other };

struct Response {
    Outcome outcome = Outcome::ConnectionError;
    long status = 0;     // HTTP status; 0 without a whole answer
    std::string body;
    std::string error;   // what went wrong, for the log; empty on success
};

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr size_t kMaxBody = 8 * 1024 * 1024;
constexpr long kConnectTimeoutMs = 4000;
constexpr long kTotalTimeoutMs = 15000;

// `headers` are extra "Name: value" lines (e.g. an Authorization header).
Response PostForm(const std::string& url, const Fields& form, const std::vector<std::string>& headers = {});
Response Get(const std::string& url, const std::vector<std::string>& headers = {});
// A POST whose body is a JSON text.
Response PostJson(const std::string& url, const std::string& json, const std::vector<std::string>& headers = {});

inline auto PostFormAsync(std::string url, Fields form, std::vector<std::string> headers = {}) {
    return RunAsync([url = std::move(url), form = std::move(form), headers = std::move(headers)] {
        return PostForm(url, form, headers);
    });
}
inline auto GetAsync(std::string url) {
    return RunAsync([url = std::move(url)] { return Get(url); });
}

// The form body as sent ("a=1&b=x%40y"), for tests and servers.
std::string EncodeForm(const Fields& form);

}  // namespace tv::Http
