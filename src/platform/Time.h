#pragma once
// Game time as components see it. The frame loop writes these once per frame before any
// component runs; everything a component reads during the frame is the same.
#include <cstdint>

namespace tv {

struct Time {
    static inline float deltaTime = 0;           // scaled seconds of this frame (0 while paused)
    static inline float unscaledDeltaTime = 0;   // real seconds of this frame
    static inline float time = 0;                // scaled seconds since the scene loaded
    static inline float unscaledTime = 0;        // real seconds since start
    static inline float timeScale = 1;           // 0 freezes game time and every wait on it
    static inline float fixedDeltaTime = 1.0f / 50.0f;
    static inline int64_t frameCount = 0;
    static inline float realtimeSinceStartup = 0;
    static inline bool inFixedStep = false;      // true while FixedUpdate and physics run
};

// The fixed-step maths of the frame loop, apart from any clock so it can be tested: it turns
// a real frame time into scaled frame time and a number of physics steps, with bounded catch-up.
class FrameStepper {
public:
    struct Step {
        float deltaTime;          // scaled
        float unscaledDeltaTime;  // clamped real
        int fixedSteps;
    };
    explicit FrameStepper(float maxFrame = 0.1f, int maxCatchUp = 5) : m_MaxFrame(maxFrame), m_MaxCatchUp(maxCatchUp) {}
    Step Advance(float realSeconds, float timeScale, float fixedDelta);
    float Accumulated() const { return m_Accumulator; }
    void Reset() { m_Accumulator = 0; }

private:
    float m_MaxFrame;
    int m_MaxCatchUp;
    float m_Accumulator = 0;
};

}  // namespace tv
