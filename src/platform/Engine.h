#pragma once
// The frame loop of one frame, apart from any window: input has been fed, now time advances,
// the scene runs its steps, deferred work is applied and a pending scene change happens.
// Main-thread work posted by async tasks runs at the start of the frame.
#include <functional>

#include "platform/Time.h"

namespace tv {

class Engine {
public:
    // Advances one frame by `realSeconds` of real time.
    static void Step(float realSeconds);
    // Work for the main thread at the start of the next frame (safe from any thread).
    static void Post(std::function<void()> work);
    // Work run on the main thread at the start of every frame, before the scene's steps, for
    // as long as the process lives (services that outlive scenes, such as network clients).
    static void AddFrameHook(std::function<void()> hook);
    static void ResetClock();  // time back to 0, for a fresh run or a test
    static FrameStepper& Stepper();
};

}  // namespace tv
