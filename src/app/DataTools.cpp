// `tarvona content check`, `tarvona progress show` and `tarvona progress reset`.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/Startup.h"
#include "app/Tools.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/ContentCheck.h"
#include "data/GameRecords.h"
#include "data/ProgressReport.h"
#include "platform/RecordIO.h"
#include "platform/Templates.h"
#include "platform/prefs/CredentialStore.h"
#include "platform/prefs/Prefs.h"

namespace tv::app {
namespace {

// The run's records when start-up made them, else a set of our own for this tool.
class ToolRecords {
public:
    ToolRecords() {
        // Made only when there is no current set, so m_Own can be empty; that is why the operators
        // go through GameRecords::Get() and not through m_Own.
        if (!GameRecords::Current()) m_Own.emplace();
    }
    GameRecords& operator*() { return GameRecords::Get(); }
    GameRecords* operator->() { return &GameRecords::Get(); }

private:
    std::optional<GameRecords> m_Own;
};

// Returns the exit code for a wrong command line, so that callers can return the call itself.
int Usage(const char* text) {
    std::fprintf(stderr, "usage: %s\n", text);
    return 2;
}

// Gathers the problems of the catalogue, the templates and the content checks before printing, so
// one run shows them all. Problems go to stderr and the JSON summary to stdout.
int RunContentCheck(const Options& options) {
    if (options.commandArgs.size() != 1 || options.commandArgs[0] != "check") return Usage("tarvona content check");
    ToolRecords records;
    // Both loads come before Templates::Check and ContentCheck::RunAll, which are handed no data
    // and depend on shared state; keep that order.
    std::vector<std::string> problems = LoadCatalogue(Assets::Path("catalogue"), *records, {.checkReferences = true});
    for (auto& p : Templates::LoadFolder(Assets::Path("templates"))) problems.push_back(p);
    for (auto& p : Templates::Check()) problems.push_back(p);
    for (auto& [name, found] : ContentCheck::RunAll())
        for (auto& p : found) problems.push_back(p);
    for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());

    const Contents& c = records->m_Contents;
    const auto& gc = records->m_GameplayContents;
    // The sizes are copied here, so this table has to be built after loading. Its names become the
    // keys of the printed JSON.
    std::pair<const char*, size_t> sizes[] = {
        {"m_Characters", c.m_Characters.size()},
        {"m_Enemies", c.m_Enemies.size()},
        {"m_CharacterSkins", c.m_CharacterSkins.size()},
        {"m_CharacterWeapons", c.m_CharacterWeapons.size()},
        {"m_SpecialPower", c.m_SpecialPower.size()},
        {"m_AvatarPartList", c.m_AvatarPartList.size()},
        {"m_Powers", c.m_Powers.size()},
        {"m_DailyRewards", c.m_DailyRewards.size()},
        {"m_Levels", c.m_Levels.size()},
        {"m_PlayerAvatars", c.m_PlayerAvatars.size()},
        {"m_Achievements", c.m_Achievements.size()},
        {"m_ChatMessages", c.m_ChatMessages.size()},
        {"m_ChatEmojis", c.m_ChatEmojis.size()},
        {"m_WheelRewards", c.m_WheelRewards.size()},
        {"m_RandomPlayerNames", c.m_RandomPlayerNames.size()},
        {"m_CamLerp", c.m_CamLerp.m_Keys.size()},
        {"m_StatParticles", gc.m_StatParticles.size()},
        {"m_HitParticles", gc.m_HitParticles.size()},
        {"m_TimeInstances", records->m_TimeInstances.size()},
        {"templates", Templates::Names().size()},
    };
    std::string lists;
    // The comma goes in front of each entry but the first, when lists is still empty: sizes 5 and
    // 3 give "m_Characters": 5, then a comma and "m_Enemies": 3. Names are not escaped, so they
    // must stay free of quotes and backslashes.
    for (auto& [name, size] : sizes) lists += fmt::format("{}\n    \"{}\": {}", lists.empty() ? "" : ",", name, size);
    std::printf("{\n  \"ok\": %s,\n  \"problems\": %zu,\n  \"lists\": {%s\n  }\n}\n", problems.empty() ? "true" : "false",
                problems.size(), lists.c_str());
    return problems.empty() ? 0 : 1;
}

// Catalogue problems are only counted on stderr here; the progress is still printed from whatever
// loaded.
int ShowProgress() {
    ToolRecords records;
    auto problems = LoadCatalogue(Assets::Path("catalogue"), *records);
    if (!problems.empty())
        std::fprintf(stderr, "progress: the catalogue has %zu problems (see tarvona content check); showing what loaded\n",
                     problems.size());
    records->m_DataStorage.LoadData();
    records->m_PlayerData.LoadData();
    std::printf("%s\n", ProgressAsJson(records->m_DataStorage, records->m_PlayerData).c_str());
    // The progress has already been printed by now; exit code 1 tells the caller that reading
    // worked but the game could not save there.
    if (!Prefs::Writable()) {
        std::fprintf(stderr, "progress: the store in %s cannot be written: the game's saves there fail\n",
                     DataDirectory().c_str());
        return 1;
    }
    return 0;
}

// Without --yes just "y", "Y" or "yes" goes ahead. End of input leaves answer empty, so a run with
// nothing on stdin changes nothing and returns 1.
int ResetProgress(bool confirmed) {
    if (!confirmed) {
        std::printf("Erase the saved progress and identity in %s? [y/N] ", DataDirectory().c_str());
        // The prompt has no newline, so without the flush it could stay in the buffer while
        // getline waits.
        std::fflush(stdout);
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes") {
            std::printf("Nothing changed.\n");
            return 1;
        }
    }
    Prefs::DeleteAll();
    // A failed save returns before the password is touched, so the credential is not removed when
    // the erased store could not be written.
    if (!Prefs::Save()) return 1;
    // Remembers whether this function opened the store, so that one already open for the rest of
    // the process is not closed under it.
    bool opened = false;
    if (!CredentialStore::IsOpen()) opened = CredentialStore::Open(DataDirectory());
    CredentialStore::Delete(PlayerData::kPasswordKey);
    if (opened) CredentialStore::Close();
    std::printf("Progress reset.\n");
    return 0;
}

// ParseCommandLine has already taken out --data-dir and its folder, so "progress show --data-dir
// DIR" arrives as the single word "show". An unknown word after reset falls through to the usage
// and never counts as a confirmation.
int RunProgress(const Options& options) {
    const auto& args = options.commandArgs;
    const char* usage = "tarvona progress show [--data-dir DIR] | tarvona progress reset [--yes] [--data-dir DIR]";
    if (args.size() == 1 && args[0] == "show") return ShowProgress();
    if (!args.empty() && args[0] == "reset" && args.size() <= 2) {
        if (args.size() == 1) return ResetProgress(false);
        if (args[1] == "--yes") return ResetProgress(true);
    }
    return Usage(usage);
}

// Runs during static initialisation, ahead of Main's lookup. The && means "progress" is registered
// only if registering "content" returned true.
const bool g_Registered [[maybe_unused]] =
    Tools::Register("content", "check: check every catalogue list and its references", RunContentCheck) &&
    Tools::Register("progress", "show | reset [--yes]: show or erase the saved progress", RunProgress);

}  // namespace
}  // namespace tv::app
