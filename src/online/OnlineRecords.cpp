/*
 * Turns the online protocol records into JSON text and back. Writing is done by hand: ToJson lays
 * out the members with fmt and passes strings through Quote. Reading goes through the Read
 * template, which has RecordIO fill a fresh record by way of its Reflect. The member names
 * therefore stand in both Reflect and ToJson, and a change to one has to be made in the other.
 */
#include "online/OnlineRecords.h"

#include <fmt/format.h>

#include "platform/RecordIO.h"

namespace tv {
namespace {

// The comma goes before each element but the first, so {1,2} gives [1,2] and an empty vector gives
// [].
std::string Ints(const std::vector<int>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

std::string Strings(const std::vector<std::string>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + OnlineJson::Quote(v[i]);
    return out + "]";
}

// Only a JSON object whose known members have the right types is a record; extra members
// (a newer server) are allowed.
template <class R>
std::optional<R> Read(std::string_view json) {
    // Leading blanks are skipped to look at the first real character; blank text or another kind
    // of JSON value is refused before RecordIO sees it.
    size_t first = json.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || json[first] != '{') return std::nullopt;
    R record;
    auto problems = RecordIO::Read(json, "message", [&record](FieldVisitor& v) { record.Reflect(v); }, true);
    // One reported problem drops the whole record, so callers never get a half-filled one.
    if (!problems.empty()) return std::nullopt;
    return record;
}

}  // namespace

std::string OnlineJson::Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes of 0x80 and up could compare below
        // 0x20 and be escaped as control characters. As it is, UTF-8 text passes through
        // unchanged.
        auto u = static_cast<unsigned char>(c);
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20) out += fmt::format("\\u{:04x}", u);
        else out += c;
    }
    return out + "\"";
}

// Tk is left out here, so a token in received JSON is not stored.
void PlayerDataMessage::Reflect(FieldVisitor& v) {
    v.Field("Nm", Nm);
    v.Field("Em", Em);
    v.Field("ID", ID);
    v.Field("Lv", Lv);
    v.Field("Ch", Ch);
    v.Field("ChL", ChL);
    v.Field("ChS", ChS);
    v.Field("ChW", ChW);
    v.Field("Im", Im);
    v.Field("AP", AP);
    v.Field("CN", CN);
}

std::string PlayerDataMessage::ToJson() const {
    using OnlineJson::Quote;
    // The doubled brace writes one "{"; the object stays open so that Tk can still be appended.
    // With Tk "abc" and no clan name the text ends in "CN":"","Tk":"abc"}.
    std::string json =
        fmt::format(R"({{"Nm":{},"Em":{},"ID":{},"Lv":{},"Ch":{},"ChL":{},"ChS":{},"ChW":{},"Im":{},"AP":{},"CN":{})",
                    Quote(Nm), Quote(Em), Quote(ID), Lv, Ints(Ch), Ints(ChL), Ints(ChS), Ints(ChW), Im, Ints(AP), Quote(CN));
    if (!Tk.empty()) json += R"(,"Tk":)" + Quote(Tk);
    return json + "}";
}

std::optional<PlayerDataMessage> PlayerDataMessage::FromJson(std::string_view json) { return Read<PlayerDataMessage>(json); }

void ClanDataMessage::Reflect(FieldVisitor& v) {
    v.Field("N", N);
    v.Field("PN", PN);
    v.Field("MO", MO);
}

std::string ClanDataMessage::ToJson() const {
    return fmt::format(R"({{"N":{},"PN":{},"MO":{}}})", OnlineJson::Quote(N), Strings(PN), Ints(MO));
}

std::optional<ClanDataMessage> ClanDataMessage::FromJson(std::string_view json) { return Read<ClanDataMessage>(json); }

void ServerMessage::Reflect(FieldVisitor& v) {
    v.Field("t", t);
    v.Field("d", d);
}

// d travels as a JSON string even when it holds JSON itself: {"a":1} is written as "{\"a\":1}",
// and the reader has to parse it a second time.
std::string ServerMessage::ToJson() const {
    return fmt::format(R"({{"t":{},"d":{}}})", OnlineJson::Quote(t), OnlineJson::Quote(d));
}

std::optional<ServerMessage> ServerMessage::FromJson(std::string_view json) { return Read<ServerMessage>(json); }

void LobbyPlayer::Reflect(FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("Nm", Nm);
    v.Field("Lv", Lv);
}

std::optional<std::vector<LobbyPlayer>> LobbyPlayer::ListFromJson(std::string_view json) {
    size_t first = json.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || json[first] != '[') return std::nullopt;
    std::vector<LobbyPlayer> list;
    // The first callback sizes the list and the second fills one element, so list[i] relies on the
    // resize having come first. A problem in one player refuses the whole list.
    auto problems = RecordIO::ReadList(
        json, "players", "", [&list](size_t n) { list.resize(n); },
        [&list](size_t i, FieldVisitor& v) { list[i].Reflect(v); });
    if (!problems.empty()) return std::nullopt;
    return list;
}

void LobbyMessage::Reflect(FieldVisitor& v) {
    v.Field("title", title);
    v.Field("data", data);
}

std::string LobbyMessage::ToJson() const {
    return fmt::format(R"({{"title":{},"data":{}}})", OnlineJson::Quote(title), OnlineJson::Quote(data));
}

}  // namespace tv
