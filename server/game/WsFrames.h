#pragma once
// WebSocket frames as the server reads and writes them (RFC 6455): client frames come masked,
// server frames go out unmasked. No I/O here; the connection feeds bytes in and writes out.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv::game::ws {

enum class Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

enum class CloseCode : uint16_t { Normal = 1000, ProtocolError = 1002, BadPayload = 1007, TooBig = 1009 };

struct FrameHeader {
    bool Fin = false;
    Opcode Op = Opcode::Continuation;
    std::array<uint8_t, 4> Mask{};
    uint64_t PayloadSize = 0;
    size_t HeaderSize = 0;
};

enum class HeaderResult { Complete, Incomplete, Broken };

// The header at the start of `bytes`. Broken, with `why`, for what a server must refuse: an
// unmasked frame, reserved bits, an unknown opcode, a fragmented or long control frame.
HeaderResult ReadClientHeader(std::string_view bytes, FrameHeader& header, const char*& why);

// Appends `size` masked bytes unmasked to `out`.
void AppendUnmasked(std::string& out, const char* masked, size_t size, const std::array<uint8_t, 4>& mask);

bool IsValidUtf8(std::string_view text);

// The close frame's payload: the code, big-endian.
std::string ClosePayload(CloseCode code);

// One whole server frame: the header beside the payload, so that a write gathers both and
// the payload is never copied.
struct OutFrame {
    OutFrame(Opcode op, std::string body);
    std::array<uint8_t, 10> Header{};
    uint8_t HeaderSize = 0;
    Opcode Op;
    std::string Payload;
};

}  // namespace tv::game::ws
