/*
 * Turns each client's text frames into lobby and match actions. A frame goes from OnFrame to
 * Handle, which takes the first one as the introduction, sends JSON objects to the lobby handlers
 * and passes game frames to the referee and on to the opponent. Two sessions meet through the
 * shared directory m_State, and StartMatch then gives both the same Match, which they hold until
 * one leaves, forfeits or agrees to a rematch. OnOpen has to come before the first frame, because
 * later steps need the owning pointer it stores. Session fields are read under the session's lock,
 * and replies are sent after it is released.
 */
#include "GameRules.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"
#include "ops/Metrics.h"

namespace tv::game {

using wire::Codes;
using wire::MakeFrame;

namespace {

// A player's name as a frame payload: frames cannot carry "*" or "%".
std::string PayloadText(std::string_view text) {
    // Drops the two characters rather than replacing them: "A*b%c" becomes "Abc", and a name made
    // only of them becomes empty.
    std::string out;
    for (char c : text)
        if (c != '*' && c != '%') out += c;
    return out;
}

// A client's text as a log line may quote it: short, and with no line breaks or other
// control characters that could forge lines of their own.
std::string LoggedText(std::string_view text) {
    std::string out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 0x20 and turn every UTF-8 letter into question marks. At most 64 bytes are read, so a cut
    // may fall inside a multi-byte character.
    for (char c : text.substr(0, 64)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

}  // namespace

GameRules::GameRules(LobbyState& state, ClanStore& clans, Options options)
    : m_State(state), m_Clans(clans), m_Options(std::move(options)), m_Link(state.Link()) {
    // Both callbacks capture this object, so the destructor has to take them back. Without a link
    // the server works as a single node, and the branches below that test m_Link are skipped.
    if (m_Link) m_Link->Listen([this](NodeMessage m) { OnNodeMessage(std::move(m)); }, [this] { CheckNodes(); });
}

GameRules::~GameRules() {
    // Replaces the callbacks with empty ones, so that the link does not keep functions that point
    // to a destroyed object.
    if (m_Link) m_Link->Listen({}, {});
}

void GameRules::OnOpen(const std::shared_ptr<PlayerSession>& session) {
    // Handlers receive a plain reference; this weak pointer lets them get a shared one when a
    // match or a worker must hold the session. The registry is weak too, so neither keeps a closed
    // session alive.
    session->m_Self = session;
    std::lock_guard lock(m_RegistryLock);
    m_Registry[session->Id()] = session;
}

void GameRules::OnClose(PlayerSession& s, bool lostByNetwork) {
    std::shared_ptr<Match> match;
    int side = 0;
    std::string home;
    {
        // Closed is set in the same locked step that takes the match out. From then on StartMatch
        // refuses this session, so no new match can slip in while the rest of the close runs.
        std::lock_guard lock(s.m_Lock);
        s.m_Shared.Closed = true;
        match = std::move(s.m_Shared.CurrentMatch);
        side = s.m_Shared.Side;
        home = std::move(s.m_Shared.HomeNode);
    }
    // This client's match is kept by another node, which has to hear of the close; "1" stands for
    // a broken connection and "0" for a deliberate close.
    if (!home.empty() && m_Link) m_Link->Send(home, {NodeMessage::Kind::Closed, s.Id(), 0, {}, lostByNetwork ? "1" : "0"});
    m_State.RemovePlayer(s.Id());
    {
        std::lock_guard lock(m_RegistryLock);
        m_Registry.erase(s.Id());
    }
    if (!match) return;
    // A broken connection may leave the match waiting for this side, and then the partner is told
    // nothing yet. A deliberate close skips the hold and ends the match at once.
    if (lostByNetwork && HoldForReturn(match, side)) return;
    TellPartnerLeft(match, side);
}

void GameRules::TellPartnerLeft(const std::shared_ptr<Match>& match, int side) {
    std::shared_ptr<PlayerSession> partner;
    {
        std::lock_guard lock(match->Lock);
        match->Over = true;
        // `side` is the one that left, so 1 - side is its partner: 0 gives 1 and 1 gives 0. The
        // match's lock is released before the partner's is taken below.
        partner = match->Sides[1 - side].lock();
    }
    ForgetMatch(*match);
    if (!partner) return;
    bool left = false;
    {
        std::lock_guard lock(partner->m_Lock);
        // The partner may have left already or be in a newer match. Comparing the pointers keeps a
        // late close from pulling it out of that one or sending it a second notice.
        if (partner->m_Shared.CurrentMatch == match) {
            partner->m_Shared.CurrentMatch.reset();
            left = true;
        }
    }
    if (left) {
        m_State.SetInMatch(partner->Id(), false);
        if (!m_ShuttingDown) partner->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_OtherDisconnected));
        // The partner wins a battle its opponent left, on its screen and in the record.
        std::lock_guard lock(match->Lock);
        if (!m_ShuttingDown && match->Judge) match->Judge->Abandon(side);
        RecordDecided(*match);
    }
}

size_t GameRules::ConnectedPlayers() { return m_State.PlayerCount(); }

std::shared_ptr<PlayerSession> GameRules::Find(SessionId id) {
    std::lock_guard lock(m_RegistryLock);
    auto it = m_Registry.find(id);
    // An id that was never registered and a session that has already been destroyed both give
    // null, so callers need one test.
    return it == m_Registry.end() ? nullptr : it->second.lock();
}

bool GameRules::SessionBacks(const std::string& userId, const std::string& token) {
    if (userId.empty() || token.empty() || !m_Options.SessionOwner) return false;
    try {
        // This may query a database, so it belongs on the worker. A missing owner, a different
        // owner or a standard exception all count as not backed, so a failed look-up never grants
        // the id.
        auto owner = m_Options.SessionOwner(token);
        return owner && *owner == userId;
    } catch (const std::exception& e) {
        Log::Errorf("Error: the game socket could not check a session: {}", e.what());
        return false;
    }
}

bool GameRules::InLiveMatch(PlayerSession& s) {
    std::lock_guard lock(s.m_Lock);
    return s.m_Shared.CurrentMatch != nullptr || !s.m_Shared.HomeNode.empty();
}

void GameRules::OnFrame(PlayerSession& s, std::string&& text) {
    // Until the check ends m_Introduced is still false, so without this hold Handle would take the
    // client's second frame for another introduction.
    if (s.m_Waiting) {
        s.m_Held.push_back(std::move(text));
        return;
    }
    Handle(s, std::move(text));
}

void GameRules::Handle(PlayerSession& s, std::string&& text) {
    if (!s.m_Introduced) {
        Introduce(s, text);
        return;
    }
    if (wire::IsJsonObjectText(text)) {
        HandleLobbyMessage(s, text);
        return;
    }
    auto frame = wire::ParseFrame(text);
    if (!frame) return;
    // A second "p*gpd" and unknown channels change nothing.
    if (frame->Channel == Codes::MSG_Game) {
        // A match kept on another node gets the frame first; the text is moved into the local
        // relay only when ForwardHome did not take it.
        if (!ForwardHome(s, text)) Relay(s, *frame, std::move(text));
    }
    else if (frame->Channel == Codes::MSG_Network) HandleNetwork(s, *frame);
}

void GameRules::Introduce(PlayerSession& s, std::string_view text) {
    std::optional<wire::PlayerDataMessage> profile;
    if (auto json = wire::IntroductionProfile(text)) profile = wire::PlayerDataMessage::FromJson(*json);
    if (!profile) {
        s.Out().DropWithNotice("its first frame is no player-data introduction");
        return;
    }
    // Only a live session of that very account makes the claimed id this player's: anyone can
    // type an id, and invitations and clan messages go to whoever holds it.
    std::string token = std::exchange(profile->Tk, {});
    // With no token, no id or no way to look up owners there is nothing to check, so the
    // introduction finishes at once as unbacked and no worker is used.
    if (token.empty() || profile->ID.empty() || !m_Options.SessionOwner) {
        FinishIntroduction(s, std::move(*profile), false, nullptr);
        return;
    }
    // The closure owns the session through `self`, so the session outlives a connection that
    // closes while the worker is busy. Clan and saved record are looked up only for a backed id.
    auto work = [this, self = s.m_Self.lock(), profile = std::move(*profile), token = std::move(token)]() mutable {
        bool backed = SessionBacks(profile.ID, token);
        ClanPointer clan;
        std::optional<SavedFighters> saved;
        if (backed) {
            if (auto found = m_Clans.ClanOf(profile.ID)) clan = std::make_shared<const ClanRecord>(std::move(*found));
            if (m_Options.SavedRecord) saved = m_Options.SavedRecord(profile.ID);
        }
        // The next statement moves `self` into the posted closure, so the outbox is reached
        // through a reference taken beforehand.
        PlayerSession& session = *self;
        session.Out().Post([this, self = std::move(self), profile = std::move(profile), backed,
                            clan = std::move(clan), saved = std::move(saved)]() mutable {
            self->m_Saved = std::move(saved);
            FinishIntroduction(*self, std::move(profile), backed, std::move(clan));
        });
    };
    // Set before the work starts, because FinishIntroduction clears it. Setting it afterwards
    // could overwrite that and hold the client's frames for good when the work runs in place.
    s.m_Waiting = true;
    if (m_Options.RunBlocking) m_Options.RunBlocking(std::move(work));
    else work();
}

void GameRules::FinishIntroduction(PlayerSession& s, wire::PlayerDataMessage profile, bool backed,
                                   ClanPointer clan) {
    s.m_Waiting = false;
    {
        std::lock_guard lock(s.m_Lock);
        // A session that closed during the check must not reach AddPlayer below: OnClose has
        // already removed it from the directory and will not run again to undo the entry.
        if (s.m_Shared.Closed) return;
    }
    if (!backed) {
        if (!m_Options.AllowUnverifiedIds) {
            s.m_Held.clear();
            s.Out().DropWithNotice("its claimed id is not backed by its session");
            return;
        }
        Log::Infof("Game client {} plays as an unverified guest: no session backs its claimed id", s.Id());
        // A guest may play, but gives up the claimed id and clan name before anything is stored or
        // shown to others. The empty id also means that its wins are not recorded.
        profile.ID.clear();
        profile.CN.clear();
    } else if (clan) {
        profile.CN = clan->Name;
    }
    // The saved record is passed only for a backed id; otherwise the pointer is null. An unfit
    // squad is logged here and does not end the introduction; StartMatch later hands the squad to
    // the referee.
    s.m_Squad = FieldedSquad::Read(profile, rules::FighterCatalogue::Shared(), backed && s.m_Saved ? &*s.m_Saved : nullptr);
    if (!s.m_Squad.Unfit.empty()) Log::Infof("Game client {} introduced a squad it may not fight with: {}", s.Id(), s.m_Squad.Unfit);
    s.m_Clan = std::move(clan);
    s.m_UserId = profile.ID;
    // Only this copy is filtered, since it travels as a bare frame payload in invitations; the
    // directory entry below keeps the name as introduced.
    s.m_Name = PayloadText(profile.Nm);
    // Partners see the public profile only: the e-mail address stays on the server.
    profile.Em.clear();
    s.m_ProfileJson = profile.ToJson();
    s.m_ProfileJson.shrink_to_fit();
    // Has to be true before the held frames are replayed, or Handle would treat the first of them
    // as an introduction.
    s.m_Introduced = true;
    std::string clanJson = m_Link && s.m_Clan ? wire::ClanDataMessage{s.m_Clan->Name, s.m_Clan->MemberIds, {}}.ToJson() : "";
    // Profile, squad verdict and clan go into the directory only when there is a link; on a single
    // node those fields stay empty.
    m_State.AddPlayer({s.Id(), profile.ID, profile.Nm, profile.Lv, false, m_Link ? s.m_ProfileJson : "",
                       m_Link ? s.m_Squad.Unfit : "", std::move(clanJson)});
    s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_AppVersion, m_Options.AppVersion));
    // What arrived during the check, in order; nothing waits again once introduced.
    auto held = std::exchange(s.m_Held, {});
    for (auto& text : held) Handle(s, std::move(text));
}

