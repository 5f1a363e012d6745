#pragma once
// Real-time cool-downs of the free rewards, surviving restarts of the app. One TimeControl
// per scene that uses timers (TimeControl::m_Main); its named timers come from
// assets/catalogue/timers.json unless the scene authors its own list. Each timer keeps the
// start of its current period in the preference store under its title.
//
// Times are the device's local wall clock, read through DeviceClock so tests can move it.
// A period's end is compared with the wall clock, not with game time; only the one-second
// settling delay after a timer starts is measured in game time.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventList.h"
#include "platform/GameObject.h"

namespace tv {

using DateTime = std::chrono::system_clock::time_point;
using TimeSpan = std::chrono::system_clock::duration;

namespace DeviceClock {
using Source = std::function<DateTime()>;
DateTime Now();
void SetSource(Source source);  // an empty source restores the system clock
// Local time as "YYYY-MM-DDTHH:MM:SS" (the persisted form of timers).
std::string Format(DateTime time);
// Reads what Format writes; nullopt for anything else.
std::optional<DateTime> Parse(std::string_view text);
}  // namespace DeviceClock

class TimeControl;

class TimeControlInstance {
public:
    // Handlers of OnTimeReached; screens add theirs when they open and remove them when
    // they are destroyed.
    using Event = EventList<>;

    static constexpr int kUnsavedAgeDays = 10;  // a never-saved timer starts this long ago
    static constexpr float kSettleSeconds = 1;  // game time before the first check

    std::string m_Title = "1";  // name and preference key
    // The period: the first of hours, days, minutes (in that order) above 0.
    float m_HoursCount = 0;
    float m_DaysCount = 0;
    float m_MinutesCount = 0;
    bool m_AutoReset = false;  // restart by itself (raising OnTimeReached) instead of reaching the end

    DateTime m_StartTime{};  // start of the current period; persisted
    bool m_ReachedEnd = false;
    TimeSpan m_DeltaTime{};  // elapsed since m_StartTime; negative when the clock went back
    Event OnTimeReached;

    TimeSpan Period() const;
    // Clears m_ReachedEnd, starts a new period now and saves.
    void Reset();
    // Writes the start time under m_Title and flushes the store.
    void Save();

    void Reflect(FieldVisitor& v);

private:
    friend class TimeControl;
    void Start(TimeControl& owner);
    void Update();
    TimeControl* m_Owner = nullptr;
    std::optional<float> m_StartGameTime;  // set once started
};

class TimeControl : public Component {
public:
    static inline TimeControl* m_Main = nullptr;

    DateTime m_DateNow{};  // local time, refreshed every frame
    float m_StartTime = 0;  // game time when the scene started
    std::deque<TimeControlInstance> m_TimeInstances;  // fixed order; positions are used
    std::map<std::string, TimeControlInstance*, std::less<>> m_TimeList;

    // nullptr for an unknown title or position.
    TimeControlInstance* Find(std::string_view title);
    TimeControlInstance* At(size_t position);

    void Awake() override;   // records the time, takes the authored timers
    void Start() override;   // game time, the title map, every timer's saved start
    void Update() override;  // the clock, then every timer
    void OnDestroy() override;
    void Reflect(FieldVisitor& v) override;
};

}  // namespace tv
