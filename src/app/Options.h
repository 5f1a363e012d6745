#pragma once
// What the command line asked for.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::app {

struct Options {
    std::string command;      // "" (play), "screenshot", or a tool subcommand ("sim", "progress", ...)
    std::vector<std::string> commandArgs;  // the words after a tool subcommand
    std::string dataDir;      // "" = the default data directory
    std::string settingsFile;
    std::optional<uint64_t> seed;
    bool headless = false;
    bool autoplay = false;    // the computer plays the local side of battles, in real time
    std::string events;       // the battles' event log (one JSON object per line)
    float speed = 1;          // --autoplay: game seconds per wall-clock second
    int frames = -1;          // headless: frames to run (-1: until the script ends or forever)
    std::string scene;        // start in this scene instead of the game's first
    std::string language;     // "fa" or "en" for this run, over the setting
    std::string script;
    std::string out;          // screenshot file
    int width = 1280, height = 720;
};

// Fills `options`; returns an error text for a command line it cannot read.
std::optional<std::string> ParseCommandLine(int argc, char** argv, Options& options);
const char* Usage();

}  // namespace tv::app
