#pragma once
// The JSON records of the game-server and presence protocols. Each writes one JSON object
// whose members are its fields in declaration order, under exactly these names; reading
// leaves a member that is absent at its default and refuses anything that is not a JSON
// object of the right member types.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"

namespace tv {

// A player's public profile: sent with "p*gpd%", received with "n*fom%".
struct PlayerDataMessage {
    std::string Nm;           // name
    std::string Em;           // e-mail
    std::string ID;           // user id in decimal
    int Lv = 0;               // level
    std::vector<int> Ch;      // squad characters (catalogue indexes)
    std::vector<int> ChL;     // their upgrade levels
    std::vector<int> ChS;     // selected skins
    std::vector<int> ChW;     // selected weapons
    int Im = 0;               // 0: the default picture; otherwise built from AP
    std::vector<int> AP;      // avatar parts
    std::string CN;           // clan name; the client never fills it
    // The player-API session token that lets the server check ID; sent (last, and only
    // when there is one) in this client's own introduction, never read from others.
    std::string Tk;

    void Reflect(FieldVisitor& v);
    std::string ToJson() const;
    static std::optional<PlayerDataMessage> FromJson(std::string_view json);
};

// A clan as the server describes it.
struct ClanDataMessage {
    std::string N;                // clan name
    std::vector<std::string> PN;  // member ids
    std::vector<int> MO;          // per member slot, 1 when online

    void Reflect(FieldVisitor& v);
    std::string ToJson() const;
    static std::optional<ClanDataMessage> FromJson(std::string_view json);
};

// A typed message of the friends lobby and of the presence server.
struct ServerMessage {
    std::string t;  // type
    std::string d;  // data

    void Reflect(FieldVisitor& v);
    std::string ToJson() const;
    static std::optional<ServerMessage> FromJson(std::string_view json);
};

// One idle player of the friends lobby's list, as the server lists them in "GetAllPlayers".
struct LobbyPlayer {
    std::string ID;
    std::string Nm;
    int Lv = 0;

    void Reflect(FieldVisitor& v);
    // The list, or nothing when the text is not an array of such records.
    static std::optional<std::vector<LobbyPlayer>> ListFromJson(std::string_view json);
};

// The argument of the lobby's events.
struct LobbyMessage {
    std::string title;
    std::string data;

    void Reflect(FieldVisitor& v);
    std::string ToJson() const;
};

namespace OnlineJson {
// `text` as a JSON string literal, quotes included.
std::string Quote(std::string_view text);
}  // namespace OnlineJson

}  // namespace tv
