/*
 * Builds blocking HTTP requests on libcurl and turns each result into a Response. PostForm,
 * PostJson and Get only prepare a body and headers, then hand over to Perform, which uses a new
 * curl handle per call, so no connection or cookie carries over. Received bytes gather in a Sink
 * and reach the Response only after the whole transfer succeeded. The sole state shared between
 * calls is the one-time libcurl setup.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tv::Http {
namespace {

// call_once makes concurrent first requests wait until libcurl's process-wide setup has finished,
// and later calls skip it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    std::string body;
    bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // The check comes before the append, so a body of exactly kMaxBody bytes passes and one more
    // byte stops the transfer.
    if (sink->body.size() + n > kMaxBody) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->body.append(data, n);
    return n;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

Response Perform(const std::string& url, const std::string* postBody, const std::vector<std::string>& headers) {
    GlobalInit();
    Response out;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        out.error = "cannot start a request";
        return out;
    }
    CURL* c = curl.get();
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which matters because requests run on worker
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // Refuses an answer whose declared length is too large before reading its body; the check in
    // Write covers answers that declare no length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBody));
    std::unique_ptr<curl_slist, ListDeleter> list;
    // Appending returns the list's head, so ownership is released first; otherwise reset would
    // free the list it is about to hold.
    for (auto& h : headers) list.reset(curl_slist_append(list.release(), h.c_str()));
    if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    if (postBody) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so the body must outlive the transfer. The explicit size
        // lets it contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }

    CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        // Only a whole answer is an answer: one cut short of its Content-Length, a broken
        // chunked stream, one still dripping at the time-out or one over kMaxBody is
        // reported like no answer at all, so that no caller reads its status or half a body.
        out.outcome = Outcome::ConnectionError;
        // An overflow surfaces in libcurl as a plain write error, so the flag is tested first to
        // give the real reason.
        if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) out.error = "answer too large";
        else out.error = errorText[0] ? errorText : curl_easy_strerror(code);
        return out;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &out.status);
    out.body = std::move(sink.body);
    if (out.status >= 200 && out.status < 300) {
        out.outcome = Outcome::Success;
    } else {
        out.outcome = Outcome::Other;
        out.error = "HTTP/1.1 " + std::to_string(out.status);
    }
    return out;
}

}  // namespace

std::string EncodeForm(const Fields& form) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    auto encode = [&](const std::string& s) {
        // The unsigned type keeps bytes above 127 positive, so both hex indexes stay within 0..15:
        // byte 0xC3 gives 12 and 3, written as %C3.
        for (unsigned char ch : s) {
            if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                ch == '_' || ch == '.' || ch == '~') {
                out += char(ch);
            } else if (ch == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[ch >> 4];
                out += hex[ch & 15];
            }
        }
    };
    for (size_t i = 0; i < form.size(); ++i) {
        if (i) out += '&';
        encode(form[i].first);
        out += '=';
        encode(form[i].second);
    }
    return out;
}

Response PostForm(const std::string& url, const Fields& form, const std::vector<std::string>& headers) {
    std::string body = EncodeForm(form);
    std::vector<std::string> all = headers;
    all.push_back("Content-Type: application/x-www-form-urlencoded");
    return Perform(url, &body, all);
}

Response PostJson(const std::string& url, const std::string& json, const std::vector<std::string>& headers) {
    std::vector<std::string> all = headers;
    all.push_back("Content-Type: application/json");
    return Perform(url, &json, all);
}

Response Get(const std::string& url, const std::vector<std::string>& headers) { return Perform(url, nullptr, headers); }

}  // namespace tv::Http