void GameRules::HandleNetwork(PlayerSession& s, const wire::Frame& frame) {
    const std::string_view code = frame.Code;
    // A missing payload is read as empty text, which InviteFriend answers as an unknown friend.
    // Codes not listed here are ignored.
    if (code == Codes::NM_FindMatch) FindMatch(s);
    else if (code == Codes::NM_InviteFriend) InviteFriend(s, frame.Payload.value_or(""));
    else if (code == Codes::NM_AcceptInvite) AcceptInvite(s);
    else if (code == Codes::NM_FindClan) FindClan(s);
    else if (code == Codes::NM_CheckClanOnline) CheckClanOnline(s, false);
    else if (code == Codes::NM_CheckClanOnlineOpp) CheckClanOnline(s, true);
    else if (code == Codes::NM_ClanInvite) InviteClan(s);
    else if (code == Codes::NM_ClanInviteAccept) AcceptClanInvite(s);
    else if (code == Codes::NM_Rejoin) Rejoin(s, frame.Payload.value_or(""));
    else if (code == Codes::NM_Rematch || code == Codes::NM_RematchDeclined) {
        const bool again = code == Codes::NM_Rematch;
        // When another node keeps the match, the answer is decided there. Otherwise AnswerRematch
        // settles it here.
        if (!ForwardHome(s, MakeFrame(Codes::MSG_Network, code))) AnswerRematch(s, again);
        else if (!again) LeaveHome(s, {});  // its decline ends the match for it; nobody tells it so
    }
}

