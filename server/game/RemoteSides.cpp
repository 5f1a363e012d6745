// Several nodes serving one game. A match whose clients are on two nodes lives on the node
// that paired them (its home: the node that took the waiting partner or clan opponent off the
// queue, or the inviter's node): the referee, the turn and the frame logs stay there. A side
// coming back through another node joins it there the same way. The other client is
// stood in for by a session whose outbox publishes to that client's node; that node, told
// "Homed", forwards its client's game frames and rematch answers to the home node, and its
// close. A node whose liveness lapses ends its matches: each partner is told "od".
#include <charconv>
#include <set>

#include "GameRules.h"
#include "core/Log.h"

namespace tv::game {

using wire::Codes;
using wire::MakeFrame;

std::string NodeMessage::Encode() const {
    return std::string(1, char(Type)) + ' ' + std::to_string(To) + ' ' + std::to_string(From) + ' ' + FromNode + ' ' +
           Body;
}

bool NodeMessage::Decode(std::string_view text, NodeMessage& out) {
    auto field = [&](std::string_view& value) {
        size_t space = text.find(' ');
        if (space == std::string_view::npos) return false;
        value = text.substr(0, space);
        text.remove_prefix(space + 1);
        return true;
    };
    auto number = [](std::string_view value, SessionId& id) {
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
        return ec == std::errc() && end == value.data() + value.size();
    };
    std::string_view kind, to, from, node;
    if (!field(kind) || !field(to) || !field(from) || !field(node) || kind.size() != 1) return false;
    if (!number(to, out.To) || !number(from, out.From)) return false;
    out.Type = NodeMessage::Kind(kind[0]);
    out.FromNode = node;
    out.Body = text;
    return true;
}

namespace {

// What the rules send a stand-in goes to the node of its client.
class RemoteOutbox final : public Outbox {
public:
    RemoteOutbox(NodeLink& link, std::string node, SessionId session)
        : m_Link(link), m_Node(std::move(node)), m_Session(session) {}
    void Send(std::string frame) override {
        m_Link.Send(m_Node, {NodeMessage::Kind::ToClient, m_Session, 0, {}, std::move(frame)});
    }
    void DropWithNotice(std::string_view reason) override {
        m_Link.Send(m_Node, {NodeMessage::Kind::Drop, m_Session, 0, {}, std::string(reason)});
    }
    void Post(std::function<void()> work) override { m_Link.RunAfter({}, std::move(work)); }
    void PostAfter(std::chrono::milliseconds delay, std::function<void()> work) override {
        m_Link.RunAfter(delay, std::move(work));
    }

private:
    NodeLink& m_Link;
    const std::string m_Node;
    const SessionId m_Session;
};

// A clan as "foc" and a listing carry it; none when the text names none.
ClanPointer ReadClan(std::string_view json) {
    auto clan = wire::ClanDataMessage::FromJson(json);
    if (!clan || clan->N.empty()) return nullptr;
    return std::make_shared<const ClanRecord>(ClanRecord{std::move(clan->N), std::move(clan->PN)});
}

// A stand-in and its outbox live and go together.
struct RemoteSide {
    RemoteSide(NodeLink& link, const RemoteListing& listing)
        : Out(link, listing.Node, listing.Player.Session), Player(listing.Player.Session, Out) {}
    RemoteOutbox Out;
    PlayerSession Player;
};

}  // namespace

std::shared_ptr<PlayerSession> GameRules::Reach(SessionId id) {
    if (auto local = Find(id)) return local;
    if (!m_Link) return nullptr;
    {
        std::lock_guard lock(m_RegistryLock);
        if (auto it = m_Remote.find(id); it != m_Remote.end()) return it->second;
    }
    auto listing = m_State.FindElsewhere(id);
    return listing ? RemoteStandIn(*listing) : nullptr;
}

std::shared_ptr<PlayerSession> GameRules::RemoteStandIn(const RemoteListing& listing) {
    auto holder = std::make_shared<RemoteSide>(*m_Link, listing);
    std::shared_ptr<PlayerSession> p(holder, &holder->Player);
    p->m_Self = p;
    p->m_Node = listing.Node;
    p->m_Introduced = true;
    p->m_UserId = listing.Player.ID;
    p->m_ProfileJson = listing.Player.Profile;
    p->m_Clan = ReadClan(listing.Player.Clan);
    // Its own node checked the squad against the saved record; the bounds are checked again.
    auto profile = wire::PlayerDataMessage::FromJson(listing.Player.Profile);
    if (profile) p->m_Squad = FieldedSquad::Read(*profile, rules::FighterCatalogue::Shared(), nullptr);
    if (!listing.Player.Unfit.empty()) p->m_Squad.Unfit = listing.Player.Unfit;
    else if (!profile) p->m_Squad.Unfit = "its node listed no readable profile";
    std::lock_guard lock(m_RegistryLock);
    auto [it, added] = m_Remote.emplace(listing.Player.Session, p);
    return it->second;
}

void GameRules::Deliver(SessionId to, std::string frame) {
    if (auto local = Find(to)) return local->Out().Send(std::move(frame));
    if (!m_Link) return;
    if (auto listing = m_State.FindElsewhere(to))
        m_Link->Send(listing->Node, {NodeMessage::Kind::ToClient, to, 0, {}, std::move(frame)});
}

bool GameRules::ForwardHome(PlayerSession& s, const std::string& text) {
    std::string home;
    {
        std::lock_guard lock(s.m_Lock);
        if (s.m_Shared.CurrentMatch || s.m_Shared.HomeNode.empty()) return false;
        home = s.m_Shared.HomeNode;
    }
    m_Link->Send(home, {NodeMessage::Kind::FromClient, s.Id(), 0, {}, text});
    return true;
}

void GameRules::TellHome(PlayerSession& side) {
    if (!side.m_Node.empty()) m_Link->Send(side.m_Node, {NodeMessage::Kind::Homed, side.Id(), 0, {}, {}});
}

bool GameRules::LeaveHome(PlayerSession& s, std::string_view home) {
    {
        std::lock_guard lock(s.m_Lock);
        if (s.m_Shared.HomeNode.empty() || (!home.empty() && s.m_Shared.HomeNode != home)) return false;
        s.m_Shared.HomeNode.clear();
    }
    m_State.SetInMatch(s.Id(), false);
    return true;
}

void GameRules::OnNodeMessage(NodeMessage m) {
    using Kind = NodeMessage::Kind;
    const auto gone = [&] { m_Link->Send(m.FromNode, {Kind::Closed, m.To, 0, {}, "0"}); };
    switch (m.Type) {
        case Kind::ToClient:
        case Kind::Homed: {
            auto local = Find(m.To);
            if (!local) return gone();  // the home node forgets the stand-in
            if (m.Type == Kind::Homed) {
                {
                    std::lock_guard lock(local->m_Lock);
                    local->m_Shared.HomeNode = m.FromNode;
                }
                // The home node listed it in a match already; this node's own copy of the
                // listing, which it publishes again after an outage, says so too.
                m_State.SetInMatch(local->Id(), true);
                return;
            }
            // A partner gone or a second match declined: that match is over.
            if (m.Body == MakeFrame(Codes::MSG_Network, Codes::NM_OtherDisconnected) ||
                m.Body == MakeFrame(Codes::MSG_Network, Codes::NM_RematchDeclined))
                LeaveHome(*local, m.FromNode);
            // The clan another node found for this client answers its "cco" here.
            if (auto frame = wire::ParseFrame(m.Body);
                frame && frame->Channel == Codes::MSG_Network && frame->Code == Codes::NM_FoundClan) {
                auto clan = ReadClan(frame->Payload.value_or(""));
                std::lock_guard lock(local->m_Lock);
                local->m_Shared.OpposingClan = std::move(clan);
            }
            local->Out().Send(std::move(m.Body));
            return;
        }
        case Kind::Drop:
            if (auto local = Find(m.To)) local->Out().DropWithNotice(m.Body);
            return;
        case Kind::FromClient:
            return TakeRemoteFrame(m.To, m.Body);
        case Kind::Closed:
            return RemoteClosed(m.To, m.Body == "1");
        case Kind::Invite:
            return RemoteInvite(m.To, m.From, m.FromNode, m.Body);
        case Kind::Accept:
            return RemoteAccept(m.To, m.From);
        case Kind::Rejoin:
            if (auto side = Reach(m.From)) Rejoin(*side, m.Body);
            return;
        case Kind::ClanInvite:
            if (auto local = Find(m.To)) OfferClanInvite(*local, m.From);
            return;
    }
}

void GameRules::TakeRemoteFrame(SessionId from, const std::string& text) {
    std::shared_ptr<PlayerSession> side;
    {
        std::lock_guard lock(m_RegistryLock);
        if (auto it = m_Remote.find(from); it != m_Remote.end()) side = it->second;
    }
    auto frame = side ? wire::ParseFrame(text) : std::nullopt;
    if (!frame) return;
    if (frame->Channel == Codes::MSG_Game) Relay(*side, *frame, std::string(text));
    else if (frame->Channel == Codes::MSG_Network && frame->Code == Codes::NM_Rematch) AnswerRematch(*side, true);
    else if (frame->Channel == Codes::MSG_Network && frame->Code == Codes::NM_RematchDeclined) AnswerRematch(*side, false);
}

void GameRules::RemoteClosed(SessionId id, bool lostByNetwork) {
    std::shared_ptr<PlayerSession> side;
    {
        std::lock_guard lock(m_RegistryLock);
        auto it = m_Remote.find(id);
        if (it == m_Remote.end()) return;
        side = std::move(it->second);
        m_Remote.erase(it);
    }
    OnClose(*side, lostByNetwork);
}

void GameRules::RemoteInvite(SessionId invited, SessionId inviter, const std::string& inviterNode,
                             const std::string& name) {
    auto local = Find(invited);
    if (local) {
        std::lock_guard lock(local->m_Lock);
        if (local->m_Shared.Closed) local.reset();
        else local->m_Shared.InvitedBy = inviter;
    }
    if (!local) {
        m_Link->Send(inviterNode, {NodeMessage::Kind::ToClient, inviter, 0, {}, MakeFrame(Codes::MSG_Network, Codes::NM_FriendNotFound)});
        return;
    }
    local->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_InviteFriend, name));
}

