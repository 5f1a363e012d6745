#include <gtest/gtest.h>

#include "platform/FramePacer.h"

namespace tv {
namespace {

using namespace std::chrono;
using Clock = FramePacer::Clock;

Clock::time_point At(double seconds) { return Clock::time_point(duration_cast<Clock::duration>(duration<double>(seconds))); }
double Seconds(Clock::time_point t) { return duration<double>(t.time_since_epoch()).count(); }

// Frames that take part of their period start a whole period after the one before: the
// deadlines do not drift by the time each frame took, and a stall starts the count afresh.
TEST(FramePacerTest, KeepsDeadlinesOnTheFullRateWithoutDrift) {
    FramePacer pacer({.maxFps = 50, .idleFps = 0});
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(10.000), true)), 10.020, 1e-6);
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(10.027), true)), 10.040, 1e-6);  // woke late, same grid
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(10.041), true)), 10.060, 1e-6);
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(10.500), true)), 10.500, 1e-6);  // far behind: at once
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(10.505), true)), 10.520, 1e-6);

    FramePacer uncapped({.maxFps = 0});
    EXPECT_LE(uncapped.FrameDone(At(3), true), At(3));
}

// Each row: whether each frame (one every 1/60 s) changed anything, and whether the pacer
// is idle after it. Idle comes after 0.1 s of frames that changed nothing; one change ends it.
TEST(FramePacerTest, DropsToTheIdleRateOnlyAfterAStillStretch) {
    struct Case { const char* frames; const char* idle; };
    const Case cases[] = {
        {"cccccccccc", "----------"},
        {"c.........", "-------III"},   // idle from the frame 0.1 s into the stillness
        {"c......c..", "----------"},   // a change restarts the stretch
        {"c.......c.", "-------I--"},   // and ends idleness at once
    };
    for (const Case& c : cases) {
        FramePacer pacer({.maxFps = 60, .idleFps = 10, .idleAfterSeconds = 0.1});
        std::string idle;
        for (size_t i = 0; c.frames[i]; ++i) {
            pacer.FrameDone(At(double(i) / 60.0), c.frames[i] == 'c');
            idle += pacer.Idle() ? 'I' : '-';
        }
        EXPECT_EQ(idle, c.idle) << c.frames;
    }
}

TEST(FramePacerTest, IdleFramesComeAtTheIdleRateUntilInputWakesIt) {
    FramePacer pacer({.maxFps = 60, .idleFps = 10, .idleAfterSeconds = 0});
    pacer.FrameDone(At(1.0), false);
    auto next = pacer.FrameDone(At(1.01), false);
    ASSERT_TRUE(pacer.Idle());
    EXPECT_NEAR(Seconds(next), 1.11, 1e-6);
    EXPECT_NEAR(Seconds(pacer.FrameDone(next, false)), 1.21, 1e-6);
    pacer.Wake(At(1.15));
    EXPECT_FALSE(pacer.Idle());
    // The woken frame started at the wake: the full rate counts from there.
    EXPECT_NEAR(Seconds(pacer.FrameDone(At(1.16), true)), 1.15 + 1.0 / 60, 1e-6);

    // An idle rate at or above the full one is no idle rate.
    FramePacer same({.maxFps = 30, .idleFps = 30, .idleAfterSeconds = 0});
    for (double t : {0.0, 0.1, 0.2}) same.FrameDone(At(t), false);
    EXPECT_FALSE(same.Idle());
}

}  // namespace
}  // namespace tv
