#pragma once
// The game server's frame format. A frame is a channel letter, "*", and a body; the body is
// a code, "%", and a payload, or the code alone:
//
//   n*fm              quick-match request (channel "n", code "fm", no payload)
//   n*sm%1            start the match on side 1
//   g*ta%2x1x0x35     a turn action: pawn 2, ability 1, target 0, damage 35
//
// A received frame is cut at every "*" and every "%": the piece after the first "*" is the
// body, and in it the first piece is the code and the second the payload; anything after a
// second "*" or "%" is not read. Game payloads are decimal integers joined by "x".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::Wire {

struct Frame {
    std::string channel;
    std::string code;
    std::optional<std::string> payload;  // none when the body has no "%"
};

// nullopt for a frame without a body (no "*").
std::optional<Frame> Split(std::string_view text);
// "channel*code" or "channel*code%payload".
std::string Compose(std::string_view channel, std::string_view code);
std::string Compose(std::string_view channel, std::string_view code, std::string_view payload);

// Exactly `count` decimal integers joined by "x" (a minus sign allowed), else nullopt.
std::optional<std::vector<int>> ReadNumbers(std::string_view payload, size_t count);
// The numbers joined by "x".
std::string JoinNumbers(std::initializer_list<int> numbers);

}  // namespace tv::Wire
