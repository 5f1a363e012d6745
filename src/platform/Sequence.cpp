/*
 * Resumes coroutines frame by frame and decides when each is due. Start runs a new sequence to its
 * first wait; the awaiters write what it waits for into the run found through t_Current, and
 * ResumePass compares that with the clocks set by BeginFrame, which must therefore be called
 * first. Stopping merely marks a run. Compact frees marked runs later, outside a pass and when
 * their code is off the stack.
 */
#include "platform/Sequence.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/GameObject.h"

namespace tv {

struct SequenceRun {
    enum class Wait { Frame, Scaled, Realtime, Until };
    SequenceId id = 0;
    const Component* owner = nullptr;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;  // the innermost awaiting frame, resumed next
    Wait wait = Wait::Frame;
    double wakeAt = 0;
    std::function<bool()> predicate;
    int64_t suspendedFrame = 0;
    bool stopped = false;
    bool running = false;
};

namespace {
// The run being resumed on this thread; the awaiters write their wait into it.
thread_local SequenceRun* t_Current = nullptr;
thread_local SequenceScheduler* t_Scheduler = nullptr;

SequenceRun& CurrentRun() {
    if (!t_Current) {
        Log::Error("Error: a sequence waited outside StartSequence");
        std::terminate();
    }
    return *t_Current;
}
}  // namespace

// The finished frame stays suspended. Returning the parent's handle continues it in the same
// resume, with leaf moved up so that the next wake-up goes to it; without a parent, control
// returns to RunUntilSuspended.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto parent = h.promise().continuation;
    if (parent) {
        if (t_Current) t_Current->leaf = parent;
        return parent;
    }
    return std::noop_coroutine();
}

namespace {
// "Pawn on Chicken-1", so a failed sequence names the component that ran it.
std::string OwnerName() {
    const Component* owner = t_Current ? t_Current->owner : nullptr;
    if (!owner) return "the scene";
    std::string name = owner->TypeName().empty() ? std::string("a component") : owner->TypeName();
    name += " on " + owner->gameObject().name;
    return name;
}
}  // namespace

void Sequence::promise_type::unhandled_exception() {
    // The sequence ends here; a parent awaiting it carries on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("Error: sequence of {} failed: {}", OwnerName(), e.what());
    } catch (...) {
        Log::Errorf("Error: sequence of {} failed", OwnerName());
    }
}

// Runs the child at once within the same resume. If A awaits B and B awaits C, leaf is C until it
// ends, then B.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<> parent) noexcept {
    m_Handle.promise().continuation = parent;
    if (t_Current) t_Current->leaf = m_Handle;
    return m_Handle;
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    auto& run = CurrentRun();
    run.wait = SequenceRun::Wait::Scaled;
    run.wakeAt = t_Scheduler->ScaledNow() + seconds;
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<>) const {
    auto& run = CurrentRun();
    run.wait = SequenceRun::Wait::Realtime;
    run.wakeAt = t_Scheduler->RealNow() + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<>) const { CurrentRun().wait = SequenceRun::Wait::Frame; }

// Reached when await_ready found the predicate false; a condition that already holds does not
// suspend the sequence.
void WaitUntil::await_suspend(std::coroutine_handle<>) {
    auto& run = CurrentRun();
    run.wait = SequenceRun::Wait::Until;
    run.predicate = std::move(predicate);
}

SequenceScheduler::SequenceScheduler() = default;
SequenceScheduler::~SequenceScheduler() { StopEverything(); }

void SequenceScheduler::BeginFrame(int64_t frame, double scaledTime, double realTime) {
    m_Frame = frame;
    m_ScaledNow = scaledTime;
    m_RealNow = realTime;
}

