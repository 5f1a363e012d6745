#pragma once
// Blocking work (database, HTTP, files) off the main thread, awaited from a sequence:
//
//   auto rows = co_await RunAsync([query] { return db.Read(query); });
//
// The work runs on a worker thread; the sequence resumes on the main thread in the first
// resume pass after the work finished. If the owner goes first the result is dropped.
// An exception thrown by the work is thrown again from the co_await, on the main thread: the
// sequence may catch it; if it does not, the sequence ends and the error is logged with its
// owner (see Sequence).
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/Sequence.h"

namespace tv {

namespace detail {
void RunOnWorker(std::function<void()> work);
}

// Waits for every worker job queued so far (shutdown and tests).
void DrainWorkers();

template <class T>
class AsyncTask {
public:
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::exception_ptr error;
    };
    explicit AsyncTask(std::function<T()> work) : m_Work(std::move(work)), m_State(std::make_shared<State>()) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto state = m_State;
        detail::RunOnWorker([state, work = std::move(m_Work)] {
            try {
                state->value.emplace(work());
            } catch (...) {
                state->error = std::current_exception();
            }
            state->done.store(true, std::memory_order_release);
        });
        WaitUntil wait([state] { return state->done.load(std::memory_order_acquire); });
        wait.await_suspend(h);
    }
    T await_resume() {
        if (m_State->error) std::rethrow_exception(m_State->error);
        return std::move(*m_State->value);
    }

private:
    std::function<T()> m_Work;
    std::shared_ptr<State> m_State;
};

template <class F>
auto RunAsync(F work) {
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        return AsyncTask<bool>([w = std::move(work)]() mutable { w(); return true; });
    } else {
        return AsyncTask<R>(std::function<R()>(std::move(work)));
    }
}

}  // namespace tv
