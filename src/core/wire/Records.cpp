#include "core/wire/Records.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace tv::wire {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// What a number's meaning allows when it lies outside the range of the field.
enum class Range {
    Index,  // an index or flag: out of int's range, the record is refused
    Count,  // a level: clamped into 0..INT_MAX
};

bool ToInt(const json& value, Range range, int& out) {
    if (!value.is_number()) return false;
    // Every int is exact as a double, so the range test below sees the true value.
    double number = value.get<double>();
    if (!std::isfinite(number)) return false;
    number = std::trunc(number);
    if (range == Range::Count) {
        out = number < 0 ? 0 : number > INT_MAX ? INT_MAX : int(number);
        return true;
    }
    if (number < INT_MIN || number > INT_MAX) return false;
    out = int(number);
    return true;
}

// Each Read leaves `out` alone when the member is absent or null, and is false when the
// member holds the wrong type or a refused number.
const json* Member(const json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool Read(const json& object, const char* name, std::string& out) {
    const json* m = Member(object, name);
    if (!m) return true;
    if (!m->is_string()) return false;
    out = m->get<std::string>();
    return true;
}

bool Read(const json& object, const char* name, int& out, Range range) {
    const json* m = Member(object, name);
    return !m || ToInt(*m, range, out);
}

bool Read(const json& object, const char* name, std::vector<int>& out, Range range) {
    const json* m = Member(object, name);
    if (!m) return true;
    if (!m->is_array()) return false;
    std::vector<int> values(m->size());
    for (size_t i = 0; i < values.size(); ++i)
        if (!ToInt((*m)[i], range, values[i])) return false;
    out = std::move(values);
    return true;
}

bool Read(const json& object, const char* name, std::vector<std::string>& out) {
    const json* m = Member(object, name);
    if (!m) return true;
    if (!m->is_array()) return false;
    std::vector<std::string> values;
    for (const auto& e : *m) {
        if (!e.is_string()) return false;
        values.push_back(e.get<std::string>());
    }
    out = std::move(values);
    return true;
}

std::optional<json> ParseObject(std::string_view text) {
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The frame splits at "*" and "%", which JSON text only holds inside strings: there they
// become \u escapes.
std::string WireSafe(const ordered& j) {
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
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

std::string PlayerDataMessage::ToJson() const {
    ordered j;
    j["Nm"] = Nm;
    j["Em"] = Em;
    j["ID"] = ID;
    j["Lv"] = Lv;
    j["Ch"] = Ch;
    j["ChL"] = ChL;
    j["ChS"] = ChS;
    j["ChW"] = ChW;
    j["Im"] = Im;
    j["AP"] = AP;
    j["CN"] = CN;
    if (!Tk.empty()) j["Tk"] = Tk;
    return WireSafe(j);
}

std::optional<PlayerDataMessage> PlayerDataMessage::FromJson(std::string_view text) {
    auto o = ParseObject(text);
    if (!o) return std::nullopt;
    PlayerDataMessage m;
    bool ok = Read(*o, "Nm", m.Nm) && Read(*o, "Em", m.Em) && Read(*o, "ID", m.ID) &&
              Read(*o, "Lv", m.Lv, Range::Count) && Read(*o, "Ch", m.Ch, Range::Index) &&
              Read(*o, "ChL", m.ChL, Range::Count) && Read(*o, "ChS", m.ChS, Range::Index) &&
              Read(*o, "ChW", m.ChW, Range::Index) && Read(*o, "Im", m.Im, Range::Index) &&
              Read(*o, "AP", m.AP, Range::Index) && Read(*o, "CN", m.CN) && Read(*o, "Tk", m.Tk);
    if (!ok) return std::nullopt;
    return m;
}

std::string ClanDataMessage::ToJson() const {
    ordered j;
    j["N"] = N;
    j["PN"] = PN;
    j["MO"] = MO;
    return WireSafe(j);
}

std::optional<ClanDataMessage> ClanDataMessage::FromJson(std::string_view text) {
    auto o = ParseObject(text);
    if (!o) return std::nullopt;
    ClanDataMessage m;
    if (!Read(*o, "N", m.N) || !Read(*o, "PN", m.PN) || !Read(*o, "MO", m.MO, Range::Index)) return std::nullopt;
    return m;
}

std::string ServerMessage::ToJson() const {
    ordered j;
    j["t"] = t;
    j["d"] = d;
    return WireSafe(j);
}

std::optional<ServerMessage> ServerMessage::FromJson(std::string_view text) {
    auto o = ParseObject(text);
    if (!o) return std::nullopt;
    ServerMessage m;
    if (!Read(*o, "t", m.t) || !Read(*o, "d", m.d)) return std::nullopt;
    return m;
}

std::string LobbyPlayer::ListToJson(const std::vector<LobbyPlayer>& list) {
    ordered j = ordered::array();
    for (const auto& p : list) j.push_back({{"ID", p.ID}, {"Nm", p.Nm}, {"Lv", p.Lv}});
    // Plain: it travels inside a ServerMessage string, whose own writing makes it wire-safe.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::vector<LobbyPlayer>> LobbyPlayer::ListFromJson(std::string_view text) {
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded() || !value.is_array()) return std::nullopt;
    std::vector<LobbyPlayer> list;
    for (const auto& e : value) {
        if (!e.is_object()) return std::nullopt;
        LobbyPlayer p;
        if (!Read(e, "ID", p.ID) || !Read(e, "Nm", p.Nm) || !Read(e, "Lv", p.Lv, Range::Count)) return std::nullopt;
        list.push_back(std::move(p));
    }
    return list;
}

}  // namespace tv::wire
