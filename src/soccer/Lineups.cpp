/*
 * Gives footballers the look and names of characters from the game records, and works out from a
 * dressed player which character he shows. Field pairs players with character numbers by position
 * and hands each valid pair to Dress, which swaps the body pictures. No link to the character is
 * stored, so CharacterOf recognises him by his head picture, built from the same folder rule that
 * Dress uses.
 */
#include "soccer/Lineups.h"

#include <string_view>

#include "data/GameRecords.h"
#include "platform/render/SpriteRenderer.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv {
namespace Lineups {
namespace {

// The footballer pictures of a character sit in a folder named like its icon: the bull's
// icon "icons/characters/bull.svg" goes with "soccer/players/bull/".
std::string LookFolder(const Character& c) {
    std::string_view icon = c.m_Icon.name;
    auto slash = icon.find_last_of('/');
    if (slash != std::string_view::npos) icon.remove_prefix(slash + 1);
    // Searched after the folders are cut off, so a dot in a folder name does no harm; a name like
    // "icons/.svg" leaves nothing and gives an empty folder.
    auto dot = icon.find_last_of('.');
    if (dot != std::string_view::npos) icon = icon.substr(0, dot);
    return icon.empty() ? std::string() : "soccer/players/" + std::string(icon) + "/";
}

struct DressedPart {
    const char* path;     // under the player's root
    const char* picture;  // in the character's folder
};
constexpr DressedPart kParts[] = {
    {"direction-base/body/torso/head", "head.svg"},
    {"direction-base/body/torso/tail", "tail.svg"},
    {"direction-base/body/torso/arm_front", "arm.svg"},
    {"direction-base/body/torso/arm_back", "arm.svg"},
};

// Null for a number out of range, an empty slot or an icon that yields no folder, so callers can
// pass unchecked numbers.
const Character* CharacterAt(int n) {
    GameRecords* r = GameRecords::Current();
    if (!r || n < 0 || size_t(n) >= r->m_Contents.m_Characters.size()) return nullptr;
    const Character& c = r->m_Contents.m_Characters[size_t(n)];
    return c.IsEmptySlot() || LookFolder(c).empty() ? nullptr : &c;
}

}  // namespace

std::vector<int> Of(bool mine) {
    GameRecords* r = GameRecords::Current();
    if (!r) return {};
    return mine ? r->m_DataStorage.m_CharactersNumber : r->m_OpponentData.m_CharactersNumber;
}

void Field(TeamControl& team, const std::vector<int>& characters) {
    // Stops at the shorter list; players left over, and those whose number is not valid, keep
    // their present look.
    for (size_t i = 0; i < team.m_Players.size() && i < characters.size(); ++i)
        if (SoccerPlayer* p = team.m_Players[i])
            if (const Character* c = CharacterAt(characters[i])) Dress(*p, *c);
}

void Dress(SoccerPlayer& player, const Character& character) {
    std::string folder = LookFolder(character);
    for (const DressedPart& part : kParts)
        if (GameObject* g = player.gameObject().Find(part.path))
            if (auto* renderer = g->GetComponent<SpriteRenderer>()) renderer->m_Sprite = SpriteRef{folder + part.picture};
    player.m_PlayerData.m_Icon = character.m_Icon;
    player.m_PlayerData.m_TitleFarsi = character.m_TitleFarsi;
    player.m_PlayerData.m_TitleEnglish = character.m_TitleEnglish;
}

int CharacterOf(const SoccerPlayer& player) {
    // Relies on the head being the first entry of kParts.
    GameObject* head = player.gameObject().Find(kParts[0].path);
    auto* renderer = head ? head->GetComponent<SpriteRenderer>() : nullptr;
    GameRecords* r = GameRecords::Current();
    if (!renderer || !r) return -1;
    const auto& characters = r->m_Contents.m_Characters;
    for (size_t n = 0; n < characters.size(); ++n)
        if (CharacterAt(int(n)) && renderer->m_Sprite.name == LookFolder(characters[n]) + kParts[0].picture) return int(n);
    return -1;
}

// Compares the whole icon path, unlike CharacterOf, and the first match wins.
int CharacterWithIcon(const std::string& icon) {
    GameRecords* r = GameRecords::Current();
    if (!r || icon.empty()) return -1;
    const auto& characters = r->m_Contents.m_Characters;
    for (size_t n = 0; n < characters.size(); ++n)
        if (characters[n].m_Icon.name == icon) return int(n);
    return -1;
}

}  // namespace Lineups
}  // namespace tv