void GameRules::Relay(PlayerSession& s, const wire::Frame& frame, std::string&& text) {
    std::shared_ptr<Match> match;
    int side = 0;
    {
        std::lock_guard lock(s.m_Lock);
        match = s.m_Shared.CurrentMatch;
        side = s.m_Shared.Side;
    }
    if (!match) return;  // nobody to relay to
    // Held through check, relay and recording, so frames from both sides are judged and passed on
    // in one order even when two threads serve them.
    std::lock_guard lock(match->Lock);
    // Counted before the check, so refused frames are included in this number.
    ++match->Logs[side].Taken;
    if (auto refused = match->Judge->Check(side, frame)) {
        ops::Counters().DroppedRefused.Add();
        Log::Infof("Refused game frame \"{}\" from game client {} (side {}): {}", LoggedText(text), s.Id(), side,
                   *refused);
        // A refused frame never reaches the partner. Forfeit runs with the match's lock still
        // held, which RecordDecided inside it relies on.
        if (match->Judge->CountRefusal(side, m_Options.RefusedFramesAllowed)) Forfeit(s, match, side);
        return;
    }
    RelayToSide(*match, 1 - side, std::move(text));
    ops::Counters().FramesRelayed.Add();
    RecordDecided(*match);
}

void GameRules::RecordDecided(Match& match) {
    // Callers hold the match's lock, which guards Sides. No decided winner is the usual case, as
    // this runs after every relayed frame.
    auto winner = match.Judge->TakeDecided();
    if (!winner) return;
    auto session = match.Sides[*winner].lock();
    Log::Infof("The referee decided a battle: side {} wins (game client {}, player {})", *winner,
               session ? session->Id() : 0, session && !session->m_UserId.empty() ? session->m_UserId : "unchecked");
    // A guest's win has no account to go to.
    if (!session || session->m_UserId.empty() || !m_Options.RecordWin) return;
    // The closure copies the function and the user id, so it depends on neither the session nor
    // this object once it runs on a worker.
    auto work = [record = m_Options.RecordWin, userId = session->m_UserId] { record(userId); };
    if (m_Options.RunBlocking) m_Options.RunBlocking(std::move(work));
    else work();
}

