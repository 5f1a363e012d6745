// The game sockets' WebSocket framing against the real tarvona-server, byte for byte through
// a raw socket (the presence endpoint: it answers a count request without an introduction).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"

namespace tv {
namespace {

using test::ServerProcess;

// Its 27 bytes fit the short length form, and the test below cuts them into fragments of 5, 10 and
// 12.
const std::string kCountRequest = R"({"t":"ClientsCount","d":""})";

// Builds one client frame. firstByte holds the final bit (0x80), the reserved bits and the opcode,
// so 0x81 is a whole text, 0x01 the start of a fragmented one and 0x80 its last continuation.
// Payloads from 126 bytes use the 16-bit length, high byte first: 5000 is 0x1388 and gives 0xfe
// 0x13 0x88 when masked. The 64-bit form is not built, so payloads must stay below 65536.
std::string Frame(uint8_t firstByte, const std::string& payload, bool masked = true) {
    std::string out(1, char(firstByte));
    uint8_t maskBit = masked ? 0x80 : 0;
    if (payload.size() < 126) {
        out += char(maskBit | payload.size());
    } else {
        out += char(maskBit | 126);
        out += char(payload.size() >> 8);
        out += char(payload.size() & 0xff);
    }
    // A client may choose any mask; a fixed one makes every run send the same bytes. Payload byte
    // i is XORed with mask byte i % 4.
    const uint8_t mask[4] = {0x37, 0xfa, 0x21, 0x3d};
    if (masked) out.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < payload.size(); ++i) out += masked ? char(payload[i] ^ mask[i % 4]) : payload[i];
    return out;
}
std::string Text(const std::string& p) { return Frame(0x81, p); }
// The close payload is the code in two bytes, high byte first: 1000 is 0x03 0xe8.
std::string CloseFrame(uint16_t code) { return Frame(0x88, {char(code >> 8), char(code & 0xff)}); }

struct ServerFrame {
    uint8_t Opcode = 0;
    std::string Payload;
    // The casts matter because char may be signed, which would turn 0xe8 negative. A payload too
    // short for a code gives 0.
    int CloseCode() const { return Payload.size() >= 2 ? (uint8_t(Payload[0]) << 8) | uint8_t(Payload[1]) : 0; }
};

// A blocking client that keeps all received bytes in m_In. The constructor takes the HTTP answer
// from it, Next takes frames, and Fill is the only place that adds bytes.
class RawClient {
public:
    explicit RawClient(int port) {
        m_Fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        // Without this, small writes could be held back and merged, and the server would less
        // often see fragments and single bytes arrive apart.
        setsockopt(m_Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connection or upgrade leaves m_Upgraded false, which tests must check before
        // using the client.
        if (connect(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        Write("GET /presence HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        while (m_In.find("\r\n\r\n") == std::string::npos)
            if (!Fill()) return;
        // Only the header is removed; frame bytes that came in the same read stay for Next.
        size_t end = m_In.find("\r\n\r\n") + 4;
        m_Upgraded = m_In.rfind("HTTP/1.1 101", 0) == 0;
        m_In.erase(0, end);
    }
    ~RawClient() { close(m_Fd); }
    bool Upgraded() const { return m_Upgraded; }
    // MSG_NOSIGNAL keeps a write to a connection the server has already closed from killing the
    // test with SIGPIPE.
    void Write(const std::string& bytes) { send(m_Fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // The pause after each byte lets the server meet unfinished headers, masks and payloads.
    void WriteByteByByte(const std::string& bytes) {
        for (char c : bytes) {
            Write(std::string(1, c));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The next server frame; nothing when the server closed or stayed silent for 3 s.
    std::optional<ServerFrame> Next() {
        // Looks at buffered bytes before waiting, so frames that arrived together come out one per
        // call and a partial frame stays until more bytes join it.
        for (;;) {
            if (m_In.size() >= 2) {
                auto b1 = uint8_t(m_In[1]);
                EXPECT_EQ(b1 & 0x80, 0) << "server frames are not masked";
                size_t size = b1 & 0x7f, at = 2;
                if (size == 126 && m_In.size() >= 4) size = (uint8_t(m_In[2]) << 8) | uint8_t(m_In[3]), at = 4;
                if (size < 126 && m_In.size() >= at + size) {
                    ServerFrame f{uint8_t(m_In[0] & 0x0f), m_In.substr(at, size)};
                    EXPECT_TRUE(m_In[0] & 0x80) << "server frames are whole";
                    m_In.erase(0, at + size);
                    return f;
                }
            }
            if (!Fill()) return std::nullopt;
        }
    }
    // True when the server ends the TCP connection (within 3 s of its last bytes).
    bool ServerHangsUp() {
        // Drops what still arrives until Fill fails. The 3 s wait restarts with each chunk, and
        // m_Eof tells an ended connection from mere silence.
        while (Fill()) {
        }
        return m_Eof;
    }

private:
    // A timeout or poll error returns false with m_Eof unset. End of stream and a receive error,
    // such as a reset, both set it.
    bool Fill() {
        pollfd p{m_Fd, POLLIN, 0};
        if (poll(&p, 1, 3000) <= 0) return false;
        char chunk[8192];
        ssize_t got = recv(m_Fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            m_Eof = true;
            return false;
        }
        m_In.append(chunk, size_t(got));
        return true;
    }
    int m_Fd = -1;
    bool m_Upgraded = false;
    bool m_Eof = false;
    std::string m_In;
};

// The order matters: the test treats every value from CloseNormal on as a close, so other replies
// must come before it.
enum Reply { Count, Pong, Notice, CloseNormal, Close1002, Close1007, Close1009 };

// Each entry of Writes is sent by its own call, so joining frames in one string tests several
// frames in one write. Replies must not be empty, as the test reads its last element.
struct FramingCase {
    const char* Name;
    std::vector<std::string> Writes;
    std::vector<Reply> Replies;
    bool ByteByByte = false;
};

std::string Chunk(size_t n) { return std::string(n, 'a'); }

// Each reply in order; a close is answered and then the server must end the TCP connection.
TEST(WsFramingTest, EachFrameSequenceGetsItsRepliesAndTheServerStaysUp) {
    // One server serves all cases, each on its own connection, so damage left by one case would
    // show in the next.
    ServerProcess server;
    ASSERT_TRUE(server.Ok());
    const std::string part1 = kCountRequest.substr(0, 5), part2 = kCountRequest.substr(5, 10),
                      part3 = kCountRequest.substr(15);
    // The close codes follow the WebSocket standard: 1002 for a protocol error, 1007 for text that
    // is not UTF-8, 1009 for a message too big. A ping may come between fragments and is answered
    // before the text is complete. In "\xc3\x28" the first byte needs a continuation byte that
    // 0x28 is not. The two fragments of 3000 bytes make one message of 6000.
    const std::vector<FramingCase> cases = {
        {"a masked text frame", {Text(kCountRequest)}, {Count}},
        {"several frames in one write", {Text(kCountRequest) + Text(kCountRequest) + Frame(0x89, "hi")},
         {Count, Count, Pong}},
        {"a fragmented text", {Frame(0x01, part1), Frame(0x00, part2), Frame(0x80, part3)}, {Count}},
        {"a ping between fragments", {Frame(0x01, part1), Frame(0x89, "p"), Frame(0x80, part2 + part3)}, {Pong, Count}},
        {"a frame written byte by byte", {Text(kCountRequest) + Frame(0x89, "x")}, {Count, Pong}, true},
        {"a pong is ignored", {Frame(0x8a, "late") + Text(kCountRequest)}, {Count}},
        {"an unmasked frame", {Frame(0x81, kCountRequest, false)}, {Close1002}},
        {"an unknown opcode", {Frame(0x83, "x")}, {Close1002}},
        {"a reserved bit", {Frame(0xc1, kCountRequest)}, {Close1002}},
        {"a continuation without a start", {Frame(0x80, "x")}, {Close1002}},
        {"a new message inside a fragmented one", {Frame(0x01, "x") + Text("y")}, {Close1002}},
        {"a fragmented ping", {Frame(0x09, "x")}, {Close1002}},
        {"text that is not UTF-8", {Text("\xc3\x28")}, {Close1007}},
        {"an oversize frame", {Text(Chunk(5000))}, {Notice, Close1009}},
        {"an oversize fragmented message", {Frame(0x01, Chunk(3000)) + Frame(0x80, Chunk(3000))}, {Notice, Close1009}},
        {"a binary frame", {Frame(0x82, "bin")}, {Notice, CloseNormal}},
        {"the client closes", {Text(kCountRequest) + CloseFrame(1000)}, {Count, CloseNormal}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RawClient client(server.Port());
        ASSERT_TRUE(client.Upgraded());
        for (const auto& w : c.Writes) c.ByteByByte ? client.WriteByteByByte(w) : client.Write(w);
        for (Reply expected : c.Replies) {
            auto f = client.Next();
            ASSERT_TRUE(f) << "reply " << int(expected) << " missing";
            switch (expected) {
                case Count:
                    EXPECT_EQ(f->Opcode, 1);
                    EXPECT_NE(f->Payload.find("ClientsCount"), std::string::npos) << f->Payload;
                    break;
                case Pong:
                    EXPECT_EQ(f->Opcode, 10);
                    break;
                case Notice:
                    EXPECT_EQ(f->Opcode, 1);
                    // Checks only that some text other than a count answer came, leaving its
                    // wording open.
                    EXPECT_EQ(f->Payload.find("ClientsCount"), std::string::npos) << f->Payload;
                    break;
                default:
                    EXPECT_EQ(f->Opcode, 8);
                    int code = expected == CloseNormal ? 1000 : expected == Close1002 ? 1002 : expected == Close1007 ? 1007 : 1009;
                    EXPECT_EQ(f->CloseCode(), code);
                    break;
            }
        }
        // Where the client closed first, its close frame has already gone out with the writes, and
        // this second one changes nothing in what is checked.
        if (c.Replies.back() >= CloseNormal) {
            client.Write(CloseFrame(1000));  // the client's half, where the server awaits it
            EXPECT_TRUE(client.ServerHangsUp());
        }
        // A fresh HTTP request shows that the process still serves others after this case.
        EXPECT_EQ(server.Get("/health").status, 200);
    }
    // A pong carries the ping's payload back.
    RawClient client(server.Port());
    ASSERT_TRUE(client.Upgraded());
    client.Write(Frame(0x89, "echo me"));
    auto pong = client.Next();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->Payload, "echo me");
}

}  // namespace
}  // namespace tv
