#pragma once
// Subcommands of the program for players and content authors ("tarvona sim ...",
// "tarvona progress show"). Each subsystem registers its own from a static initialiser:
//
//   static const bool registered = tv::app::Tools::Register("progress", "show or reset saved progress", RunProgress);
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace tv::app::Tools {

// Runs after the common start-up (data directory, settings, content); returns the exit code.
using Run = std::function<int(const Options& options)>;
bool Register(const std::string& name, const std::string& summary, Run run);
// A subcommand of a shared word ("tarvona sim battle", "tarvona sim soccer"): the group's
// tool picks the entry by the first word after it and passes the options on unchanged.
bool RegisterSub(const std::string& group, const std::string& word, const std::string& summary, Run run);
const Run* Find(const std::string& name);
std::vector<std::pair<std::string, std::string>> List();  // (name, summary)

}  // namespace tv::app::Tools
