/*
 * Turns three JSON columns of a player record into plain lists, each read on its own, so one
 * unreadable column leaves the other two intact.
 */
#include "SavedFighters.h"

#include <nlohmann/json.hpp>

namespace tv::game {

namespace {

// One item of the wrong type empties the whole list: positions are catalogue indexes, so skipping
// the item would shift the entries after it.
template <class T>
std::vector<T> ListOf(std::string_view text, const char* member) {
    std::vector<T> out;
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains(member) || !doc[member].is_array()) return out;
    for (const auto& item : doc[member]) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!item.is_boolean()) return {};
            out.push_back(item.get<bool>());
        } else {
            if (!item.is_number_integer()) return {};
            out.push_back(item.get<int>());
        }
    }
    return out;
}

}  // namespace

SavedFighters SavedFighters::FromColumns(std::string_view characters, std::string_view skins,
                                         std::string_view upgrades) {
    return {ListOf<bool>(characters, "m_Unlocks"), ListOf<bool>(skins, "m_Unlocks"), ListOf<int>(upgrades, "m_Levels")};
}

}  // namespace tv::game
