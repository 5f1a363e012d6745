/*
 * Reads the catalogue's JSON files into GameRecords and collects what is wrong with them as lines
 * of text instead of stopping. FilesOf pairs each file name with a function that shows that file's
 * fields to a FieldVisitor, so reading, localizing, listing keys and checking references share one
 * table and differ in the visitor passed. LoadCatalogue clears the old catalogue, handles the
 * files one by one, and runs Resolver last because ids in one file name entries of another.
 * Resolver stores pointers into the lists of the same GameRecords, so those elements must stay
 * where they are afterwards.
 */
#include "data/CatalogueLoader.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <set>

#include "core/Assets.h"
#include "data/GameRecords.h"
#include "platform/RecordIO.h"
#include "platform/Templates.h"
#include "platform/text/Shaper.h"
#include "platform/text/Texts.h"

namespace tv {
namespace {

using Visit = std::function<void(FieldVisitor&)>;

// Walks reflected fields with the path to each ("m_Characters[2]/m_Icon"); subclasses look
// at the leaves they care about.
class Walker : public FieldVisitor {
public:
    // The leaf types with an empty body end the walk at that field. Strings, sprites and templates
    // are passed on to the three hooks below, which do nothing unless a subclass overrides them.
    void Field(std::string_view name, int&) override {}
    void Field(std::string_view name, float&) override {}
    void Field(std::string_view name, bool&) override {}
    void Field(std::string_view name, std::string& value) override { Text(name, value); }
    void Field(std::string_view name, Vec2&) override {}
    void Field(std::string_view name, Vec3&) override {}
    void Field(std::string_view name, Color&) override {}
    void Field(std::string_view name, SpriteRef& value) override { Sprite(name, value); }
    void Field(std::string_view name, std::vector<int>&) override {}
    void Field(std::string_view name, std::vector<float>&) override {}
    void Field(std::string_view name, std::vector<std::string>& value) override {
        // The element gets its indexed name for the path, such as "m_ChatMessages[3]", while the
        // plain list name goes along separately so that Shown can match it without cutting off the
        // index.
        for (size_t i = 0; i < value.size(); ++i) Text(Indexed(name, i), value[i], name);
    }
    void Field(std::string_view name, std::vector<SpriteRef>& value) override {
        for (size_t i = 0; i < value.size(); ++i) Sprite(Indexed(name, i), value[i]);
    }
    // A single template is passed with its own name twice, so a subclass can compare `field` in
    // the same way for a lone field and for a list element.
    void Field(std::string_view name, TemplateRef& value) override { Template(name, value, name); }
    void Field(std::string_view name, std::vector<TemplateRef>& value) override {
        for (size_t i = 0; i < value.size(); ++i) Template(Indexed(name, i), value[i], name);
    }
    // References to scene objects are not followed, so the callbacks that would set them are never
    // called from a walk.
    void ObjectRef(std::string_view, std::function<void(GameObject*)>) override {}
    void ObjectRefList(std::string_view, std::function<void(std::vector<GameObject*>)>) override {}
    void Record(std::string_view name, const std::function<void(FieldVisitor&)>& visit) override {
        // The name stays on the path just while the nested fields are visited. Push and pop must
        // stay paired, or the paths of the fields that follow would carry a stale part.
        m_Path.emplace_back(name);
        visit(*this);
        m_Path.pop_back();
    }
    // The unnamed callback is the one for setting the list's size. A walk leaves it alone and
    // visits the `size` entries that exist already.
    void RecordList(std::string_view name, size_t size, const std::function<void(size_t)>&,
                    const std::function<void(size_t, FieldVisitor&)>& visit) override {
        for (size_t i = 0; i < size; ++i) {
            m_Path.push_back(Indexed(name, i));
            visit(i, *this);
            m_Path.pop_back();
        }
    }
    using FieldVisitor::Field;

protected:
    // `listName` is the list's field name for elements of a text list, else the field name.
    virtual void Text(std::string_view name, std::string& value, std::string_view listName = {}) {}
    virtual void Sprite(std::string_view name, SpriteRef& value) {}
    // `field` is the field's own name, also for an element of a list.
    virtual void Template(std::string_view name, TemplateRef& value, std::string_view field) {}