void SequenceScheduler::RunUntilSuspended(SequenceRun& run) {
    // A resumed sequence may start another, which nests this function; the saved values let the
    // outer run's later waits find their own run again.
    SequenceRun* outerRun = t_Current;
    SequenceScheduler* outerScheduler = t_Scheduler;
    t_Current = &run;
    t_Scheduler = this;
    run.running = true;
    run.wait = SequenceRun::Wait::Frame;
    run.predicate = nullptr;
    run.leaf.resume();
    run.running = false;
    run.suspendedFrame = m_Frame;
    t_Current = outerRun;
    t_Scheduler = outerScheduler;
    if (run.root.done()) run.stopped = true;
}

SequenceId SequenceScheduler::Start(Component* owner, Sequence sequence) {
    if (!sequence.valid()) return 0;
    auto run = std::make_unique<SequenceRun>();
    run->id = m_NextId++;
    run->owner = owner;
    run->root = sequence.Release();
    run->leaf = run->root;
    // The run is on the heap, so this reference holds even if the sequence starts others and
    // m_Runs reallocates.
    SequenceRun& ref = *run;
    m_Runs.push_back(std::move(run));
    RunUntilSuspended(ref);
    // Read before Compact, which frees the run if it has already ended.
    SequenceId id = ref.id;
    if (!m_InPass) Compact();
    return id;
}

void SequenceScheduler::Stop(SequenceId id) {
    for (auto& run : m_Runs)
        if (run->id == id) run->stopped = true;
    if (!m_InPass) Compact();
}

void SequenceScheduler::StopAll(const Component* owner) {
    for (auto& run : m_Runs)
        if (run->owner == owner) run->stopped = true;
    if (!m_InPass) Compact();
}

void SequenceScheduler::StopEverything() {
    for (auto& run : m_Runs) run->stopped = true;
    if (!m_InPass) Compact();
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
    return std::any_of(m_Runs.begin(), m_Runs.end(), [id](auto& r) { return r->id == id && !r->stopped; });
}

size_t SequenceScheduler::RunningCount() const {
    return size_t(std::count_if(m_Runs.begin(), m_Runs.end(), [](auto& r) { return !r->stopped; }));
}

void SequenceScheduler::ResumePass() {
    m_InPass = true;
    // Runs started during this pass are appended and skipped by the frame check.
    for (size_t i = 0; i < m_Runs.size(); ++i) {
        SequenceRun& run = *m_Runs[i];
        // A run that suspended in frame 7 is next considered in frame 8.
        if (run.stopped || run.running || run.suspendedFrame >= m_Frame) continue;
        bool ready = false;
        switch (run.wait) {
            case SequenceRun::Wait::Frame: ready = true; break;
            // The tolerance accepts a clock that rounding left just short of wakeAt.
            case SequenceRun::Wait::Scaled: ready = m_ScaledNow >= run.wakeAt - 1e-9; break;
            case SequenceRun::Wait::Realtime: ready = m_RealNow >= run.wakeAt - 1e-9; break;
            case SequenceRun::Wait::Until: ready = !run.predicate || run.predicate(); break;
        }
        // The predicate may have stopped this very run, hence the second look at the flag.
        if (ready && !run.stopped) RunUntilSuspended(*m_Runs[i]);
    }
    m_InPass = false;
    Compact();
}

void SequenceScheduler::Compact() {
    // Frames are destroyed only here, never while their own code is on the stack.
    std::vector<std::unique_ptr<SequenceRun>> dead;
    auto it = std::stable_partition(m_Runs.begin(), m_Runs.end(),
                                    [](auto& r) { return !r->stopped || r->running; });
    // Moved out before a frame is destroyed, since destructors of its locals may call back into
    // this scheduler and must find m_Runs whole.
    for (auto d = it; d != m_Runs.end(); ++d) dead.push_back(std::move(*d));
    m_Runs.erase(it, m_Runs.end());
    // A child awaited as Co_X() lives in its parent's frame, so destroying the root releases the
    // chain below it too.
    for (auto& run : dead)
        if (run->root) run->root.destroy();
}

}  // namespace tv
