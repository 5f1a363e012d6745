/*
 * Runs named wall-clock timers whose start times outlive the app. TimeControl reads the clock once
 * per frame into m_DateNow, and its timers measure against that value. At Start each timer loads
 * its saved start from Prefs, and from then on Update compares the elapsed time with the period.
 * DeviceClock supplies the time and converts it to and from the saved text.
 */
#include "data/TimeControl.h"

#include <cstdio>
#include <ctime>

#include "core/Log.h"
#include "data/GameRecords.h"
#include "platform/ComponentRegistry.h"
#include "platform/Time.h"
#include "platform/prefs/Prefs.h"

namespace tv {

TV_COMPONENT(TimeControl);

namespace DeviceClock {
namespace {
Source& CurrentSource() {
    static Source source;
    return source;
}
}  // namespace

DateTime Now() {
    auto& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

void SetSource(Source source) { CurrentSource() = std::move(source); }

std::string Format(DateTime time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // The text carries no zone, so it reads back as the same instant only while the device stays
    // in the same time zone.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::optional<DateTime> Parse(std::string_view text) {
    std::string s(text);
    std::tm local{};
    int consumed = 0;
    // The %n stores how many characters were read and is not counted among the 6 results.
    // Comparing it with the length rejects trailing text: 19 valid characters plus an "x" give 19
    // against 20.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
        size_t(consumed) != s.size())
        return std::nullopt;
    // Checked before mktime, which would otherwise roll values over instead of failing: month 13
    // would become January of the next year. Second 60 is let through as a leap second.
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so 2024-03 is held as 124 and 2.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;  // let the device's time zone decide, as when it was written
    std::time_t t = std::mktime(&local);
    if (t == std::time_t(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}
}  // namespace DeviceClock

// ---- TimeControlInstance -----------------------------------------------------------------

TimeSpan TimeControlInstance::Period() const {
    using Seconds = std::chrono::duration<double>;
    double seconds = 0;
    // Fractions count: 1.5 hours is 5400 seconds. With none of the three above 0 the period is
    // zero, and the timer is over as soon as the clock passes its start.
    if (m_HoursCount > 0) seconds = m_HoursCount * 3600.0;
    else if (m_DaysCount > 0) seconds = m_DaysCount * 86400.0;
    else if (m_MinutesCount > 0) seconds = m_MinutesCount * 60.0;
    return std::chrono::duration_cast<TimeSpan>(Seconds(seconds));
}

void TimeControlInstance::Reset() {
    m_ReachedEnd = false;
    // The owner's frame time keeps a reset in step with the comparison in Update; a timer not yet
    // started has no owner and reads the clock itself.
    DateTime now = m_Owner ? m_Owner->m_DateNow : DeviceClock::Now();
    // Whole seconds, as the saved text holds them.
    m_StartTime = std::chrono::floor<std::chrono::seconds>(now);
    Save();
}

void TimeControlInstance::Save() {
    Prefs::SetString(m_Title, DeviceClock::Format(m_StartTime));
    Prefs::Save();
}

void TimeControlInstance::Start(TimeControl& owner) {
    m_Owner = &owner;
    std::optional<DateTime> saved;
    if (Prefs::HasKey(m_Title)) {
        std::string text = Prefs::GetString(m_Title);
        // Unreadable text leaves saved empty, so the timer is treated like one that was never
        // saved.
        saved = DeviceClock::Parse(text);
        if (!saved) Log::Infof("Timer {}: unreadable start time \"{}\", starting over", m_Title, text);
    }
    // A timer never saved starts long ago, so it is already over unless its period is longer.
    DateTime start = saved ? *saved : owner.m_DateNow - std::chrono::hours(24 * kUnsavedAgeDays);
    m_StartTime = std::chrono::floor<std::chrono::seconds>(start);
    // Saving here fixes the start of a new timer. Otherwise a period longer than kUnsavedAgeDays
    // would count from a later date at each launch and never end.
    Save();
    m_StartGameTime = Time::time;
}

void TimeControlInstance::Update() {
    // Until Start has set both the owner and the game time there is nothing to measure against.
    // The settling delay then holds back both the event and m_ReachedEnd.
    if (!m_Owner || !m_StartGameTime || Time::time - *m_StartGameTime <= kSettleSeconds) return;
    DateTime now = m_Owner->m_DateNow;
    m_DeltaTime = now - m_StartTime;
    // The new period begins at the present, not at the old end, so missed periods are not made up:
    // a 4-hour timer left for 13 hours raises its event once, not three times.
    if (now > m_StartTime + Period()) {
        if (m_AutoReset) {
            OnTimeReached.Raise();
            Reset();
        } else {
            // Stays set until Reset, even if the clock is moved back afterwards.
            m_ReachedEnd = true;
        }
    }
}

void TimeControlInstance::Reflect(FieldVisitor& v) {
    v.Field("m_Title", m_Title);
    v.Field("m_HoursCount", m_HoursCount);
    v.Field("m_DaysCount", m_DaysCount);
    v.Field("m_MinutesCount", m_MinutesCount);
    v.Field("m_AutoReset", m_AutoReset);
}

// ---- TimeControl ---------------------------------------------------------------------------

TimeControlInstance* TimeControl::Find(std::string_view title) {
    auto it = m_TimeList.find(title);
    return it == m_TimeList.end() ? nullptr : it->second;
}

TimeControlInstance* TimeControl::At(size_t position) {
    return position < m_TimeInstances.size() ? &m_TimeInstances[position] : nullptr;
}

void TimeControl::Awake() {
    // The newer one wins. OnDestroy compares with m_Main for this reason, so the replaced one
    // cannot clear its successor when it goes.
    if (m_Main && m_Main != this) Log::Error("Error: a second TimeControl in the scene replaces the first");
    m_Main = this;
    m_DateNow = DeviceClock::Now();
    Log::Info("m_DateNow:  " + DeviceClock::Format(m_DateNow));
    // The scene may author its own timers; otherwise the catalogue's.
    if (m_TimeInstances.empty())
        if (auto* records = GameRecords::Current())
            m_TimeInstances.assign(records->m_TimeInstances.begin(), records->m_TimeInstances.end());
}

void TimeControl::Start() {
    m_StartTime = Time::time;
    m_DateNow = DeviceClock::Now();
    m_TimeList.clear();
    // The map points into m_TimeInstances, so adding or removing timers there calls for rebuilding
    // it. Of two timers with one title the later is found, and both share one preference key.
    for (auto& timer : m_TimeInstances) m_TimeList[timer.m_Title] = &timer;
    for (auto& timer : m_TimeInstances) timer.Start(*this);
}

void TimeControl::Update() {
    // Must come before the timers, which read m_DateNow rather than the clock.
    m_DateNow = DeviceClock::Now();
    for (auto& timer : m_TimeInstances) timer.Update();
}

void TimeControl::OnDestroy() {
    if (m_Main == this) m_Main = nullptr;
}

void TimeControl::Reflect(FieldVisitor& v) { ReflectList(v, "m_TimeInstances", m_TimeInstances); }

}  // namespace tv