void GameRules::Forfeit(PlayerSession& cheater, const std::shared_ptr<Match>& match, int side) {
    Log::Infof("Game client {} (side {}) loses its battle by forfeit: too many refused game frames", cheater.Id(), side);
    if (auto partner = match->Sides[1 - side].lock()) {
        bool detached = false;
        {
            std::lock_guard lock(partner->m_Lock);
            // Runs under the match's lock and takes the partner's inside it, the permitted order.
            // Detaching the partner now means that the cheater's later close finds it gone from
            // this match and sends no second notice.
            if (partner->m_Shared.CurrentMatch == match) {
                partner->m_Shared.CurrentMatch.reset();
                detached = true;
            }
        }
        if (detached) {
            m_State.SetInMatch(partner->Id(), false);
            partner->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_OtherDisconnected));
        }
    }
    RecordDecided(*match);
    cheater.Out().DropWithNotice("it sent more refused game frames than its match allows");
}

void GameRules::FindMatch(PlayerSession& s) {
    // A player who is already in a match is ignored without a reply.
    if (InLiveMatch(s)) return;
    auto self = s.m_Self.lock();
    // Each pass takes one waiting player. One who cannot be reached, or with whom no match starts,
    // is passed over and the next is tried, until the directory has nobody to offer.
    for (;;) {
        auto waiting = m_State.TakePartnerOrWait(s.Id());
        if (!waiting) return;
        auto partner = Reach(*waiting);
        if (!partner || partner.get() == &s) continue;
        s.Out().JoinThreadOf(partner->Out());
        // The one who waited longer moves first; the match lives on the node that paired them.
        if (StartMatch(partner, self)) return;
    }
}

