#pragma once
// Whole battles run headless in the real scene "FightScene-1" with the computer choosing
// for both sides. The local side plays as a player would: it picks a fighter by its button,
// an ability the ability panel offers (owned, cooled down) and an enemy by touching it.
// Nothing is saved; effects are not spawned (they are pictures only).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "data/SetupRecords.h"

namespace tv {

struct BattleSimOptions {
    GameModes mode = GameModes::Singleplayer;  // Singleplayer, Tutorial or MultiplayerAI
    int level = -1;                            // -1: a random level per battle
    std::vector<int> squad;                    // empty: three random characters per battle
    std::vector<int> opponent;                 // MultiplayerAI; empty: random
    uint64_t seed = 1;
    int count = 1;
    float frameSeconds = 1.0f / 30.0f;  // game time per frame
    float thinkSeconds = 0.25f;         // the local player's pause before each choice
    bool ownedAbilitiesOnly = false;    // false: every character's third ability is bought
    float maxGameSeconds = 3600;        // a battle still running then counts as unfinished
};

struct BattleSimSummary {
    int battles = 0;
    int wins[2] = {0, 0};  // by side: 0 the local squad, 1 the opponent
    int unfinished = 0;
    int notWiped = 0;      // ended without either squad wiped out
    int bothWiped = 0;     // both squads fell in the last move (counted as the local side's loss)
    int violations = 0;    // event-log rule breaks (health, damage, a dead fighter acting)
    double meanTurns = 0;
    int maxTurns = 0;
    double meanGameSeconds = 0;
    double wallSeconds = 0;
    std::vector<std::string> violationTexts;  // the first few

    std::string ToJson() const;
};

// The simulator's local player and event log outside RunBattleSim: while it lives, the
// computer plays the local side of every battle the running game enters, through the
// same calls the battle screen and a touch make, and (with `events`) every battle's event
// log is written as RunBattleSim writes it. Frame() runs once a frame before the step.
class BattleAutoplay {
public:
    BattleAutoplay(float thinkSeconds, std::FILE* events);
    ~BattleAutoplay();
    BattleAutoplay(const BattleAutoplay&) = delete;
    BattleAutoplay& operator=(const BattleAutoplay&) = delete;
    void Frame();
    int Battles() const;

private:
    struct Impl;
    Impl* m_Impl;
};

// Needs the game records (catalogue) and templates loaded. `events`, when given, receives
// one JSON object per line for every move, health change, status tick, death and end.
BattleSimSummary RunBattleSim(const BattleSimOptions& options, std::FILE* events = nullptr);

}  // namespace tv
