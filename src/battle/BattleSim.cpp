/*
 * Plays battles in the fight scene frame by frame with a fixed step, makes the local side's
 * choices and adds up the results. For each battle RunBattleSim fills the shared game records,
 * loads the scene, then alternates the player's input with an engine step until the controller
 * starts its end sequence or time runs out. The observer gets the battle's events through
 * BattleHooks, writes them as JSON lines and counts rule breaks in the summary it shares with
 * RunBattleSim. The hooks point at locals of that function, so they must be cleared before it
 * returns, after the scenes are unloaded.
 */
#include "battle/BattleSim.h"

#include "platform/anim/Animator.h"

#include <chrono>
#include <fmt/format.h>

#include "battle/BattleFx.h"
#include "battle/BattleHooks.h"
#include "battle/FightCamera.h"
#include "battle/GameControl.h"
#include "battle/Pawn.h"
#include "battle/Team.h"
#include "data/GameRecords.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/physics/Collider2D.h"

namespace tv {
namespace {

// Makes a JSON string that stays on one line: quotes and backslashes get a backslash in front, and
// control characters are dropped. For example a"b, a newline and c come out as "a\"bc".
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
        // letters would be dropped with the control characters.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

// Nothing leaves the simulation: no saves, sounds or scene changes.
class QuietServices : public BattleServices {
public:
    void PlaySound(std::string_view) override {}
    void SaveProgress() override {}
    void AddAchievement(int) override {}
    void LoadScene(std::string_view) override {}
    void ReloadScene() override {}
};

// Writes the event log and checks the rules it can see.
class SimObserver : public BattleObserver {
public:
    // Null means no log is written; the rule checks run all the same.
    std::FILE* out = nullptr;
    int battle = 0;
    // Not owned. It must be set before the first event, since Violation writes through it
    // unchecked.
    BattleSimSummary* summary = nullptr;
    // Indexed by side, then slot. OnHealth sets a flag at zero health, and it stays set until
    // Begin clears it for the next battle, even if health rises again.
    bool dead[2][3] = {};