bool GameRules::StartMatch(const std::shared_ptr<PlayerSession>& side0,
                           const std::shared_ptr<PlayerSession>& side1) {
    auto match = std::make_shared<Match>();
    if (m_Options.ReconnectWindow.count() > 0) MakeMatchKeys(*match);
    match->Sides[0] = side0;
    match->Sides[1] = side1;
    // The referee is built before either side joins: joining makes the match visible to other
    // threads, which use Judge without expecting it to be missing.
    match->Judge = std::make_unique<Referee>(rules::FighterCatalogue::Shared(), side0->m_Squad, side1->m_Squad);
    auto join = [&](PlayerSession& p, int side) {
        std::lock_guard lock(p.m_Lock);
        // Checked and set under one lock, so of two pairings racing for the same player just one
        // succeeds. A successful join also clears that player's open friend invitations.
        if (p.m_Shared.Closed || p.m_Shared.CurrentMatch) return false;
        p.m_Shared.CurrentMatch = match;
        p.m_Shared.Side = side;
        p.m_Shared.InvitedBy = 0;
        p.m_Shared.InvitedFriend = 0;
        p.m_Shared.HomeNode.clear();
        return true;
    };
    if (!join(*side0, 0)) return false;
    // The sides join one after the other because two session locks are never held together. If the
    // second has closed or is already playing, the first is released again, provided it is still
    // in this match.
    if (!join(*side1, 1)) {
        std::lock_guard lock(side0->m_Lock);
        if (side0->m_Shared.CurrentMatch == match) side0->m_Shared.CurrentMatch.reset();
        return false;
    }
    for (auto* p : {side0.get(), side1.get()}) {
        // Takes both out of the queue, since a friend or clan match may start while a player is
        // still waiting there for a quick one.
        m_State.LeaveQueue(p->Id());
        m_State.SetInMatch(p->Id(), true);
        TellHome(*p);
    }
    // Each side gets the opponent's profile first and then its own side number; side 0 opens the
    // battle.
    side0->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FoundMatch, side1->m_ProfileJson));
    side0->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_StartMatch, "0"));
    side1->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FoundMatch, side0->m_ProfileJson));
    side1->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_StartMatch, "1"));
    ops::Counters().Matches.Add();
    GiveMatchKeys(match, *side0, *side1);
    return true;
}

