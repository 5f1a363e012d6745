// Script commands for the match set-up, the stadium shop and the cups:
//
//   set-look STADIUM WEATHER      chooses the stadium and weather (as the shop does) and saves
//   expect-cup CUP FIELD VALUE    fails unless the cup's season holds that value: FIELD is
//                                 round, played (the person's matches), points (the person's),
//                                 place (the person's) or bought
#include <charconv>
#include <string>

#include "data/GameRecords.h"
#include "meta/MetaRules.h"
#include "platform/ScriptCommands.h"
#include "soccer/setup/Cups.h"

namespace tv {
namespace {

bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string SetLook(ScriptContext&, const ScriptArgs& w) {
    auto* r = GameRecords::Current();
    int stadium = 0, weather = 0;
    if (!r || w.size() != 3 || !ToInt(w[1], stadium) || !ToInt(w[2], weather)) return "usage: set-look STADIUM WEATHER";
    if (stadium < 0 || size_t(stadium) >= r->m_Contents.m_Stadiums.size()) return "no stadium " + w[1];
    if (weather < 0 || size_t(weather) >= r->m_Contents.m_Weathers.size()) return "no weather " + w[2];
    r->m_DataStorage.m_StadiumNum = stadium;
    r->m_DataStorage.m_WeatherNum = weather;
    MetaRules::Save(r->m_DataStorage);
    return "";
}

std::string ExpectCup(ScriptContext&, const ScriptArgs& w) {
    int cup = 0, want = 0;
    if (w.size() != 4 || !ToInt(w[1], cup) || !ToInt(w[3], want)) return "usage: expect-cup CUP FIELD VALUE";
    const auto& cups = CupContent::Get().m_Cups;
    if (cup < 0 || size_t(cup) >= cups.size()) return "no cup " + w[1];
    const CupData& data = cups[size_t(cup)];
    const CupProgress& p = CupStore::Progress(cup);
    const CupStanding mine = p.m_Table.empty() ? CupStanding{} : p.m_Table[0];
    int got = 0;
    if (w[2] == "round") got = p.m_Round;
    else if (w[2] == "played") got = mine.m_Played;
    else if (w[2] == "points") got = mine.Points();
    else if (w[2] == "place") got = CupRules::PlayerPlace(data, p);
    else if (w[2] == "bought") got = p.m_Bought ? 1 : 0;
    else return "unknown cup field " + w[2];
    if (got != want) return "cup " + w[1] + " " + w[2] + " is " + std::to_string(got) + ", expected " + w[3];
    return "";
}

}  // namespace

TV_SCRIPT_COMMAND("set-look", SetLook);
TV_SCRIPT_COMMAND("expect-cup", ExpectCup);

}  // namespace tv
