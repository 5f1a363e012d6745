#pragma once
// The game server's rules, apart from any socket: introduction, quick and friend matches,
// the relay with its turn check, partner-left notices, clans and the friends-lobby list.
//
// The connection code owns one PlayerSession per game socket and calls OnOpen, OnFrame for
// every text frame, and OnClose, all on that connection's own thread. That thread serves many
// connections, so it never waits on the database: the introduction's session check and clan
// look-up run on a worker (Options::RunBlocking) and their result is posted back to the
// connection's thread (Outbox::Post); frames that arrive meanwhile are held and handled after,
// in order. A connection's clan is looked up once, then, and kept. Rules reach other
// sessions (partners, invitees, clan members) through their Outbox, which may be served by
// another thread. A session's own lock guards what other threads touch (match, invitations);
// no code holds two session locks at once.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClanStore.h"
#include "LobbyState.h"
#include "core/wire/Codes.h"
#include "core/wire/Frame.h"
#include "core/wire/Records.h"

namespace tv::game {

// How the rules talk to one client.
class Outbox {
public:
    virtual ~Outbox() = default;
    // Queues one text frame for the client; safe from any thread.
    virtual void Send(std::string frame) = 0;
    // Sends "n*cl", then closes the connection; safe from any thread.
    virtual void DropWithNotice(std::string_view reason) = 0;
    // Runs `work` on the connection's own thread, unless the connection has ended first.
    virtual void Post(std::function<void()> work) = 0;
};

class PlayerSession;
using ClanPointer = std::shared_ptr<const ClanRecord>;

// The two clients of one match; the side on turn sends the next "ta".
struct Match {
    std::weak_ptr<PlayerSession> Sides[2];
    std::atomic<int> Turn{0};
    std::atomic<int> RematchAsked{0};  // one bit per side that asked to play again
};

class PlayerSession {
public:
    PlayerSession(SessionId id, Outbox& outbox) : m_Id(id), m_Out(outbox) {}
    SessionId Id() const { return m_Id; }
    bool Introduced() const { return m_Introduced; }
    Outbox& Out() { return m_Out; }

private:
    friend class GameRules;

    // Guarded by m_Lock.
    struct Shared {
        bool Closed = false;
        std::shared_ptr<Match> CurrentMatch;
        int Side = 0;
        SessionId InvitedBy = 0;      // the latest friend invitation this player got
        SessionId InvitedFriend = 0;  // whom this player invited last
        std::vector<SessionId> ClanInviters;
        ClanPointer OpposingClan;  // the opponent's kept record
    };

    const SessionId m_Id;
    Outbox& m_Out;
    std::weak_ptr<PlayerSession> m_Self;
    // The connection's thread only: a session check is on a worker, and what arrives waits
    // (a vector: an idle connection's empty one costs no allocation).
    bool m_Waiting = false;
    std::vector<std::string> m_Held;
    // Written once by the introduction, before the session enters the directory.
    bool m_Introduced = false;
    // The user id its session vouches for; empty for an unverified guest, whom no invitation
    // or clan message can reach.
    std::string m_UserId;
    std::string m_Name;         // as a frame payload can carry it
    std::string m_ProfileJson;  // as partners receive it in "fom"
    ClanPointer m_Clan;  // looked up once, at the introduction; shared with opponents

    std::mutex m_Lock;
    Shared m_Shared;
};

class GameRules {
public:
    struct Options {
        std::string AppVersion;  // answered in "vn"
        size_t LobbyListSize = 6;
        // See GameServerConfig: who owns a session token, and whether unchecked ids may play.
        std::function<std::optional<std::string>(std::string_view token)> SessionOwner;
        bool AllowUnverifiedIds = true;
        // Runs blocking work (database look-ups) on a worker thread; empty: at once, in place.
        std::function<void(std::function<void()>)> RunBlocking;
    };

    GameRules(LobbyState& state, ClanStore& clans, Options options);

    SessionId NewSessionId() { return ++m_LastSessionId; }
    void OnOpen(const std::shared_ptr<PlayerSession>& session);
    void OnFrame(PlayerSession& session, std::string&& text);
    void OnClose(PlayerSession& session);

    // Introduced players connected to this node.
    size_t ConnectedPlayers();
    // The server is going down: every client is told "cl", so a partner's close that
    // follows must not also tell it "od" (which would read as a win).
    void BeginShutdown() { m_ShuttingDown = true; }

private:
    void Handle(PlayerSession& s, std::string&& text);
    void Introduce(PlayerSession& s, std::string_view text);
    // What the worker found: whether the session backs the claimed id, and that id's clan.
    void FinishIntroduction(PlayerSession& s, wire::PlayerDataMessage profile, bool backed,
                            ClanPointer clan);
    void HandleNetwork(PlayerSession& s, const wire::Frame& frame);
    void HandleLobbyMessage(PlayerSession& s, std::string_view text);
    void Relay(PlayerSession& s, const wire::Frame& frame, std::string&& text);

    void FindMatch(PlayerSession& s);
    void InviteFriend(PlayerSession& s, std::string_view code);
    void AcceptInvite(PlayerSession& s);
    bool StartMatch(const std::shared_ptr<PlayerSession>& side0,
                    const std::shared_ptr<PlayerSession>& side1);
    // "rm" (again) or "rmd": once both ask, a new match; a decline ends the old one for both.
    void AnswerRematch(PlayerSession& s, bool again);
    // Takes p out of `match` if it is still in it; false when it had left already.
    bool LeaveMatch(PlayerSession& p, const std::shared_ptr<Match>& match);
    void FindClan(PlayerSession& s);
    void CheckClanOnline(PlayerSession& s, bool opposing);
    void InviteClan(PlayerSession& s);
    void AcceptClanInvite(PlayerSession& s);
    void ListPlayers(PlayerSession& s);

    std::shared_ptr<PlayerSession> Find(SessionId id);
    bool SessionBacks(const std::string& userId, const std::string& token);
    static bool InLiveMatch(PlayerSession& s);
    wire::ClanDataMessage DescribeClan(const ClanPointer& clan);

    LobbyState& m_State;
    ClanStore& m_Clans;
    Options m_Options;
    std::atomic<SessionId> m_LastSessionId{0};
    std::mutex m_RegistryLock;
    std::atomic<bool> m_ShuttingDown{false};
    std::unordered_map<SessionId, std::weak_ptr<PlayerSession>> m_Registry;
};

}  // namespace tv::game
