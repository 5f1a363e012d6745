/*
 * Runs one match as a small state machine: MatchStart, then Match, with Goal as a detour back to
 * Match, and finally MatchEnd. Awake publishes the controller and picks the set-up record, Start
 * builds the teams, and Update advances the clock in the Match state. The timed stages are
 * sequences that wait between steps, drive the screens through SoccerHooks and report goals and
 * the end through SoccerEvents. Goal n belongs to team n, so a ball in it scores for team 1 - n.
 */
#include "soccer/SoccerGameControl.h"

#include <cmath>

#include "core/Log.h"
#include "core/Settings.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Rigidbody2D.h"
#include "soccer/AIControl.h"
#include "soccer/Ball.h"
#include "soccer/Field.h"
#include "soccer/Goal.h"
#include "soccer/Lineups.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv {

TV_COMPONENT(SoccerGameControl);

// Covers the tunable content only; m_Teams, m_Players, the clock and the game state are left out
// because Start sets them up again.
void SoccerGameControl::Reflect(FieldVisitor& v) {
    v.Field("m_Goals", m_Goals);
    v.Field("m_GoalSound", m_GoalSound);
    v.Field("m_WhistleSound", m_WhistleSound);
    v.Field("m_MatchMaxTime", m_MatchMaxTime);
    v.Field("m_MatchStartScreenSeconds", m_MatchStartScreenSeconds);
    v.Field("m_KickOffDelay", m_KickOffDelay);
    v.Field("m_GoalScreenDelay", m_GoalScreenDelay);
    v.Field("m_GoalScreenSeconds", m_GoalScreenSeconds);
    v.Field("m_ResumeDelay", m_ResumeDelay);
    v.Field("m_EndScreenDelay", m_EndScreenDelay);
    v.Field("m_GoalBallSlowdown", m_GoalBallSlowdown);
    v.Field("m_ComputerOnly", m_ComputerOnly);
}

// Has to come before Start, which dereferences m_GameplayData. Without a current GameRecords the
// pointer goes to the private m_LocalSetup, so the rest of the class needs no null check.
void SoccerGameControl::Awake() {
    m_Main = this;
    GameRecords* records = GameRecords::Current();
    m_GameplayData = records ? &records->m_GameplayData : &m_LocalSetup;
}

void SoccerGameControl::OnDestroy() {
    // Clears the pointer only while it is still ours, so a controller that has already taken over
    // m_Main keeps it.
    if (m_Main == this) m_Main = nullptr;
}

void SoccerGameControl::Start() {
    m_Main = this;
    SoccerHooks::Get().OpenInGameUI();
    m_GameState = GameStates::MatchStart;
    m_GameplayData->m_GameEnded = false;
    StartSequence(Co_KickOff());
    m_MatchTime = 0;
    if (m_MatchMaxTime <= 0) m_MatchMaxTime = 60;
    // Goals listed by the scene win; the field's list is used when fewer than two are given. The
    // index in this list becomes the goal number and thereby the owning team, so its order
    // matters.
    if (m_Goals.size() < 2 && Field::m_Main) m_Goals = Field::m_Main->m_Goals;
    for (size_t i = 0; i < m_Goals.size(); ++i)
        if (m_Goals[i]) m_Goals[i]->m_GoalNumber = int(i);
    SetUpTeams();
}

