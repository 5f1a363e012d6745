#pragma once
// The fighters' figures that the battle rules need, read from the same catalogue files the
// game reads (assets/catalogue: characters, skins, weapons and the meta figures): health and
// damage of each character, its three abilities' damage ranges and statuses, what each skin
// adds to health and each weapon to damage, and the highest upgrade level. The game server
// referees online battles with it; the game's own catalogue holds the same values.
#include <optional>
#include <string>
#include <vector>

namespace tv::rules {

struct AbilityFigures {
    float BaseDamageMin = 0;
    float BaseDamageMax = 0;
    bool Stun = false;
    bool Bleed = false;
};

struct SkinFigures {
    int CatalogueIndex = 0;  // position in the catalogue's skin list (the saved unlock flags' order)
    float AddedHealth = 0;
    bool OwnedAtStart = false;
};

struct FighterFigures {
    float Health = 100;
    float Damage = 0;
    bool OwnedAtStart = false;  // every player has it, whatever its saved record says
    std::vector<AbilityFigures> Abilities;
    std::vector<SkinFigures> Skins;       // by the character's own skin number
    std::vector<float> WeaponAddedDamage;  // by the character's own weapon number
};

struct FighterCatalogue {
    std::vector<FighterFigures> Characters;  // by catalogue character number
    int MaxCharacterLevel = 0;

    const FighterFigures* Character(int number) const {
        return number >= 0 && number < int(Characters.size()) ? &Characters[size_t(number)] : nullptr;
    }
    // Reads assets/catalogue; nothing (and the reason in `error`) when a file is missing or
    // names a skin or weapon it does not list.
    static std::optional<FighterCatalogue> Load(std::string* error = nullptr);
    // The catalogue of the assets folder, read once.
    static const FighterCatalogue& Shared();
};

}  // namespace tv::rules
