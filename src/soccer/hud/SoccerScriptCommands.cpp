// Script commands for playing soccer matches headless (tarvona --headless --script FILE):
//
//   expect-score A B                    team 0 has A goals, team 1 has B
//   wait-match-state STATE [TIMEOUT]    MatchStart, Match, Goal or MatchEnd
//   wait-until-goal [TIMEOUT]           until either side scores
//   play-keyboard-goal [TIMEOUT]        plays the person's side on the keyboard (arrows, C, X,
//                                       Z) until it scores: runs at the ball, tackles its
//                                       holder, carries it to the goal and shoots
//   set-power-stock POWER COUNT         the player owns COUNT of that power
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "data/GameRecords.h"
#include "platform/Input.h"
#include "platform/ScriptCommands.h"
#include "soccer/Ball.h"
#include "soccer/Goal.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv {
namespace {
using Args = ScriptArgs;

// The position is the state's number: wait-match-state compares the index with int(m_GameState),
// so this order must follow GameStates, and a new state there needs its name in the same place
// here.
constexpr const char* kStates[] = {"None", "MatchStart", "MatchEnd", "Match", "Goal"};

// The whole word must be a number: "12" passes, while "2x", " 2", "+2" and an empty word fail.
// After a failure `out` may still have changed, as "2x" stores 2 before it is refused.
bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
int TotalGoals(SoccerGameControl* m) { return m->m_Teams[0]->m_Score + m->m_Teams[1]->m_Score; }
// Gives a match only when both teams exist, so callers may index m_Teams[0] and m_Teams[1]. The
// commands that run over several frames ask again each time, because the match can go away in
// between.
SoccerGameControl* Match() {
    SoccerGameControl* m = SoccerGameControl::m_Main;
    return m && m->m_Teams.size() == 2 ? m : nullptr;
}

// One frame of a person at the keyboard; `shotHeld` counts the frames X has been held.
struct KeyboardPlayer {
    int shotHeld = 0;
    // Frames left before the next slide may start.
    int tackleWait = 0;

    void Keys(bool up, bool down, bool left, bool right, bool sprint, bool shoot, bool pass) {
        Input::SetKey("up", up);
        Input::SetKey("down", down);
        Input::SetKey("left", left);
        Input::SetKey("right", right);
        Input::SetKey("c", sprint);
        Input::SetKey("x", shoot);
        Input::SetKey("z", pass);
    }
    void Release() { Keys(false, false, false, false, false, false, false); }

