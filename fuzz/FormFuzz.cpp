// Form bodies of the web endpoints: the input is "content-type\n" followed by the body.
#include <cstdint>
#include <string>
#include <string_view>

#include "net/Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t nl = input.find('\n');
    tv::server::HttpRequest request;
    request.method = "POST";
    if (nl != std::string_view::npos) {
        request.headers.emplace_back("content-type", std::string(input.substr(0, nl)));
        request.body = std::string(input.substr(nl + 1));
    } else {
        request.body = std::string(input);
    }
    auto fields = tv::server::ParseForm(request);
    if (fields)
        for (auto& [name, value] : *fields) (void)name.size(), (void)value.size();
    tv::server::UrlDecode(input);
    tv::server::ParseUrlEncoded(input);
    if (nl != std::string_view::npos) tv::server::ParseMultipart(input.substr(nl + 1), input.substr(0, nl));
    return 0;
}