bool GameRules::LeaveMatch(PlayerSession& p, const std::shared_ptr<Match>& match) {
    {
        std::lock_guard lock(p.m_Lock);
        // Test and reset share one lock, so when both players' threads try to end the match, one
        // of them gets true and the other false.
        if (p.m_Shared.CurrentMatch != match) return false;
        p.m_Shared.CurrentMatch.reset();
    }
    m_State.SetInMatch(p.Id(), false);
    return true;
}

void GameRules::AnswerRematch(PlayerSession& s, bool again) {
    std::shared_ptr<Match> match;
    int side = 0;
    {
        std::lock_guard lock(s.m_Lock);
        match = s.m_Shared.CurrentMatch;
        side = s.m_Shared.Side;
    }
    const std::string declined = MakeFrame(Codes::MSG_Network, Codes::NM_RematchDeclined);
    auto partner = match ? match->Sides[1 - side].lock() : nullptr;
    // Asking when the partner is gone ends the same way as declining, except that the asker gets
    // the notice. A player who declines is not sent one.
    if (!again || !partner) {
        // Whoever is still in the match is told there is no second one.
        if (match) ForgetMatch(*match);
        if (match && partner && LeaveMatch(*partner, match)) partner->Out().Send(declined);
        if (match) LeaveMatch(s, match);
        if (again) s.Out().Send(declined);
        return;
    }
    // Side 0 sets bit 1 and side 1 sets bit 2. If side 1 asks first it sees 0 and its partner is
    // asked; side 0 then sees 2 and goes on to the new match. The atomic step lets just one of two
    // simultaneous askers get that far.
    const int mine = 1 << side;
    const int before = match->RematchAsked.fetch_or(mine);
    if (before & mine) return;  // asked already
    if (before == 0) {
        partner->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_Rematch));
        return;
    }
    // Both asked: the old match ends and a new one starts the way every match starts, with
    // its own turn order; the sides swap, so the other player opens this time.
    auto self = s.m_Self.lock();
    ForgetMatch(*match);
    // Both must be out of the old match first, because StartMatch refuses a player who still has
    // one.
    bool partnerLeft = LeaveMatch(*partner, match);
    bool selfLeft = LeaveMatch(s, match);
    auto& newSide0 = side == 0 ? partner : self;
    auto& newSide1 = side == 0 ? self : partner;
    if (partnerLeft && selfLeft && StartMatch(newSide0, newSide1)) return;
    // One of them closed meanwhile: the other hears that there is no second match.
    for (auto* p : {self.get(), partner.get()}) {
        m_State.SetInMatch(p->Id(), false);
        p->Out().Send(declined);
    }
}

void GameRules::InviteFriend(PlayerSession& s, std::string_view code) {
    if (InLiveMatch(s)) return;
    std::shared_ptr<PlayerSession> friendSession;
    std::optional<RemoteListing> elsewhere;
    if (!code.empty())
        if (auto id = m_State.FindPlayer(code)) {
            friendSession = Find(*id);
            // An id that the directory knows but this node's registry does not may belong to a
            // player on another node.
            if (!friendSession && m_Link) elsewhere = m_State.FindElsewhere(*id);
        }
    if (elsewhere) {
        // The invited player's node keeps the invitation and sends its answer back here.
        {
            std::lock_guard lock(s.m_Lock);
            // Stored before the message goes out, so that a quick acceptance already finds the
            // invitation standing.
            s.m_Shared.InvitedFriend = elsewhere->Player.Session;
        }
        m_Link->Send(elsewhere->Node, {NodeMessage::Kind::Invite, elsewhere->Player.Session, s.Id(), {}, s.m_Name});
        return;
    }
    // An empty or unknown code, a player who has gone and the sender's own code all get the same
    // answer.
    if (!friendSession || friendSession.get() == &s) {
        s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FriendNotFound));
        return;
    }
    {
        std::lock_guard lock(s.m_Lock);
        s.m_Shared.InvitedFriend = friendSession->Id();
    }
    {
        std::lock_guard lock(friendSession->m_Lock);
        // There is one slot, so a newer invitation replaces an older one that was not answered.
        friendSession->m_Shared.InvitedBy = s.Id();
    }
    friendSession->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_InviteFriend, s.m_Name));
}

