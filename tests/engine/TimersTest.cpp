/*
 * Checks when timers and routines run while the test steps the engine's frames by hand. Timer
 * callbacks append a name to _fired, so one vector shows both which timers fired and in what
 * order. The routine tests keep the clock reading of each pass in a component and compare the
 * readings with the times the waits add up to. Timers fire only within a step, so a test registers
 * its work, steps by frames or seconds and then reads the record.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

#include <map>
#include <string>
#include <vector>

namespace {

class TimersTest : public Testing::EngineTest {
protected:
    std::vector<std::string> _fired;
    // The callback keeps its own copy of aName but only a pointer to the fixture, which must be
    // alive when the timer fires.
    Engine::TimerHandle After(float aDelay, const std::string& aName) {
        return Engine::Timers::After(aDelay, [this, aName] { _fired.push_back(aName); });
    }
};

TEST_F(TimersTest, TimersDueInOneUpdateFireInRegistrationOrder) {
    After(1.0f, "one second");
    After(0.9f, "nine tenths");
    After(0.9f, "nine tenths again");
    // A long frame makes all three due in the same update.
    Engine::FrameLoop::Step(0.3f);
    Engine::FrameLoop::Step(0.3f);
    Engine::FrameLoop::Step(0.25f);
    EXPECT_TRUE(_fired.empty());
    // 0.3 + 0.3 + 0.25 = 0.85 s is short of every delay; this step reaches 1.15 s, past all of
    // them. The 1 s timer fires first although it is due last, since registration decides the
    // order.
    Engine::FrameLoop::Step(0.3f);
    EXPECT_EQ(_fired, (std::vector<std::string>{"one second", "nine tenths", "nine tenths again"}));
}

TEST_F(TimersTest, DelayIsFrameExactAtSixtyFramesPerSecond) {
    After(1.0f, "due");
    StepFrames(59);
    EXPECT_TRUE(_fired.empty());
    StepFrames(1);
    EXPECT_EQ(_fired.size(), 1u);
}

TEST_F(TimersTest, ZeroDelayNeverFiresInsideTheRegisteringCall) {
    After(0.0f, "zero");
    EXPECT_TRUE(_fired.empty());
    StepFrames(1);
    EXPECT_EQ(_fired, (std::vector<std::string>{"zero"}));
}

TEST_F(TimersTest, TimerRegisteredDuringAnUpdateFiresAtTheNextUpdate) {
    // The inner timer is due as soon as it is registered, yet the running update leaves it for the
    // next one. A callback that registers itself again therefore cannot keep one update going
    // forever.
    Engine::Timers::After(0.0f, [this] { After(0.0f, "inner"); });
    StepFrames(1);
    EXPECT_TRUE(_fired.empty());
    StepFrames(1);
    EXPECT_EQ(_fired, (std::vector<std::string>{"inner"}));
}

TEST_F(TimersTest, CancelAndCancelAllWithdrawPendingTimers) {
    auto first = After(0.5f, "cancelled");
    After(0.5f, "kept");
    first.Cancel();
    EXPECT_FALSE(first.IsPending());
    Step(0.5);
    EXPECT_EQ(_fired, (std::vector<std::string>{"kept"}));
    After(0.1f, "a");
    After(5.0f, "b");
    Engine::Timers::CancelAll();
    Step(6.0);
    // Still only "kept": the 6 s exceed both delays, so a timer that CancelAll had left would have
    // added its name.
    EXPECT_EQ(_fired.size(), 1u);
}

TEST_F(TimersTest, ACallbackCanCancelALaterTimerOfTheSameUpdate) {
    // Declared before the callback that refers to it and assigned afterwards, because the
    // cancelling timer must be registered first to fire first.
    Engine::TimerHandle later;
    Engine::Timers::After(0.5f, [&] {
        _fired.push_back("first");
        later.Cancel();
    });
    later = After(0.5f, "later");
    After(0.5f, "last");
    Step(0.5);
    EXPECT_EQ(_fired, (std::vector<std::string>{"first", "last"}));
}

TEST_F(TimersTest, AHandleOfAFiredTimerLeavesTheTimerThatReusedItsPlaceAlone) {
    auto fired = After(0.0f, "first");
    StepFrames(1);
    auto next = After(0.0f, "next");
    EXPECT_FALSE(fired.IsPending());
    fired.Cancel();
    EXPECT_TRUE(next.IsPending());
    StepFrames(1);
    EXPECT_EQ(_fired, (std::vector<std::string>{"first", "next"}));
}

TEST_F(TimersTest, AThrowingCallbackIsLoggedOnceAndTheOthersStillFire) {
    Engine::Timers::After(0.0f, [] { throw std::runtime_error("listener failed"); });
    After(0.0f, "after");
    // Three frames, so that a failed timer still registered would throw and be logged again.
    StepFrames(3);
    EXPECT_EQ(_fired, (std::vector<std::string>{"after"}));
    EXPECT_EQ(Logs(Engine::LogLevel::ERROR).size(), 1u);
}

class Counter : public Engine::Behaviour {
public:
    std::vector<double> Passes;
    // The loop has no exit of its own, so only the end of its owner can stop it.
    Engine::Routine Count() {
        while (true) {
            Passes.push_back(Engine::Time::Now());
            co_await Engine::Routines::Wait(1.0f);
        }
    }
};

TEST_F(TimersTest, RoutineRunsItsFirstPassAtOnceWaitsOnTheClockAndEndsWithItsOwner) {
    auto& counter = CreateObject("Counter").AddComponent<Counter>();
    Engine::Routines::Start(counter, counter.Count());
    // No frame has been stepped yet: Start itself ran the routine up to its first wait.
    ASSERT_EQ(counter.Passes.size(), 1u);
    Step(2.0);
    ASSERT_EQ(counter.Passes.size(), 3u);
    EXPECT_NEAR(counter.Passes[1], 1.0, 1e-6);
    EXPECT_NEAR(counter.Passes[2], 2.0, 1e-6);
    Engine::GameObject::Destroy(counter.GetGameObject());
    // From here on counter may refer to a destroyed component, so it is not read. The test passes
    // if stepping past further waits goes through without resuming the routine on it.
    Step(3.0);
    SUCCEED();
}

// Records the time of every pass of its routines, by name.
class Waiter : public Engine::Behaviour {
public:
    std::map<std::string, std::vector<double>> Passes;
    // Takes its arguments by value because a coroutine outlives the call that made it; references
    // to the caller's temporaries would dangle after the first wait. N waits give N + 1 passes.
    Engine::Routine WaitInTurn(std::string aName, std::vector<float> aWaits) {
        for (float wait : aWaits) {
            Passes[aName].push_back(Engine::Time::Now());
            co_await Engine::Routines::Wait(wait);
        }
        Passes[aName].push_back(Engine::Time::Now());
    }
    // Starts "child" from inside its second pass, that is inside a routine update.
    Engine::Routine Spawn() {
        Passes["spawner"].push_back(Engine::Time::Now());
        co_await Engine::Routines::Wait(1.0f);
        Passes["spawner"].push_back(Engine::Time::Now());
        Engine::Routines::Start(*this, WaitInTurn("child", {0.25f}));
    }
};

TEST_F(TimersTest, EveryRoutineResumesAtTheFirstFrameItsWaitHasPassed) {
    constexpr double kFrame = 1.0 / 60.0;
    auto& waiter = CreateObject("Waiter").AddComponent<Waiter>();
    const struct {
        std::string name;
        std::vector<float> waits;
        std::vector<double> passes;
    } kRows[] = {
        {"long then short", {2.0f, 0.25f}, {0.0, 2.0, 2.25}},
        {"short", {0.5f}, {0.0, 0.5}},
        {"zero twice", {0.0f, 0.0f}, {0.0, kFrame, 2 * kFrame}},
    };
    for (const auto& row : kRows) {
        Engine::Routines::Start(waiter, waiter.WaitInTurn(row.name, row.waits));
    }
    Engine::Routines::Start(waiter, waiter.Spawn());
    // Stops between the spawner's child ending at 1.25 s and the long wait ending at 2.0 s, so the
    // 0.25 s wait started next must overtake one registered earlier.
    Step(1.5);
    // Started between updates while every other routine waits for longer.
    Engine::Routines::Start(waiter, waiter.WaitInTurn("late", {0.25f}));
    Step(1.5);
    std::map<std::string, std::vector<double>> expected = {
        {"spawner", {0.0, 1.0}}, {"child", {1.0, 1.25}}, {"late", {1.5, 1.75}}};
    for (const auto& row : kRows) {
        expected[row.name] = row.passes;
    }
    for (const auto& [name, passes] : expected) {
        SCOPED_TRACE(name);
        // A routine that never ran gets an empty entry here, and the size check then ends the test
        // before anything is indexed.
        const std::vector<double>& actual = waiter.Passes[name];
        ASSERT_EQ(actual.size(), passes.size());
        for (std::size_t i = 0; i < passes.size(); ++i) {
            EXPECT_NEAR(actual[i], passes[i], 1e-6) << "pass " << i;
        }
    }
}

} // namespace
