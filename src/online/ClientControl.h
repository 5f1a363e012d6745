#pragma once
// The game's one connection to the game server. It opens the connection when the player
// enters online play, introduces the player ("p*gpd%" and the profile), sends what the
// lobby, the clan lobby and the battle relay hand it, and routes every received frame by its
// code (core/wire/Frame.h): lobby codes to OnlineLobbyControl::m_Main, clan codes to EtihadLobby::m_Main,
// game codes, "od", the play-again codes "rm" and "rmd", and (with no lobby in the scene) the
// pairing of a match played again to MatchControl::m_Main. Frames of another channel, without a body,
// with an unknown code, or without the payload their code needs, are ignored.
//
// One instance for the process (Current), created with the first scene and alive until
// shut-down, so a connection opened in a menu carries the battle. The socket receives on
// its own thread; Update() drains its queue once a frame on the main thread, where every
// handler runs.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/wire/Codes.h"
#include "core/wire/Records.h"
#include "online/BattleReturn.h"

namespace tv {

class WebSocket;
class DataStorage;
struct Contents;
struct GameplayData;
struct PlayerData;
class EtihadPlayerData;

// The message codes are this class's constants (wire::MessageCodes, the one list both ends use).
class ClientControl : public wire::MessageCodes {
public:
    static inline ClientControl* Current = nullptr;

    // The key of the lost-connection notice (its Persian is stored already in display order).
    static constexpr const char* kLostConnectionKey = "game/lost-connection";
    static constexpr const char* kLocalServer = "ws://127.0.0.1:8084";
    // Where the credential store keeps the player-API session (the backend writes it).
    static constexpr const char* kSessionKey = "m_SessionToken";

    std::unique_ptr<WebSocket> websocket;
    bool m_AutoConnect = false;
    bool m_LocalServer = false;
    bool m_IsConnected = false;
    int DiconnectCause = 0;  // 1 once this client closed on purpose or the partner left
    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameplayData* m_GameplayData = nullptr;
    EtihadPlayerData* m_EtihadPlayerData = nullptr;

    // Records from the run's GameRecords when they exist; becomes Current.
    ClientControl();
    ~ClientControl();
    ClientControl(const ClientControl&) = delete;
    ClientControl& operator=(const ClientControl&) = delete;

    // The process's instance, created on first use (and connected at once when m_AutoConnect).
    static ClientControl& Instance();
    // Shut-down: closes the socket and destroys the instance.
    static void DestroyInstance();

    void StartConnection();
    void SendMessage1(const std::string& text);
    void CloseConnection(bool allowed);
    bool UpdateGameFromStore();
    bool CloseUpdateMenu();
    // Drains the socket's queue; every handler below runs from here.
    void Update();

    // Game frames received in an online match before its battle scene has a relay are held
    // (the partner may move first while this client still loads); the relay takes them here.
    void DeliverHeldGameFrames();

    // An online battle can go on through this connection: it is open, or it broke and the
    // client is coming back to the battle (game frames sent meanwhile are kept and go out
    // once it is back).
    bool CarriesBattle() const { return m_IsConnected || m_Return.Returning(); }
    const BattleReturn& Return() const { return m_Return; }
    // Wall-clock seconds: the server's reconnect window is real time, whatever the game's speed.
    static double SteadySeconds();
    static inline double (*RealSeconds)() = &ClientControl::SteadySeconds;

    // The game server's address: the "game_server_url" setting, or the local server.
    std::string ServerAddress() const;
    // This player's profile as the server receives it.
    wire::PlayerDataMessage BuildPlayerDataMessage() const;

    // ---- socket events (public for the tests that feed them) ----
    void HandleOpen();
    void HandleError(const std::string& error);
    void HandleClose(int closeCode);
    void HandleMessage(const std::string& bytes);

private:
    void HandleNetwork(const std::string& code, const std::optional<std::string>& payload);
    void HandleGame(const std::string& code, const std::optional<std::string>& payload);
    // Coming back to a battle after the connection broke.
    bool BeginReturn();
    void KeepReturning();
    void FinishReturn(const std::string& taken);
    void GiveUpReturn();
    void SendQuietly(const std::string& frame, const std::string& shown);
    std::vector<std::pair<std::string, std::optional<std::string>>> m_HeldGameFrames;
    BattleReturn m_Return;
    bool m_HoldUntilNextBattle = false;
};

}  // namespace tv
