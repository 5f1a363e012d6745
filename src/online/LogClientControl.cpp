/*
 * Keeps one WebSocket to the presence endpoint, asks it again and again for the number of
 * connected clients and writes the answer into a UI text. StartConnection creates the socket and
 * hooks up its callbacks, and Update then pumps the socket's message queue. The open callback
 * registers this client and starts the request loop; incoming frames end in HandleMessage, which
 * refreshes the text or closes the connection. Outgoing text passes through SendMessage1, which
 * drops it while the socket is not open.
 */
#include "online/LogClientControl.h"

#include "core/Log.h"
#include "core/Settings.h"
#include "core/wire/Records.h"
#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "platform/ComponentRegistry.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/Graphics.h"

namespace tv {

TV_COMPONENT(LogUI);
TV_COMPONENT(LogClientControl);

void LogUI::Reflect(FieldVisitor& v) { v.Field("m_Texts", m_Texts); }

LogClientControl::LogClientControl() { Current = this; }
LogClientControl::~LogClientControl() {
    // A newer instance may have taken over Current, so an older one that goes away later must
    // leave it alone.
    if (Current == this) Current = nullptr;
}

void LogClientControl::Reflect(FieldVisitor& v) {
    v.Field("m_AutoConnect", m_AutoConnect);
    v.Field("m_LogUI", m_LogUI);
}

void LogClientControl::Start() {
    if (auto* r = GameRecords::Current()) {
        m_PlayerData = &r->m_PlayerData;
        m_GameplayData = &r->m_GameplayData;
        m_Contents = &r->m_Contents;
    }
    if (m_AutoConnect) StartConnection();
}

void LogClientControl::Update() {
    if (websocket) websocket->DispatchMessageQueue();
}

void LogClientControl::OnDestroy() {
    CloseConnection();
    if (Current == this) Current = nullptr;
}

std::string LogClientControl::ServerAddress() {
    std::string url = Settings::Get("presence_server_url");
    return url.empty() ? "ws://127.0.0.1:8084/presence" : url;
}

void LogClientControl::StartConnection() {
    // The socket object is kept after a close, so another call does nothing even once the
    // connection has ended.
    if (websocket) return;
    websocket = WebSocket::Create(ServerAddress());
    // The callbacks are set before Connect, so that no early event finds them empty.
    websocket->OnOpen = [this] { HandleOpen(); };
    websocket->OnError = [](const std::string& e) { Log::Infof("Error! {}", e); };
    websocket->OnClose = [this](int code) { HandleClose(code); };
    websocket->OnMessage = [this](const std::string& bytes) { HandleMessage(bytes); };
    websocket->Connect();
}

void LogClientControl::SendMessage1(const std::string& text) {
    if (websocket && websocket->GetState() == WebSocket::State::Open) websocket->Send(text);
}

void LogClientControl::CloseConnection() {
    if (websocket && websocket->GetState() == WebSocket::State::Open) websocket->Close();
}

void LogClientControl::SendWinMessage(int playerID) {
    // Player 7 gives the plain text "won-7", not a JSON message like the others.
    if (m_IsConnected) SendMessage1("won-" + std::to_string(playerID));
}

void LogClientControl::HandleOpen() {
    Log::Info("Connection open!");
    SendMessage1(wire::ServerMessage{ClientControl::SM_SetAsLogClient, "LogClient"}.ToJson());
    m_IsConnected = true;
    // The loop outlives a close, so m_Counting stays set; a second loop would double the requests.
    if (!m_Counting) {
        m_Counting = true;
        StartSequence(Co_CountRequests());
    }
}

Sequence LogClientControl::Co_CountRequests() {
    for (;;) {
        SendMessage1(wire::ServerMessage{ClientControl::SM_ClientsCount, "0"}.ToJson());
        co_await WaitSeconds(kCountSeconds);
    }
}

void LogClientControl::HandleMessage(const std::string& bytes) {
    if (auto m = wire::ServerMessage::FromJson(bytes)) {
        if (m->t == ClientControl::SM_ClientsCount) {
            // The count is shown as the text that came, without parsing: "12" gives "Online
            // Players : 12".
            if (m_LogUI && !m_LogUI->m_Texts.empty() && m_LogUI->m_Texts[0])
                m_LogUI->m_Texts[0]->SetText("Online Players : " + m->d);
        } else if (m->t == ClientControl::SM_ConnectionLost) {
            CloseConnection();
        }
        // "GameMessage" and any other type: accepted and ignored.
    }
    Log::Infof("Received OnMessage! ({} bytes) {}", bytes.size(), bytes);
}

void LogClientControl::HandleClose(int) {
    Log::Info("Connection closed!");
    m_IsConnected = false;
}

}  // namespace tv
