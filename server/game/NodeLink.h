#pragma once
// How the rules of one node reach the rules of another when several nodes serve one game:
// short messages addressed to a node, delivered in the order this node sent them. The
// messages name sessions by id; what each kind asks of the receiver is in GameRules
// (RemoteSides.cpp).
#include <chrono>
#include <functional>
#include <string>

#include "LobbyState.h"

namespace tv::game {

struct NodeMessage {
    enum class Kind : char {
        ToClient = 'c',    // send Body to the local client To
        Drop = 'd',        // drop the local client To with the notice reason Body
        Homed = 'h',       // the local client To now plays a match kept on FromNode
        FromClient = 'f',  // Body is a frame the client To (a remote side here) sent
        Closed = 'x',      // the client To has gone; Body "1": its connection broke
        Invite = 'i',      // From (named Body) invites the local client To
        Accept = 'a',      // From accepts the local client To's invitation
        Rejoin = 'r',      // From, a client of the sending node, comes back to a match kept here (Body: its "rj")
        ClanInvite = 'k',  // From invites the local client To, a member of its clan, to its clan's battle
    };
    Kind Type = Kind::ToClient;
    SessionId To = 0;
    SessionId From = 0;
    std::string FromNode;  // filled in by the link
    std::string Body;

    std::string Encode() const;
    static bool Decode(std::string_view text, NodeMessage& out);
};

class NodeLink {
public:
    virtual ~NodeLink() = default;
    virtual const std::string& Self() const = 0;
    // Queues `message` for `node`; never waits on the network.
    virtual void Send(const std::string& node, NodeMessage message) = 0;
    // Every message for this node goes to `handler`, and `tick` runs about twice a second,
    // both on the link's own thread; empty handlers stop both (waiting for a running one)
    // and drop the pending RunAfter work.
    virtual void Listen(std::function<void(NodeMessage)> handler, std::function<void()> tick) = 0;
    // Runs `work` on the link's thread once `delay` has passed (while someone listens).
    virtual void RunAfter(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace tv::game
