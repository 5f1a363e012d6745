/*
 * Runs TimeControl frame by frame against a wall clock moved by hand, and checks when timers reach
 * their end, what they save and how they start over. The fixture opens a temporary preferences
 * store, StartClock hands over the authored timers, and Run moves game time and wall time
 * together. A test that needs a saved start must write it to Prefs before StartClock, because the
 * clock picks it up while starting. The closing test covers the text form of those saved times by
 * itself.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "SceneFixture.h"
#include "core/Log.h"
#include "data/GameRecords.h"
#include "data/TimeControl.h"
#include "platform/Scene.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// The period is given as hours, then days, then minutes: Timer("minutes", 0, 0, 30) lasts half an
// hour and Timer("day", 0, 1, 0, true) a day.
TimeControlInstance Timer(const char* title, float hours, float days = 0, float minutes = 0, bool autoReset = false) {
    TimeControlInstance t;
    t.m_Title = title;
    t.m_HoursCount = hours;
    t.m_DaysCount = days;
    t.m_MinutesCount = minutes;
    t.m_AutoReset = autoReset;
    return t;
}

class Timers : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(Prefs::Open(m_DataDir.str()));
    }
    void TearDown() override {
        // The reverse of SetUp: the base fixture is torn down while the store is still open.
        SceneFixture::TearDown();
        Prefs::Close();
    }
    // A clock object in the scene with these authored timers, after its first frame.
    TimeControl& StartClock(std::vector<TimeControlInstance> timers) {
        // The list must be in the records before the component exists, since the clock takes its
        // timers from there.
        m_Records.m_TimeInstances = std::move(timers);
        auto* clock = scene->CreateObject("clock")->AddComponent<TimeControl>();
        Run(1);
        return *clock;
    }
    // Frames of game time, with the wall clock keeping pace.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Advanced before the step, so the frame already sees the new time.
            m_Clock.Advance(std::chrono::duration<double>(kFrame));
            Step();
        }
    }
    // Adding a half rounds to the nearest frame; a plain cast could lose one when the division
    // lands just under a whole number.
    void RunSeconds(float seconds) { Run(int(seconds / kFrame + 0.5f)); }

    test::TempDir m_DataDir;
    test::ManualClock m_Clock;
    GameRecords m_Records;
};

// A timer never saved starts ten days back, so it is over once the first second has passed
// unless its period is longer than that.
TEST_F(Timers, NeverSavedTimerReachesItsEndAfterTheFirstSecond) {
    struct Case {
        TimeControlInstance timer;
        bool reached;
    };
    const Case cases[] = {
        {Timer("hour", 1), true},
        {Timer("minutes", 0, 0, 30), true},
        {Timer("ten-days", 0, 10), true},
        {Timer("no-period", 0), true},
        {Timer("eleven-days", 0, 11), false},
    };
    std::vector<TimeControlInstance> timers;
    for (auto& c : cases) timers.push_back(c.timer);
    TimeControl& clock = StartClock(timers);
    // Together with the frame StartClock ran, this stays inside the first second, when even the
    // timer without a period has not ended.
    RunSeconds(0.9f);
    for (auto& c : cases) EXPECT_FALSE(clock.Find(c.timer.m_Title)->m_ReachedEnd) << c.timer.m_Title;
    RunSeconds(0.2f);
    for (auto& c : cases) EXPECT_EQ(clock.Find(c.timer.m_Title)->m_ReachedEnd, c.reached) << c.timer.m_Title;
    // The start was saved at once, ten days back.
    EXPECT_EQ(Prefs::GetString("hour"), DeviceClock::Format(clock.Find("hour")->m_StartTime));
    // Ten days are 864000 seconds and about 1.1 have been run; the tolerance allows for either
    // time being up to a second off.
    EXPECT_NEAR(std::chrono::duration<double>(clock.m_DateNow - clock.Find("hour")->m_StartTime).count(), 10 * 86400.0 + 1.1,
                1.5);
}

TEST_F(Timers, ResetInTheFirstSecondIsSavedAndRuns) {
    TimeControl& clock = StartClock({Timer("time-free-coin-video", 1)});
    TimeControlInstance& timer = *clock.Find("time-free-coin-video");
    RunSeconds(0.3f);
    // Reset comes before the first second is over. If the start ten days back stayed in force,
    // this one-hour timer would end at the next check.
    timer.Reset();
    EXPECT_EQ(Prefs::GetString("time-free-coin-video"), DeviceClock::Format(clock.m_DateNow));
    RunSeconds(2);
    EXPECT_FALSE(timer.m_ReachedEnd);
    EXPECT_NEAR(std::chrono::duration<double>(timer.m_DeltaTime).count(), 2, 1.1);
}

TEST_F(Timers, MovingTheDeviceClock) {
    // A saved start of now keeps the timer from starting ten days back, which would end a two-hour
    // period at once.
    Prefs::SetString("running", DeviceClock::Format(m_Clock.Now()));
    TimeControl& clock = StartClock({Timer("running", 2)});
    TimeControlInstance& timer = *clock.Find("running");
    RunSeconds(1.5f);
    EXPECT_FALSE(timer.m_ReachedEnd);

    m_Clock.Advance(-24h);  // back: the time elapsed goes negative and the timer keeps running
    Run(1);
    EXPECT_LT(timer.m_DeltaTime.count(), 0);
    EXPECT_FALSE(timer.m_ReachedEnd);

    // The 24 hours undo the jump back; the other two, added to the 1.5 seconds already run, pass
    // the two-hour period.
    m_Clock.Advance(24h + 2h);  // forward past the end
    Run(1);
    EXPECT_TRUE(timer.m_ReachedEnd);
    timer.Reset();
    Run(1);
    EXPECT_FALSE(timer.m_ReachedEnd);
}

TEST_F(Timers, StartTimeSurvivesARestartOfTheApp) {
    // Cut to whole seconds so that the start can come back from its saved text exactly equal.
    DateTime started = std::chrono::floor<std::chrono::seconds>(m_Clock.Now() - 30min);
    Prefs::SetString("time-powers-video", DeviceClock::Format(started));
    TimeControl& clock = StartClock({Timer("time-powers-video", 1)});
    EXPECT_EQ(clock.Find("time-powers-video")->m_StartTime, started);
    RunSeconds(1.2f);
    EXPECT_FALSE(clock.Find("time-powers-video")->m_ReachedEnd);
    // 30 minutes before the start, 31 now and the second already run make just over 61, past the
    // hour.
    m_Clock.Advance(31min);
    Run(1);
    EXPECT_TRUE(clock.Find("time-powers-video")->m_ReachedEnd);
}

TEST_F(Timers, AutoResetRaisesTheEventAndStartsOver) {
    TimeControl& clock = StartClock({Timer("day", 0, 1, 0, true)});
    TimeControlInstance& timer = *clock.At(0);
    int raised = 0;
    int id = timer.OnTimeReached.Add([&] { ++raised; });
    RunSeconds(1.2f);  // the unsaved start is ten days old
    // Ten elapsed periods of one day still raise the event once, because the new start is counted
    // from the present.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(timer.m_ReachedEnd);
    EXPECT_EQ(Prefs::GetString("day"), DeviceClock::Format(timer.m_StartTime));
    m_Clock.Advance(25h);
    Run(1);
    EXPECT_EQ(raised, 2);
    timer.OnTimeReached.Remove(id);
    m_Clock.Advance(25h);
    Run(1);
    // The timer has run past its day again, but the removed handler no longer counts it.
    EXPECT_EQ(raised, 2);
}

TEST_F(Timers, TheClockTakesTheAuthoredListAndLogsItsTime) {
    struct Capture {
        std::vector<std::string> lines;
    } capture;
    // The sink must be in place before StartClock, as the line is logged while the clock starts.
    // The lambda captures nothing and reaches the list through the user pointer.
    Log::SetSink([](Log::Level, std::string_view line, void* user) { static_cast<Capture*>(user)->lines.emplace_back(line); },
                 &capture);
    TimeControl& clock = StartClock({Timer("a", 1), Timer("b", 2), Timer("c", 3)});
    // Taken out before the test returns, since the sink points at a local.
    Log::SetSink(nullptr, nullptr);

    EXPECT_EQ(TimeControl::m_Main, &clock);
    EXPECT_EQ(clock.At(1)->m_Title, "b");
    EXPECT_EQ(clock.Find("c"), clock.At(2));
    EXPECT_EQ(clock.Find("missing"), nullptr);
    EXPECT_EQ(clock.At(3), nullptr);
    ASSERT_FALSE(capture.lines.empty());
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    EXPECT_EQ(capture.lines[0].rfind("m_DateNow:  ", 0), 0u) << capture.lines[0];
}

TEST(DeviceClockText, ReadsBackWhatItWrites) {
    DateTime now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    for (DateTime t : {now, now - 10 * 24h, now + 400 * 24h + 3h + 7min}) {
        auto back = DeviceClock::Parse(DeviceClock::Format(t));
        ASSERT_TRUE(back.has_value()) << DeviceClock::Format(t);
        EXPECT_EQ(*back, t) << DeviceClock::Format(t);
    }
    // The second-last text differs from the accepted form only by a space in place of the T, and
    // the last only by a trailing Z. Month 13 has the right shape but is no date.
    for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00", "2024-05-01 10:00:00", "2024-05-01T10:00:00Z"})
        EXPECT_FALSE(DeviceClock::Parse(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tv