    // Joins the open records and the leaf with slashes: a path holding "m_Characters[2]" and the
    // leaf "m_Icon" give "m_Characters[2]/m_Icon". At the top level the path is empty and the leaf
    // comes back alone.
    std::string Where(std::string_view leaf) const {
        std::string out;
        for (auto& p : m_Path) out += p + "/";
        return out + std::string(leaf);
    }
    static std::string Indexed(std::string_view name, size_t i) { return fmt::format("{}[{}]", name, i); }

private:
    std::vector<std::string> m_Path;
};

// The texts the game shows (a field, or every element of a text list).
bool Shown(std::string_view name, std::string_view listName) {
    static const std::set<std::string_view> fields = {"m_TitleFarsi", "m_Description"};
    static const std::set<std::string_view> lists = {"m_ChatMessages", "m_RandomPlayerNames"};
    // An element of a text list is judged by its list's name alone, and a lone field by its own. A
    // field "m_Description" is therefore shown, while a text list of that name would not be.
    return listName.empty() ? fields.contains(name) : lists.contains(listName);
}

// Takes each shown text from the language files, by "characters/m_Characters[2]/m_TitleFarsi"
// (the file and the text's path), in the language shown, and shapes it for display. A text
// with no key keeps what the file says (small test catalogues write theirs inline).
class Localizer : public Walker {
public:
    // Cuts the extension off for the key: "chat.json" becomes "chat", so the fourth message has
    // the key "chat/m_ChatMessages[3]". With no dot, rfind gives npos and substr keeps the whole
    // name.
    explicit Localizer(std::string_view file) : m_Stem(file.substr(0, file.rfind('.'))) {}

protected:
    void Text(std::string_view name, std::string& value, std::string_view listName) override {
        if (!Shown(name, listName)) return;
        std::string key = m_Stem + "/" + Where(name);
        // The first listed language decides whether a key exists; Get then supplies the text. The
        // replacement has to come before the shaping below, which works on whichever text is left
        // in `value`.
        if (Texts::Find(Texts::Languages().front(), key)) value = Texts::Get(key);
        // Latin-only texts ("coin") stay as written.
        if (tv::Text::HasRtl(value)) value = tv::Text::Shape(value);
    }

private:
    std::string m_Stem;
};

// Pictures that must exist under assets/art and template names that must be defined.
class ReferenceChecker : public Walker {
public:
    // Keeps a reference to the caller's problem list and appends to it, so that list must outlive
    // the checker.
    ReferenceChecker(std::string origin, std::vector<std::string>& problems)
        : m_Origin(std::move(origin)), m_Problems(problems) {}

protected:
    void Template(std::string_view name, TemplateRef& value, std::string_view field) override {
        if (value.empty()) {
            // An enemy-only field may stay empty; effect templates may not.
            if (field != "m_EmptyCharacter")
                m_Problems.push_back(fmt::format("{}: {}: no template named", m_Origin, Where(name)));
            return;
        }
        // The name is looked up only after the empty case has returned, so an empty reference
        // gives at most one problem, and none for m_EmptyCharacter.
        if (!Templates::Has(value.name))
            m_Problems.push_back(fmt::format("{}: {}: no template \"{}\"", m_Origin, Where(name), value.name));
    }
    void Sprite(std::string_view name, SpriteRef& value) override {
        // An empty sprite means no picture and is accepted. A name is taken relative to
        // assets/art, so "icons/goat.svg" is looked up as "art/icons/goat.svg".
        if (!value.empty() && !Assets::Exists("art/" + value.name))
            m_Problems.push_back(fmt::format("{}: {}: no picture art/{}", m_Origin, Where(name), value.name));
    }

private:
    std::string m_Origin;
    std::vector<std::string>& m_Problems;
};

// One entry of the table: a file's name inside the catalogue folder and the function that walks
// the records filled from it. The same function serves for reading and for later walks, so both
// see the same field names and paths.
struct CatalogueFile {
    std::string name;
    Visit visit;
};

// The visit functions hold references into `r`, not copies, so the table must not be used after
// the records are gone. A new file needs an entry here and its name at the same place in
// CatalogueFiles, which repeats this order. The member names are also part of the text keys, so
// renaming one here changes the keys of the texts below it.
std::vector<CatalogueFile> FilesOf(GameRecords& r) {
    Contents& c = r.m_Contents;
    return {
        {"skins.json", [&c](FieldVisitor& v) { ReflectList(v, "m_CharacterSkins", c.m_CharacterSkins); }},
        {"weapons.json", [&c](FieldVisitor& v) { ReflectList(v, "m_CharacterWeapons", c.m_CharacterWeapons); }},
        {"characters.json", [&c](FieldVisitor& v) { ReflectList(v, "m_Characters", c.m_Characters); }},
        {"enemies.json", [&c](FieldVisitor& v) { ReflectList(v, "m_Enemies", c.m_Enemies); }},
        {"levels.json",
         [&c](FieldVisitor& v) {
             v.Field("m_Levels", c.m_Levels);
             v.Field("m_Tutorial", c.m_Tutorial);
         }},
        {"powers.json", [&c](FieldVisitor& v) { v.Field("m_Powers", c.m_Powers); }},
        {"special_powers.json", [&c](FieldVisitor& v) { v.Field("m_SpecialPower", c.m_SpecialPower); }},
        {"avatar_parts.json", [&c](FieldVisitor& v) { v.Field("m_AvatarPartList", c.m_AvatarPartList); }},
        {"avatars.json", [&c](FieldVisitor& v) { v.Field("m_PlayerAvatars", c.m_PlayerAvatars); }},
        {"achievements.json", [&c](FieldVisitor& v) { v.Field("m_Achievements", c.m_Achievements); }},
        {"daily_rewards.json", [&c](FieldVisitor& v) { v.Field("m_DailyRewards", c.m_DailyRewards); }},
        {"wheel.json", [&c](FieldVisitor& v) { v.Field("m_WheelRewards", c.m_WheelRewards); }},
        {"chat.json",
         [&c](FieldVisitor& v) {
             v.Field("m_ChatMessages", c.m_ChatMessages);
             v.Field("m_ChatEmojis", c.m_ChatEmojis);
         }},
        {"names.json", [&c](FieldVisitor& v) { v.Field("m_RandomPlayerNames", c.m_RandomPlayerNames); }},
        {"camera.json", [&c](FieldVisitor& v) { v.Field("m_CamLerp", c.m_CamLerp); }},
        {"gameplay_contents.json", [&r](FieldVisitor& v) { r.m_GameplayContents.Reflect(v); }},
        {"timers.json", [&r](FieldVisitor& v) { v.Field("m_TimeInstances", r.m_TimeInstances); }},
        {"store.json", [&r](FieldVisitor& v) { r.m_DataStorage.Reflect(v); }},
        {"stadiums.json",
         [&c](FieldVisitor& v) {
             v.Field("m_Stadiums", c.m_Stadiums);
             v.Field("m_Weathers", c.m_Weathers);
         }},
    };
}

// Checks that need the whole catalogue: ids, references between lists, and the sizes the
// game code indexes without looking.
class Resolver {
public:
    // Binds to the records and to the caller's problem list without copying either; both must
    // outlive the Resolver.
    Resolver(GameRecords& r, std::vector<std::string>& problems) : m_R(r), m_C(r.m_Contents), m_Problems(problems) {}