    void Begin(int b) {
        battle = b;
        for (auto& side : dead)
            for (bool& d : side) d = false;
    }
    int Turn() const { return GameControl::m_Current ? GameControl::m_Current->TurnCount() : 0; }
    // Counts each break but keeps just the first 20 texts, so a rule broken on every move does not
    // swell the summary.
    void Violation(const std::string& what) {
        ++summary->violations;
        if (summary->violationTexts.size() < 20) summary->violationTexts.push_back(fmt::format("battle {}: {}", battle, what));
    }
    void OnMove(int side, int pawn, const std::string& character, int ability, int target, int damage) override {
        if (damage < 0 || damage > 300) Violation(fmt::format("damage {} outside 0..300", damage));
        // The range tests come first because side and pawn index the array; a number outside it is
        // still logged below, just not checked.
        if (side >= 0 && side < 2 && pawn >= 0 && pawn < 3 && dead[side][pawn])
            Violation(fmt::format("dead fighter {} of side {} acts", pawn, side));
        if (out)
            fmt::print(out,
                       "{{\"battle\":{},\"turn\":{},\"ev\":\"move\",\"side\":{},\"pawn\":{},\"character\":{},\"ability\":{},"
                       "\"target\":{},\"damage\":{}}}\n",
                       battle, Turn(), side, pawn, Quote(character), ability, target, damage);
    }
    void OnHealth(int side, int pawn, float delta, float health, float max) override {
        if (health < 0 || health > max) Violation(fmt::format("health {} outside 0..{}", health, max));
        if (side >= 0 && side < 2 && pawn >= 0 && pawn < 3 && health <= 0) dead[side][pawn] = true;
        if (out)
            fmt::print(out,
                       "{{\"battle\":{},\"turn\":{},\"ev\":\"health\",\"side\":{},\"pawn\":{},\"delta\":{},\"health\":{},"
                       "\"max\":{}}}\n",
                       battle, Turn(), side, pawn, delta, health, max);
    }
    void OnStatus(int side, int pawn, int stun, int buff, int bleed) override {
        if (out)
            fmt::print(out,
                       "{{\"battle\":{},\"turn\":{},\"ev\":\"status\",\"side\":{},\"pawn\":{},\"stun\":{},\"buff\":{},"
                       "\"bleed\":{}}}\n",
                       battle, Turn(), side, pawn, stun, buff, bleed);
    }
    void OnDeath(int side, int pawn) override {
        if (out)
            fmt::print(out, "{{\"battle\":{},\"turn\":{},\"ev\":\"death\",\"side\":{},\"pawn\":{}}}\n", battle, Turn(), side,
                       pawn);
    }
    void OnEnd(int result) override {
        if (out) fmt::print(out, "{{\"battle\":{},\"turn\":{},\"ev\":\"end\",\"result\":{}}}\n", battle, Turn(), result);
    }
};

// Draws three different characters by shuffling only the first three places. Each swap takes from
// the places not yet fixed, so a repeated draw gives no duplicate: draws 4, 4, 9 turn the list
// into 4, 0, 9. The upper bound of Range has to be exclusive here, as index 10 is past the end.
std::vector<int> RandomSquad() {
    std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 3; ++i) std::swap(all[size_t(i)], all[size_t(Random::Range(i, 10))]);
    return {all[0], all[1], all[2]};
}

// The size test must come before the two lookups, which index by ability. A pawn without character
// data has nothing to use.
bool Usable(const Pawn& p, int ability, bool ownedOnly) {
    if (!p.m_CharacterData || ability >= int(p.m_CharacterData->m_Abilities.size())) return false;
    if (ownedOnly && !p.m_CharacterData->m_Abilities[size_t(ability)].IsOwned()) return false;
    return p.m_CoolDown[size_t(ability)] == 0;
}

// The local player: waits a moment, then presses a fighter button, an ability button and
// touches an enemy, exactly the inputs the battle screen and the stage take.
class SimPlayer {
public:
    explicit SimPlayer(const BattleSimOptions& o) : m_Options(o) {}

    // Makes at most one choice per call, and must run once a frame before the engine step. A touch
    // begins in one call and ends in the next.
    void Frame(GameControl& gc) {
        // Lifted before the turn is looked at: the touch may already have passed the turn on, and
        // the early return below would leave the finger down.
        if (m_TouchDown) {
            Input::SetTouch(0, m_TouchAt, TouchPhase::Ended);
            m_TouchDown = false;
        }
        auto state = gc.m_GameState;
        // The pause starts again on each new state and is held at zero during the opponent's turn,
        // so time spent waiting there never shortens the next choice.
        if (gc.m_Turn != 0 || state != m_LastState) {
            m_LastState = state;
            m_Waited = 0;
            if (gc.m_Turn != 0) return;
        }
        m_Waited += Time::deltaTime;
        // With a delta of 1/30 and a pause of 0.25, seven frames give 0.233 and the eighth 0.267,
        // so the choice falls on the eighth frame in a state.
        if (m_Waited < m_Options.thinkSeconds) return;
        // Cleared even if nothing gets chosen below, so a press that did not change the state is
        // tried again after another full pause.
        m_Waited = 0;
        Team* mine = gc.TeamAt(0);
        Team* theirs = gc.TeamAt(1);
        if (state == GameControl::GameStates::ChooseHero) {
            std::vector<int> ready;
            for (int i = 0; i < 3; ++i)
                if (Pawn* p = mine->PawnAt(i); p && p->IsAvailable() && HasAbility(*p)) ready.push_back(i);
            // Fighters without a usable ability were left out above; picking one would leave the
            // next state with nothing to press.
            if (!ready.empty()) gc.SelectPawn(ready[size_t(Random::Range(0, int(ready.size())))]);
        } else if (state == GameControl::GameStates::ChooseAction) {
            std::vector<int> abilities;
            for (int a = 0; a < 3; ++a)
                if (Usable(*gc.SelectedPawn(), a, m_Options.ownedAbilitiesOnly)) abilities.push_back(a);
            if (!abilities.empty()) gc.SelectAbility(abilities[size_t(Random::Range(0, int(abilities.size())))]);
        } else if (state == GameControl::GameStates::ChooseEnemy) {
            std::vector<Pawn*> targets;
            for (Pawn* p : theirs->m_Pawns)
                if (p && p->IsAvailable()) targets.push_back(p);
            if (targets.empty()) return;
            Pawn* t = targets[size_t(Random::Range(0, int(targets.size())))];
            // Aims at the middle of the collider, since the pawn's own position need not lie
            // inside it. Input takes screen points, hence the conversion through the camera.
            auto* c = t->gameObject().GetComponentInChildren<Collider2D>();
            Vec2 stage = c ? c->Bounds().Center() : t->position().xy();
            m_TouchAt = FightCamera::m_Current ? FightCamera::m_Current->StageToScreen(stage) : stage;
            Input::SetTouch(0, m_TouchAt, TouchPhase::Began);
            m_TouchDown = true;
        }
    }

private:
    bool HasAbility(const Pawn& p) const {
        for (int a = 0; a < 3; ++a)
            if (Usable(p, a, m_Options.ownedAbilitiesOnly)) return true;
        return false;
    }
    // A reference, so the options have to outlive the player.
    const BattleSimOptions& m_Options;
    GameControl::GameStates m_LastState = GameControl::GameStates::MatchStart;
    float m_Waited = 0;
    bool m_TouchDown = false;
    Vec2 m_TouchAt;
};

}  // namespace

