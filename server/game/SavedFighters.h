#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace tv::game {

// What a player's saved record says it owns; an empty list is one the record does not hold.
struct SavedFighters {
    std::vector<bool> Characters;  // unlock flag by catalogue character
    std::vector<bool> Skins;       // unlock flag by catalogue skin
    std::vector<int> Levels;       // upgrade level by catalogue character

    // From the JSON texts of the record's m_Characters, m_Skins and m_CharacterUpgrades
    // columns (as the game uploads them); a column that is empty or unreadable holds nothing.
    static SavedFighters FromColumns(std::string_view characters, std::string_view skins, std::string_view upgrades);
};

}  // namespace tv::game
