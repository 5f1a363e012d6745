// `tarvona sim soccer`: computer-against-computer matches in the real match scene, stepped
// headless at the physics rate, with a JSON summary and optionally every match event.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/Tools.h"
#include "core/Log.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "soccer/SoccerGameControl.h"
#include "soccer/SoccerHooks.h"
#include "soccer/SoccerPlayer.h"
#include "soccer/TeamControl.h"

namespace tv::app {
namespace {

constexpr const char* kScene = "Soccer_Scene_1";
// A match takes 60 s of play plus the kick-off and the goal breaks; far past that it is stuck.
constexpr float kMaxSimSeconds = 600;

struct SimArgs {
    uint64_t seed = 1;
    int count = 10;
    std::string events;
};

// Starts at word 1, since word 0 is the subcommand itself. next takes the following word as the
// value and moves i past it; when --seed is the last word it returns false, no branch matches and
// the option is reported as incomplete. A repeated option keeps its last value.
bool ParseArgs(const std::vector<std::string>& words, SimArgs& out, std::string& error) {
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= words.size()) return false;
            v = words[++i];
            return true;
        };
        std::string v;
        if (w == "--seed" && next(v)) out.seed = std::stoull(v);
        else if (w == "--count" && next(v)) out.count = std::max(0, std::stoi(v));
        else if (w == "--events" && next(v)) out.events = v;
        else {
            error = "unknown or incomplete option " + w;
            return false;
        }
    }
    return true;
}

const char* EventName(SoccerEvent::Kind k) {
    switch (k) {
    case SoccerEvent::Kind::Goal: return "goal";
    case SoccerEvent::Kind::Kick: return "kick";
    case SoccerEvent::Kind::Pickup: return "pickup";
    case SoccerEvent::Kind::End: return "end";
    }
    return "?";
}

// Lets only errors through, to stderr, so that log lines stay out of the JSON on stdout. A
// string_view need not end in a null, hence the length in the format.
void DropInfoLines(Log::Level level, std::string_view line, void*) {
    if (level == Log::Level::Error) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

}  // namespace

// Plays one computer-against-computer match to its end; returns the simulated seconds.
// `onEvent` sees every match event. Exposed for the benchmark.
float PlaySoccerMatch(uint64_t seed, const SoccerEvents::Listener& onEvent, int score[2], int& result) {
    Engine::ResetClock();
    // Seeded before the scene loads, so random numbers drawn during loading come from this seed
    // too.
    Random::Seed(seed);
    bool ended = false;
    // Added before the load, so events sent while loading are seen as well. The listener refers to
    // local variables and must be removed before this function returns.
    int id = SoccerEvents::AddListener([&](const SoccerEvent& e) {
        if (e.kind == SoccerEvent::Kind::End) ended = true;
        if (onEvent) onEvent(e);
    });
    Scene& scene = SceneManager::LoadNow(kScene);
    // Nobody watches: poses are not needed (the match times its actions itself).
    for (auto* animator : scene.FindComponents<Animator>(true)) animator->SetEnabled(false);
    // What the caller gets when the scene holds no match control: result -1 and a score of 0 to 0.
    result = -1;
    score[0] = score[1] = 0;
    SoccerGameControl* match = SoccerGameControl::m_Main;
    float simulated = 0;
    if (match) {
        match->m_ComputerOnly = true;
        match->Setup().m_GameMode = GameModes::Singleplayer;
        const float dt = Time::fixedDeltaTime;
        // Ends with the End event or once kMaxSimSeconds of game time have passed; steps of 0.02
        // s, for example, would allow about 30,000 of them.
        while (!ended && simulated < kMaxSimSeconds) {
            Engine::Step(dt);
            simulated += dt;
        }
        // Read again, since stepping may have replaced or removed the control. The scores must be
        // taken before UnloadAll.
        match = SoccerGameControl::m_Main;
        if (match && match->m_Teams.size() == 2) {
            score[0] = match->m_Teams[0]->m_Score;
            score[1] = match->m_Teams[1]->m_Score;
            // A match stopped by the time limit keeps its score but reports -1.
            result = ended ? match->Setup().m_GameEndResult : -1;
        }
    }
    SoccerEvents::RemoveListener(id);
    SceneManager::UnloadAll();
    return simulated;
}

