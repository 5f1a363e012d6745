#include "Records.h"

#include <nlohmann/json.hpp>

namespace tv::game {
namespace {

using nlohmann::json;

// Reads member `name` into `out` when present; false when present with the wrong type.
template <class T>
bool ReadMember(const json& object, const char* name, T& out) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    try {
        out = it->get<T>();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

std::optional<json> ParseObject(std::string_view text) {
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The wire splits frames at "*" and "%", which JSON text only holds inside strings: there
// they become \u escapes, which every JSON reader turns back into the same characters.
std::string WireSafe(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '%') out += "\\u0025";
        else if (c == '*') out += "\\u002a";
        else out += c;
    }
    return out;
}

}  // namespace

std::optional<PlayerDataMessage> ParsePlayerData(std::string_view text) {
    auto object = ParseObject(text);
    if (!object) return std::nullopt;
    PlayerDataMessage m;
    bool ok = ReadMember(*object, "Nm", m.Nm) && ReadMember(*object, "Em", m.Em) &&
              ReadMember(*object, "ID", m.ID) && ReadMember(*object, "Lv", m.Lv) &&
              ReadMember(*object, "Ch", m.Ch) && ReadMember(*object, "ChL", m.ChL) &&
              ReadMember(*object, "ChS", m.ChS) && ReadMember(*object, "ChW", m.ChW) &&
              ReadMember(*object, "Im", m.Im) && ReadMember(*object, "AP", m.AP) &&
              ReadMember(*object, "CN", m.CN) && ReadMember(*object, "Tk", m.Tk);
    if (!ok) return std::nullopt;
    return m;
}

std::optional<ServerMessage> ParseServerMessage(std::string_view text) {
    auto object = ParseObject(text);
    if (!object) return std::nullopt;
    ServerMessage m;
    if (!ReadMember(*object, "t", m.t) || !ReadMember(*object, "d", m.d)) return std::nullopt;
    return m;
}

std::string ToJson(const PlayerDataMessage& m) {
    // ordered_json keeps the members in the order the clients' records declare them.
    nlohmann::ordered_json j;
    j["Nm"] = m.Nm;
    j["Em"] = m.Em;
    j["ID"] = m.ID;
    j["Lv"] = m.Lv;
    j["Ch"] = m.Ch;
    j["ChL"] = m.ChL;
    j["ChS"] = m.ChS;
    j["ChW"] = m.ChW;
    j["Im"] = m.Im;
    j["AP"] = m.AP;
    j["CN"] = m.CN;
    // Tk stays on the server.
    return WireSafe(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string ToJson(const ClanDataMessage& m) {
    nlohmann::ordered_json j;
    j["N"] = m.N;
    j["PN"] = m.PN;
    j["MO"] = m.MO;
    return WireSafe(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string ToJson(const ServerMessage& m) {
    nlohmann::ordered_json j;
    j["t"] = m.t;
    j["d"] = m.d;
    return WireSafe(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace tv::game
