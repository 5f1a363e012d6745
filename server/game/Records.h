#pragma once
// The JSON records of the game socket: a player's public profile, a clan as the server
// describes it, and the typed messages of the friends lobby and the presence endpoint.
// Members keep the names and order the clients read; the JSON text never holds a raw "*" or
// "%" (they are \u escapes), so it travels as a frame payload.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::game {

struct PlayerDataMessage {
    std::string Nm;
    std::string Em;
    std::string ID;
    int Lv = 0;
    std::vector<int> Ch, ChL, ChS, ChW;
    int Im = 0;
    std::vector<int> AP;
    std::string CN;
    // The player-API session of the account the client claims to be (its introduction only);
    // the server checks it and never passes it on.
    std::string Tk;
};

struct ClanDataMessage {
    std::string N;
    std::vector<std::string> PN;
    std::vector<int> MO;
};

struct ServerMessage {
    std::string t;
    std::string d;
};

// Nothing when the text is not a JSON object or a member has the wrong type; absent
// members keep their defaults.
std::optional<PlayerDataMessage> ParsePlayerData(std::string_view json);
std::optional<ServerMessage> ParseServerMessage(std::string_view json);

std::string ToJson(const PlayerDataMessage& message);
std::string ToJson(const ClanDataMessage& message);
std::string ToJson(const ServerMessage& message);

}  // namespace tv::game
