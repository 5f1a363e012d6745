// Battles per second of the battle simulator on one core (the real scene, fighters and
// sequences, headless, effects off).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

#include "battle/BattleSim.h"
#include "core/Assets.h"
#include "core/rules/BattleRules.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "platform/Templates.h"

namespace {

// Plays simulated battles in batches of 20 per iteration and reports their total as a rate. The
// catalogue and templates are loaded on first use, before the timed loop, and stay loaded for
// every later mode and frame length.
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
    // The second argument is the simulated frame in milliseconds: 33 becomes 0.033 s and 100
    // becomes 0.1 s.
    o.frameSeconds = float(state.range(1)) / 1000.0f;
    uint64_t seed = 1;
    int battles = 0;
    for (auto _ : state) {
        // A new seed per iteration, counted from 1 again in each run.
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

// What the game server's referee does per relayed move: the damage bounds of the mover and
// the whole move through the shared rules, over battles of strong moves until a squad falls.
void BM_RefereedMoves(benchmark::State& state) {
    const auto& catalogue = tv::rules::FighterCatalogue::Shared();
    const std::array<std::array<tv::rules::Fielded, 3>, 2> squads{
        {{{{0, 1, 0, 0}, {3, 2, 1, 0}, {7, 3, 0, 1}}}, {{{5, 0, 2, 2}, {8, 4, 0, 1}, {2, 1, 1, 0}}}}};
    int64_t moves = 0;
    for (auto _ : state) {
        tv::rules::BattleState battle(catalogue, squads);
        for (int side = 0; !battle.Winner(); side = 1 - side) {
            int slot = 0, target = 0;
            while (!battle.Fighter(side, slot).Alive()) ++slot;
            while (!battle.Fighter(1 - side, target).Alive()) ++target;
            const auto& f = squads[size_t(side)][size_t(slot)];
            const auto& figures = *catalogue.Character(f.Character);
            auto bounds = tv::rules::PossibleDamage(figures, figures.Abilities[0], f.Level,
                                                    figures.WeaponAddedDamage[size_t(f.Weapon)]);
            battle.ApplyMove(side, slot, 0, target, bounds.Max);
            ++moves;
        }
        benchmark::DoNotOptimize(battle.Winner());
    }
    state.counters["moves_per_s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefereedMoves);