// Finds or creates the objects "team-0" and "team-1", links them to their goals and to each other,
// and chooses who controls each. Goals must be numbered and in place first, because
// SetPlayersInitData positions the players relative to them.
void SoccerGameControl::SetUpTeams() {
    m_Teams.assign(2, nullptr);
    for (int t = 0; t < 2; ++t) {
        std::string name = "team-" + std::to_string(t);
        GameObject* object = scene().FindObject(name, true);
        if (!object) object = scene().CreateObject(name);
        TeamControl* team = object->GetComponent<TeamControl>();
        if (!team) team = object->AddComponent<TeamControl>();
        // The scene names each team's three players; fall back to the players' object names.
        if (team->m_Players.size() != 3) {
            team->m_Players.clear();
            for (int p = 0; p < 3; ++p) {
                GameObject* g = scene().FindObject("player-" + std::to_string(t) + "-" + std::to_string(p), true);
                // A missing player is kept as a null entry so the others keep their slot; the
                // completeness check below then rejects the team.
                team->m_Players.push_back(g ? g->GetComponent<SoccerPlayer>() : nullptr);
            }
        }
        team->m_TeamNum = t;
        team->m_AttackDirection = t == 0 ? 1 : -1;
        team->m_TeamGoal = t < int(m_Goals.size()) ? m_Goals[t] : nullptr;
        m_Teams[t] = team;
    }
    m_Teams[0]->m_OtherTeam = m_Teams[1];
    m_Teams[1]->m_OtherTeam = m_Teams[0];

    int mine = std::clamp(m_GameplayData->m_MyTeam, 0, 1);
    int other = 1 - mine;
    // Control types: 0 is the person, 1 the computer, 2 the other device. With m_MyTeam = 1 in a
    // multiplayer match, team 1 gets 0 and team 0 gets 2. They must be set before
    // SetPlayersInitData, which hands control out accordingly.
    m_Teams[mine]->m_ControlType = 0;
    m_Teams[other]->m_ControlType = IsMultiplayer() ? 2 : 1;
    if (m_ComputerOnly) m_Teams[0]->m_ControlType = m_Teams[1]->m_ControlType = 1;
    // Each side fields the characters its set-up screen showed.
    for (int t = 0; t < 2; ++t) Lineups::Field(*m_Teams[t], Lineups::Of(t == mine));

    m_Players.clear();
    for (auto* team : m_Teams) {
        // An incomplete team stays in m_Teams but is neither initialised nor added to m_Players.
        // Indices 0 to 2 for team 0 and 3 to 5 for team 1 therefore hold only when both teams are
        // complete.
        bool complete = true;
        for (auto* p : team->m_Players) complete = complete && p;
        if (team->m_Players.size() != 3 || !complete) {
            Log::Errorf("SoccerGameControl: team {} does not have its three players", team->m_TeamNum);
            continue;
        }
        team->SetPlayersInitData();
        for (auto* p : team->m_Players) m_Players.push_back(p);
    }
}

// With the default timings play starts after 2 + 0.5 seconds. The state stays MatchStart until
// then, so the wait costs no match time and goal triggers are ignored. The hooks are fetched again
// after each wait because the installed implementation can change in between.
Sequence SoccerGameControl::Co_KickOff() {
    auto& hooks = SoccerHooks::Get();
    hooks.SetHudVisible(false);
    hooks.SetControlsVisible(false);
    hooks.OpenMatchStartUI();
    co_await WaitSeconds{m_MatchStartScreenSeconds};
    SoccerHooks::Get().CloseMatchStartUI();
    co_await WaitSeconds{m_KickOffDelay};
    m_GameState = GameStates::Match;
    Audio::PlayOneShot(m_WhistleSound);
    SoccerHooks::Get().SetHudVisible(true);
    SoccerHooks::Get().SetControlsVisible(true);
}

namespace {
// The test keys change a match, so a player's build leaves them off.
bool DebugKeysOn() { return Settings::GetInt("debug_keys", 0) == 1; }
}  // namespace

void SoccerGameControl::Update() {
    // The test keys are read before the pause check, so they also work while paused.
    if (Input::GetKeyDown("y") && Team(1) && DebugKeysOn()) m_Teams[1]->SetPlayersFreeze();
    if (Input::GetKeyDown("o") && m_Teams.size() == 2 && DebugKeysOn()) {
        m_MatchTime = m_MatchMaxTime;
        m_Teams[0]->m_Score = 2;
        m_Teams[1]->m_Score = 0;
    }
    if (Pause) return;
    if (m_GameState == GameStates::Match) EndCheck();
}

// Called only in the Match state, so the clock stands still during kick-off, goal screens and
// after the end.
void SoccerGameControl::EndCheck() {
    m_MatchTime += Time::deltaTime;
    if (m_MatchTime < m_MatchMaxTime || m_Teams.size() != 2) return;
    Log::Info("Times up!");
    // Leaving Match at once keeps Update from calling this again, so the result is decided a
    // single time.
    m_GameState = GameStates::MatchEnd;
    int s0 = m_Teams[0]->m_Score, s1 = m_Teams[1]->m_Score;
    GameplayData& setup = *m_GameplayData;
    if (setup.m_GameMode == GameModes::Multiplayer) {
        int mine = std::clamp(setup.m_MyTeam, 0, 1);
        int myScore = m_Teams[mine]->m_Score, theirs = m_Teams[1 - mine]->m_Score;
        // Only one device announces the result. At 2-1 the device playing team 0 sends "eg0" while
        // the one playing team 1 just waits; at 1-1 team 0's device sends "eg2".
        if (myScore > theirs) {
            SoccerHooks::Get().SendGameMessage("eg" + std::to_string(mine));
            setup.m_GameEndResult = mine;
            HandleGameEnd();
        } else if (mine == 0 && myScore == theirs) {
            SoccerHooks::Get().SendGameMessage("eg2");
            setup.m_GameEndResult = 2;
            HandleGameEnd();
        }
        // Otherwise the other device, ahead or team 0, ends the match.
    } else {
        // Single player, the computer stand-in, and a match started without a mode (the set-up
        // screen leaves it at None) all end on the clock; otherwise such a match never ends.
        setup.m_GameEndResult = s0 > s1 ? 0 : (s1 > s0 ? 1 : 2);
        HandleGameEnd();
    }
    // The last frame usually overshoots, for example 60.02 of 60; the clock is put back to exactly
    // the limit.
    m_MatchTime = m_MatchMaxTime;
}

void SoccerGameControl::HandleGoalTrigger(int goalNum) {
    // Once a goal has moved the state to Goal, a ball still rolling in the net cannot score again.
    if (m_GameState != GameStates::Match) return;
    HandleScore(1 - goalNum);
}

void SoccerGameControl::HandleScore(int team) {
    // Does not look at the game state, unlike HandleGoalTrigger. The check guarantees the sequence
    // a non-null scorer.
    if (!Team(team)) return;
    StartSequence(Co_HandleScore(team));
}

void SoccerGameControl::HandleGameEnd() { StartSequence(Co_HandleGameEnd()); }

Sequence SoccerGameControl::Co_HandleScore(int team) {
    auto& hooks = SoccerHooks::Get();
    Ball* ball = Ball::m_Main;
    hooks.SetControlsVisible(false);
    if (ball) {
        ball->CreateGoalParticle();
        ball->StopTrail();
    }
    m_GameState = GameStates::Goal;

    TeamControl* scorer = m_Teams[team];
    // At least one point is added even if a hook returns 0; a running double-score power gives 2.
    scorer->m_Score += std::max(1, hooks.GoalPoints(team));
    for (auto* g : m_Goals)
        if (g) g->m_LockGoal = true;
    Audio::PlayOneShot(m_GoalSound);
    for (auto* t : m_Teams) t->DisableControls();
    scorer->SetPlayersCelebrate();
    scorer->m_OtherTeam->SetPlayersSad();
    if (ball) {
        // Keeps a fraction of the speed: with 0.2, a ball at 300 rolls on at 60.
        ball->SetVelocity(ball->Velocity() * m_GoalBallSlowdown);
        ball->Release();
    }
    // Emitted after the score is raised, so listeners receive the new score.
    SoccerEvent e;
    e.kind = SoccerEvent::Kind::Goal;
    e.t = m_MatchTime;
    e.team = team;
    e.player = ball ? PlayerIndex(ball->m_LastBallOwner) : -1;
    e.score0 = m_Teams[0]->m_Score;
    e.score1 = m_Teams[1]->m_Score;
    SoccerEvents::Emit(e);

    co_await WaitSeconds{m_GoalScreenDelay};
    SoccerHooks::Get().OpenGoalUI(SoccerHooks::Get().DoubleScoreActive(), ball ? ball->m_LastBallOwner : nullptr);

    co_await WaitSeconds{m_GoalScreenSeconds};
    SoccerHooks::Get().CloseGoalUI();
    // Physics stays off while the ball is moved to the centre spot and until the resume delay is
    // over, so it lies still there. The goals are unlocked only after the ball has left the net.
    if (ball) {
        ball->SetPhysics(false);
        ball->SetVelocity({0, 0});
        ball->gameObject().SetPosition({0, 0, 0});
        ball->SetHeight(0);
        ball->m_VerticalSpeed = 0;
    }
    for (auto* t : m_Teams) t->ResetPlayers();
    for (auto* g : m_Goals)
        if (g) g->m_LockGoal = false;

    co_await WaitSeconds{m_ResumeDelay};
    SoccerHooks::Get().SetControlsVisible(true);
    if (ball) {
        ball->Release();
        ball->SetPhysics(true);
    }
    // The clock may have run out by a test key while the goal screen was up.
    if (m_GameState == GameStates::Goal) m_GameState = GameStates::Match;
    Audio::PlayOneShot(m_WhistleSound);
    // The second ResetPlayers undoes any movement since the first. It also draws the side of the
    // outfield spots anew, so those two players may appear mirrored.
    for (auto* t : m_Teams) t->EnableControls();
    for (auto* t : m_Teams) t->ResetPlayers();
}

