/*
 * Keeps the program's subcommands in two maps, one for plain commands and one for groups that
 * share a first word. Registering a group entry also puts a command for the group itself into the
 * plain map, so Find and List need to know just that one.
 */
#include "app/Tools.h"

#include <cstdio>
#include <map>

namespace tv::app::Tools {
namespace {
struct Tool {
    std::string summary;
    Run run;
};
// Created on first use, because registrations run from static initialisers of other source files,
// whose order isn't fixed.
std::map<std::string, Tool>& tools() {
    static std::map<std::string, Tool> t;
    return t;
}
std::map<std::string, std::map<std::string, Tool>>& groups() {
    static std::map<std::string, std::map<std::string, Tool>> g;
    return g;
}

int RunGroup(const std::string& group, const Options& options) {
    const auto& entries = groups()[group];
    // No word and an unknown word both end up at end(), which prints the group's usage and returns
    // 2.
    auto it = options.commandArgs.empty() ? entries.end() : entries.find(options.commandArgs[0]);
    if (it == entries.end()) {
        std::fprintf(stderr, "usage:\n");
        for (auto& [word, tool] : entries) std::fprintf(stderr, "  tarvona %s %s\n", group.c_str(), tool.summary.c_str());
        return 2;
    }
    return it->second.run(options);
}
}  // namespace

bool RegisterSub(const std::string& group, const std::string& word, const std::string& summary, Run run) {
    groups()[group][word] = Tool{summary, std::move(run)};
    // Rebuilt at each registration, so the summary covers the entries so far in sorted order:
    // "battle" and "soccer" give "battle | soccer ...".
    std::string all;
    for (auto& [w, tool] : groups()[group]) all += (all.empty() ? "" : " | ") + w;
    tools()[group] = Tool{all + " ...", [group](const Options& o) { return RunGroup(group, o); }};
    return true;
}

bool Register(const std::string& name, const std::string& summary, Run run) {
    tools()[name] = Tool{summary, std::move(run)};
    return true;
}

const Run* Find(const std::string& name) {
    auto it = tools().find(name);
    return it == tools().end() ? nullptr : &it->second.run;
}

std::vector<std::pair<std::string, std::string>> List() {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [name, tool] : tools()) out.emplace_back(name, tool.summary);
    return out;
}

}  // namespace tv::app::Tools
