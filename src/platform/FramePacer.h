#pragma once
// When the window's next frame is due. Frames keep a fixed period (deadlines advance by the
// period, so the rate does not drift with the time a frame took); after a stretch of frames
// that changed nothing the period becomes the idle one, and the first frame that changes
// something (or any input) goes back to the full rate. Apart from any clock, so it is tested.
#include <chrono>

namespace tv {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    struct Rates {
        int maxFps = 60;     // 0: no cap
        int idleFps = 0;     // 0: no idle rate
        double idleAfterSeconds = 0.5;  // of frames that changed nothing
    };
    explicit FramePacer(Rates rates);

    // After a frame that ended at `now`: whether it changed anything on show. Returns when
    // the next frame should start (`now` or earlier: at once).
    Clock::time_point FrameDone(Clock::time_point now, bool changed);
    // Input arrived while waiting: the next frame starts now, at the full rate.
    void Wake(Clock::time_point now);
    bool Idle() const { return m_Idle; }
    void SetMaxFps(int fps) { m_Rates.maxFps = fps; }
    const Rates& GetRates() const { return m_Rates; }

private:
    Clock::duration Period() const;

    Rates m_Rates;
    Clock::time_point m_Deadline{};
    Clock::time_point m_StillSince{};
    bool m_Started = false, m_Still = false, m_Idle = false;
};

}  // namespace tv