    // Builds the id maps first, since the resolving steps look ids up in them, then links
    // characters and levels, and finally checks sizes and positions. A problem never ends the run,
    // so one pass reports as much as it can find.
    void Run() {
        auto skins = Index(m_C.m_CharacterSkins, "skins.json", "m_CharacterSkins");
        auto weapons = Index(m_C.m_CharacterWeapons, "weapons.json", "m_CharacterWeapons");
        auto characters = Index(m_C.m_Characters, "characters.json", "m_Characters");
        auto enemies = Index(m_C.m_Enemies, "enemies.json", "m_Enemies");
        // The last argument marks the playable list: its characters must have a skin, while
        // enemies may go without.
        ResolveCharacters(m_C.m_Characters, "characters.json", "m_Characters", skins, weapons, true);
        ResolveCharacters(m_C.m_Enemies, "enemies.json", "m_Enemies", skins, weapons, false);

        for (size_t i = 0; i < m_C.m_Levels.size(); ++i)
            ResolveLevel(m_C.m_Levels[i], fmt::format("m_Levels[{}]", i), enemies, characters);
        ResolveLevel(m_C.m_Tutorial, "m_Tutorial", enemies, characters);
        // A level's number must equal its zero-based place in the list: m_Levels[4] has to carry
        // m_LevelNum 4, and a 5 there is reported.
        for (size_t i = 0; i < m_C.m_Levels.size(); ++i)
            if (m_C.m_Levels[i].m_LevelNum != int(i))
                Problem("levels.json", fmt::format("m_Levels[{}]", i),
                        fmt::format("m_LevelNum is {}, the list position is {}", m_C.m_Levels[i].m_LevelNum, i));

        // These are lower limits, so longer lists pass. A limit of 1 just rules out an empty list,
        // including one left empty because its file could not be read.
        AtLeast("characters.json", "m_Characters", m_C.m_Characters.size(), Contents::kMinCharacters);
        AtLeast("levels.json", "m_Levels", m_C.m_Levels.size(), Contents::kMinLevels);
        AtLeast("achievements.json", "m_Achievements", m_C.m_Achievements.size(), Contents::kMinAchievements);
        AtLeast("avatars.json", "m_PlayerAvatars", m_C.m_PlayerAvatars.size(), 1);
        AtLeast("stadiums.json", "m_Stadiums", m_C.m_Stadiums.size(), 1);
        AtLeast("stadiums.json", "m_Weathers", m_C.m_Weathers.size(), 1);
        AtLeast("enemies.json", "m_Enemies", m_C.m_Enemies.size(), 1);
        AtLeast("skins.json", "m_CharacterSkins", m_C.m_CharacterSkins.size(), 1);
        AtLeast("weapons.json", "m_CharacterWeapons", m_C.m_CharacterWeapons.size(), 1);
        AtLeast("daily_rewards.json", "m_DailyRewards", m_C.m_DailyRewards.size(), 1);
        AtLeast("wheel.json", "m_WheelRewards", m_C.m_WheelRewards.size(), 1);
        AtLeast("chat.json", "m_ChatMessages", m_C.m_ChatMessages.size(), 1);
        AtLeast("chat.json", "m_ChatEmojis", m_C.m_ChatEmojis.size(), 1);
        AtLeast("names.json", "m_RandomPlayerNames", m_C.m_RandomPlayerNames.size(), 1);
        AtLeast("camera.json", "m_CamLerp/m_Keys", m_C.m_CamLerp.m_Keys.size(), 1);

        // The number of powers must match exactly, as Contents::kPowers is fixed in the code. The
        // loop after it still runs on a wrong count, so misnumbered powers are reported as well.
        if (m_C.m_Powers.size() != Contents::kPowers)
            Problem("powers.json", "m_Powers", fmt::format("{} powers, the game has {}", m_C.m_Powers.size(), Contents::kPowers));
        for (size_t i = 0; i < m_C.m_Powers.size(); ++i)
            if (m_C.m_Powers[i].m_PowerNum != int(i))
                Problem("powers.json", fmt::format("m_Powers[{}]", i),
                        fmt::format("m_PowerNum is {}, the list position is {}", m_C.m_Powers[i].m_PowerNum, i));

        // Each avatar slot has its own list of parts, so the count must match exactly and no list
        // may be empty.
        if (m_C.m_AvatarPartList.size() != Contents::kAvatarSlots)
            Problem("avatar_parts.json", "m_AvatarPartList",
                    fmt::format("{} part lists, the avatar has {} slots", m_C.m_AvatarPartList.size(), Contents::kAvatarSlots));
        for (size_t i = 0; i < m_C.m_AvatarPartList.size(); ++i)
            if (m_C.m_AvatarPartList[i].m_Parts.empty())
                Problem("avatar_parts.json", fmt::format("m_AvatarPartList[{}]", i), "m_Parts is empty");

        auto& gc = m_R.m_GameplayContents;
        // The particle lists are told apart by position, in the order the messages give: stun,
        // buff, bleed here, then plain, blade. Swapping two entries passes this check, since just
        // the length is compared.
        if (gc.m_StatParticles.size() != 3)
            Problem("gameplay_contents.json", "m_StatParticles", "needs 3 templates: stun, buff, bleed");
        if (gc.m_HitParticles.size() != 2)
            Problem("gameplay_contents.json", "m_HitParticles", "needs 2 templates: plain, blade");

        CheckTimers();
    }

private:
    // Maps each id to its entry in `list`. The values are pointers to the elements themselves, so
    // the list must not be resized in a way that moves them while the map, or a record filled from
    // it, is in use.
    template <class List>
    std::map<std::string, typename List::value_type*> Index(List& list, const char* file, const char* member) {
        std::map<std::string, typename List::value_type*> byId;
        for (size_t i = 0; i < list.size(); ++i) {
            auto& id = list[i].id;
            std::string entry = fmt::format("{}[{}]", member, i);
            if (id.empty()) Problem(file, entry, "no \"id\"");
            else if (!byId.emplace(id, &list[i]).second) Problem(file, entry, fmt::format("id \"{}\" used twice", id));
        }
        return byId;
    }

