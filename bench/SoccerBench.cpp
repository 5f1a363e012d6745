// A whole computer-against-computer match in the real match scene, as `tarvona sim soccer`
// plays it. Counter "sim_s_per_wall_s": simulated match seconds per second of wall time.
#include <benchmark/benchmark.h>

#include "core/Assets.h"
#include "core/Log.h"
#include "platform/Templates.h"
#include "soccer/SoccerHooks.h"

namespace tv::app {
float PlaySoccerMatch(uint64_t seed, const SoccerEvents::Listener& onEvent, int score[2], int& result);
}

namespace {

void Quiet(tv::Log::Level, std::string_view, void*) {}

void BM_SoccerMatch(benchmark::State& state) {
    tv::Log::SetSink(Quiet, nullptr);
    static bool loaded = (tv::Templates::LoadFolder(tv::Assets::Path("templates")), true);
    (void)loaded;
    uint64_t seed = 1;
    double simulated = 0;
    for (auto _ : state) {
        int score[2];
        int result = -1;
        simulated += tv::app::PlaySoccerMatch(seed++, {}, score, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    tv::Log::SetSink(nullptr, nullptr);
}
BENCHMARK(BM_SoccerMatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