void GameRules::AcceptInvite(PlayerSession& s) {
    if (InLiveMatch(s)) return;
    SessionId inviterId = 0;
    {
        std::lock_guard lock(s.m_Lock);
        // Reading the invitation also uses it up, so a second acceptance finds 0 and does nothing.
        inviterId = std::exchange(s.m_Shared.InvitedBy, 0);
    }
    if (inviterId == 0) return;  // nothing to accept
    auto inviter = Find(inviterId);
    if (!inviter && m_Link)
        if (auto elsewhere = m_State.FindElsewhere(inviterId)) {
            // The inviter's node checks the invitation still stands and keeps the match.
            m_Link->Send(elsewhere->Node, {NodeMessage::Kind::Accept, inviterId, s.Id(), {}, {}});
            return;
        }
    bool stillInviting = false;
    if (inviter) {
        std::lock_guard lock(inviter->m_Lock);
        // Both ends must agree. If player 5 invites 8 and then 9, its InvitedFriend is 9, and a
        // late acceptance from 8 is turned down. With no inviter found this stays false, which
        // keeps a null pointer from reaching StartMatch.
        stillInviting = inviter->m_Shared.InvitedFriend == s.Id();
    }
    if (stillInviting) s.Out().JoinThreadOf(inviter->Out());
    // The inviter has left, invited someone else since, or is already playing.
    if (!stillInviting || !StartMatch(inviter, s.m_Self.lock()))
        s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FriendNotFound));
}

wire::ClanDataMessage GameRules::DescribeClan(const ClanPointer& clan) {
    wire::ClanDataMessage out;
    // The online flags always number MaxClanMembers, with 0 for unfilled places, and MO[i] belongs
    // to PN[i]. Without a clan the result has no name, no members and only zeros.
    out.MO.assign(MaxClanMembers, 0);
    if (!clan) return out;
    out.N = clan->Name;
    out.PN = clan->MemberIds;
    for (size_t i = 0; i < clan->MemberIds.size() && i < MaxClanMembers; ++i)
        out.MO[i] = m_State.IsOnline(clan->MemberIds[i]) ? 1 : 0;
    return out;
}

void GameRules::FindClan(PlayerSession& s) {
    const auto& clan = s.m_Clan;
    if (!clan || InLiveMatch(s)) return;  // a clan search needs a clan, and a player not playing
    for (;;) {
        auto waiting = m_State.TakeClanOpponentOrWait(s.Id(), clan->Name);
        if (!waiting) return;
        auto opponent = Reach(*waiting);
        if (!opponent || opponent.get() == &s) continue;
        const auto& opposingClan = opponent->m_Clan;
        // Clans are told apart by name; a clanless opponent or one from the same clan is passed
        // over and the search goes on.
        if (!opposingClan || opposingClan->Name == clan->Name) continue;
        {
            std::lock_guard lock(s.m_Lock);
            // Each side keeps the other's clan record, so that CheckClanOnline can describe the
            // opponents later without another look-up.
            s.m_Shared.OpposingClan = opposingClan;
        }
        {
            std::lock_guard lock(opponent->m_Lock);
            opponent->m_Shared.OpposingClan = clan;
        }
        s.Out().JoinThreadOf(opponent->Out());
        s.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FoundClan, DescribeClan(opposingClan).ToJson()));
        opponent->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_FoundClan, DescribeClan(clan).ToJson()));
        // The clans meet in a battle of the two searchers; the one who waited longer moves
        // first, and the match lives on this node, which paired them.
        StartMatch(opponent, s.m_Self.lock());
        return;
    }
}

