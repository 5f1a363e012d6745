#include "core/rules/FighterCatalogue.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/Assets.h"
#include "core/Log.h"

namespace tv::rules {

namespace {

using nlohmann::json;

struct Unreadable {
    std::string reason;
};

json ReadList(const std::string& file, const char* member) {
    std::string text;
    if (!Assets::ReadText(Assets::Path("catalogue/" + file), text)) throw Unreadable{"cannot read catalogue/" + file};
    json doc = json::parse(text, nullptr, false);
    if (member == nullptr) {
        if (!doc.is_object()) throw Unreadable{"catalogue/" + file + " is no JSON object"};
        return doc;
    }
    if (!doc.is_object() || !doc.contains(member) || !doc[member].is_array())
        throw Unreadable{"catalogue/" + file + " has no list " + member};
    return doc[member];
}

// Position by id, and the item itself, of one catalogue list.
struct Indexed {
    json items;
    std::unordered_map<std::string, size_t> position;
    explicit Indexed(json list) : items(std::move(list)) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].is_object() && items[i].contains("id") && items[i]["id"].is_string())
                position[items[i]["id"].get<std::string>()] = i;
    }
    size_t Find(const json& id, const char* what) const {
        auto it = id.is_string() ? position.find(id.get<std::string>()) : position.end();
        if (it == position.end()) throw Unreadable{std::string("a character names an unknown ") + what};
        return it->second;
    }
};

float Number(const json& item, const char* member, float fallback = 0) {
    auto it = item.find(member);
    return it != item.end() && it->is_number() ? it->get<float>() : fallback;
}
bool Flag(const json& item, const char* member) {
    auto it = item.find(member);
    return it != item.end() && it->is_boolean() && it->get<bool>();
}

FighterCatalogue Read() {
    json characters = ReadList("characters.json", "m_Characters");
    Indexed skins(ReadList("skins.json", "m_CharacterSkins"));
    Indexed weapons(ReadList("weapons.json", "m_CharacterWeapons"));
    json meta = ReadList("meta.json", nullptr);
    FighterCatalogue out;
    out.MaxCharacterLevel = int(Number(meta, "m_MaxCharacterLevel"));
    for (const json& c : characters) {
        FighterFigures f;
        f.Health = Number(c, "m_Health", 100);
        f.Damage = Number(c, "m_Damage");
        f.OwnedAtStart = Flag(c, "m_UnlockedAtStart");
        if (auto a = c.find("m_Abilities"); a != c.end() && a->is_array())
            for (const json& ability : *a)
                f.Abilities.push_back({Number(ability, "m_BaseDamageRangeMin"), Number(ability, "m_BaseDamageRangeMax"),
                                       Flag(ability, "m_Stun"), Flag(ability, "m_Bleed")});
        if (auto s = c.find("m_Skins"); s != c.end() && s->is_array())
            for (const json& id : *s) {
                size_t at = skins.Find(id, "skin");
                f.Skins.push_back({int(at), Number(skins.items[at], "m_AddedHealth"), Flag(skins.items[at], "m_UnlockedAtStart")});
            }
        if (auto w = c.find("m_Weapons"); w != c.end() && w->is_array())
            for (const json& id : *w) f.WeaponAddedDamage.push_back(Number(weapons.items[weapons.Find(id, "weapon")], "m_AddedDamage"));
        out.Characters.push_back(std::move(f));
    }
    return out;
}

}  // namespace

std::optional<FighterCatalogue> FighterCatalogue::Load(std::string* error) {
    try {
        return Read();
    } catch (const Unreadable& u) {
        if (error) *error = u.reason;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

const FighterCatalogue& FighterCatalogue::Shared() {
    static const FighterCatalogue shared = [] {
        std::string error;
        auto loaded = Load(&error);
        if (!loaded) Log::Errorf("Error: the fighters' catalogue cannot be read: {}", error);
        return loaded.value_or(FighterCatalogue{});
    }();
    return shared;
}

}  // namespace tv::rules
