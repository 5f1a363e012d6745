#pragma once
// The JSON records of the game socket and the presence endpoint, as both ends write and read
// them. Each is one JSON object whose members are its fields in declaration order, under
// exactly these names. Written text never holds a raw "*" or "%" (inside strings they are
// \u escapes, which every JSON reader turns back), so it travels as a frame payload.
//
// Reading takes only a JSON object whose known members have the right types (extra members,
// from a newer peer, are allowed); an absent or null member keeps its default. Numbers are
// range-checked before they become an int: a fraction is cut off; a level (Lv, ChL) outside
// 0..INT_MAX is clamped into it, since a level is a count and the nearest one is still a
// level; an index or flag (Ch, ChS, ChW, Im, AP, MO) outside int's range refuses the whole
// record, since no index is near it. Non-finite numbers are refused.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::wire {

// A player's public profile: the introduction "p*gpd%" and the opponent in "n*fom%".
struct PlayerDataMessage {
    std::string Nm;       // name
    std::string Em;       // e-mail
    std::string ID;       // user id in decimal
    int Lv = 0;           // level
    std::vector<int> Ch;  // squad characters (catalogue indexes)
    std::vector<int> ChL; // their upgrade levels
    std::vector<int> ChS; // selected skins
    std::vector<int> ChW; // selected weapons
    int Im = 0;           // 0: the default picture; otherwise built from AP
    std::vector<int> AP;  // avatar parts
    std::string CN;       // clan name; the server fills it, the client never does
    // The player-API session that lets the server check ID: written last, and only when
    // there is one (the client's own introduction); the server never passes it on.
    std::string Tk;

    std::string ToJson() const;
    static std::optional<PlayerDataMessage> FromJson(std::string_view json);
};

// A clan as the server describes it.
struct ClanDataMessage {
    std::string N;                // clan name
    std::vector<std::string> PN;  // member ids
    std::vector<int> MO;          // per member slot, 1 when online

    std::string ToJson() const;
    static std::optional<ClanDataMessage> FromJson(std::string_view json);
};

// A typed message of the friends lobby and of the presence endpoint (types: Codes::SM_*).
struct ServerMessage {
    std::string t;  // type
    std::string d;  // data

    std::string ToJson() const;
    static std::optional<ServerMessage> FromJson(std::string_view json);
};

// One idle player of the friends lobby's list: the data of a "GetAllPlayers" answer is a
// JSON array of these.
struct LobbyPlayer {
    std::string ID;
    std::string Nm;
    int Lv = 0;

    static std::string ListToJson(const std::vector<LobbyPlayer>& list);
    // The list, or nothing when the text is not an array of such records.
    static std::optional<std::vector<LobbyPlayer>> ListFromJson(std::string_view json);
};

}  // namespace tv::wire
