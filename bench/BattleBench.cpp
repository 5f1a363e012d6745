// Battles per second of the battle simulator on one core (the real scene, fighters and
// sequences, headless, effects off).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

#include "battle/BattleSim.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/Templates.h"

namespace {

tv::GameRecords& Records() {
    static std::optional<tv::GameRecords> records;
    if (!records) {
        records.emplace();
        tv::LoadCatalogue(tv::Assets::Path("catalogue"), *records);
        tv::Templates::LoadFolder(tv::Assets::Path("templates"));
    }
    return *records;
}

void BM_SimBattles(benchmark::State& state) {
    Records();
    tv::BattleSimOptions o;
    o.mode = static_cast<tv::GameModes>(state.range(0));
    o.count = 20;
    o.frameSeconds = float(state.range(1)) / 1000.0f;
    uint64_t seed = 1;
    int battles = 0;
    for (auto _ : state) {
        o.seed = seed++;
        tv::BattleSimSummary s = tv::RunBattleSim(o);
        battles += s.battles;
        benchmark::DoNotOptimize(s.meanTurns);
    }
    state.counters["battles_per_s"] = benchmark::Counter(double(battles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimBattles)
    ->Args({int(tv::GameModes::Singleplayer), 33})->Args({int(tv::GameModes::Singleplayer), 100})
    ->Args({int(tv::GameModes::MultiplayerAI), 33})->Args({int(tv::GameModes::MultiplayerAI), 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace
