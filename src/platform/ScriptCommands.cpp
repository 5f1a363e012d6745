/*
 * Stores script commands in one name-ordered table that registrations fill, often during static
 * start-up, and the script runner reads.
 */
#include "platform/ScriptCommands.h"

#include <map>

namespace tv::ScriptCommands {
namespace {
// Function-local so registrations from other translation units' static start-up find it built.
std::map<std::string, Command, std::less<>>& table() {
    static std::map<std::string, Command, std::less<>> t;
    return t;
}
}  // namespace

// The constant true result gives a registration macro something to initialise its static variable
// with.
bool Register(std::string_view name, Command command) {
    auto& t = table();
    auto it = t.find(name);
    if (it == t.end()) t.emplace(std::string(name), std::move(command));
    else it->second = std::move(command);
    return true;
}

// The pointer stays valid as other commands are added, since map nodes do not move; registering
// the same name again changes the command behind it.
const Command* Find(std::string_view name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, command] : table()) names.push_back(name);
    return names;
}

}  // namespace tv::ScriptCommands
