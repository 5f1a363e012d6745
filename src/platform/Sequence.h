#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Sequence Co_Attack() {
//       PlayAnimation("attack-1");
//       co_await WaitSeconds(0.5f);          // game time: frozen while Time::timeScale is 0
//       co_await WaitUntil([this] { return m_Landed; });
//       co_await Co_ReturnHome();             // runs another sequence to its end
//   }
//   StartSequence(Co_Attack());
//
// A started sequence runs at once up to its first wait. Every wait lasts at least until the
// next frame's resume pass; sequences started during a pass are not resumed in that pass.
// Destroying the owner, deactivating its object or StopAllSequences() ends them: the
// coroutine frame is destroyed, so locals are released and nothing after the wait runs.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tv {

class Component;
struct SequenceRun;

class Sequence {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the sequence awaiting this one, if any
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_Handle(h) {}
    Sequence(Sequence&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { Reset(); m_Handle = std::exchange(o.m_Handle, {}); }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return bool(m_Handle); }
    Handle Release() { return std::exchange(m_Handle, {}); }

    // Awaiting a sequence runs it inside the current one until it ends.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() { if (m_Handle) { m_Handle.destroy(); m_Handle = {}; } }
    Handle m_Handle;
};

// What a suspended sequence waits for.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

using SequenceId = uint64_t;

// The resume list of one scene. Runs are resumed in the order they were started.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceId Start(Component* owner, Sequence sequence);
    void Stop(SequenceId id);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(SequenceId id) const;
    size_t RunningCount() const;

    // Sets the clocks the waits compare against; called once a frame before any component runs.
    void BeginFrame(int64_t frame, double scaledTime, double realTime);
    // Resumes every run whose wait is over and that did not suspend during this frame.
    void ResumePass();

    double ScaledNow() const { return m_ScaledNow; }
    double RealNow() const { return m_RealNow; }

private:
    void RunUntilSuspended(SequenceRun& run);
    void Compact();
    std::vector<std::unique_ptr<SequenceRun>> m_Runs;
    SequenceId m_NextId = 1;
    int64_t m_Frame = 0;
    double m_ScaledNow = 0, m_RealNow = 0;
    bool m_InPass = false;
};

}  // namespace tv
