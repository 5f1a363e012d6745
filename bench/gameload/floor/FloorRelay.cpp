// tarvona_floor_relay: the yardstick for the game server's relay cost. One thread, one
// level-triggered epoll set, one read per readiness and one write per frame: about the least
// a WebSocket relay of the load generator's frames can cost on this kernel.
//
//   tarvona_floor_relay [--port N] [--port-file FILE]   (loopback only; port 0 picks one)
//
// It speaks only what tarvona_gameload uses: the upgrade, "p*gpd%PROFILE" answered with
// "n*vn%floor", "n*fm" paired in arrival order ("n*fom%" with the partner's profile, then
// "n*sm%0" to the one who waited and "n*sm%1" to the other), "g*..." passed to the partner
// unchanged, and "n*od" to the partner of one who leaves. Whole unfragmented text frames
// only; anything else closes the connection. Benchmark-only, never shipped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// SHA-1 of the handshake's key (RFC 3174); nothing else here needs a digest.
std::string Sha1(std::string_view text) {
    uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string data(text);
    uint64_t bits = uint64_t(text.size()) * 8;
    data += char(0x80);
    while (data.size() % 64 != 56) data += char(0);
    for (int i = 7; i >= 0; --i) data += char(bits >> (i * 8));
    auto rotl = [](uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    for (size_t block = 0; block < data.size(); block += 64) {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(&data[block + size_t(i) * 4]);
            w[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        }
        for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d, d = c, c = rotl(b, 30), b = a, a = t;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    std::string digest;
    for (uint32_t v : h)
        for (int i = 3; i >= 0; --i) digest += char(v >> (i * 8));
    return digest;
}

std::string Base64(std::string_view bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

constexpr size_t kMaxPayload = 65536;

struct Conn {
    int fd = -1;  // -1 once closed; the object lives until the end of the event batch
    bool upgraded = false, introduced = false, polledOut = false;
    std::string in;   // bytes read but not yet a whole frame
    std::string out;  // bytes the socket did not take yet
    std::string profile;
    Conn* partner = nullptr;
};

int g_Epoll = -1;
Conn* g_Waiting = nullptr;
std::vector<Conn*> g_Closed;

void WatchOut(Conn& c, bool on) {
    if (c.polledOut == on) return;
    c.polledOut = on;
    epoll_event ev{};
    ev.events = EPOLLIN | (on ? EPOLLOUT : 0u);
    ev.data.ptr = &c;
    epoll_ctl(g_Epoll, EPOLL_CTL_MOD, c.fd, &ev);
}

void Close(Conn& c);

// Writes at once when nothing waits before it; keeps what the socket does not take.
void Send(Conn& c, const void* head, size_t headSize, std::string_view body) {
    if (c.fd < 0) return;
    size_t done = 0;
    if (c.out.empty()) {
        iovec parts[2] = {{const_cast<void*>(head), headSize}, {const_cast<char*>(body.data()), body.size()}};
        ssize_t n = writev(c.fd, parts, 2);
        if (n < 0 && errno != EAGAIN) return Close(c);
        done = n < 0 ? 0 : size_t(n);
    }
    std::string_view h(static_cast<const char*>(head), headSize);
    if (done < headSize) c.out.append(h.substr(done)), done = headSize;
    c.out.append(body.substr(done - headSize));
    if (!c.out.empty()) WatchOut(c, true);
}

void SendText(Conn& c, std::string_view text) {
    unsigned char head[4] = {0x81, 0, 0, 0};
    size_t headSize = 2;
    if (text.size() < 126) head[1] = uint8_t(text.size());
    else head[1] = 126, head[2] = uint8_t(text.size() >> 8), head[3] = uint8_t(text.size()), headSize = 4;
    Send(c, head, headSize, text);
}

void Close(Conn& c) {
    if (c.fd < 0) return;
    epoll_ctl(g_Epoll, EPOLL_CTL_DEL, c.fd, nullptr);
    close(c.fd);
    c.fd = -1;
    if (g_Waiting == &c) g_Waiting = nullptr;
    if (Conn* p = c.partner) {
        p->partner = nullptr;
        c.partner = nullptr;
        SendText(*p, "n*od");
    }
    g_Closed.push_back(&c);
}

void Pair(Conn& first, Conn& second) {
    first.partner = &second;
    second.partner = &first;
    SendText(first, "n*fom%" + second.profile);
    SendText(second, "n*fom%" + first.profile);
    SendText(first, "n*sm%0");
    SendText(second, "n*sm%1");
}

void OnMessage(Conn& c, std::string_view text) {
    if (text.rfind("g*", 0) == 0) {
        if (c.partner) SendText(*c.partner, text);
    } else if (text.rfind("p*gpd%", 0) == 0 && !c.introduced) {
        c.introduced = true;
        c.profile = text.substr(6);
        SendText(c, "n*vn%floor");
    } else if (text == "n*fm" && c.introduced && !c.partner && g_Waiting != &c) {
        if (g_Waiting) {
            Conn& first = *g_Waiting;
            g_Waiting = nullptr;
            Pair(first, c);
        } else {
            g_Waiting = &c;
        }
    }
}

bool Upgrade(Conn& c, std::string_view request) {
    std::string lower(request);
    for (char& ch : lower) ch = char(std::tolower(uint8_t(ch)));
    size_t at = lower.find("\r\nsec-websocket-key:");
    if (at == std::string::npos) return false;
    at += 20;
    size_t end = request.find("\r\n", at);
    std::string_view key = request.substr(at, end - at);
    while (!key.empty() && key.front() == ' ') key.remove_prefix(1);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " +
                        Base64(Sha1(std::string(key) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11")) + "\r\n\r\n";
    Send(c, reply.data(), reply.size(), {});
    c.upgraded = true;
    return true;
}

// Consumes whole frames (and the upgrade request) from data; returns how much it used.
size_t Consume(Conn& c, char* data, size_t size) {
    size_t used = 0;
    if (!c.upgraded) {
        std::string_view text(data, size);
        size_t end = text.find("\r\n\r\n");
        if (end == std::string_view::npos) return size > 8192 ? (Close(c), size) : 0;
        if (!Upgrade(c, text.substr(0, end + 2))) return Close(c), size;
        used = end + 4;
    }
    while (c.fd >= 0 && size - used >= 2) {
        auto* p = reinterpret_cast<unsigned char*>(data + used);
        size_t avail = size - used, head = 2, length = p[1] & 0x7f;
        bool fin = p[0] & 0x80, masked = p[1] & 0x80;
        int opcode = p[0] & 0x0f;
        if (length == 126) {
            if (avail < 4) break;
            length = size_t(p[2]) << 8 | p[3], head = 4;
        } else if (length == 127) {
            if (avail < 10) break;
            length = 0;
            for (int i = 2; i < 10; ++i) length = length << 8 | p[i];
            head = 10;
        }
        if (!fin || !masked || length > kMaxPayload) return Close(c), size;
        if (avail < head + 4 + length) break;
        unsigned char* mask = p + head;
        char* payload = reinterpret_cast<char*>(mask + 4);
        for (size_t i = 0; i < length; ++i) payload[i] = char(payload[i] ^ mask[i & 3]);
        used += head + 4 + length;
        std::string_view body(payload, length);
        if (opcode == 1) OnMessage(c, body);
        else if (opcode == 9) {
            unsigned char pong[2] = {0x8a, uint8_t(length)};
            if (length < 126) Send(c, pong, 2, body);
        } else if (opcode != 10) {
            if (opcode == 8) {
                unsigned char bye[2] = {0x88, 0};
                Send(c, bye, 2, {});
            }
            return Close(c), size;
        }
    }
    return used;
}

void OnReadable(Conn& c) {
    static char buffer[1 << 16];
    ssize_t n = read(c.fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return Close(c);
    if (n < 0) return;
    if (c.in.empty()) {
        size_t used = Consume(c, buffer, size_t(n));
        if (c.fd >= 0) c.in.assign(buffer + used, size_t(n) - used);
    } else {
        c.in.append(buffer, size_t(n));
        size_t used = Consume(c, c.in.data(), c.in.size());
        if (c.fd >= 0) c.in.erase(0, used);
    }
}

void OnWritable(Conn& c) {
    ssize_t n = write(c.fd, c.out.data(), c.out.size());
    if (n < 0 && errno != EAGAIN) return Close(c);
    if (n > 0) c.out.erase(0, size_t(n));
    if (c.out.empty()) WatchOut(c, false);
}

void Accept(int listener) {
    for (;;) {
        int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto* c = new Conn;
        c->fd = fd;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = c;
        epoll_ctl(g_Epoll, EPOLL_CTL_ADD, fd, &ev);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    const char* portFile = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--port") == 0) port = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--port-file") == 0) portFile = argv[i + 1];
    }
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 4096) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("tarvona_floor_relay");
        return 1;
    }
    std::printf("tarvona_floor_relay listening on 127.0.0.1:%d\n", ntohs(addr.sin_port));
    std::fflush(stdout);
    if (portFile) {
        // Written whole under another name and renamed, so a reader never sees half a port.
        std::string tmp = std::string(portFile) + ".tmp";
        if (FILE* f = std::fopen(tmp.c_str(), "w")) {
            std::fprintf(f, "%d\n", ntohs(addr.sin_port));
            std::fclose(f);
            std::rename(tmp.c_str(), portFile);
        }
    }
    g_Epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event lev{};
    lev.events = EPOLLIN;
    lev.data.ptr = nullptr;  // the listener
    epoll_ctl(g_Epoll, EPOLL_CTL_ADD, listener, &lev);
    epoll_event events[512];
    for (;;) {
        int n = epoll_wait(g_Epoll, events, 512, -1);
        for (int i = 0; i < n; ++i) {
            auto* c = static_cast<Conn*>(events[i].data.ptr);
            if (!c) {
                Accept(listener);
                continue;
            }
            if (c->fd >= 0 && (events[i].events & EPOLLOUT)) OnWritable(*c);
            if (c->fd >= 0 && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) OnReadable(*c);
        }
        for (Conn* c : g_Closed) delete c;
        g_Closed.clear();
    }
}