std::string BattleSimSummary::ToJson() const {
    std::string v = "[";
    // The comma goes before each text except the first, so an empty list gives [].
    for (size_t i = 0; i < violationTexts.size(); ++i) v += (i ? "," : "") + Quote(violationTexts[i]);
    v += "]";
    return fmt::format(
        "{{\"battles\":{},\"wins\":[{},{}],\"both_wiped\":{},\"unfinished\":{},\"not_wiped\":{},\"violations\":{},\"mean_turns\":{:.3f},"
        "\"max_turns\":{},\"mean_game_seconds\":{:.3f},\"wall_seconds\":{:.3f},\"battles_per_second\":{:.1f},"
        "\"violation_samples\":{}}}",
        battles, wins[0], wins[1], bothWiped, unfinished, notWiped, violations, meanTurns, maxTurns, meanGameSeconds, wallSeconds,
        wallSeconds > 0 ? battles / wallSeconds : 0.0, v);
}

BattleSimSummary RunBattleSim(const BattleSimOptions& options, std::FILE* events) {
    BattleSimSummary summary;
    GameRecords& records = GameRecords::Get();
    auto start = std::chrono::steady_clock::now();

    QuietServices services;
    BattleScreens screens;
    SimObserver observer;
    observer.out = events;
    observer.summary = &summary;
    BattleHooks::SetServices(&services);
    BattleHooks::SetObserver(&observer);
    bool visuals = BattleFx::s_Visuals;
    bool posesOff = Animator::s_PosesOff;
    float fixed = Time::fixedDeltaTime;
    BattleFx::s_Visuals = false;
    Animator::s_PosesOff = true;  // nobody looks: events and states still run
    Time::fixedDeltaTime = options.frameSeconds;
    // Seeded once for the run, not per battle, so what the fifth battle draws depends on the four
    // before it.
    Random::Seed(options.seed);

    // The flags are set in the shared records themselves and remain set after the run.
    if (!options.ownedAbilitiesOnly)
        for (auto& c : records.m_Contents.m_Characters)
            for (auto& a : c.m_Abilities) a.m_Unlocked = true;

    double totalTurns = 0, totalSeconds = 0;
    for (int b = 0; b < options.count; ++b) {
        GameplayData& gd = records.m_GameplayData;
        gd.m_GameMode = options.mode;
        gd.m_MatchMode = MatchModes::Friendly;
        gd.m_MyTeam = 0;
        gd.m_OtherTeam = 1;
        int levels = int(records.m_Contents.m_Levels.size());
        // A negative option draws a level for each battle; with no levels loaded the number is 0.
        // A number past the end is kept but finds no level: with 5 levels, 7 gives a null level
        // and field 0.
        gd.m_LevelNum = options.level >= 0 ? options.level : (levels > 0 ? Random::Range(0, levels) : 0);
        const Level* level = options.mode == GameModes::Tutorial ? &records.m_Contents.m_Tutorial
                             : gd.m_LevelNum < levels               ? &records.m_Contents.m_Levels[size_t(gd.m_LevelNum)]
                                                                    : nullptr;
        gd.m_FieldNum = level ? level->m_LevelTheme : 0;
        // Any squad that does not have exactly three members is replaced by a random one, here and
        // for the opponent.
        records.m_DataStorage.m_CharactersNumber = options.squad.size() == 3 ? options.squad : RandomSquad();
        OpponentData& op = records.m_OpponentData;
        op.m_CharactersNumber = options.opponent.size() == 3 ? options.opponent : RandomSquad();
        op.m_CharactersLevels.assign(3, 0);
        op.m_CharactersSkins.assign(3, 0);
        op.m_CharactersWeapons.assign(3, 0);

        observer.Begin(b);
        // Clears what the previous battle left behind, such as a touch that began in its last
        // frame; the new SimPlayer would not know to lift it.
        Engine::ResetClock();
        Input::Reset();
        SceneManager::LoadNow("FightScene-1");
        // No screens and no tutorial panels: the battle alone, as fast as its own timing allows.
        BattleHooks::SetScreens(&screens);
        BattleHooks::SetTutorial(nullptr);
        SimPlayer player(options);
        float seconds = 0;
        bool ended = false;
        while (seconds < options.maxGameSeconds) {
            // The player's input goes in between BeginFrame and Step, so the step of the same
            // frame can act on it.
            Input::BeginFrame();
            GameControl* gc = GameControl::m_Current;
            if (!gc) break;
            // Tested before the step, so the end sequence is not played through. Leaving the loop
            // because the controller is gone or time is up keeps ended false.
            if (gc->EndSequenceStarted()) {
                ended = true;
                break;
            }
            player.Frame(*gc);
            Engine::Step(options.frameSeconds);
            // Counts game time, not real time: the default limit of 3600 at 1/30 a frame is about
            // 108000 steps.
            seconds += options.frameSeconds;
        }
        GameControl* gc = GameControl::m_Current;
        ++summary.battles;
        // Each battle adds to exactly one of unfinished, notWiped, wins[0] and wins[1], so these
        // sum to battles. bothWiped is a further count of some of the losses.
        if (!ended || !gc) {
            ++summary.unfinished;
        } else {
            bool lost = gc->TeamAt(0)->AllDead();
            bool won = gc->TeamAt(1)->AllDead();
            // Both squads can fall in one move (a bleed tick takes the last local fighter):
            // the controller checks the local squad first, so that is a loss.
            if (!won && !lost) ++summary.notWiped;
            else ++summary.wins[lost ? 1 : 0];
            if (won && lost) ++summary.bothWiped;
        }
        // Unfinished battles also go into the totals, and so into the means; one whose controller
        // is gone adds 0 turns.
        int turns = gc ? gc->TurnCount() : 0;
        totalTurns += turns;
        summary.maxTurns = std::max(summary.maxTurns, turns);
        totalSeconds += seconds;
    }
    // Unloaded while the local services and observer are still installed, so calls made during
    // teardown reach live objects.
    SceneManager::UnloadAll();
    Engine::ResetClock();
    Input::Reset();

    BattleFx::s_Visuals = visuals;
    Animator::s_PosesOff = posesOff;
    Time::fixedDeltaTime = fixed;
    // Null brings back the defaults, not a hook that was installed before the run.
    BattleHooks::SetServices(nullptr);
    BattleHooks::SetObserver(nullptr);
    BattleHooks::SetScreens(nullptr);
    if (summary.battles > 0) {
        summary.meanTurns = totalTurns / summary.battles;
        summary.meanGameSeconds = totalSeconds / summary.battles;
    }
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

}  // namespace tv
