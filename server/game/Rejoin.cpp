// Coming back to a battle: a side whose connection broke is held for the reconnect window,
// its partner is told to wait ("pw"), and a new connection that proves itself with the
// side's secret takes the side over, gets the game frames it missed and goes on ("rok").
// A guest has no session, so the proof is the per-side secret given with the match ("mk"),
// never the match id alone.
#include <charconv>
#include <optional>
#include <utility>

#include "GameRules.h"
#include "core/Log.h"
#include "core/crypto/Password.h"

namespace tv::game {

using wire::Codes;
using wire::MakeFrame;

namespace {

constexpr size_t kSecretBytes = 16;

// Compares without stopping at the first difference, so timing tells nothing of the secret.
bool SameSecret(std::string_view a, std::string_view b) {
    if (a.empty() || a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct RejoinRequest {
    std::string_view Key;
    std::string_view Secret;
    uint64_t Received = 0;  // game frames of the match the client has read
};

// "key x secret x received": the key and the secret are hex, so "x" never occurs in them.
std::optional<RejoinRequest> ReadRejoin(std::string_view payload) {
    size_t first = payload.find('x');
    size_t second = first == std::string_view::npos ? first : payload.find('x', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    RejoinRequest r{payload.substr(0, first), payload.substr(first + 1, second - first - 1)};
    std::string_view count = payload.substr(second + 1);
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), r.Received);
    if (ec != std::errc() || end != count.data() + count.size() || r.Key.empty() || r.Secret.empty())
        return std::nullopt;
    return r;
}

std::string WindowSeconds(std::chrono::milliseconds window) { return std::to_string((window.count() + 999) / 1000); }

}  // namespace

void GameRules::MakeMatchKeys(Match& match) {
    match.Key = crypto::RandomHex(kSecretBytes);
    for (auto& secret : match.Secrets) secret = crypto::RandomHex(kSecretBytes);
}

void GameRules::GiveMatchKeys(const std::shared_ptr<Match>& match, PlayerSession& side0, PlayerSession& side1) {
    if (match->Key.empty()) return;
    {
        std::lock_guard lock(m_RegistryLock);
        m_Matches[match->Key] = match;
    }
    m_State.KeepMatchHome(match->Key);
    std::string seconds = WindowSeconds(m_Options.ReconnectWindow);
    PlayerSession* sides[2] = {&side0, &side1};
    for (int i : {0, 1})
        sides[i]->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_MatchKey,
                                       match->Key + "x" + match->Secrets[i] + "x" + seconds));
}

void GameRules::ForgetMatch(const Match& match) {
    if (match.Key.empty()) return;
    {
        std::lock_guard lock(m_RegistryLock);
        if (!m_Matches.erase(match.Key)) return;
    }
    m_State.ForgetMatchHome(match.Key);
}

void GameRules::RelayToSide(Match& match, int to, std::string&& text) {
    if (!match.Key.empty()) {
        auto& log = match.Logs[to];
        log.Sent.push_back(text);
        while (log.Sent.size() > m_Options.ReconnectKeptFrames) {
            log.Sent.pop_front();
            ++log.FirstSent;
        }
    }
    if (auto partner = match.Sides[to].lock()) partner->Out().Send(std::move(text));
}

bool GameRules::HoldForReturn(const std::shared_ptr<Match>& match, int side) {
    if (match->Key.empty() || m_ShuttingDown) return false;
    std::shared_ptr<PlayerSession> partner;
    uint64_t awayCount = 0;
    {
        std::lock_guard lock(match->Lock);
        // Both sides gone: nobody is left to wait.
        if (match->Over || match->Logs[1 - side].Away) return false;
        partner = match->Sides[1 - side].lock();
        if (!partner) return false;
        auto& log = match->Logs[side];
        log.Away = true;
        awayCount = ++log.AwayCount;
    }
    Log::Infof("Game client of side {} dropped out of its match; the match waits {} ms for it", side,
               m_Options.ReconnectWindow.count());
    partner->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_PartnerAway, WindowSeconds(m_Options.ReconnectWindow)));
    // The partner's connection carries the timer: if it ends too, the match is over anyway.
    partner->Out().PostAfter(m_Options.ReconnectWindow,
                             [this, match, side, awayCount] { EndHold(match, side, awayCount); });
    return true;
}

