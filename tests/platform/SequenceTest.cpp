/*
 * Checks when sequences, which are coroutines owned by a component, start, resume and end. A test
 * starts one, steps the scene by frames or seconds, and compares the component's log with the
 * entries expected so far. A sequence runs to its first wait inside StartSequence and moves on
 * during later steps, until it finishes or its owner stops it, is deactivated or is destroyed. The
 * last tests cover delayed calls and work done on worker threads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"
#include "core/Log.h"
#include "platform/Async.h"
#include "platform/GameObject.h"

namespace tv {
namespace {

struct Recorder : Component {
    std::vector<std::string> log;
    bool flag = false;

    Sequence Co_Timed(float seconds) {
        log.push_back("begin");
        co_await WaitSeconds{seconds};
        log.push_back("after-wait");
    }
    Sequence Co_Realtime(float seconds) {
        co_await WaitSecondsRealtime{seconds};
        log.push_back("real");
    }
    Sequence Co_Child() {
        log.push_back("child");
        co_await NextFrame{};
        log.push_back("child-done");
    }
    Sequence Co_Parent() {
        co_await Co_Child();
        log.push_back("parent-done");
    }
    Sequence Co_Until() {
        // The predicate reads the member through this each time it is asked, so a flag set from
        // outside between steps is seen on the next one.
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag");
    }
    Sequence Co_Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("f" + std::to_string(i));
            co_await NextFrame{};
        }
    }
};

class SequenceTest : public test::SceneFixture {
protected:
    Recorder* Make() {
        auto* r = scene->CreateObject("rec")->AddComponent<Recorder>();
        Step();  // joins and starts
        return r;
    }
};

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenWaitsGameTime) {
    auto* r = Make();
    r->StartSequence(r->Co_Timed(0.5f));
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
    StepSeconds(0.4f);
    EXPECT_EQ(r->log.size(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(r->log.back(), "after-wait");
}

TEST_F(SequenceTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
    auto* r = Make();
    r->StartSequence(r->Co_Timed(0.2f));
    r->StartSequence(r->Co_Realtime(0.2f));
    // The clock of WaitSeconds follows timeScale, that of WaitSecondsRealtime does not. A full
    // second at scale 0 ends the 0.2 s realtime wait and leaves the other with its whole 0.2 s to
    // go.
    Time::timeScale = 0;
    StepSeconds(1.0f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real"}));
    Time::timeScale = 1;
    StepSeconds(0.3f);
    EXPECT_EQ(r->log.back(), "after-wait");
}

TEST_F(SequenceTest, DestroyingTheOwnerEndsItsSequences) {
    auto* r = Make();
    auto destroyed = std::make_shared<bool>(false);
    // Lives as a local in the coroutine frame, so its destructor reports the moment the frame is
    // freed.
    struct Guard {
        std::shared_ptr<bool> flag;
        ~Guard() { *flag = true; }
    };
    struct Owner : Component {
        Sequence Co_Hold(std::shared_ptr<bool> f, int* reached) {
            Guard g{std::move(f)};
            co_await WaitSeconds{10};
            ++*reached;
        }
    };
    int reached = 0;
    auto* owner = r->gameObject().AddComponent<Owner>();
    owner->StartSequence(owner->Co_Hold(destroyed, &reached));
    scene->Destroy(&r->gameObject());
    Step();
    EXPECT_TRUE(*destroyed) << "the frame (and its locals) must be freed with the owner";
    EXPECT_EQ(scene->Sequences().RunningCount(), 0u);
    // Eleven seconds is past the 10 s wait, so a sequence that had survived its owner would raise
    // reached.
    StepSeconds(11);
    EXPECT_EQ(reached, 0);
}

TEST_F(SequenceTest, DeactivatingTheObjectStopsSequences) {
    auto* r = Make();
    r->StartSequence(r->Co_Timed(0.1f));
    r->gameObject().SetActive(false);
    StepSeconds(0.5f);
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});
}

TEST_F(SequenceTest, NestedSequenceRunsInsideItsParent) {
    auto* r = Make();
    r->StartSequence(r->Co_Parent());
    EXPECT_EQ(r->log, std::vector<std::string>{"child"});
    // One step is enough for both entries: when the child ends, its parent goes on in the same
    // frame.
    Step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"child", "child-done", "parent-done"}));
}

TEST_F(SequenceTest, WaitUntilResumesOnTheFrameThePredicateHolds) {
    auto* r = Make();
    r->StartSequence(r->Co_Until());
    Step(3);
    EXPECT_TRUE(r->log.empty());
    r->flag = true;
    Step();
    EXPECT_EQ(r->log, std::vector<std::string>{"flag"});
}

TEST_F(SequenceTest, StopAllSequencesEndsEveryRunOfThatComponentOnly) {
    auto* a = Make();
    auto* b = Make();
    a->StartSequence(a->Co_Frames(5));
    b->StartSequence(b->Co_Frames(5));
    a->StopAllSequences();
    // The stopped component had already written f0 inside StartSequence; the other adds one entry
    // for each of the two steps.
    Step(2);
    EXPECT_EQ(a->log, std::vector<std::string>{"f0"});
    EXPECT_EQ(b->log, (std::vector<std::string>{"f0", "f1", "f2"}));
}

TEST_F(SequenceTest, OneResumePerFrameEvenForZeroWaits) {
    auto* r = Make();
    r->StartSequence(r->Co_Frames(3));
    Step();
    EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(SequenceTest, InvokeCallsAfterDelay) {
    auto* r = Make();
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.25f);
    StepSeconds(0.2f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
}

struct Fetcher : Component {
    std::vector<std::string> log;
    Sequence Co_Caught() {
        try {
            // The exception thrown on the worker comes out of co_await, so n is never set and the
            // catch below runs. The sequence can still await more work afterwards.
            int n = co_await RunAsync([]() -> int { throw std::runtime_error("disk gone"); });
            log.push_back("got " + std::to_string(n));
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        int ok = co_await RunAsync([] { return 7; });
        log.push_back("then " + std::to_string(ok));
    }
    Sequence Co_Uncaught() {
        // Nothing here catches the exception, so the sequence ends before its next line and the
        // failure becomes an error line with the object's name and the message.
        co_await RunAsync([] { throw std::runtime_error("no route"); });
        log.push_back("after");
    }
};

void KeepErrors(Log::Level level, std::string_view line, void* user) {
    if (level == Log::Level::Error) static_cast<std::vector<std::string>*>(user)->emplace_back(line);
}

// Work that throws on the worker reaches the awaiting sequence; the process lives on.
TEST_F(SequenceTest, AsyncWorkThatThrowsReachesItsSequence) {
    auto* f = scene->CreateObject("fetcher")->AddComponent<Fetcher>();
    Step();
    std::vector<std::string> errors;
    Log::SetSink(KeepErrors, &errors);
    f->StartSequence(f->Co_Caught());
    f->StartSequence(f->Co_Uncaught());
    // Workers finish at their own pace, so the loop drains and steps until two entries are there;
    // 200 rounds bound it if they never come.
    for (int i = 0; i < 200 && f->log.size() < 2; ++i) {
        DrainWorkers();
        Step();
    }
    Log::SetSink(nullptr, nullptr);
    EXPECT_EQ(f->log, (std::vector<std::string>{"caught disk gone", "then 7"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fetcher"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("no route"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace tv
