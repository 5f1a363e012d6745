/*
 * Keeps g_Current pointing at the live records: the constructor sets it and the destructor clears
 * it, whether the instance belongs to g_Owned or to a caller.
 */
#include "data/GameRecords.h"

#include <cassert>
#include <memory>

#include "core/Assets.h"
#include "core/Log.h"
#include "data/CatalogueLoader.h"
#include "data/NumberText.h"

namespace tv {

namespace {
GameRecords* g_Current = nullptr;
std::unique_ptr<GameRecords> g_Owned;  // the program's instance (LoadGameRecords)
}  // namespace

GameRecords::GameRecords() {
    // The run's catalogue answers in the language shown, also after a change.
    static const int kRelocalize [[maybe_unused]] = NumberText::OnLanguageChanged().Add([] {
        // Added once per process and outliving each instance, so it goes through g_Current instead
        // of capturing one.
        if (g_Current) LocalizeCatalogue(*g_Current);
    });
    assert(!g_Current && "one GameRecords per run");
    if (g_Current) Log::Error("Error: a second GameRecords replaces the first");
    g_Current = this;
    m_DataStorage.m_PlayerData = &m_PlayerData;
    m_DataStorage.m_Contents = &m_Contents;
}

GameRecords::~GameRecords() {
    if (g_Current == this) g_Current = nullptr;
}

GameRecords& GameRecords::Get() {
    assert(g_Current && "GameRecords used before start-up created it");
    return *g_Current;
}

GameRecords* GameRecords::Current() { return g_Current; }

std::vector<std::string> LoadGameRecords() {
    // The old instance must go first; otherwise the new constructor would find g_Current still set
    // and assert.
    g_Owned.reset();
    g_Owned = std::make_unique<GameRecords>();
    auto problems = LoadCatalogue(Assets::Path("catalogue"), *g_Owned);
    for (auto& p : problems) Log::Errorf("Error: {}", p);
    // Progress is also read into the catalogue's records, so this has to follow LoadCatalogue.
    g_Owned->m_DataStorage.LoadData();
    g_Owned->m_PlayerData.LoadData();
    return problems;
}

void UnloadGameRecords() { g_Owned.reset(); }

}  // namespace tv
