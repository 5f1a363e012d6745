// Whole battles through the simulator: every battle ends with one squad wiped out, and the
// event log keeps the rules (health within 0..max, damage within 0..300, no dead fighter acts).
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "BattleTestSupport.h"
#include "battle/BattleSim.h"

namespace tv::test {
namespace {

class BattleSimTest : public BattleTest {};

TEST_F(BattleSimTest, EveryModeEndsWithOneSquadWipedAndKeepsTheRules) {
    const GameModes modes[] = {GameModes::Singleplayer, GameModes::MultiplayerAI, GameModes::Tutorial};
    for (GameModes mode : modes) {
        SCOPED_TRACE(int(mode));
        BattleSimOptions o;
        o.mode = mode;
        // TARVONA_SIM_COUNT runs a bigger sweep by hand; the suite keeps it small.
        const char* env = std::getenv("TARVONA_SIM_COUNT");
        o.count = env ? std::atoi(env) : 12;
        o.seed = 1;
        std::FILE* log = std::tmpfile();
        BattleSimSummary s = RunBattleSim(o, log);
        EXPECT_EQ(s.battles, o.count);
        EXPECT_EQ(s.unfinished, 0);
        EXPECT_EQ(s.notWiped, 0);
        EXPECT_EQ(s.wins[0] + s.wins[1], o.count);
        EXPECT_EQ(s.violations, 0) << s.ToJson();

        // Read the log back and check it independently of the simulator's own checks.
        std::rewind(log);
        char line[512];
        int moves = 0, ends = 0;
        while (std::fgets(line, sizeof line, log)) {
            std::string l(line);
            if (l.find("\"ev\":\"move\"") != std::string::npos) {
                ++moves;
                int damage = std::stoi(l.substr(l.find("\"damage\":") + 9));
                EXPECT_GE(damage, 0);
                EXPECT_LE(damage, 300);
            } else if (l.find("\"ev\":\"health\"") != std::string::npos) {
                float health = std::stof(l.substr(l.find("\"health\":") + 9));
                float max = std::stof(l.substr(l.find("\"max\":") + 6));
                EXPECT_GE(health, 0);
                EXPECT_LE(health, max);
            } else if (l.find("\"ev\":\"end\"") != std::string::npos) {
                ++ends;
            }
        }
        std::fclose(log);
        EXPECT_EQ(ends, o.count);
        std::printf("%s\n", s.ToJson().c_str());
        EXPECT_GT(moves, 12);
    }
}

}  // namespace
}  // namespace tv::test
