#pragma once
// Plugs the game server into tarvona-server's listener: one upgrade handler for the game
// socket's path and one for the presence endpoint's.
#include "GameServer.h"
#include "net/UpgradeHandler.h"

namespace tv::game {

class GameUpgradeHandler final : public tv::server::UpgradeHandler {
public:
    GameUpgradeHandler(GameServer& server, bool presence) : m_Server(server), m_Presence(presence) {}
    void Accept(boost::beast::tcp_stream stream, tv::server::UpgradeRequest request,
                tv::server::ConnectionSlot slot) override {
        m_Server.Adopt(stream.release_socket(), std::move(request), m_Presence, std::move(slot));
    }
    void Shutdown() override { m_Server.Shutdown(); }

private:
    GameServer& m_Server;
    bool m_Presence;
};

}  // namespace tv::game