    // Turns ids into pointers in the order given. An unknown id is reported and left out, which
    // moves later entries up: ids a, x, b with x unknown give two pointers, and b sits at index 1
    // instead of 2.
    template <class T>
    std::vector<T*> Resolve(const std::vector<std::string>& ids, const std::map<std::string, T*>& byId,
                            const std::string& file, const std::string& entry, const char* field, const char* target) {
        std::vector<T*> out;
        for (auto& id : ids) {
            auto it = byId.find(id);
            if (it == byId.end()) Problem(file, entry, fmt::format("{}: no entry \"{}\" in {}", field, id, target));
            else out.push_back(it->second);
        }
        return out;
    }

    // Fills m_Skins and m_Weapons from the id lists, then checks the entry. The order matters,
    // because CurrentSkin and CurrentWeapon are asked about the lists just filled. Assigning the
    // whole vector replaces pointers from an earlier run.
    void ResolveCharacters(std::deque<Character>& list, const char* file, const char* member,
                           const std::map<std::string, CharacterSkins*>& skins,
                           const std::map<std::string, CharacterEquipment*>& weapons, bool roster) {
        for (size_t i = 0; i < list.size(); ++i) {
            Character& ch = list[i];
            std::string entry = fmt::format("{}[{}] \"{}\"", member, i, ch.id);
            ch.m_Skins = Resolve(ch.m_SkinIds, skins, file, entry, "m_Skins", "skins.json");
            ch.m_Weapons = Resolve(ch.m_WeaponIds, weapons, file, entry, "m_Weapons", "weapons.json");
            // An empty slot has its ids resolved but is excused from the checks on abilities,
            // skins and weapons.
            if (ch.IsEmptySlot()) continue;
            if (ch.m_Abilities.size() != Character::kAbilities)
                Problem(file, entry, fmt::format("{} abilities, a character has {}", ch.m_Abilities.size(), Character::kAbilities));
            if (roster && ch.m_Skins.empty()) Problem(file, entry, "m_Skins is empty");
            // The chosen index is tested just when there is something to choose from, so an empty
            // list does not also produce an index problem.
            if (!ch.m_Skins.empty() && !ch.CurrentSkin())
                Problem(file, entry, fmt::format("m_SkinNum {} is not one of its {} skins", ch.m_SkinNum, ch.m_Skins.size()));
            if (!ch.m_Weapons.empty() && !ch.CurrentWeapon())
                Problem(file, entry,
                        fmt::format("m_WeaponNum {} is not one of its {} weapons", ch.m_WeaponNum, ch.m_Weapons.size()));
        }
    }