// m_GameEndResult must be written before this starts, since the End event copies it: 0 or 1 for
// the winning team, 2 for a draw, which is reported as team -1.
Sequence SoccerGameControl::Co_HandleGameEnd() {
    GameplayData& setup = *m_GameplayData;
    setup.m_GameEnded = true;
    for (auto* t : m_Teams) t->ResetPlayersJobs();
    if (m_Teams[0]->m_Score > m_Teams[1]->m_Score) {
        m_Teams[0]->SetPlayersCelebrate();
        m_Teams[1]->SetPlayersSad();
    } else {
        m_Teams[1]->SetPlayersCelebrate();
        m_Teams[0]->SetPlayersSad();
    }
    // Set here as well as in EndCheck, because HandleGameEnd is public and can be called without
    // the clock running out.
    m_GameState = GameStates::MatchEnd;
    Audio::PlayOneShot(m_WhistleSound);
    SoccerHooks::Get().SetControlsVisible(false);
    SoccerHooks::Get().CloseInGameUI();

    SoccerEvent e;
    e.kind = SoccerEvent::Kind::End;
    e.t = m_MatchTime;
    e.result = setup.m_GameEndResult;
    e.team = e.result == 2 ? -1 : e.result;
    e.score0 = m_Teams[0]->m_Score;
    e.score1 = m_Teams[1]->m_Score;
    SoccerEvents::Emit(e);

    co_await WaitSeconds{m_EndScreenDelay};
    SoccerHooks::Get().OpenEndUI();
}

void SoccerGameControl::PauseGame() {
    Pause = true;
    m_GameplayData->m_PauseState = true;
    // Stops game time, which also holds the sequences that wait with WaitSeconds; the Pause flag
    // additionally keeps Update from checking the clock.
    Time::timeScale = 0;
    SoccerHooks::Get().SetHudVisible(false);
    SoccerHooks::Get().OpenPauseUI();
}

void SoccerGameControl::ResumeGame() {
    SoccerHooks::Get().SetHudVisible(true);
    Pause = false;
    m_GameplayData->m_PauseState = false;
    Time::timeScale = 1;
}

void SoccerGameControl::RestartLevel() {
    // The restart waits in real time: it is usually pressed on the pause screen, where game
    // time stands still.
    StartSequence(Co_Restart());
}

Sequence SoccerGameControl::Co_Restart() {
    co_await WaitSecondsRealtime{1};
    // The time scale is global and would outlive the reload, so a restart from the pause screen
    // would otherwise begin with time stopped.
    Time::timeScale = 1;
    SceneManager::ReloadScene();
}

// Positions off the pitch are clamped to the border cells, so the result lies between 0 and 7199.
// The centre (0, 0) gives column 60, row 30 and thus 60 + 30 * 120 = 3660.
int SoccerGameControl::PosToGrid(Vec3 position) {
    float x = Mathf::Clamp(position.x, -600, 599);
    float y = Mathf::Clamp(position.y, -300, 299);
    int column = int(std::floor((x + 600) / 10));
    int row = int(std::floor((y + 300) / 10));
    return column + row * 120;
}

// Gives the cell's bottom-left corner, not its middle: both 3660 and the position (7, 4), which
// falls in that cell, lead back to (0, 0).
Vec3 SoccerGameControl::GridToPos(int grid) {
    return {float((grid % 120) * 10 - 600), float((grid / 120) * 10 - 300), 0};
}

// With 60 seconds and a clock at 12.3 this shows 47. After ten seconds of extra time the clock is
// at 2.3 and it shows 57.
int SoccerGameControl::RemainingTimeShown() const { return int(std::trunc(m_MatchMaxTime - m_MatchTime)); }

int SoccerGameControl::PlayerIndex(const SoccerPlayer* player) const {
    if (!player) return -1;
    for (size_t i = 0; i < m_Players.size(); ++i)
        if (m_Players[i] == player) return int(i);
    return -1;
}

}  // namespace tv