namespace {

int RunSoccerSim(const SimArgs& args) {
    std::ofstream events;
    if (!args.events.empty()) {
        events.open(args.events);
        if (!events) {
            std::fprintf(stderr, "sim soccer: cannot write %s\n", args.events.c_str());
            return 1;
        }
    }
    if (!SceneManager::Exists(kScene)) {
        std::fprintf(stderr, "sim soccer: no scene %s\n", kScene);
        return 1;
    }
    Log::SetSink(DropInfoLines, nullptr);
    int goals[2] = {0, 0};
    int results[3] = {0, 0, 0};
    int unfinished = 0;
    std::string perMatch;
    double simulatedTotal = 0;
    auto start = std::chrono::steady_clock::now();
    for (int m = 0; m < args.count; ++m) {
        int score[2];
        int result = -1;
        auto write = [&](const SoccerEvent& e) {
            // Without --events the stream was never opened: the first write fails, and from then
            // on events return here.
            if (!events) return;
            char line[256];
            int n = std::snprintf(line, sizeof line, "{\"match\": %d, \"t\": %.3f, \"ev\": \"%s\", \"team\": %d, \"player\": %d",
                                  m, e.t, EventName(e.kind), e.team, e.player);
            // The JSON object is still open here; the lines below add fields by kind and the last
            // one closes it, as in {"match": 0, "t": 12.500, "ev": "kick", "team": 1, "player": 3,
            // "kind": "pass"}.
            std::string out(line, size_t(n));
            if (e.kind == SoccerEvent::Kind::Kick) out += e.shot ? ", \"kind\": \"shot\"" : ", \"kind\": \"pass\"";
            if (e.kind == SoccerEvent::Kind::Goal || e.kind == SoccerEvent::Kind::End)
                out += ", \"score\": [" + std::to_string(e.score0) + ", " + std::to_string(e.score1) + "]";
            if (e.kind == SoccerEvent::Kind::End) out += ", \"result\": " + std::to_string(e.result);
            events << out << "}\n";
        };
        // Each match has its own seed: --seed 5 --count 3 plays seeds 5, 6 and 7, so the last
        // match can be played alone with --seed 7 --count 1.
        simulatedTotal += PlaySoccerMatch(args.seed + uint64_t(m), write, score, result);
        goals[0] += score[0];
        goals[1] += score[1];
        // 0 and 1 are counted for that team and 2 as a draw; anything else, such as the -1 of a
        // match that never ended, is unfinished.
        if (result >= 0 && result <= 2) ++results[result];
        else ++unfinished;
        if (!perMatch.empty()) perMatch += ", ";
        perMatch += "[" + std::to_string(score[0]) + ", " + std::to_string(score[1]) + ", " + std::to_string(result) + "]";
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Log::SetSink(nullptr, nullptr);
    int matches = args.count;
    std::printf("{\n  \"matches\": %d,\n  \"seed\": %llu,\n  \"goals\": [%d, %d],\n", matches,
                (unsigned long long)args.seed, goals[0], goals[1]);
    std::printf("  \"results\": {\"team0\": %d, \"team1\": %d, \"draw\": %d, \"unfinished\": %d},\n", results[0],
                results[1], results[2], unfinished);
    // With --count 0 the averages print as 0 instead of dividing by zero.
    std::printf("  \"mean_goals_per_match\": %.3f,\n", matches ? double(goals[0] + goals[1]) / matches : 0.0);
    std::printf("  \"wall_seconds\": %.3f,\n  \"ms_per_match\": %.3f,\n", wall, matches ? wall * 1000 / matches : 0.0);
    std::printf("  \"simulated_seconds_per_wall_second\": %.1f,\n", wall > 0 ? simulatedTotal / wall : 0.0);
    std::printf("  \"scores\": [%s]\n}\n", perMatch.c_str());
    // One unfinished match is enough for a failing exit code, but the whole summary is printed
    // first.
    return unfinished ? 1 : 0;
}

int RunSim(const Options& options) {
    const auto& words = options.commandArgs;
    if (words.empty() || words[0] != "soccer") {
        std::fprintf(stderr, "usage: tarvona sim soccer [--seed S] [--count N] [--events FILE]\n");
        return 2;
    }
    SimArgs args;
    // The general seed option goes in first, so a --seed among the subcommand's own words
    // overrides it.
    if (options.seed) args.seed = *options.seed;
    std::string error;
    if (!ParseArgs(words, args, error)) {
        std::fprintf(stderr, "sim soccer: %s\n", error.c_str());
        return 2;
    }
    return RunSoccerSim(args);
}

// Registers the subcommand as a side effect of initialising this constant; nothing reads its
// value.
const bool g_Registered [[maybe_unused]] = Tools::RegisterSub(
    "sim", "soccer", "soccer [--seed S] [--count N] [--events FILE]: computer matches, JSON results", RunSim);

}  // namespace
}  // namespace tv::app
