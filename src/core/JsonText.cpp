#include "core/JsonText.h"

#include <fmt/format.h>

namespace tv {

TextPosition PositionOf(std::string_view text, size_t offset) {
    TextPosition p;
    offset = std::min(offset, text.size());
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++p.column;  // characters, not the continuation bytes of a UTF-8 sequence
        }
    }
    return p;
}

bool ParseJsonText(std::string_view text, const std::string& origin, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text, nullptr, true, true);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and names the last character the parser read; a text that
        // ends too early is wrong just past its end.
        std::string_view message = e.what();
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        if (message.find("unexpected end of input") != std::string_view::npos) offset = text.size();
        TextPosition at = PositionOf(text, offset);
        // The library's text starts "[json.exception.parse_error.101] parse error at line L,
        // column C: "; keep only what was wrong.
        std::string what(message);
        if (auto colon = what.find(": ", what.find("parse error")); colon != std::string::npos) what.erase(0, colon + 2);
        error = fmt::format("{}:{}:{}: not valid JSON: {}", origin, at.line, at.column, what);
        out = nlohmann::json();
        return false;
    }
}

}  // namespace tv