    // Looks an id up among the enemies first and then among the playable characters, so an id
    // present in both means the enemy. The list is cleared first because found entries are
    // appended one by one.
    void ResolveLevel(Level& level, const std::string& entry, const std::map<std::string, Character*>& enemies,
                      const std::map<std::string, Character*>& characters) {
        level.m_EnemyCharacters.clear();
        for (auto& id : level.m_EnemyIds) {
            Character* found = nullptr;
            if (auto it = enemies.find(id); it != enemies.end()) found = it->second;
            else if (auto jt = characters.find(id); jt != characters.end()) found = jt->second;
            if (found) level.m_EnemyCharacters.push_back(found);
            else
                Problem("levels.json", entry,
                        fmt::format("m_EnemyCharacters: no entry \"{}\" in enemies.json or characters.json", id));
        }
        // Counts the ids as written, not the pointers found, so an unknown id is reported once and
        // not a second time as a missing enemy.
        if (level.m_EnemyIds.size() != Level::kEnemies)
            Problem("levels.json", entry, fmt::format("{} enemies, a level has {}", level.m_EnemyIds.size(), Level::kEnemies));
    }

    void CheckTimers() {
        auto& timers = m_R.m_TimeInstances;
        // The features reach these by position as well as by title.
        static const std::pair<size_t, const char*> positioned[] = {
            {0, "time-random-reward-video"}, {1, "time-reward-wheel-video"}, {2, "time-free-coin-video"}};
        // The length test comes first and keeps a short list from being read past its end. With
        // two timers, position 2 is reported as needing "time-free-coin-video".
        for (auto [position, title] : positioned)
            if (position >= timers.size() || timers[position].m_Title != title)
                Problem("timers.json", fmt::format("m_TimeInstances[{}]", position), fmt::format("must be \"{}\"", title));
        // Position 6 is the seventh timer, hence the length of 7. Its title is not checked here.
        if (timers.size() < 7) Problem("timers.json", "m_TimeInstances[6]", "the daily-reward day timer is missing");
        // Gathers the titles while looking for repeats; the later of two equal ones is reported.
        // The lookup after the loop needs the full set.
        std::set<std::string> titles;
        for (size_t i = 0; i < timers.size(); ++i)
            if (!titles.insert(timers[i].m_Title).second)
                Problem("timers.json", fmt::format("m_TimeInstances[{}]", i),
                        fmt::format("title \"{}\" used twice", timers[i].m_Title));
        if (!titles.contains("time-powers-video"))
            Problem("timers.json", "m_TimeInstances", "no timer \"time-powers-video\"");
    }