void GameRules::EndHold(const std::shared_ptr<Match>& match, int side, uint64_t awayCount) {
    {
        std::lock_guard lock(match->Lock);
        const auto& log = match->Logs[side];
        if (match->Over || !log.Away || log.AwayCount != awayCount) return;
        match->Over = true;
    }
    Log::Infof("The dropped side {} did not come back to its match in time", side);
    TellPartnerLeft(match, side);
}

void GameRules::Rejoin(PlayerSession& s, std::string_view payload) {
    auto refuse = [&](const char* why) {
        Log::Infof("Refused game client {} a return to its match: {}", s.Id(), why);
        s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_RejoinRefused));
    };
    auto request = ReadRejoin(payload);
    if (!request) return refuse("an unreadable request");
    if (InLiveMatch(s)) return refuse("it is in a match already");
    std::shared_ptr<Match> match;
    {
        std::lock_guard lock(m_RegistryLock);
        auto it = m_Matches.find(std::string(request->Key));
        if (it != m_Matches.end()) match = it->second.lock();
    }
    if (!match) {
        // Behind a proxy a returning client may land on any node: the one keeping its
        // match takes it on as a remote side and answers it.
        auto home = m_Link ? m_State.MatchHome(request->Key) : std::nullopt;
        if (!home || *home == m_Link->Self()) return refuse("no such match");
        m_Link->Send(*home, {NodeMessage::Kind::Rejoin, 0, s.Id(), {}, std::string(payload)});
        return;
    }

    std::shared_ptr<PlayerSession> partner;
    std::shared_ptr<PlayerSession> replaced;
    bool wasAway = false;
    int side = -1;
    {
        std::lock_guard lock(match->Lock);
        for (int i : {0, 1})
            if (SameSecret(match->Secrets[i], request->Secret)) side = i;
        if (side < 0) return refuse("a wrong secret");
        if (match->Over) return refuse("the match is over");
        auto& log = match->Logs[side];
        if (request->Received < log.FirstSent || request->Received > log.FirstSent + log.Sent.size())
            return refuse("the frames it missed are no longer kept");
        partner = match->Sides[1 - side].lock();
        if (!partner) return refuse("its partner has gone");
        {
            std::lock_guard own(s.m_Lock);
            if (s.m_Shared.Closed || s.m_Shared.CurrentMatch) return refuse("it is in a match already");
            s.m_Shared.CurrentMatch = match;
            s.m_Shared.Side = side;
        }
        // A connection the server still thinks alive (its player's network went silent)
        // gives the side up: whatever it still sends or closes no longer touches the match.
        if (!log.Away) replaced = match->Sides[side].lock();
        if (replaced) {
            std::lock_guard old(replaced->m_Lock);
            if (replaced->m_Shared.CurrentMatch == match) replaced->m_Shared.CurrentMatch.reset();
        }
        wasAway = std::exchange(log.Away, false);
        match->Sides[side] = s.m_Self;
        // A remote side's node forwards its client's frames here from now on.
        TellHome(s);
        s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_RejoinAccepted, std::to_string(log.Taken)));
        for (size_t i = size_t(request->Received - log.FirstSent); i < log.Sent.size(); ++i) s.Out().Send(log.Sent[i]);
    }
    m_State.LeaveQueue(s.Id());
    m_State.SetInMatch(s.Id(), true);
    if (replaced) {
        m_State.SetInMatch(replaced->Id(), false);
        replaced->Out().DropWithNotice("its player came back on another connection");
    }
    if (wasAway) partner->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_PartnerBack));
    Log::Infof("Game client {} came back to its match as side {}", s.Id(), side);
}

}  // namespace tv::game
