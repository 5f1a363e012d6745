/*
 * Keeps what is needed to resume a broken match connection, leaving sockets and clock to the
 * caller. Start stores the match data, Begin sets the deadline and first pause, and the caller
 * then polls Next and reports failures to AttemptFailed. Accepted turns the server's count into
 * the frames to send again.
 */
#include "online/BattleReturn.h"

#include <algorithm>
#include <charconv>

#include "core/wire/Codes.h"
#include "core/wire/Frame.h"

namespace tv {
namespace {
template <class T>
bool ReadWhole(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace

bool BattleReturn::Start(std::string_view payload) {
    // Clearing first means an unreadable payload also drops the previous match. "abcx12x30" gives
    // key "abc", secret "12" and 30 seconds.
    Forget();
    size_t a = payload.find('x');
    size_t b = a == std::string_view::npos ? a : payload.find('x', a + 1);
    int seconds = 0;
    if (b == std::string_view::npos || a == 0 || b == a + 1 || !ReadWhole(payload.substr(b + 1), seconds) ||
        seconds <= 0)
        return false;
    m_Key = std::string(payload.substr(0, a));
    m_Secret = std::string(payload.substr(a + 1, b - a - 1));
    m_WindowSeconds = seconds;
    return true;
}

void BattleReturn::Forget() { *this = BattleReturn(); }

bool BattleReturn::Begin(double now) {
    if (!Held()) return false;
    // A repeated call while returning keeps the first deadline.
    if (!m_Returning) {
        m_Returning = true;
        m_GiveUpAt = now + m_WindowSeconds;
        m_Pause = kFirstPause;
        m_NextTryAt = now + m_Pause;
    }
    return true;
}

BattleReturn::Step BattleReturn::Next(double now) {
    if (!m_Returning) return Step::Wait;
    if (now >= m_GiveUpAt) return Step::GiveUp;
    return now >= m_NextTryAt ? Step::Connect : Step::Wait;
}

void BattleReturn::AttemptFailed(double now) {
    // The pauses run 0.25, 0.5, 1, 2, then stay at 2.
    m_Pause = std::min(kLongestPause, m_Pause * 2);
    m_NextTryAt = now + m_Pause;
}

std::string BattleReturn::RejoinFrame() const {
    return wire::MakeFrame(wire::Codes::MSG_Network, wire::Codes::NM_Rejoin,
                           m_Key + "x" + m_Secret + "x" + std::to_string(m_Received));
}

std::optional<std::vector<std::string>> BattleReturn::Accepted(std::string_view payload) {
    uint64_t taken = 0;
    if (!ReadWhole(payload, taken) || taken > m_Sent.size()) return std::nullopt;
    m_Returning = false;
    // m_Sent stays whole because counts run from the match's start: 3 taken of 5 returns the last
    // two.
    return std::vector<std::string>(m_Sent.begin() + std::ptrdiff_t(taken), m_Sent.end());
}

}  // namespace tv