void GameRules::RemoteAccept(SessionId inviterId, SessionId accepterId) {
    auto inviter = Find(inviterId);
    bool stillInviting = false;
    if (inviter) {
        std::lock_guard lock(inviter->m_Lock);
        stillInviting = inviter->m_Shared.InvitedFriend == accepterId;
    }
    auto accepter = stillInviting && !InLiveMatch(*inviter) ? Reach(accepterId) : nullptr;
    if (!accepter || !StartMatch(inviter, accepter))
        Deliver(accepterId, MakeFrame(Codes::MSG_Network, Codes::NM_FriendNotFound));
}

void GameRules::ForgetIdleStandIns(const std::vector<std::shared_ptr<PlayerSession>>& standIns,
                                   const std::set<std::string>& goneNodes) {
    // A client that left when no match tied it here sent no close: its listing has gone.
    // One look for all of them, however many there are.
    std::vector<SessionId> idle;
    for (const auto& side : standIns)
        if (!goneNodes.count(side->m_Node) && !InLiveMatch(*side)) idle.push_back(side->Id());
    if (idle.empty()) return;
    std::set<SessionId> left;
    for (SessionId id : m_State.Unlisted(idle)) left.insert(id);
    for (const auto& side : standIns) {
        if (!left.count(side->Id()) || InLiveMatch(*side)) continue;
        std::lock_guard lock(m_RegistryLock);
        if (auto it = m_Remote.find(side->Id()); it != m_Remote.end() && it->second == side) m_Remote.erase(it);
    }
}

