/*
 * Decodes the headers and payloads of client WebSocket frames and builds server frames. A reader
 * calls ReadClientHeader on its buffered bytes until it is Complete, then hands the payload that
 * follows and the header's mask to AppendUnmasked. Nothing is kept between calls.
 */
#include "WsFrames.h"

namespace tv::game::ws {

namespace {
bool IsControl(Opcode op) { return static_cast<uint8_t>(op) >= 8; }
bool IsKnown(uint8_t op) { return op <= 2 || (op >= 8 && op <= 10); }
}  // namespace

// Complete speaks for the header alone; the payload may still be on its way. On Incomplete or
// Broken some header fields may already be set, so use them only after Complete.
HeaderResult ReadClientHeader(std::string_view bytes, FrameHeader& header, const char*& why) {
    if (bytes.size() < 2) return HeaderResult::Incomplete;
    auto b0 = static_cast<uint8_t>(bytes[0]);
    auto b1 = static_cast<uint8_t>(bytes[1]);
    if (b0 & 0x70) {
        why = "reserved bits set";
        return HeaderResult::Broken;
    }
    if (!IsKnown(b0 & 0x0f)) {
        why = "an unknown opcode";
        return HeaderResult::Broken;
    }
    if (!(b1 & 0x80)) {
        why = "an unmasked frame";
        return HeaderResult::Broken;
    }
    header.Fin = b0 & 0x80;
    header.Op = static_cast<Opcode>(b0 & 0x0f);
    uint64_t size = b1 & 0x7f;
    size_t at = 2;
    size_t extra = size == 126 ? 2 : size == 127 ? 8 : 0;
    // Both long-length markers, 126 and 127, exceed 125, so a control frame is refused before an
    // extended length is awaited.
    if (IsControl(header.Op) && (!header.Fin || size > 125)) {
        why = "a fragmented or long control frame";
        return HeaderResult::Broken;
    }
    if (bytes.size() < at + extra + 4) return HeaderResult::Incomplete;
    // Bytes 81 FE 01 00 give marker 126, so two more bytes are read as 256 and HeaderSize becomes
    // 2 + 2 + 4 = 8.
    if (extra) {
        size = 0;
        for (size_t i = 0; i < extra; ++i) size = (size << 8) | static_cast<uint8_t>(bytes[at + i]);
        at += extra;
        if (size >> 63) {
            why = "a frame length with its top bit set";
            return HeaderResult::Broken;
        }
    }
    for (size_t i = 0; i < 4; ++i) header.Mask[i] = static_cast<uint8_t>(bytes[at + i]);
    header.PayloadSize = size;
    header.HeaderSize = at + 4;
    return HeaderResult::Complete;
}

// The mask index restarts at 0 on each call, so a payload taken in pieces must be split at
// multiples of four bytes.
void AppendUnmasked(std::string& out, const char* masked, size_t size, const std::array<uint8_t, 4>& mask) {
    size_t start = out.size();
    out.resize(start + size);
    char* to = out.data() + start;
    for (size_t i = 0; i < size; ++i) to[i] = static_cast<char>(static_cast<uint8_t>(masked[i]) ^ mask[i & 3]);
}

// Expects a complete text: a character cut off at the end fails. E2 82 AC gives n = 2 and code
// point 20AC and passes; C0 80 gives 0, below the least 80 for n = 1, and fails.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n;
        uint32_t cp;
        if ((c & 0xe0) == 0xc0) n = 1, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) n = 2, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) n = 3, cp = c & 0x07;
        else return false;
        if (i + n >= text.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

// Normal, 1000, becomes the bytes 03 E8.
std::string ClosePayload(CloseCode code) {
    auto v = static_cast<uint16_t>(code);
    return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
}

OutFrame::OutFrame(Opcode op, std::string body) : Op(op), Payload(std::move(body)) {
    Header[0] = 0x80 | static_cast<uint8_t>(op);
    uint64_t size = Payload.size();
    if (size < 126) {
        Header[1] = static_cast<uint8_t>(size);
        HeaderSize = 2;
    } else if (size <= 0xffff) {
        // A payload of 300 bytes gives 7E 01 2C after the first byte.
        Header[1] = 126;
        Header[2] = static_cast<uint8_t>(size >> 8);
        Header[3] = static_cast<uint8_t>(size);
        HeaderSize = 4;
    } else {
        Header[1] = 127;
        for (int i = 0; i < 8; ++i) Header[2 + i] = static_cast<uint8_t>(size >> (56 - 8 * i));
        HeaderSize = 10;
    }
}

}  // namespace tv::game::ws
