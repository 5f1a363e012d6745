/*
 * Awake looks up the run's progress and identity records and Start fills both; when no records
 * exist the pointers stay null and Start logs an error instead of loading.
 */
#include "data/DataStorageLoader.h"

#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"

namespace tv {

TV_COMPONENT(DataStorageLoader);

void DataStorageLoader::Awake() {
    if (auto* records = GameRecords::Current()) {
        m_DataStorage = &records->m_DataStorage;
        m_PlayerData = &records->m_PlayerData;
    }
}

void DataStorageLoader::Start() {
    if (!m_DataStorage || !m_PlayerData) {
        Log::Error("Error: DataStorageLoader has no records to load");
        return;
    }
    m_DataStorage->LoadData();
    m_PlayerData->LoadData();
}

}  // namespace tv
