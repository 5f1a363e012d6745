#pragma once
// The game socket's wire format, as both ends speak it.
//
// Every WebSocket text frame is a channel letter, "*", and a body; the body is a code, "%",
// and a payload, or the code alone:
//
//     n*fm            channel "n", code "fm", no payload
//     n*sm%1          channel "n", code "sm", payload "1"
//     g*ta%2x1x0x35   channel "g", code "ta", payload "2x1x0x35"
//
// Channels: "n" lobby, matchmaking and clans (both ways); "g" game messages, relayed
// unchanged to the match partner; "p" player data (client to server). Readers take the
// piece after the first "*" as the body and the pieces around the first "%" of the body as
// code and payload; text after a second "*" or "%" is not read, so payloads never carry
// those two characters.
//
// The friends lobby also sends a bare JSON object (`ServerMessage`, {"t":..,"d":..}) with
// no channel at all; `ParseWireFrame` reports those as `IsJson`.
#include <optional>
#include <string>
#include <string_view>

namespace tv::game {

struct WireFrame {
    char Channel = 0;
    std::string_view Code;
    std::string_view Payload;
    bool HasPayload = false;
};

// The frame's parts, or nothing when the text has no channel letter and "*" before a body.
std::optional<WireFrame> ParseWireFrame(std::string_view text);

// True when the text looks like a bare JSON object (the friends-lobby messages).
bool IsJsonObjectText(std::string_view text);

// "c*code" or "c*code%payload".
std::string MakeFrame(char channel, std::string_view code);
std::string MakeFrame(char channel, std::string_view code, std::string_view payload);

}  // namespace tv::game
