#pragma once
// Reads the saved progress and identity when its scene starts (the start-up scene has one).
#include "platform/GameObject.h"

namespace tv {

class DataStorage;
struct PlayerData;

class DataStorageLoader : public Component {
public:
    DataStorage* m_DataStorage = nullptr;  // the run's records
    PlayerData* m_PlayerData = nullptr;

    void Awake() override;
    void Start() override;  // progress first, then the identity
};

}  // namespace tv
