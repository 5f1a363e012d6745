#pragma once
// A list of handlers raised together, each known by the id Add returned. Screens add theirs
// when they open and remove them when they go, often from inside a handler, so a raise runs
// the handlers that were there when it began and skips any removed meanwhile; one added
// during a raise is first called by the next raise.
//
//   int id = placement.OnHandleReward.Add([this] { Pay(); });
//   placement.OnHandleReward.Raise();
//   placement.OnHandleReward.Remove(id);
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

template <class... Args>
class EventList {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        m_Slots.push_back(std::make_shared<Slot>(Slot{m_NextId, std::move(handler)}));
        return m_NextId++;
    }

    void Remove(int id) {
        std::erase_if(m_Slots, [id](const auto& slot) {
            if (slot->id != id) return false;
            slot->removed = true;
            return true;
        });
    }

    bool Has(int id) const {
        return std::any_of(m_Slots.begin(), m_Slots.end(), [id](const auto& slot) { return slot->id == id; });
    }
    size_t Count() const { return m_Slots.size(); }

    void Raise(Args... args) const {
        auto slots = m_Slots;  // the slots stay alive while their handlers run
        for (auto& slot : slots)
            if (!slot->removed && slot->handler) slot->handler(args...);
    }

    // Only the handler with that id, if it is still there.
    void RaiseOne(int id, Args... args) const {
        for (auto& slot : m_Slots)
            if (slot->id == id) {
                auto keep = slot;
                if (keep->handler) keep->handler(args...);
                return;
            }
    }

private:
    struct Slot {
        int id;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Slot>> m_Slots;
    int m_NextId = 1;
};

}  // namespace tv