void GameRules::CheckClanOnline(PlayerSession& s, bool opposing) {
    ClanPointer clan = s.m_Clan;
    if (opposing) {
        // The player's own clan is fixed at the introduction and needs no lock, but the opposing
        // one is written by whichever thread pairs the clans.
        std::lock_guard lock(s.m_Lock);
        clan = s.m_Shared.OpposingClan;
    }
    s.Out().Send(MakeFrame(Codes::MSG_Network, opposing ? Codes::NM_CheckClanOnlineOpp : Codes::NM_CheckClanOnline,
                           DescribeClan(clan).ToJson()));
}

void GameRules::InviteClan(PlayerSession& s) {
    const auto& clan = s.m_Clan;
    if (!clan) return;
    for (const auto& memberId : clan->MemberIds) {
        if (memberId == s.m_UserId) continue;
        auto id = m_State.FindPlayer(memberId);
        // Members who are not in the directory are skipped; no invitation is kept for them.
        if (!id) continue;
        if (auto member = Find(*id)) OfferClanInvite(*member, s.Id());
        else if (auto elsewhere = m_Link ? m_State.FindElsewhere(*id) : std::nullopt)
            // The member's node keeps the invitation; the answer comes back by Deliver.
            m_Link->Send(elsewhere->Node, {NodeMessage::Kind::ClanInvite, *id, s.Id(), {}, {}});
    }
}

void GameRules::OfferClanInvite(PlayerSession& member, SessionId inviter) {
    {
        std::lock_guard lock(member.m_Lock);
        auto& inviters = member.m_Shared.ClanInviters;
        // Repeated invitations from one inviter stay silent until the first is answered, so the
        // member gets one notice and the list holds no duplicates.
        if (std::find(inviters.begin(), inviters.end(), inviter) != inviters.end()) return;
        inviters.push_back(inviter);
    }
    member.Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_ClanInvite));
}

void GameRules::AcceptClanInvite(PlayerSession& s) {
    // Each answer settles the oldest open invitation; an answer without one (the inviter's
    // own automatic reply to "cai") goes nowhere, so replies never bounce back and forth.
    SessionId inviterId = 0;
    {
        std::lock_guard lock(s.m_Lock);
        auto& inviters = s.m_Shared.ClanInviters;
        if (inviters.empty()) return;
        // New inviters are added at the back, so the front is the oldest: with 5 and 9 waiting,
        // this answer goes to 5 and 9 stays for the next.
        inviterId = inviters.front();
        inviters.erase(inviters.begin());
    }
    Deliver(inviterId, MakeFrame(Codes::MSG_Network, Codes::NM_ClanInviteAccept));
}

void GameRules::HandleLobbyMessage(PlayerSession& s, std::string_view text) {
    auto message = wire::ServerMessage::FromJson(text);
    if (!message) return;
    if (message->t == Codes::SM_GetAllPlayers) ListPlayers(s);
    else if (message->t == Codes::SM_InvitePlayer) InviteFriend(s, message->d);
}

void GameRules::ListPlayers(PlayerSession& s) {
    std::vector<wire::LobbyPlayer> list;
    for (const auto& player : m_State.ListIdlePlayers(s.Id(), m_Options.LobbyListSize))
        list.push_back({player.ID, player.Name, player.Level});
    s.Out().Send(wire::ServerMessage{Codes::SM_GetAllPlayers, wire::LobbyPlayer::ListToJson(list)}.ToJson());
}

}  // namespace tv::game
