#pragma once
// The game socket's frames, as both ends read and write them.
//
// Every WebSocket text frame is a channel letter, "*", and a body; the body is a code, "%",
// and a payload, or the code alone:
//
//     n*fm            channel "n", code "fm", no payload
//     n*sm%1          channel "n", code "sm", payload "1"
//     g*ta%2x1x0x35   channel "g", code "ta", payload "2x1x0x35"
//
// The one reading rule: the channel is exactly one character before the first "*"; the body
// ends at the next "*"; the code runs to the body's first "%" and must not be empty; the
// payload runs from there to the next "%". Text after a second "*" or "%" is not read, so
// payloads never carry those two characters; an empty payload counts as none.
//
// The friends lobby and the presence endpoint send bare JSON objects instead (ServerMessage,
// {"t":..,"d":..}), with no channel at all.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::wire {

struct Frame {
    std::string_view Channel;  // one character
    std::string_view Code;
    std::optional<std::string_view> Payload;  // none when absent or empty
};

// The parts of `text` (which they point into), or nothing when it breaks the rule above.
std::optional<Frame> ParseFrame(std::string_view text);

// True when the text is a bare JSON object (leading white space allowed).
bool IsJsonObjectText(std::string_view text);

// "c*code" or "c*code%payload"; `channel` is one of the one-letter channel constants. The
// two-part form also takes a whole body from MakeBody.
std::string MakeFrame(std::string_view channel, std::string_view code);
std::string MakeFrame(std::string_view channel, std::string_view code, std::string_view payload);
// A body alone: "code%payload".
std::string MakeBody(std::string_view code, std::string_view payload);

// The introduction "p*gpd%" + PlayerDataMessage JSON: the JSON is the whole rest of the
// frame, so an older client's name holding a raw "%" or "*" still reads. Nothing when the
// frame is no introduction.
std::optional<std::string_view> IntroductionProfile(std::string_view text);

// Exactly `count` decimal integers joined by "x" (a minus sign allowed), each within the
// range of int, else nothing.
std::optional<std::vector<int>> ReadNumbers(std::string_view payload, size_t count);
// The numbers joined by "x".
std::string JoinNumbers(std::initializer_list<int> numbers);

}  // namespace tv::wire
