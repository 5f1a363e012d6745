// Script commands for the match set-up, the stadium shop and the cups:
//
//   set-look STADIUM WEATHER      chooses the stadium and weather (as the shop does) and saves
//   expect-cup CUP FIELD VALUE    fails unless the cup's season holds that value: FIELD is
//                                 round, played (the person's matches), points (the person's),
//                                 place (the person's) or bought
//   note-lineups                  remembers the characters the open set-up screen shows for
//                                 each side (0 the person, 1 the opponent)
//   expect-pitch-lineups          fails unless each side of the match fields the noted
//                                 characters in the same order (goalkeeper first), dressed
//                                 and named as them
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "data/GameRecords.h"
#include "meta/MetaRules.h"
#include "platform/ScriptCommands.h"
#include "platform/ui/Graphics.h"
#include "soccer/Lineups.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"
#include "soccer/setup/MatchSetup.h"
#include "soccer/setup/Cups.h"

namespace tv {
namespace {

// Accepts a string only if all of it is one decimal int. "12" passes. "12x" is refused because
// parsing stops before the end, though out already holds 12 by then, so callers must use out only
// after a true result. An empty string or a number too large for int fails through ec.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Word 0 is the command itself, so two arguments make a size of 3. Both numbers are checked
// against the catalogue before either is stored, so a refused command leaves the saved look
// untouched. As in the other commands here, an empty return means success and other text is the
// failure message.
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

// Compares one number of a cup's season with the expected one. VALUE has to parse as an int for
// each field, so bought is written as 1 or 0.
std::string ExpectCup(ScriptContext&, const ScriptArgs& w) {
    int cup = 0, want = 0;
    if (w.size() != 4 || !ToInt(w[1], cup) || !ToInt(w[3], want)) return "usage: expect-cup CUP FIELD VALUE";
    const auto& cups = CupContent::Get().m_Cups;
    if (cup < 0 || size_t(cup) >= cups.size()) return "no cup " + w[1];
    const CupData& data = cups[size_t(cup)];
    const CupProgress& p = CupStore::Progress(cup);
    // Row 0 of the table is read as the person's row. With an empty table a default standing takes
    // its place, so played and points can still be asked for without indexing into nothing.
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

// Filled by note-lineups and read by expect-pitch-lineups. It is a global so that the characters
// outlive the set-up screen, which need not exist any more when the match is checked.
std::array<std::vector<int>, 2> g_NotedLineups;

// Gives a name for failure messages and takes any number: -1, the mark for a missing player,
// becomes "nobody" instead of a bad index.
std::string CharacterName(int n) {
    auto* r = GameRecords::Current();
    if (!r || n < 0 || size_t(n) >= r->m_Contents.m_Characters.size()) return "nobody";
    return r->m_Contents.m_Characters[size_t(n)].m_TitleEnglish;
}

// Reads the characters back from the pictures on screen, not from the stored squad, so the later
// check compares the match with what was really displayed.
std::string NoteLineups(ScriptContext&, const ScriptArgs&) {
    OfflineMatchUI* setup = OfflineMatchUI::m_Current;
    if (!setup || setup->m_PlayerSquads.size() < 2) return "no match set-up screen is open";
    for (size_t side = 0; side < 2; ++side) {
        g_NotedLineups[side].clear();
        GameObject* squad = setup->m_PlayerSquads[side];
        for (int k = 0; k < 3; ++k) {
            GameObject* g = squad ? squad->Find("img-squad-" + std::to_string(k)) : nullptr;
            // A slot that is missing, inactive or without an Image counts as showing nobody, and
            // the command then stops with that side and slot in its message.
            Image* picture = g && g->activeInHierarchy() ? g->GetComponent<Image>() : nullptr;
            int n = picture ? Lineups::CharacterWithIcon(picture->m_Sprite.name) : -1;
            if (n < 0) return "side " + std::to_string(side) + " shows no character in slot " + std::to_string(k);
            g_NotedLineups[side].push_back(n);
        }
    }
    return "";
}

std::string ExpectPitchLineups(ScriptContext&, const ScriptArgs&) {
    SoccerGameControl* match = SoccerGameControl::m_Main;
    auto* r = GameRecords::Current();
    if (!match || match->m_Teams.size() != 2 || !r) return "no soccer match in this scene";
    if (g_NotedLineups[0].empty()) return "no line-ups were noted on the set-up screen";
    // Side 0 is the person, whose team may be either entry of m_Teams. With m_MyTeam 1, side 0 is
    // compared with m_Teams[1] and side 1 with m_Teams[0].
    int mine = std::clamp(match->Setup().m_MyTeam, 0, 1);
    std::string faults;
    for (size_t side = 0; side < 2; ++side) {
        const TeamControl* team = match->m_Teams[side == 0 ? size_t(mine) : size_t(1 - mine)];
        const std::vector<int>& want = g_NotedLineups[side];
        for (size_t i = 0; i < want.size(); ++i) {
            // A team with too few players gives a null p and got -1. Noted numbers are never
            // negative, so that case always ends in the first branch below, and the second can use
            // p without a test.
            const SoccerPlayer* p = i < team->m_Players.size() ? team->m_Players[i] : nullptr;
            int got = p ? Lineups::CharacterOf(*p) : -1;
            const Character& c = r->m_Contents.m_Characters[size_t(want[i])];
            std::string where = "side " + std::to_string(side) + " player " + std::to_string(i);
            // Faults are gathered over both sides, so one run reports every mismatch. The second
            // branch catches a player who has the right character number but carries another icon
            // or Farsi title.
            if (got != want[i])
                faults += where + " is " + CharacterName(got) + ", the set-up showed " + CharacterName(want[i]) + "; ";
            else if (p->m_PlayerData.m_Icon != c.m_Icon || p->m_PlayerData.m_TitleFarsi != c.m_TitleFarsi)
                faults += where + " looks like " + CharacterName(got) + " but the match shows another face or name; ";
        }
    }
    return faults;
}

}  // namespace

TV_SCRIPT_COMMAND("note-lineups", NoteLineups);
TV_SCRIPT_COMMAND("expect-pitch-lineups", ExpectPitchLineups);
TV_SCRIPT_COMMAND("set-look", SetLook);
TV_SCRIPT_COMMAND("expect-cup", ExpectCup);

}  // namespace tv