void GameRules::CheckNodes() {
    std::vector<std::shared_ptr<PlayerSession>> standIns, locals;
    {
        std::lock_guard lock(m_RegistryLock);
        for (const auto& [id, side] : m_Remote) standIns.push_back(side);
        for (const auto& [id, session] : m_Registry)
            if (auto p = session.lock()) locals.push_back(std::move(p));
    }
    std::set<std::string> nodes;
    for (const auto& side : standIns) nodes.insert(side->m_Node);
    for (const auto& p : locals) {
        std::lock_guard lock(p->m_Lock);
        if (!p->m_Shared.HomeNode.empty()) nodes.insert(p->m_Shared.HomeNode);
    }
    std::set<std::string> gone;
    for (const auto& node : nodes)
        if (!m_State.NodeAlive(node)) gone.insert(node);
    ForgetIdleStandIns(standIns, gone);
    if (gone.empty()) return;
    for (const auto& node : gone) Log::Infof("Node {} has stopped: its side of every match with this node's players ends", node);
    for (const auto& side : standIns)
        if (gone.count(side->m_Node)) RemoteClosed(side->Id(), false);
    for (const auto& p : locals) {
        std::string home;
        {
            std::lock_guard lock(p->m_Lock);
            home = p->m_Shared.HomeNode;
        }
        if (gone.count(home) && LeaveHome(*p, home)) p->Out().Send(MakeFrame(Codes::MSG_Network, Codes::NM_OtherDisconnected));
    }
}

}  // namespace tv::game