    void Play(SoccerGameControl& m) {
        int mine = std::clamp(m.Setup().m_MyTeam, 0, 1);
        TeamControl* team = m.Team(mine);
        SoccerPlayer* p = team ? team->ControlledPlayer() : nullptr;
        Ball* ball = Ball::m_Main;
        // Outside open play, or with no footballer or ball, the keys all go up; one left down
        // would still be pressed when play resumes. A half-charged shot is forgotten too.
        if (m.m_GameState != GameStates::Match || !p || !ball) {
            Release();
            shotHeld = 0;
            return;
        }
        Vec2 me = p->Pos(), at = ball->position().xy();
        float dir = float(team->m_AttackDirection);
        Vec2 target = at;
        bool shoot = false, pass = false, sprint = false;
        if (p->m_OwnBall) {
            if (p->IsGoalkeeper()) {
                // Alternates Z between down and up from frame to frame while the goalkeeper has
                // the ball, so that there is a fresh press to react to instead of one long hold.
                pass = !Input::GetKey("z");
            } else {
                float goalX = 560 * dir;
                target = {goalX, 0};
                float toLine = std::fabs(goalX - me.x);
                // Sprints while the goal line is more than 320 away and stops before the shooting
                // range of 300, as long as more than 0.3 of the charge is left.
                sprint = toLine > 320 && p->m_SprintCharge > 0.3f;
                // Attacking towards positive x, a player at x 300, y 100 is 260 from the line and
                // starts the shot. From then on shotHeld above 0 keeps it going even if he drifts
                // out of range. X stays down for counts 1 to 21; count 22 lets it go and resets
                // the counter.
                if (shotHeld > 0 || (toLine < 300 && std::fabs(me.y) < 170)) {
                    // Hold X for a good charge, then let go to shoot.
                    shoot = ++shotHeld < 22;
                    if (!shoot) shotHeld = 0;
                }
            }
        } else {
            shotHeld = 0;
            SoccerPlayer* holder = ball->m_Player;
            sprint = (at - me).Length() > 150 && p->m_SprintCharge > 0.3f;
            // Slides only at an opponent who holds the ball within 110. X is down for that single
            // frame, because tackleWait blocks the next ones: set to 40 and lowered in the same
            // frame, it allows another slide 40 frames of play later.
            if (holder && holder->TeamNum() != mine && (at - me).Length() < 110 && tackleWait <= 0) {
                shoot = true;  // X without the ball: a slide
                tackleWait = 40;
            }
        }
        if (tackleWait > 0) --tackleWait;
        Vec2 d = target - me;
        const float dead = 14;
        // An axis less than 14 from the target presses neither of its arrows, which keeps the
        // player from trembling around the spot. An offset of x 40, y 10 presses right and neither
        // up nor down.
        Keys(d.y > dead, d.y < -dead, d.x < -dead, d.x > dead, sprint, shoot, pass);
    }
};

// The initialiser runs at program start and registers the commands as a side effect; the value
// itself is not needed. In each command w[0] is the command's name, so two arguments make a size
// of 3.
const bool g_Registered [[maybe_unused]] = [] {
    ScriptCommands::Register("expect-score", [](ScriptContext&, const Args& w) -> std::string {
        int a = 0, b = 0;
        if (w.size() < 3 || !ToInt(w[1], a) || !ToInt(w[2], b)) return "usage: expect-score A B";
        SoccerGameControl* m = Match();
        if (!m) return "no soccer match in this scene";
        int s0 = m->m_Teams[0]->m_Score, s1 = m->m_Teams[1]->m_Score;
        if (s0 == a && s1 == b) return "";
        return "the score is " + std::to_string(s0) + ":" + std::to_string(s1);
    });
    ScriptCommands::Register("wait-match-state", [](ScriptContext& r, const Args& w) -> std::string {
        float timeout = 10;
        if (w.size() < 2 || (w.size() > 2 && !ToFloat(w[2], timeout))) return "usage: wait-match-state STATE [TIMEOUT]";
        int wanted = -1;
        for (int i = 0; i < int(std::size(kStates)); ++i)
            if (w[1] == kStates[i]) wanted = i;
        if (wanted < 0) return "unknown match state " + w[1];
        if (!r.WaitUntil([&] { return Match() && int(Match()->m_GameState) == wanted; }, timeout))
            return "the match did not reach " + w[1];
        return "";
    });
    ScriptCommands::Register("wait-until-goal", [](ScriptContext& r, const Args& w) -> std::string {
        float timeout = 60;
        if (w.size() > 1 && !ToFloat(w[1], timeout)) return "usage: wait-until-goal [TIMEOUT]";
        SoccerGameControl* m = Match();
        if (!m) return "no soccer match in this scene";
        int before = TotalGoals(m);
        // Compares with the total at the start of the command, so goals scored earlier do not
        // count, and a goal worth 2 ends the wait just as one worth 1 does.
        if (!r.WaitUntil([&] { return Match() && TotalGoals(Match()) > before; }, timeout)) return "no goal was scored";
        return "";
    });
    ScriptCommands::Register("play-keyboard-goal", [](ScriptContext& r, const Args& w) -> std::string {
        float timeout = 60;
        if (w.size() > 1 && !ToFloat(w[1], timeout)) return "usage: play-keyboard-goal [TIMEOUT]";
        SoccerGameControl* m = Match();
        if (!m) return "no soccer match in this scene";
        int mine = std::clamp(m->Setup().m_MyTeam, 0, 1);
        int before = m->m_Teams[size_t(mine)]->m_Score;
        KeyboardPlayer player;
        // The limit is a number of frames, so it does not depend on how fast the machine runs
        // them. Adding 0.5 rounds to the nearest frame instead of cutting off.
        int frames = int(timeout / ScriptContext::kFrame + 0.5f);
        bool scored = false;
        for (int i = 0; i < frames && !scored; ++i) {
            r.Frame([&] {
                if (SoccerGameControl* now = Match()) player.Play(*now);
            });
            SoccerGameControl* now = Match();
            if (!now) break;
            scored = now->m_Teams[size_t(mine)]->m_Score > before;
        }
        // One more frame with the keys up, whether or not a goal fell; otherwise the last keys
        // would stay down for the commands that follow.
        r.Frame([&] { player.Release(); });
        return scored ? "" : "the person did not score";
    });
    ScriptCommands::Register("set-power-stock", [](ScriptContext&, const Args& w) -> std::string {
        int power = 0, count = 0;
        if (w.size() < 3 || !ToInt(w[1], power) || !ToInt(w[2], count)) return "usage: set-power-stock POWER COUNT";
        GameRecords* records = GameRecords::Current();
        if (!records) return "there are no game records";
        auto& counts = records->m_DataStorage.PowerCounts;
        if (power < 0 || power >= int(counts.size())) return "no power " + w[1];
        // Changes the count in memory and does not save it here. The power buttons pick it up at
        // their next update, since they read the stock each time.
        counts[size_t(power)] = count;
        return "";
    });
    return true;
}();

}  // namespace
}  // namespace tv
