#include "soccer/SoccerHooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tv {
namespace {
SoccerHooks g_Defaults;
SoccerHooks* g_Current = nullptr;

struct ListenerEntry {
    int id;
    SoccerEvents::Listener fn;
};
std::vector<ListenerEntry>& listeners() {
    static std::vector<ListenerEntry> l;
    return l;
}
int g_NextListener = 1;
}  // namespace

SoccerHooks& SoccerHooks::Get() { return g_Current ? *g_Current : g_Defaults; }
void SoccerHooks::Set(SoccerHooks* hooks) { g_Current = hooks; }
void SoccerHooks::Clear(SoccerHooks* hooks) {
    if (g_Current == hooks) g_Current = nullptr;
}

int SoccerEvents::AddListener(Listener listener) {
    int id = g_NextListener++;
    listeners().push_back({id, std::move(listener)});
    return id;
}

void SoccerEvents::RemoveListener(int id) {
    std::erase_if(listeners(), [id](const ListenerEntry& e) { return e.id == id; });
}

void SoccerEvents::Emit(const SoccerEvent& event) {
    // A listener may add or remove listeners (itself included) while it is called: walk the
    // ids present now, skip any removed meanwhile, and call a copy so removal cannot free
    // the function that is running. Listeners added during the walk hear the next event.
    std::vector<int> ids;
    ids.reserve(listeners().size());
    for (auto& l : listeners()) ids.push_back(l.id);
    for (int id : ids) {
        auto& list = listeners();
        auto it = std::find_if(list.begin(), list.end(), [id](const ListenerEntry& e) { return e.id == id; });
        if (it == list.end()) continue;
        SoccerEvents::Listener fn = it->fn;
        fn(event);
    }
}

}  // namespace tv
