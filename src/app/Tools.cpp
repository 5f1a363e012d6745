#include "app/Tools.h"

#include <map>

namespace tv::app::Tools {
namespace {
struct Tool {
    std::string summary;
    Run run;
};
std::map<std::string, Tool>& tools() {
    static std::map<std::string, Tool> t;
    return t;
}
}  // namespace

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
