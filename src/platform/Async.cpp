/*
 * Runs queued jobs on one background thread, started on first use and joined when the static
 * Worker is destroyed. One mutex guards the queue and both flags; m_Wake tells the thread of new
 * work or a stop, and m_Idle tells Drain that a job has ended.
 */
#include "platform/Async.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/Log.h"

namespace tv {
namespace {
// One worker: operations that callers await run one after another, in the order asked.
class Worker {
public:
    Worker() : m_Thread([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        m_Thread.join();
    }
    void Push(std::function<void()> work) {
        {
            std::lock_guard lock(m_Mutex);
            m_Queue.push_back(std::move(work));
        }
        m_Wake.notify_all();
    }
    void Drain() {
        std::unique_lock lock(m_Mutex);
        // A job leaves the queue before it runs, so an empty queue alone could still mean one in
        // progress. Called from inside a job this would wait forever, since m_Busy stays true.
        m_Idle.wait(lock, [this] { return m_Queue.empty() && !m_Busy; });
    }

private:
    void Loop() {
        std::unique_lock lock(m_Mutex);
        for (;;) {
            m_Wake.wait(lock, [this] { return m_Stop || !m_Queue.empty(); });
            // A stop is obeyed only once the queue is empty, so jobs still queued at destruction
            // are run first.
            if (m_Queue.empty() && m_Stop) return;
            auto work = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_Busy = true;
            // Unlocked while the job runs, so Push does not wait for it and a job may itself push.
            lock.unlock();
            try {
                work();
            } catch (const std::exception& e) {
                // Awaited work carries its own errors to its sequence; this is anything else.
                Log::Errorf("Error: worker job failed: {}", e.what());
            } catch (...) {
                Log::Error("Error: worker job failed");
            }
            lock.lock();
            m_Busy = false;
            m_Idle.notify_all();
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Queue;
    bool m_Stop = false, m_Busy = false;
    // Declared last so that the mutex, conditions, queue and flags exist before the thread starts
    // using them.
    std::thread m_Thread;
};

Worker& worker() {
    static Worker w;
    return w;
}
}  // namespace

void detail::RunOnWorker(std::function<void()> work) { worker().Push(std::move(work)); }
void DrainWorkers() { worker().Drain(); }

}  // namespace tv
