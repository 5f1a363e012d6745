// The script command dump-progress writes the live progress record of the running game.
#include <fstream>

#include "app/ScriptRunner.h"
#include "data/GameRecords.h"
#include "data/ProgressReport.h"

namespace tv::app {
namespace {

std::string DumpProgress(const std::string& path) {
    GameRecords* records = GameRecords::Current();
    if (!records) return "the game's records are not loaded";
    std::ofstream out(path, std::ios::trunc);
    out << ProgressAsJson(records->m_DataStorage, records->m_PlayerData) << "\n";
    return out ? "" : "cannot write " + path;
}

const bool kRegistered [[maybe_unused]] = (ScriptRunner::SetProgressDump(DumpProgress), true);

}  // namespace
}  // namespace tv::app
