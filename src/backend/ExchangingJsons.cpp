/*
 * Translates between the shared records and the JSON texts kept in the database. UpdateJsons
 * caches the avatar, skin and achievement texts that DbControl uploads, so it must run again after
 * those records change. In the other direction the update methods parse a downloaded column and
 * write it into the records, and bad text there raises an error that DbControl turns into badRow.
 * Applying avatar data also picks the profile picture, either a stock one or a generated one
 * collected after a delay.
 */
#include "backend/ExchangingJsons.h"

#include "core/Log.h"
#include "data/DataStorage.h"
#include "data/GameRecords.h"
#include "data/HubHooks.h"
#include "data/PlayerData.h"
#include "platform/ComponentRegistry.h"

namespace tv {

void ExchangingJsons::Bind() {
    auto* records = GameRecords::Current();
    if (!records) return;
    if (!m_PlayerData) m_PlayerData = &records->m_PlayerData;
    if (!m_DataStorage) m_DataStorage = &records->m_DataStorage;
    if (!m_Contents) m_Contents = &records->m_Contents;
    if (!m_GameplayData) m_GameplayData = &records->m_GameplayData;
}

void ExchangingJsons::Awake() {
    Bind();
    m_Current = this;
}

void ExchangingJsons::Start() {
    // Comes first so that the log shows the text just built.
    UpdateJsons();
    Log::Info(m_PlayerAchievementsJson);
}

void ExchangingJsons::OnDestroy() {
    // The screen that lent this component may close before the built picture is taken: the
    // rig has made it already, so it is taken now.
    if (m_AvatarPending) SetPlayerAvatar();
    if (m_Current == this) m_Current = nullptr;
}

// With any of the three records missing, all the texts stay as they were.
void ExchangingJsons::UpdateJsons() {
    if (!m_PlayerData || !m_DataStorage || !m_Contents) return;
    m_PlayerAvatarPartsJson = JsonObjectWriter().Add("m_PlayerAvatarParts", m_PlayerData->m_PlayerAvatarParts).Text();
    m_CharacterSkinsNumJson = JsonObjectWriter().Add("CharacterSkinsNum", m_DataStorage->m_CharactersNumber).Text();
    // Three parallel lists in the order of m_Achievements. With counters 3 and 0, the second entry
    // of each list belongs to the achievement with counter 0. UpdateAchievements matches by
    // position alone, so reordering the achievements would shift stored progress.
    std::vector<int> counters;
    std::vector<bool> gotReward, achieved;
    for (const auto& a : m_Contents->m_Achievements) {
        counters.push_back(a.Counter);
        gotReward.push_back(a.m_GotReward);
        achieved.push_back(a.m_Achieved);
    }
    m_PlayerAchievementsJson = JsonObjectWriter()
                                   .Add("m_AchievementCounter", counters)
                                   .Add("m_AchievementGotReward", gotReward)
                                   .Add("m_AchievementAchieved", achieved)
                                   .Text();
}

// Without contents this still gives a well-formed text, that of an empty list.
std::string ExchangingJsons::PlayersJson() const {
    return m_Contents ? CreateUnlocksJson(m_Contents->m_Characters) : CreateUnlocksJson(std::vector<Character>{});
}

void ExchangingJsons::UpdatePlayersUnlocks(std::string_view jsonString) {
    if (m_Contents) UpdateItemsUnlocks(m_Contents->m_Characters, jsonString);
    else JsonObjectReader{StoredRecord(jsonString)};  // still an error for a bad text
}

// Parses before testing m_DataStorage, so bad text is an error even with nowhere to put the
// numbers. The cached text isn't rebuilt here.
void ExchangingJsons::InsertCharactersSkinNums(std::string_view jsonString) {
    auto squad = JsonObjectReader(StoredRecord(jsonString)).IntArray("CharacterSkinsNum");
    if (!squad) {
        Log::Info("DataBase_CharacterSkinsNum == null");
        return;
    }
    if (!m_DataStorage) return;
    auto& slots = m_DataStorage->m_CharactersNumber;
    // Stops at the shorter list: two stored numbers for three slots change the first two and leave
    // the third.
    for (size_t i = 0; i < squad->size() && i < slots.size(); ++i) slots[i] = (*squad)[i];
}

void ExchangingJsons::UpdateAchievements(std::string_view jsonString) {
    // All three arrays are read before any achievement changes, so an error while reading leaves
    // the list untouched. An absent array skips only its own field.
    JsonObjectReader reader(StoredRecord(jsonString));
    auto counters = reader.IntArray("m_AchievementCounter");
    auto gotReward = reader.BoolArray("m_AchievementGotReward");
    auto achieved = reader.BoolArray("m_AchievementAchieved");
    if (!m_Contents) return;
    auto& list = m_Contents->m_Achievements;
    if (counters)
        for (size_t i = 0; i < counters->size() && i < list.size(); ++i) list[i].Counter = (*counters)[i];
    if (gotReward)
        for (size_t i = 0; i < gotReward->size() && i < list.size(); ++i) list[i].m_GotReward = (*gotReward)[i];
    if (achieved)
        for (size_t i = 0; i < achieved->size() && i < list.size(); ++i) list[i].m_Achieved = (*achieved)[i];
}

// Needs m_PlayerImageNum to be set already: -1 asks for a picture generated from the parts, other
// numbers index the stock pictures.
void ExchangingJsons::UpdatingAvatarData(std::string_view playeravatarparts) {
    if (!m_PlayerData) return;
    try {
        auto parts = JsonObjectReader(playeravatarparts).IntArray("m_PlayerAvatarParts");
        // A list that is too short is ignored and the local parts stay.
        if (parts && parts->size() >= kMinAvatarParts) m_PlayerData->m_PlayerAvatarParts = *parts;
    } catch (const JsonError&) {
        // An account that never uploaded has no parts yet: keep the local ones.
    }
    if (m_PlayerData->m_PlayerImageNum == -1) {
        if (HubHooks::CanGenerateAvatar()) {
            HubHooks::GenerateAvatar(m_PlayerData->m_PlayerAvatarParts);
            // The picture is collected after kAvatarBuildSeconds; until then the flag lets
            // OnDestroy collect it early.
            m_AvatarPending = true;
            Invoke([this] { SetPlayerAvatar(); }, kAvatarBuildSeconds);
        }
        return;
    }
    int num = m_PlayerData->m_PlayerImageNum;
    // With five stock pictures, 0 to 4 are accepted; 5 or -2 is only logged and the current sprite
    // stays.
    if (m_Contents && num >= 0 && size_t(num) < m_Contents->m_PlayerAvatars.size())
        m_PlayerData->m_PlayerAvatarSprite = m_Contents->m_PlayerAvatars[size_t(num)];
    else
        Log::Infof("No stock profile picture {}", num);
}

void ExchangingJsons::SetPlayerAvatar() {
    // Cleared so that OnDestroy doesn't collect the picture a second time.
    m_AvatarPending = false;
    if (m_PlayerData) m_PlayerData->m_PlayerAvatarSprite = HubHooks::GeneratedAvatar();
}

// Stores the password in the player record and saves that record.
void ExchangingJsons::SendPasswordToEmail(const std::string& password) {
    if (!m_PlayerData) return;
    m_PlayerData->m_PlayerPassword = password;
    m_PlayerData->SaveData();
}

TV_COMPONENT(ExchangingJsons);

}  // namespace tv
