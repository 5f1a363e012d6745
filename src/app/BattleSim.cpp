// `tarvona sim battle ...`: computer-vs-computer battles in the real battle scene, for
// balancing characters and levels and for checking the rules at scale.
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "app/Tools.h"
#include "battle/BattleSim.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"

namespace tv::app {
namespace {

constexpr const char* kUsage =
    "usage: tarvona sim battle [--mode singleplayer|tutorial|multiplayer-ai] [--level N] [--squad a,b,c]\n"
    "                          [--opponent a,b,c] [--seed S] [--count N] [--events FILE] [--frame SECONDS]\n"
    "                          [--owned-abilities]\n";

// stoll stops at the first character it cannot use, so comparing used with the length refuses
// "12x". Empty text and numbers too big for a long long throw, which also ends as false.
bool ReadInt(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// Accepts exactly three numbers from 0 to 9: "1,2,3" gives {1, 2, 3}, while "1,2", "1,,3" and
// "1,2,10" fail. After a failure out may hold the parts read so far, so use it only when this
// returns true.
bool ReadSquad(const std::string& text, std::vector<int>& out) {
    out.clear();
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        long long n = 0;
        if (!ReadInt(part, n) || n < 0 || n > 9) return false;
        out.push_back(int(n));
    }
    return out.size() == 3;
}

int RunSim(const Options& options) {
    const auto& a = options.commandArgs;
    if (a.empty() || a[0] != "battle") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    BattleSimOptions o;
    std::string eventsFile;
    for (size_t i = 1; i < a.size(); ++i) {
        // Moves i on to the option's value, so a value that then fails to parse is the word the
        // last branch reports: "--level abc" ends in "cannot read abc". The branches with an empty
        // body have done their work in the condition.
        auto value = [&](std::string& v) {
            if (i + 1 >= a.size()) return false;
            v = a[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a[i] == "--mode" && value(v)) {
            if (v == "singleplayer") o.mode = GameModes::Singleplayer;
            else if (v == "tutorial") o.mode = GameModes::Tutorial;
            else if (v == "multiplayer-ai") o.mode = GameModes::MultiplayerAI;
            else return std::fputs(kUsage, stderr), 2;
        } else if (a[i] == "--level" && value(v) && ReadInt(v, n)) {
            o.level = int(n);
        } else if (a[i] == "--squad" && value(v) && ReadSquad(v, o.squad)) {
        } else if (a[i] == "--opponent" && value(v) && ReadSquad(v, o.opponent)) {
        } else if (a[i] == "--seed" && value(v) && ReadInt(v, n)) {
            // A negative seed wraps around: -1 becomes 18446744073709551615.
            o.seed = uint64_t(n);
        } else if (a[i] == "--count" && value(v) && ReadInt(v, n) && n > 0) {
            o.count = int(n);
        } else if (a[i] == "--events" && value(eventsFile)) {
        } else if (a[i] == "--frame" && value(v)) {
            o.frameSeconds = std::stof(v);
            // Negating the accepted range also refuses NaN, which fails both comparisons. The
            // comma expression prints the message and returns 2.
            if (!(o.frameSeconds > 0 && o.frameSeconds <= 0.1f)) return std::fputs("--frame: 0 < SECONDS <= 0.1\n", stderr), 2;
        } else if (a[i] == "--owned-abilities") {
            o.ownedAbilitiesOnly = true;
        } else {
            std::fprintf(stderr, "sim battle: cannot read %s\n%s", a[i].c_str(), kUsage);
            return 2;
        }
    }

    // Used only when start-up made no records; it has to stay alive until the battles are over.
    // Catalogue problems are logged and do not stop the run.
    std::optional<GameRecords> own;
    if (!GameRecords::Current()) {
        own.emplace();
        for (auto& p : LoadCatalogue(Assets::Path("catalogue"), *own)) Log::Errorf("Error: {}", p);
    }
    // Opened after the whole command line has been read, because "w" empties an existing file and
    // a mistyped option should not cost the old events. Without --events the simulation gets a
    // null pointer.
    std::FILE* events = nullptr;
    if (!eventsFile.empty()) {
        events = std::fopen(eventsFile.c_str(), "w");
        if (!events) {
            std::fprintf(stderr, "sim battle: cannot write %s\n", eventsFile.c_str());
            return 1;
        }
    }
    BattleSimSummary s = RunBattleSim(o, events);
    if (events) std::fclose(events);
    std::printf("%s\n", s.ToJson().c_str());
    // A single unfinished, not wiped or violating battle makes the exit code 1, so a script can
    // tell a bad run without reading the JSON.
    return s.unfinished == 0 && s.notWiped == 0 && s.violations == 0 ? 0 : 1;
}

}  // namespace

// The initialiser runs before Main looks the command up; nothing reads the variable itself.
static const bool registered [[maybe_unused]] = Tools::RegisterSub(
    "sim", "battle",
    "battle [--mode singleplayer|tutorial|multiplayer-ai] [--level N] [--squad a,b,c] [--opponent a,b,c] [--seed S] "
    "[--count N] [--events FILE]: computer battles, JSON results",
    RunSim);

}  // namespace tv::app
