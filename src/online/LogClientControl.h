#pragma once
// A monitoring client of the presence endpoint: it registers as a monitoring client
// ({"t":"SetAsLogClient","d":"LogClient"}), asks every 2 seconds how many players are
// connected ({"t":"ClientsCount","d":"0"}) and shows the answer on LogUI's text 0 as
// "Online Players : N". The server's "ConnectionLost" makes it close its side; the
// requests go on (and are dropped) and nothing reconnects.
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace tv {

class WebSocket;
class UIText;
struct PlayerData;
struct GameplayData;
struct Contents;

class LogUI : public Component {
public:
    std::vector<UIText*> m_Texts;  // 0: the player count
    void Reflect(FieldVisitor& v) override;
};

class LogClientControl : public Component {
public:
    static inline LogClientControl* Current = nullptr;
    static constexpr float kCountSeconds = 2;

    std::unique_ptr<WebSocket> websocket;
    bool m_AutoConnect = false;
    bool m_IsConnected = false;
    LogUI* m_LogUI = nullptr;
    PlayerData* m_PlayerData = nullptr;
    GameplayData* m_GameplayData = nullptr;
    Contents* m_Contents = nullptr;

    LogClientControl();
    ~LogClientControl() override;
    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartConnection();
    void SendMessage1(const std::string& text);
    void CloseConnection();
    void SendWinMessage(int playerID);

    // The presence endpoint's address (the "presence_server_url" setting).
    static std::string ServerAddress();
    void HandleOpen();
    void HandleMessage(const std::string& bytes);
    void HandleClose(int code);

private:
    Sequence Co_CountRequests();
    bool m_Counting = false;
};

}  // namespace tv
