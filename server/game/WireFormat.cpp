/*
 * Splits incoming frames into channel, code and payload, and joins those parts for outgoing ones.
 * Parsing copies nothing: Code and Payload are views into the caller's text and are valid only as
 * long as it is. MakeFrame adds no escapes, so its callers must keep "*" and "%" out of what they
 * pass.
 */
#include "WireFormat.h"

namespace tv::game {

std::optional<WireFrame> ParseWireFrame(std::string_view text) {
    // Three characters are the least that hold a channel, "*" and one character of body.
    if (text.size() < 3 || text[1] != '*') return std::nullopt;
    WireFrame frame;
    frame.Channel = text[0];
    std::string_view body = text.substr(2);
    // Cuts at the second "*" before looking for "%": "n*sm%1*x%2" leaves the body "sm%1".
    if (size_t star = body.find('*'); star != std::string_view::npos) body = body.substr(0, star);
    size_t percent = body.find('%');
    if (percent == std::string_view::npos) {
        frame.Code = body;
    } else {
        frame.Code = body.substr(0, percent);
        frame.Payload = body.substr(percent + 1);
        if (size_t next = frame.Payload.find('%'); next != std::string_view::npos)
            frame.Payload = frame.Payload.substr(0, next);
        // Set even for "n*sm%", which tells an empty payload from none.
        frame.HasPayload = true;
    }
    if (frame.Code.empty()) return std::nullopt;
    return frame;
}

// Looks only at the first character after white space; the text may still fail to parse as JSON.
bool IsJsonObjectText(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

std::string MakeFrame(char channel, std::string_view code) {
    std::string out;
    out.reserve(2 + code.size());
    out += channel;
    out += '*';
    out += code;
    return out;
}

std::string MakeFrame(char channel, std::string_view code, std::string_view payload) {
    std::string out;
    out.reserve(3 + code.size() + payload.size());
    out += channel;
    out += '*';
    out += code;
    out += '%';
    out += payload;
    return out;
}

}  // namespace tv::game