    void AtLeast(const char* file, const char* member, size_t have, size_t need) {
        if (have < need) Problem(file, member, fmt::format("{} entries, the game needs at least {}", have, need));
    }

    // Gives each problem of this class the same form, for example "catalogue/levels.json:
    // m_Levels[4]: m_LevelNum is 5, the list position is 4".
    void Problem(const std::string& file, const std::string& entry, const std::string& what) {
        m_Problems.push_back(fmt::format("catalogue/{}: {}: {}", file, entry, what));
    }

    GameRecords& m_R;
    Contents& m_C;
    std::vector<std::string>& m_Problems;
};

}  // namespace

// Kept apart from FilesOf so that the names can be had without a GameRecords. The list is built on
// the first call, and later calls return the same one.
const std::vector<std::string>& CatalogueFiles() {
    static const std::vector<std::string> names = {
        "skins.json",    "weapons.json",       "characters.json",   "enemies.json",       "levels.json",
        "powers.json",   "special_powers.json", "avatar_parts.json", "avatars.json",       "achievements.json",
        "daily_rewards.json", "wheel.json",    "chat.json",         "names.json",         "camera.json",
        "gameplay_contents.json", "timers.json", "store.json", "stadiums.json"};
    return names;
}

// Walks the records in memory and reads no catalogue file again. A text with a key is fetched
// afresh and then shaped, so the previous language's text does not carry over.
void LocalizeCatalogue(GameRecords& records) {
    for (auto& file : FilesOf(records)) {
        Localizer localizer(file.name);
        file.visit(localizer);
    }
}

// Takes the same path as Localizer, with the same stem, Shown test and Where, so the keys agree
// with those looked up there. It lists keys for loaded entries, whether or not a language file has
// them; an empty list contributes none.
std::vector<std::string> CatalogueTextKeys(GameRecords& records) {
    struct Keys : Walker {
        std::string stem;
        std::vector<std::string> out;
        void Text(std::string_view name, std::string&, std::string_view listName) override {
            if (Shown(name, listName)) out.push_back(stem + "/" + Where(name));
        }
    } keys;
    // One walker can serve all the files because its path is empty again after each visit; the
    // stem has to be set before the visit that uses it.
    for (auto& file : FilesOf(records)) {
        keys.stem = file.name.substr(0, file.name.rfind('.'));
        file.visit(keys);
    }
    return keys.out;
}

// The returned list is empty when nothing was found wrong. Problems do not undo the load:
// `records` keeps whatever could be read, and the caller decides whether that is enough.
std::vector<std::string> LoadCatalogue(const std::string& folder, GameRecords& records,
                                       const CatalogueLoadOptions& options) {
    // Old entries go first so that a file that fails to load cannot leave entries of an earlier
    // catalogue behind. m_DataStorage is not reset here, as it also holds the player's progress.
    records.m_Contents.Clear();
    records.m_GameplayContents = GameplayContents{};
    records.m_TimeInstances.clear();

    std::vector<std::string> problems;
    for (auto& file : FilesOf(records)) {
        std::string origin = "catalogue/" + file.name;
        std::string text;
        if (!Assets::ReadText(folder + "/" + file.name, text)) {
            problems.push_back(origin + ": cannot read the file");
            // Skips the steps that need this file's contents, but the later files are still read.
            // Resolver may then add problems of its own for the lists that stayed empty.
            continue;
        }
        // What was read is localized even if Read reported problems. Localizing must follow
        // reading, since it changes the strings that reading put in place.
        for (auto& p : RecordIO::Read(text, origin, file.visit)) problems.push_back(p);
        Localizer localizer(file.name);
        file.visit(localizer);
        if (options.checkReferences) {
            ReferenceChecker checker(origin, problems);
            file.visit(checker);
        }
    }
    // Waits until the loop is over: characters need skins and weapons, and levels need enemies and
    // characters, each from a file of its own.
    Resolver(records, problems).Run();
    return problems;
}

}  // namespace tv
