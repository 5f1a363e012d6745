// The JSON texts of the player-database columns and the web answers, read the way the
// device reads them: every accessor over whatever the database or server handed back.
#include <cstdint>
#include <string_view>

#include "core/JsonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static const char* const kMembers[] = {"m_Unlocks", "m_Levels", "CharacterSkinsNum", "m_AchievementCounter",
                                           "m_AchievementGotReward", "m_AchievementAchieved", "m_PlayerAvatarParts",
                                           "name", "email", "wins", "level"};
    try {
        tv::JsonObjectReader reader(text);
        for (const char* m : kMembers) {
            reader.Has(m);
            try { reader.BoolArray(m); } catch (const tv::JsonError&) {}
            try { reader.IntArray(m); } catch (const tv::JsonError&) {}
            try { reader.String(m); } catch (const tv::JsonError&) {}
            try { reader.Int(m); } catch (const tv::JsonError&) {}
        }
    } catch (const tv::JsonError&) {
    }
    return 0;
}
