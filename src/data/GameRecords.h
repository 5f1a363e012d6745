#pragma once
// The records that exist once per run and outlive every scene: the catalogue, the effect
// templates, the match set-up, the opponent, the identity, the progress record and the
// authored reward timers. Every scene reaches the same objects through GameRecords::Get(),
// so a change made in one scene is seen in the next.
//
// One owner: the program creates the instance at start-up (LoadGameRecords) and destroys it
// at shut-down; a test creates its own on the stack. There is never more than one.
#include <deque>
#include <string>
#include <vector>

#include "data/Catalogue.h"
#include "data/DataStorage.h"
#include "data/PlayerData.h"
#include "data/SetupRecords.h"
#include "data/TimeControl.h"

namespace tv {

class GameRecords {
public:
    GameRecords();  // becomes the current instance
    ~GameRecords();
    GameRecords(const GameRecords&) = delete;
    GameRecords& operator=(const GameRecords&) = delete;

    // The current instance; Get() asserts that there is one.
    static GameRecords& Get();
    static GameRecords* Current();

    Contents m_Contents;
    GameplayContents m_GameplayContents;
    GameplayData m_GameplayData;
    OpponentData m_OpponentData;
    PlayerData m_PlayerData;
    DataStorage m_DataStorage;  // points at m_PlayerData and m_Contents
    std::vector<TimeControlInstance> m_TimeInstances;  // authored timers, copied by each TimeControl
};

// Start-up of the game: creates the run's records, loads the catalogue from
// assets/catalogue and reads the saved progress and identity (the preference store must be
// open). Returns the catalogue problems, each also logged; the game still runs on what loaded.
std::vector<std::string> LoadGameRecords();
// Shut-down: destroys the records created by LoadGameRecords.
void UnloadGameRecords();

}  // namespace tv
