#pragma once
// The JSON texts of the player-database columns: built from the local state before an
// upload and applied back onto it after a sign-in.
//
// Every text is one object whose members are arrays; element i belongs to entry i of the
// catalogue list it stands for, so both devices of an upload and a download must share the
// catalogue order. Applying a text changes the records in memory only (saving is the
// owners' job). Applying throws JsonError for a text that is not a JSON object (the empty
// text included) or has a member of the wrong type; a text without the expected member
// changes nothing. Array elements beyond the local list are ignored, local entries beyond
// the array keep their values.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonRecord.h"
#include "data/Catalogue.h"
#include "platform/GameObject.h"

namespace tv {

class DataStorage;
struct PlayerData;
struct GameplayData;

class ExchangingJsons : public Component {
public:
    static inline ExchangingJsons* m_Current = nullptr;

    static constexpr float kAvatarBuildSeconds = 0.5f;
    static constexpr size_t kMinAvatarParts = 10;

    PlayerData* m_PlayerData = nullptr;
    DataStorage* m_DataStorage = nullptr;
    Contents* m_Contents = nullptr;
    GameplayData* m_GameplayData = nullptr;

    // Caches taken by the uploads; rebuilt by UpdateJsons.
    std::string m_PlayerAvatarPartsJson;
    std::string m_CharacterSkinsNumJson;
    std::string m_PlayerAchievementsJson;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateJsons();

    // A stored text as read: the empty text is what a record holds before its first upload
    // (the column default), read as an object with no members, which changes nothing.
    static std::string_view StoredRecord(std::string_view text) { return text.empty() ? std::string_view("{}") : text; }

    template <class Items>
    static std::string CreateUnlocksJson(const Items& items) {
        std::vector<bool> unlocks;
        unlocks.reserve(items.size());
        for (const auto& item : items) unlocks.push_back(item.m_Unlocked);
        return JsonObjectWriter().Add("m_Unlocks", unlocks).Text();
    }
    template <class Items>
    static std::string CreateUpgradesJson(const Items& items) {
        std::vector<int> levels;
        levels.reserve(items.size());
        for (const auto& item : items) levels.push_back(item.m_ItemLevel);
        return JsonObjectWriter().Add("m_Levels", levels).Text();
    }

    void UpdatePlayersUnlocks(std::string_view jsonString);
    template <class Items>
    static void UpdateItemsUnlocks(Items& items, std::string_view jsonString) {
        auto unlocks = JsonObjectReader(StoredRecord(jsonString)).BoolArray("m_Unlocks");
        if (!unlocks) return;
        for (size_t i = 0; i < unlocks->size() && i < items.size(); ++i) items[i].m_Unlocked = (*unlocks)[i];
    }
    template <class Items>
    static void UpdateItemsUpgrades(Items& items, std::string_view jsonString) {
        auto levels = JsonObjectReader(StoredRecord(jsonString)).IntArray("m_Levels");
        if (!levels) return;
        for (size_t i = 0; i < levels->size() && i < items.size(); ++i) items[i].m_ItemLevel = (*levels)[i];
    }
    void InsertCharactersSkinNums(std::string_view jsonString);
    void UpdateAchievements(std::string_view jsonString);
    // Takes the parts when the text holds at least ten, then sets the profile picture: built
    // from the parts (arriving kAvatarBuildSeconds later) for picture number -1, else the
    // stock picture of that number. A text that does not parse leaves the parts as they are.
    void UpdatingAvatarData(std::string_view playeravatarparts);
    void SetPlayerAvatar();
    // Keeps the password in the identity (credential store); never logged.
    void SendPasswordToEmail(const std::string& password);

    // The texts of the current state, for the column of the same name.
    std::string PlayersJson() const;  // base.m_Players and playerdata.m_Characters

private:
    bool m_AvatarPending = false;  // a built picture is still to be taken
    void Bind();
};

}  // namespace tv
