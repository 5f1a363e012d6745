/*
 * Turns the words of the command line into Options, which Main then uses to choose between a tool,
 * a screenshot, a headless run and a window. A first word without a dash is the command. For
 * commands other than screenshot just the common options are taken out here, and the remaining
 * words go on in commandArgs for the tool to judge. Everything else passes through a strict loop
 * that refuses unknown words. The result is nullopt when the line was accepted, an empty string
 * when help was asked for, and otherwise the message to print.
 */
#include <charconv>
#include <cstring>
#include <string>

#include "app/Options.h"

namespace tv::app {
namespace {
// from_chars skips no spaces and takes no plus sign; the pointer check refuses "12x", and empty or
// overflowing text comes back as an error code.
bool ToInt(const std::string& text, long long& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* Usage() {
    return "usage: tarvona [--data-dir DIR] [--settings FILE] [--seed N] [--scene NAME] [--language fa|en]\n"
           "       tarvona --headless --frames N [--scene NAME]\n"
           "       tarvona --headless --script FILE\n"
           "       tarvona --headless --autoplay [--events FILE] [--speed X] [--script FILE | --frames N]\n"
           "       tarvona screenshot --scene NAME [--frames N] [--size WxH] --out FILE.png\n";
}

// Fields are written as the words are read, so after an error o may be half filled and should not
// be used.
std::optional<std::string> ParseCommandLine(int argc, char** argv, Options& o) {
    int i = 1;
    if (i < argc && argv[i][0] != '-') {
        o.command = argv[i++];
        if (o.command != "screenshot") {
            // Tool subcommands read their own words; the common options still apply.
            for (; i < argc; ++i) {
                std::string a = argv[i];
                // A common option that is the last word has no value to take, so it goes to the
                // tool like any other word.
                if ((a == "--data-dir" || a == "--settings" || a == "--seed") && i + 1 < argc) {
                    std::string v = argv[++i];
                    // An empty dataDir stands for "not given" elsewhere (ScratchDataDir tests for
                    // it), so an empty name must not get through.
                    if (a == "--data-dir" && v.empty()) return "--data-dir needs a folder (an empty name is not one)";
                    if (a == "--data-dir") o.dataDir = v;
                    else if (a == "--settings") o.settingsFile = v;
                    else {
                        long long n = 0;
                        if (!ToInt(v, n)) return "--seed needs a whole number";
                        o.seed = uint64_t(n);
                        // The seed is kept in o and also handed on, because a tool may read --seed
                        // itself, as RunSim does.
                        o.commandArgs.push_back(a);
                        o.commandArgs.push_back(v);
                    }
                } else {
                    o.commandArgs.push_back(a);
                }
            }
            return std::nullopt;
        }
    }
    for (; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--events") { if (!value(o.events)) return a + " needs a file"; }
        else if (a == "--speed") {
            if (!value(v)) return "--speed needs a number";
            // Text that is no number becomes 0, which the range check below refuses; its negated
            // form catches NaN as well.
            try { o.speed = std::stof(v); } catch (...) { o.speed = 0; }
            if (!(o.speed >= 0.25f && o.speed <= 16)) return "--speed needs a number from 0.25 to 16";
        }
        else if (a == "--data-dir") { if (!value(o.dataDir) || o.dataDir.empty()) return a + " needs a folder (an empty name is not one)"; }
        else if (a == "--settings") { if (!value(o.settingsFile)) return a + " needs a file"; }
        else if (a == "--scene") { if (!value(o.scene)) return a + " needs a scene name"; }
        else if (a == "--language") {
            if (!value(o.language) || (o.language != "fa" && o.language != "en")) return "--language needs fa or en";
        }
        else if (a == "--script") { if (!value(o.script)) return a + " needs a file"; }
        else if (a == "--out") { if (!value(o.out)) return a + " needs a file"; }
        else if (a == "--seed") {
            if (!value(v) || !ToInt(v, n)) return "--seed needs a whole number";
            o.seed = uint64_t(n);
        } else if (a == "--frames") {
            // Negative counts are refused because App.cpp reads frames below 0 as "not given" and
            // puts its own default there.
            if (!value(v) || !ToInt(v, n) || n < 0) return "--frames needs a number of frames";
            o.frames = int(n);
        } else if (a == "--size") {
            if (!value(v)) return "--size needs WxH";
            auto x = v.find('x');
            long long w = 0, h = 0;
            // "1280x720" splits at index 4 into 1280 and 720; "1280x720x2" fails because "720x2"
            // is not a whole number. The npos test must come first, since npos + 1 wraps to 0. The
            // limits of 16 and 8192 also keep the casts to int exact.
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 16 || h < 16 ||
                w > 8192 || h > 8192)
                return "--size needs WxH, for example 1280x720";
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--help" || a == "-h") {
            // An engaged but empty result means help: Main prints the usage to stdout and exits
            // with 0. Words after it are not read.
            return std::string();
        } else {
            return "unknown option " + a;
        }
    }
    // Tested after the loop, as the options may come in any order.
    if (o.command == "screenshot" && (o.scene.empty() || o.out.empty())) return "screenshot needs --scene NAME and --out FILE.png";
    return std::nullopt;
}

}  // namespace tv::app
