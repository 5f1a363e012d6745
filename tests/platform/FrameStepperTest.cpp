#include <gtest/gtest.h>

#include "platform/Time.h"

namespace tv {
namespace {

// Each row: real frame time, time scale → scaled time and fixed steps, from a fresh stepper
// with a 0.02 s fixed step, frames clamped to 0.1 s and at most 5 catch-up steps.
TEST(FrameStepperTest, TurnsRealTimeIntoScaledTimeAndFixedSteps) {
    struct Case { float real, scale, scaled; int steps; };
    const Case cases[] = {
        {0.02f, 1, 0.02f, 1},   // one step per fixed period
        {0.01f, 1, 0.01f, 0},   // not enough yet
        {0.05f, 1, 0.05f, 2},   // remainder kept
        {0.04f, 0, 0.0f, 0},    // paused: no game time, no physics
        {0.04f, 0.5f, 0.02f, 1},
        {2.0f, 1, 0.1f, 5},     // a long hitch is clamped and catch-up bounded
        {-1.0f, 1, 0.0f, 0},    // a clock going backwards is ignored
    };
    for (const Case& c : cases) {
        FrameStepper stepper(0.1f, 5);
        auto s = stepper.Advance(c.real, c.scale, 0.02f);
        EXPECT_NEAR(s.deltaTime, c.scaled, 1e-6) << c.real << " x" << c.scale;
        EXPECT_EQ(s.fixedSteps, c.steps) << c.real << " x" << c.scale;
    }
}

TEST(FrameStepperTest, AccumulatesAcrossFrames) {
    FrameStepper stepper;
    int steps = 0;
    for (int i = 0; i < 60; ++i) steps += stepper.Advance(1.0f / 60.0f, 1, 0.02f).fixedSteps;
    EXPECT_EQ(steps, 50);  // one second of 50 Hz physics
}

}  // namespace
}  // namespace tv
