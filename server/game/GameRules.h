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
// no code holds two session locks at once. A match's lock may be held while one session's
// lock is taken, never the other way round.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClanStore.h"
#include "LobbyState.h"
#include "NodeLink.h"
#include "Referee.h"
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
    // The same, once `delay` has passed.
    virtual void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) = 0;
    // While this client's frame is handled, as a match with `partner` forms: serve this client
    // from the thread that serves the partner, so that the match's frames never cross
    // threads. False when that cannot be (a partner on another node, say); the match works
    // across threads then.
    virtual bool JoinThreadOf(Outbox& /*partner*/) { return false; }
};

class PlayerSession;
using ClanPointer = std::shared_ptr<const ClanRecord>;

// What a match keeps of one side so that the side can come back after its connection drops.
struct SideLog {
    std::deque<std::string> Sent;  // game frames relayed to this side, oldest first (at most the kept count)
    uint64_t FirstSent = 0;        // the match-wide number of Sent.front()
    uint64_t Taken = 0;            // game frames taken from this side
    bool Away = false;             // dropped; the match waits for it
    uint64_t AwayCount = 0;        // tells a hold's timer whether its hold is still the current one
};

// The two clients of one match, and the referee of its battle (which keeps the turn).
struct Match {
    std::weak_ptr<PlayerSession> Sides[2];  // guarded by Lock once the match has started
    std::unique_ptr<Referee> Judge;
    // With a reconnect window: the id and per-side secrets a returning side proves itself
    // with, and what each side was sent.
    std::string Key;
    std::string Secrets[2];
    std::mutex Lock;
    SideLog Logs[2];
    bool Over = false;  // a side left for good: nobody comes back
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
        // A local client whose match another node keeps (that node's id): its game frames
        // and rematch answers go there.
        std::string HomeNode;
    };

    const SessionId m_Id;
    Outbox& m_Out;
    // A remote side's: the node that holds its client's connection; empty for a local client.
    std::string m_Node;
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
    // What the saved record of the id its session backs owns (looked up with the session),
    // and the squad of its introduction as the referee judged it.
    std::optional<SavedFighters> m_Saved;
    FieldedSquad m_Squad;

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
        // See GameServerConfig: the saved record a squad is checked against, how many refused
        // game frames a client may send in one match, and where a decided win goes.
        std::function<std::optional<SavedFighters>(std::string_view userId)> SavedRecord;
        int RefusedFramesAllowed = 3;
        std::function<void(const std::string& userId)> RecordWin;
        // How long a match waits for a side whose connection dropped (0: the partner is told
        // "od" at once), and how many game frames it keeps for that side.
        std::chrono::milliseconds ReconnectWindow{0};
        size_t ReconnectKeptFrames = 512;
    };

    GameRules(LobbyState& state, ClanStore& clans, Options options);
    ~GameRules();

    void OnOpen(const std::shared_ptr<PlayerSession>& session);
    void OnFrame(PlayerSession& session, std::string&& text);
    // `lostByNetwork`: the connection broke rather than being closed by either end on purpose.
    void OnClose(PlayerSession& session, bool lostByNetwork = false);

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
    // The winner of a battle its referee has just decided gets the win recorded.
    void RecordDecided(Match& match);
    // `cheater` sent too many refused frames: its partner is told it left, it is dropped.
    void Forfeit(PlayerSession& cheater, const std::shared_ptr<Match>& match, int side);

    void FindMatch(PlayerSession& s);
    void InviteFriend(PlayerSession& s, std::string_view code);
    void AcceptInvite(PlayerSession& s);
    bool StartMatch(const std::shared_ptr<PlayerSession>& side0,
                    const std::shared_ptr<PlayerSession>& side1);
    // Coming back to a match (Rejoin.cpp).
    static void MakeMatchKeys(Match& match);
    void GiveMatchKeys(const std::shared_ptr<Match>& match, PlayerSession& side0, PlayerSession& side1);
    bool HoldForReturn(const std::shared_ptr<Match>& match, int side);
    void EndHold(const std::shared_ptr<Match>& match, int side, uint64_t awayCount);
    void Rejoin(PlayerSession& s, std::string_view payload);
    void RelayToSide(Match& match, int to, std::string&& text);
    void TellPartnerLeft(const std::shared_ptr<Match>& match, int side);
    void ForgetMatch(const Match& match);
    // "rm" (again) or "rmd": once both ask, a new match; a decline ends the old one for both.
    void AnswerRematch(PlayerSession& s, bool again);
    // Takes p out of `match` if it is still in it; false when it had left already.
    bool LeaveMatch(PlayerSession& p, const std::shared_ptr<Match>& match);
    void FindClan(PlayerSession& s);
    void CheckClanOnline(PlayerSession& s, bool opposing);
    void InviteClan(PlayerSession& s);
    // `member` hears "ci" once per inviter that has not been answered yet.
    void OfferClanInvite(PlayerSession& member, SessionId inviter);
    void AcceptClanInvite(PlayerSession& s);
    void ListPlayers(PlayerSession& s);

    std::shared_ptr<PlayerSession> Find(SessionId id);
    // Across nodes (RemoteSides.cpp): a local session, or a stand-in for one on another node
    // whose outbox publishes to that node.
    std::shared_ptr<PlayerSession> Reach(SessionId id);
    std::shared_ptr<PlayerSession> RemoteStandIn(const RemoteListing& listing);
    // A frame for the client of `to`, wherever its connection is.
    void Deliver(SessionId to, std::string frame);
    // A local client playing a match another node keeps: its frame goes there; false otherwise.
    bool ForwardHome(PlayerSession& s, const std::string& text);
    void TellHome(PlayerSession& side);
    // A local client's match on `home` (any, when empty) is over for it; false when it had none.
    bool LeaveHome(PlayerSession& s, std::string_view home);
    void OnNodeMessage(NodeMessage message);
    void TakeRemoteFrame(SessionId from, const std::string& text);
    void RemoteClosed(SessionId id, bool lostByNetwork);
    void RemoteInvite(SessionId invited, SessionId inviter, const std::string& inviterNode, const std::string& name);
    void RemoteAccept(SessionId inviterId, SessionId accepter);
    // Ends what a node that has stopped leaves behind: its sides' partners hear "od".
    void CheckNodes();
    void ForgetIdleStandIns(const std::vector<std::shared_ptr<PlayerSession>>& standIns,
                            const std::set<std::string>& goneNodes);
    bool SessionBacks(const std::string& userId, const std::string& token);
    // In a match here, or in one another node keeps.
    static bool InLiveMatch(PlayerSession& s);
    wire::ClanDataMessage DescribeClan(const ClanPointer& clan);

    LobbyState& m_State;
    ClanStore& m_Clans;
    Options m_Options;
    std::mutex m_RegistryLock;
    std::atomic<bool> m_ShuttingDown{false};
    std::unordered_map<SessionId, std::weak_ptr<PlayerSession>> m_Registry;
    // Matches a side may come back to, by key; guarded by m_RegistryLock.
    std::unordered_map<std::string, std::weak_ptr<Match>> m_Matches;
    NodeLink* m_Link = nullptr;
    // Stand-ins of sessions on other nodes, by id; guarded by m_RegistryLock.
    std::unordered_map<SessionId, std::shared_ptr<PlayerSession>> m_Remote;
};

}  // namespace tv::game
