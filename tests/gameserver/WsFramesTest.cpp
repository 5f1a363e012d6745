// The server's WebSocket frame reading and writing, byte for byte.
#include <gtest/gtest.h>

#include "WsFrames.h"

namespace tv::game::ws {
namespace {

// The cases sit on both sides of the limits: f4 8f bf bf is the last code point and f4 90 80 80
// the one after it, while c0 af spells "/" (0x2f) in two bytes instead of one. They are C strings,
// so none may contain a zero byte.
TEST(WsFramesTest, Utf8ValidityFollowsTheStandardsEdges) {
    struct Case {
        const char* Bytes;
        bool Valid;
    };
    const Case cases[] = {
        {"plain", true},
        {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", true},  // Persian
        {"\xf0\x9f\x98\x80", true},                  // outside the basic plane
        {"\xf4\x8f\xbf\xbf", true},                  // U+10FFFF
        {"\xc3", false},                             // cut short at the end
        {"\xe2\x82", false},
        {"\xc3\x28", false},      // a continuation byte missing
        {"\x80", false},          // a stray continuation byte
        {"\xc0\xaf", false},      // overlong
        {"\xe0\x80\xaf", false},  // overlong
        {"\xed\xa0\x80", false},  // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
}

TEST(WsFramesTest, HeaderLengthsInAllThreeFormsAndIncompleteHeaders) {
    const char* why = "";
    FrameHeader h;
    std::string mask = "\x01\x02\x03\x04";
    // The explicit size keeps the zero byte in the string. 0xfe is the mask bit plus 126, and the
    // header is 2 + 2 + 4 = 8 bytes.
    std::string medium = std::string("\x81\xfe\x01\x00", 4) + mask;  // 256 in two bytes
    ASSERT_EQ(ReadClientHeader(medium, h, why), HeaderResult::Complete);
    EXPECT_EQ(h.PayloadSize, 256u);
    EXPECT_EQ(h.HeaderSize, 8u);
    // 0xff is the mask bit plus 127, so eight length bytes follow: 2 + 8 + 4 = 14.
    std::string large = std::string("\x81\xff\x00\x00\x00\x00\x00\x01\x00\x00", 10) + mask;  // 65536
    ASSERT_EQ(ReadClientHeader(large, h, why), HeaderResult::Complete);
    EXPECT_EQ(h.PayloadSize, 65536u);
    EXPECT_EQ(h.HeaderSize, 14u);
    for (size_t cut = 0; cut < large.size(); ++cut)
        EXPECT_EQ(ReadClientHeader(std::string_view(large).substr(0, cut), h, why), HeaderResult::Incomplete) << cut;
    // The top bit of a 64-bit length must be zero, so this header is refused although it is
    // complete.
    std::string huge = std::string("\x81\xff\x80\x00\x00\x00\x00\x00\x00\x00", 10) + mask;
    EXPECT_EQ(ReadClientHeader(huge, h, why), HeaderResult::Broken);
}

TEST(WsFramesTest, ServerFramesCarryTheShortestLengthForm) {
    EXPECT_EQ(OutFrame(Opcode::Text, std::string(125, 'a')).HeaderSize, 2);
    OutFrame medium(Opcode::Text, std::string(126, 'a'));
    EXPECT_EQ(medium.HeaderSize, 4);
    // 126 marks the two-byte form; Header[3] is the low byte of the length, which happens to be
    // 126 too.
    EXPECT_EQ(medium.Header[1], 126);
    EXPECT_EQ(medium.Header[3], 126);
    OutFrame large(Opcode::Binary, std::string(70000, 'a'));
    EXPECT_EQ(large.HeaderSize, 10);
    EXPECT_EQ(large.Header[0], 0x82);
    // 70000 is 0x011170, so the last three length bytes are 01, 11 and 70.
    EXPECT_EQ((large.Header[7] << 16) | (large.Header[8] << 8) | large.Header[9], 70000);
}

}  // namespace
}  // namespace tv::game::ws
