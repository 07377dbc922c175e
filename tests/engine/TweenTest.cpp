/*
 * Checks tweens frame by frame: the values they write, when they complete, and what killing,
 * restarting, throwing callbacks and destroyed targets do to them. The fixture resets the process
 * state, then moves the clock and updates the tweens itself, without a frame loop, so a test knows
 * exactly which frame it is at. Completions and log lines are collected in the fixture and
 * compared with frame numbers worked out by hand. Several tests run two tweens of the same motion
 * side by side and demand equal bits, which holds the faster ways of stepping to the plain one.
 */
#include "engine/core/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <glm/ext/quaternion_transform.hpp>
#include <glm/ext/quaternion_trigonometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::TweenHandle;
using Engine::Tweens;

// As a float, 1/60 is rounded slightly up, so sixty frames cover a whole second rather than
// falling just short of it. The exact frame numbers expected below depend on this.
constexpr float kFrame = 1.0f / 60.0f;

// The least an Object needs to serve as a tween's target: a name. Tests destroy it to see its
// tweens end, or look for it as the context of a log line.
class Target final : public Engine::Object {
public:
    explicit Target(std::string aName) : _name(std::move(aName)) {}
    const std::string& Name() const override { return _name; }

private:
    std::string _name;
};

// One recorded log call. The context is a bare pointer, to be compared but not followed once its
// object may be gone.
struct LogLine {
    Engine::LogLevel level;
    std::string message;
    const Engine::Object* context;
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Engine::ProcessState::Reset(); }

    // A fresh process: no tweens, the clock at 0, no completions seen, the log recorded.
    void Restart() {
        // Tests that call Restart for every row rely on this reset dropping the previous row's
        // tweens: these still refer to local variables of that row, and an endless one would write
        // to them at the next step.
        Engine::ProcessState::Reset();
        _frame = 0;
        _completions = 0;
        _completedAtFrame.reset();
        _log.clear();
        Engine::Log::SetEcho(false);
        Engine::Log::AddSink([this](Engine::LogLevel aLevel, const std::string& aMessage,
                                    const Engine::Object* aContext) {
            _log.push_back({aLevel, aMessage, aContext});
        });
    }

    // Advances the clock by whole frames at 60 fps, updating the tweens after each.
    void Step(int aFrames = 1) {
        for (int i = 0; i < aFrames; ++i) {
            // Counted before the update, so that a callback run by it reads the number of the
            // current frame; the first is 1.
            ++_frame;
            Engine::Time::Advance(kFrame);
            Tweens::Update();
        }
    }

    // A linear tween of aValue, counting its completions in _completions.
    TweenHandle Animate(float& aValue, float aEnd, float aDuration) {
        // The tween reads and writes the caller's variable by reference, so aValue must live as
        // long as the tween is stepped.
        return Tweens::To([&aValue] { return aValue; }, [&aValue](float aNew) { aValue = aNew; },
                          aEnd, aDuration)
            .SetEase(Ease::LINEAR)
            .OnComplete([this] {
                ++_completions;
                _completedAtFrame = _frame;
            });
    }

    int _frame = 0;
    int _completions = 0;
    // Empty until a tween made by Animate completes; a later completion overwrites it.
    std::optional<int> _completedAtFrame;
    std::vector<LogLine> _log;
};

TEST_F(TweenTest, OneSecondTweenCompletesExactlyAtFrameSixty) {
    float value = 0.0f;
    int updates = 0;
    TweenHandle tween = Animate(value, 10.0f, 1.0f).OnUpdate([&updates] { ++updates; });
    EXPECT_TRUE(tween.IsActive());

    Step(30);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    Step(29);
    EXPECT_LT(value, 10.0f);
    EXPECT_EQ(_completions, 0);
    EXPECT_TRUE(tween.IsActive());

    Step();
    // Compared exactly, unlike the values on the way: the last step has to land on the end value
    // itself, with no rounding left over. That step also counts as an update, hence 60 and not 59.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(_completedAtFrame, 60);
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(tween.IsActive());

    Step(10);
    EXPECT_EQ(_completions, 1);
    EXPECT_EQ(updates, 60);
}

TEST_F(TweenTest, DefaultEaseIsQuadOut) {
    float value = 0.0f;
    Tweens::To([&value] { return value; }, [&value](float aNew) { value = aNew; }, 10.0f, 1.0f);
    Step(30);
    // Quad out at half time is 1 - (1 - 0.5)^2 = 0.75, so 7.5 of 10; a linear default would give
    // 5.
    EXPECT_NEAR(value, 7.5f, 1e-4f);
}

// Each easing is chosen once, when it is set; every step must still give exactly what the
// easing gives for the elapsed fraction, the last one set counting.
TEST_F(TweenTest, EveryStepGivesTheEasingOfItsElapsedFraction) {
    std::vector<Ease> eases;
    // Walks the eases by number, so one numbered above 36 is not covered until this bound is
    // raised.
    for (int number = 0; number <= 36; ++number) {
        eases.push_back(static_cast<Ease>(number));
    }
    for (Ease ease : eases) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(ease)));
        Restart();
        float field = 0.0f;
        float viaFunctions = 0.0f;
        // Set twice, so that a step keeping the first choice shows.
        Tweens::To(field, 1.0f, 1.0f).SetEase(Ease::QUAD_OUT).SetEase(ease);
        Tweens::To([&] { return viaFunctions; }, [&](float aNew) { viaFunctions = aNew; }, 1.0f,
                   1.0f)
            .SetEase(Ease::LINEAR)
            .SetEase(ease);
        // Summed as a double and narrowed once per frame. A float sum would gather rounding errors
        // and fail the exact comparison.
        double elapsed = 0.0;
        // Stops at 59 because frame 60 completes the tween. With a start of 0 and an end of 1 the
        // written value is the eased fraction itself.
        for (int frame = 1; frame < 60; ++frame) {
            Step();
            elapsed += kFrame;
            const float eased = Engine::Evaluate(ease, static_cast<float>(elapsed));
            ASSERT_EQ(field, eased) << "frame " << frame;
            ASSERT_EQ(viaFunctions, eased) << "frame " << frame;
        }
    }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayHasPassed) {
    float value = 0.0f;
    Animate(value, 10.0f, 1.0f).SetDelay(1.0f);
    Step(30);
    EXPECT_EQ(value, 0.0f);
    // Changed halfway through the delay. A start read at creation would be 0 and give 5 at frame
    // 90; read at frame 60 it is 4, which gives 4 + 6 / 2 = 7. The delay and the duration together
    // end at frame 120.
    value = 4.0f;
    Step(30);
    EXPECT_NEAR(value, 4.0f, 1e-4f);
    Step(30);
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    Step(30);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(_completedAtFrame, 120);
}

// One looping case for a tween from 0 to 10 with cycles of 60 frames. The samples must be in
// rising frame order, since the test steps only forwards, and an empty completedAtFrame stands for
// a tween that never ends.
struct LoopRow {
    const char* name;
    int loops;
    LoopType type;
    Ease ease;
    std::vector<std::pair<int, float>> samples; // frame, value
    std::optional<int> completedAtFrame;
};

// An even number of yoyo legs ends at the start value, an odd number at the end value. The eased
// yoyo shows that the way back mirrors the way out: frame 75 is a quarter back, so the fraction is
// 0.75 and the value 0.75^2 * 10 = 5.625, where easing the way back afresh would give 10 - 0.25^2
// * 10 = 9.375. In the endless restart, frame 600 already belongs to the next cycle and shows 0,
// not 10.
const LoopRow kLoopRows[] = {
    {"restart twice", 2, LoopType::RESTART, Ease::LINEAR, {{30, 5}, {90, 5}, {120, 10}}, 120},
    {"yoyo there and back",
     2,
     LoopType::YOYO,
     Ease::LINEAR,
     {{30, 5}, {60, 10}, {75, 7.5f}, {90, 5}, {120, 0}},
     120},
    {"yoyo three legs", 3, LoopType::YOYO, Ease::LINEAR, {{90, 5}, {150, 5}, {180, 10}}, 180},
    {"yoyo runs the easing backwards",
     2,
     LoopType::YOYO,
     Ease::QUAD_IN,
     {{30, 2.5f}, {75, 5.625f}, {120, 0}},
     120},
    {"endless restart", -1, LoopType::RESTART, Ease::LINEAR, {{330, 5}, {600, 0}}, std::nullopt},
    {"endless yoyo", -1, LoopType::YOYO, Ease::LINEAR, {{570, 5}, {600, 0}}, std::nullopt},
    {"zero loops run once", 0, LoopType::RESTART, Ease::LINEAR, {{60, 10}}, 60},
};

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    for (const LoopRow& row : kLoopRows) {
        SCOPED_TRACE(row.name);
        Restart();
        float value = 0.0f;
        TweenHandle tween = Animate(value, 10.0f, 1.0f).SetLoops(row.loops, row.type);
        // Replaces the linear ease that Animate has set.
        tween.SetEase(row.ease);
        for (auto [frame, expected] : row.samples) {
            Step(frame - _frame);
            EXPECT_NEAR(value, expected, 1e-3f) << "at frame " << frame;
        }
        // For an endless row both sides are empty, which compares equal and so also proves that no
        // completion was seen.
        EXPECT_EQ(_completedAtFrame, row.completedAtFrame);
        EXPECT_EQ(tween.IsActive(), !row.completedAtFrame.has_value());
    }
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    float value = 0.0f;
    TweenHandle tween = Animate(value, 10.0f, 1.0f);
    // Both handles name the same tween, so a kill through one must show in the other.
    TweenHandle copy = tween;
    Step(30);
    copy.Kill();
    EXPECT_FALSE(tween.IsActive());
    Step(60);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    EXPECT_EQ(_completions, 0);

    tween.Kill();
    // On a killed tween the setters must do nothing: a callback stored here and still run would
    // fail the test.
    tween.SetDelay(1.0f).OnComplete([] { FAIL() << "a killed tween completed"; });
    Step(60);
}

TEST_F(TweenTest, KillDuringTheDelayNeverTouchesTheValue) {
    float value = 3.0f;
    TweenHandle tween = Animate(value, 10.0f, 1.0f).SetDelay(0.5f);
    Step(10);
    tween.Kill();
    // 130 frames in all, well past the 90 that the delay and the duration would have taken.
    Step(120);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(_completions, 0);
}

TEST_F(TweenTest, EmptyHandleIsSafe) {
    TweenHandle none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
    // Each setter has to return a usable handle even without a tween, or the chain would break at
    // its first link.
    none.SetDelay(1.0f).SetLoops(2).SetEase(Ease::LINEAR).OnComplete([] {});
}

TEST_F(TweenTest, AHandleOfAFinishedTweenLeavesTheTweenThatReusedItsPlaceAlone) {
    float a = 0.0f, b = 0.0f;
    // With a duration of 0 it completes in the first update, which frees its place for the next
    // tween.
    TweenHandle finished = Animate(a, 1.0f, 0.0f);
    Step(1);
    TweenHandle next = Animate(b, 1.0f, 1.0f);
    EXPECT_FALSE(finished.IsActive());
    finished.Kill();
    finished.SetDelay(5.0f);
    EXPECT_TRUE(next.IsActive());
    // Had the old handle's delay of 5 s reached the new tween, b would still be 0 after these 60
    // frames.
    Step(60);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenTest, KillTargetKillsOnlyThatTargetsTweens) {
    Target lamp("Lamp");
    Target door("Door");
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    TweenHandle lampA = Animate(a, 1.0f, 1.0f).SetTarget(lamp);
    TweenHandle lampB = Animate(b, 1.0f, 1.0f).SetTarget(lamp);
    TweenHandle doorC = Animate(c, 1.0f, 1.0f).SetTarget(door);
    TweenHandle freeD = Animate(d, 1.0f, 1.0f);
    Step(30);
    Tweens::KillTarget(lamp);
    EXPECT_FALSE(lampA.IsActive());
    EXPECT_FALSE(lampB.IsActive());
    EXPECT_TRUE(doorC.IsActive());
    EXPECT_TRUE(freeD.IsActive());
    Step(30);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    // Only c and d completed; the lamp's two tweens stay at the half they had reached.
    EXPECT_EQ(_completions, 2);
}

TEST_F(TweenTest, DestroyedTargetDropsTheTweenSilently) {
    auto lamp = std::make_unique<Target>("Lamp");
    int writes = 0;
    TweenHandle tween = Tweens::To([] { return 0.0f; }, [&writes](float) { ++writes; }, 1.0f, 1.0f)
                            .SetTarget(*lamp)
                            .OnComplete([this] { ++_completions; });
    Step(10);
    lamp.reset();
    // Inactive as soon as the target is gone, before another update has run.
    EXPECT_FALSE(tween.IsActive());
    Step(60);
    // One write for each of the ten frames before the target went, and none after.
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(_completions, 0);
    EXPECT_TRUE(_log.empty());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DurationZeroOrLessJumpsToTheEndAfterTheDelay) {
    // A negative duration is held to the same results as zero: it must not run backwards or divide
    // its way to a wrong fraction.
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        Restart();
        float value = 0.0f;
        Animate(value, 10.0f, duration).SetDelay(0.5f);
        // 29 frames are about 0.483 s, just short of the delay; frame 30 both ends the delay and
        // completes the tween.
        Step(29);
        EXPECT_EQ(value, 0.0f);
        Step();
        EXPECT_EQ(value, 10.0f);
        EXPECT_EQ(_completedAtFrame, 30);

        float undelayed = 0.0f;
        Animate(undelayed, 10.0f, duration);
        Step();
        EXPECT_EQ(undelayed, 10.0f);
    }
}

TEST_F(TweenTest, TweenMadeInACompletionStartsAtTheNextUpdate) {
    float first = 0.0f;
    float second = 0.0f;
    int secondWrites = 0;
    std::optional<int> secondCompletedAt;
    Animate(first, 1.0f, 1.0f).OnComplete([&] {
        Tweens::To([&] { return second; },
                   [&](float aNew) {
                       second = aNew;
                       ++secondWrites;
                   },
                   1.0f, 1.0f)
            .SetEase(Ease::LINEAR)
            .OnComplete([&] { secondCompletedAt = _frame; });
    });
    Step(60);
    EXPECT_EQ(first, 1.0f);
    // The new tween exists since frame 60 but the update that made it does not step it.
    EXPECT_EQ(secondWrites, 0);
    Step();
    EXPECT_EQ(secondWrites, 1);
    EXPECT_NEAR(second, 1.0f / 60.0f, 1e-5f);
    Step(59);
    // Its time counts from frame 60, when it was made, and not from its first step at 61;
    // otherwise it would complete at 121.
    EXPECT_EQ(secondCompletedAt, 120);
}

TEST_F(TweenTest, TweensAreSteppedInCreationOrder) {
    std::vector<std::string> order;
    auto Record = [&order](const char* aName) {
        return Tweens::To([] { return 0.0f; }, [&order, aName](float) { order.push_back(aName); },
                          1.0f, 1.0f);
    };
    Record("a").OnUpdate([&] {
        // True just after "a" has written first into an empty list, which is the case in both
        // steps, as the list is cleared between them.
        if (order.size() == 1) {
            Record("d");
        }
    });
    TweenHandle b = Record("b");
    Record("c");
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    b.Kill();
    order.clear();
    Step();
    // This update makes a second "d", which waits for the next one, so the only "d" here is the
    // one made in the first step.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(TweenTest, ThrowingSetterIsLoggedAndKillsOnlyItsTween) {
    Target lamp("Lamp");
    float other = 0.0f;
    TweenHandle failing =
        Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("lamp is broken"); },
                   1.0f, 1.0f)
            .SetTarget(lamp)
            .OnComplete([this] { ++_completions; });
    Animate(other, 1.0f, 1.0f);
    Step(60);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(other, 1.0f);
    // This is the other tween's completion; the failing one was dropped at its first step, which
    // is also why sixty frames leave a single log line.
    EXPECT_EQ(_completions, 1);
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_EQ(_log[0].level, Engine::LogLevel::ERROR);
    EXPECT_NE(_log[0].message.find("lamp is broken"), std::string::npos);
    EXPECT_EQ(_log[0].context, &lamp);
}

TEST_F(TweenTest, ThrowingCompletionIsLogged) {
    float value = 0.0f;
    Animate(value, 1.0f, 1.0f).OnComplete([] { throw std::runtime_error("no door"); });
    Step(60);
    // The end value is written before the completion runs, so a throwing callback cannot lose it.
    EXPECT_EQ(value, 1.0f);
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].message.find("no door"), std::string::npos);
    // No target was set, so the log line has no object to point to.
    EXPECT_EQ(_log[0].context, nullptr);
}

TEST_F(TweenTest, KillAllStopsEveryTweenWithoutCompleting) {
    float a = 0.0f, b = 0.0f;
    Animate(a, 1.0f, 1.0f);
    Animate(b, 1.0f, 1.0f).SetDelay(2.0f);
    Step(30);
    Tweens::KillAll();
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    // Together with the first 30 frames this passes the 180 that b's delay and duration need, so a
    // surviving tween would have written.
    Step(180);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(_completions, 0);
}

TEST_F(TweenTest, KillAllInsideAnUpdateStopsTheTweensAfterIt) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // KillAll runs while the tweens are being stepped, from the first one's own callback. That
    // tween keeps the single step it has written, b is dropped before its turn, and c, made after
    // the update, must run as usual.
    Animate(a, 1.0f, 1.0f).OnUpdate([] { Tweens::KillAll(); });
    Animate(b, 1.0f, 1.0f);
    Step();
    Animate(c, 1.0f, 1.0f);
    Step(60);
    EXPECT_NEAR(a, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(_completions, 1);
}

TEST_F(TweenTest, ProcessResetDropsAllTweens) {
    float value = 0.0f;
    TweenHandle tween = Animate(value, 1.0f, 1.0f);
    // Replaces the whole process state while the handle is still held; the handle must then report
    // its tween as gone rather than follow it.
    Engine::ProcessState::Reset();
    EXPECT_FALSE(tween.IsActive());
    Step(60);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, VectorsAndColoursInterpolateComponentwise) {
    glm::vec2 position(0.0f, 10.0f);
    glm::vec3 scale(1.0f);
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.0f);
    Tweens::To([&] { return position; }, [&](glm::vec2 aNew) { position = aNew; },
               glm::vec2(4.0f, 0.0f), 1.0f)
        .SetEase(Ease::LINEAR);
    Tweens::To([&] { return scale; }, [&](glm::vec3 aNew) { scale = aNew; },
               glm::vec3(3.0f, 1.0f, 0.0f), 1.0f)
        .SetEase(Ease::LINEAR);
    Tweens::To([&] { return colour; }, [&](glm::vec4 aNew) { colour = aNew; },
               glm::vec4(0.0f, 0.5f, 1.0f, 1.0f), 1.0f)
        .SetEase(Ease::LINEAR);
    // Halfway, each component stands at the mean of its own start and end: position.y goes from 10
    // to 0 and is 5, colour.g goes from 1 to 0.5 and is 0.75.
    Step(30);
    EXPECT_NEAR(position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(position.y, 5.0f, 1e-4f);
    EXPECT_NEAR(scale.x, 2.0f, 1e-4f);
    EXPECT_NEAR(scale.z, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.g, 0.75f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    Step(30);
    EXPECT_EQ(colour, glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST_F(TweenTest, QuaternionTakesTheShortestArc) {
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    // 270 degrees about y is -90 degrees the short way.
    const glm::quat end = glm::angleAxis(glm::radians(270.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Tweens::To([&] { return rotation; }, [&](glm::quat aNew) { rotation = aNew; }, end, 1.0f)
        .SetEase(Ease::LINEAR);
    Step(30);
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Half of -90 degrees turns the z axis to (-0.707, 0, 0.707). The long way round would be at
    // +135 degrees and give both components the opposite sign.
    EXPECT_NEAR(forward.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
    Step(30);
    // A quaternion and its negative are the same turn but do not compare equal, so the last step
    // must write the end as it was given, whichever sign the short way used.
    EXPECT_EQ(rotation, end);
}

// Fields are stepped without a getter and setter; each kind must write what a getter and
// setter pair would, bit for bit, frame by frame.
TEST_F(TweenTest, FieldTweensWriteWhatFunctionTweensWrite) {
    struct Row {
        Ease ease;
        int loops;
        LoopType loop;
        float delay;
    };
    const Row kRows[] = {
        {Ease::UNSET, 1, LoopType::RESTART, 0.0f},
        {Ease::SINE_IN_OUT, -1, LoopType::YOYO, 0.25f},
        {Ease::ELASTIC_OUT, 3, LoopType::RESTART, 0.0f},
        {Ease::BOUNCE_IN, 2, LoopType::YOYO, 0.5f},
        {Ease::IN_OUT_FLASH, 1, LoopType::RESTART, 0.1f},
    };
    // Runs a field tween and a function tween of the same kind side by side.
    const auto compare = [this](const Row& aRow, auto aStart, auto aEnd) {
        Restart();
        auto field = aStart;
        auto viaFunctions = aStart;
        using T = decltype(aStart);
        Tweens::To(field, aEnd, 0.7f)
            .SetEase(aRow.ease)
            .SetLoops(aRow.loops, aRow.loop)
            .SetDelay(aRow.delay);
        Tweens::To(std::function<T()>([&] { return viaFunctions; }),
                   std::function<void(T)>([&](T aNew) { viaFunctions = aNew; }), aEnd, 0.7f)
            .SetEase(aRow.ease)
            .SetLoops(aRow.loops, aRow.loop)
            .SetDelay(aRow.delay);
        // 200 frames are about 3.3 s, more than the longest finite row needs (three loops of 0.7
        // s), so the frames after completion are compared too.
        for (int frame = 0; frame < 200; ++frame) {
            Step();
            ASSERT_EQ(field, viaFunctions) << "frame " << frame;
        }
    };
    const glm::quat turned = glm::angleAxis(glm::radians(100.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    for (const Row& row : kRows) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        compare(row, 0.2f, 3.0f);
        compare(row, glm::vec3(0.2f, -1.0f, 4.0f), glm::vec3(3.0f, 2.0f, -4.0f));
        compare(row, glm::vec4(1.0f, 0.5f, 0.0f, 0.0f), glm::vec4(0.0f, 0.25f, 1.0f, 1.0f));
        compare(row, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), turned);
    }
}

// A float field tween of one cycle and an endless one take short paths through the stepping
// pass; each writes, bit for bit, what the general step writes for the same motion (an update
// step, or a finite count of loops too large to end, keeps a tween on the general step).
TEST_F(TweenTest, TheShortPathsWriteWhatTheGeneralStepWrites) {
    struct Row {
        const char* name;
        Ease ease;
        int loops;
        LoopType loop;
        float delay;
    };
    const Row rows[] = {
        {"one cycle, quad out", Ease::UNSET, 1, LoopType::RESTART, 0.0f},
        {"one cycle, elastic, delayed", Ease::ELASTIC_OUT, 1, LoopType::RESTART, 0.3f},
        {"endless yoyo, sine", Ease::SINE_IN_OUT, -1, LoopType::YOYO, 0.0f},
        {"endless restart, quad out, delayed", Ease::UNSET, -1, LoopType::RESTART, 0.25f},
        {"endless yoyo, back", Ease::BACK_IN_OUT, -1, LoopType::YOYO, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        float shortPath = 0.2f;
        float general = 0.2f;
        Tweens::To(shortPath, 3.0f, 0.7f)
            .SetEase(row.ease)
            .SetLoops(row.loops, row.loop)
            .SetDelay(row.delay);
        TweenHandle plain = Tweens::To(general, 3.0f, 0.7f)
                                .SetEase(row.ease)
                                .SetLoops(row.loops < 0 ? 1 << 30 : row.loops, row.loop)
                                .SetDelay(row.delay);
        if (row.loops > 0) {
            plain.OnUpdate([] {});
        }
        // An endless row passes through about 14 cycles in this time. A single cycle ends within
        // the first 60 frames, and from then on both values must stay put.
        for (int frame = 1; frame <= 600; ++frame) {
            Step();
            ASSERT_EQ(shortPath, general) << "frame " << frame;
        }
    }
}

TEST_F(TweenTest, RestartRunsTheTweenAgainAsANewOneMadeThenWould) {
    // Two tweens of the same kind, both restarted at frame 20 and 50: one in place, the other
    // killed and made anew; both are field tweens of one cycle and function tweens of three.
    for (int loops : {1, 3}) {
        SCOPED_TRACE(loops);
        Restart();
        float restarted = 0.0f;
        float remade = 0.0f;
        auto make = [&](float& aValue) {
            return (loops == 1 ? Tweens::To(aValue, 4.0f, 0.5f)
                               : Animate(aValue, 4.0f, 0.5f).SetEase(Ease::UNSET))
                .SetLoops(loops)
                .SetDelay(0.1f);
        };
        TweenHandle inPlace = make(restarted);
        TweenHandle anew = make(remade);
        for (int frame = 1; frame <= 150; ++frame) {
            // A run of one cycle takes 0.1 + 0.5 s, 36 frames, so the one restarted at frame 20 is
            // still active at frame 50 and can be restarted again.
            if (frame == 20 || frame == 50) {
                // Neither the old start nor the value reached: a restart that kept its first start
                // value of 0 would part from the remade tween once the delay is over.
                restarted = remade = 1.0f;
                EXPECT_TRUE(inPlace.Restart());
                anew.Kill();
                anew = make(remade);
            }
            Step();
            ASSERT_EQ(restarted, remade) << "frame " << frame;
        }
        // The longest run after the second restart lasts 0.1 + 3 * 0.5 = 1.6 s, 96 frames, and so
        // has ended before frame 150.
        EXPECT_EQ(restarted, 4.0f);
        EXPECT_FALSE(inPlace.Restart()) << "a completed tween";
    }
}

TEST_F(TweenTest, RestartRefusesDuringTheUpdateAndForAnInactiveTween) {
    float value = 0.0f;
    TweenHandle first = Tweens::To(value, 1.0f, 1.0f);
    std::optional<bool> restartedInside;
    // Asked from inside the update, the restart must be refused with false and leave the tween
    // active, so that the same call succeeds once the update is over.
    Animate(value, 1.0f, 1.0f).OnUpdate([&] { restartedInside = first.Restart(); });
    Step();
    EXPECT_EQ(restartedInside, false);
    EXPECT_TRUE(first.Restart());
    first.Kill();
    EXPECT_FALSE(first.Restart());
    EXPECT_FALSE(TweenHandle().Restart());
}

TEST_F(TweenTest, RestartedBeforeEveryUpdateATweenMovesEachFrameFromTheValueReached) {
    // As a frame runs: the clock advances, then components ask (one restarts its fade, the other
    // kills it and makes a new one), then the tweens update. A new tween takes its first update
    // at its start; the restarted one takes the frame's time from the value the last run reached.
    float restarted = 1.0f;
    float remade = 1.0f;
    TweenHandle inPlace = Animate(restarted, 0.0f, 0.3f);
    TweenHandle anew = Animate(remade, 0.0f, 0.3f);
    // The clock has not moved since the tweens were made, so this takes their first update at
    // fraction 0 and leaves both values at 1.
    Tweens::Update();
    // 1/60 s of 0.3 s is 1/18 of the way.
    const auto stepFraction = static_cast<float>(static_cast<double>(kFrame) / 0.3f);
    float expected = 1.0f;
    for (int frame = 1; frame <= 90; ++frame) {
        Engine::Time::Advance(kFrame);
        ASSERT_TRUE(inPlace.Restart()) << "frame " << frame;
        anew.Kill();
        anew = Animate(remade, 0.0f, 0.3f);
        Tweens::Update();
        // Each run starts from the value reached and heads for 0, so a frame takes 1/18 of what is
        // left: 1, 0.944, 0.892 and so on, a decay instead of a straight line.
        expected *= 1.0f - stepFraction;
        // The tolerance shrinks with the value; a fixed one would accept almost anything near the
        // end.
        ASSERT_NEAR(restarted, expected, expected * 1e-5f) << "frame " << frame;
        ASSERT_EQ(remade, 1.0f) << "frame " << frame;
    }
    EXPECT_LT(restarted, 0.01f);
    // No run gets further than one frame, so none of them completes.
    EXPECT_EQ(_completions, 0);
    anew.Kill();
    // It lands on zero once it turns subnormal, rather than creeping on through the subnormals.
    int frames = 90;
    // Shrinking by 1/18 alone need not end at zero: among the smallest subnormals the product can
    // round back to the same number. From 1, the smallest normal float, about 1.2e-38, is reached
    // after some 1530 frames, which the limit of 1600 leaves room for.
    while (restarted != 0.0f) {
        ASSERT_LT(++frames, 1600) << restarted;
        Engine::Time::Advance(kFrame);
        inPlace.Restart();
        Tweens::Update();
        // Here expected is still that of the frame before, so a regular step gives 17/18 of it.
        // Half is a loose bound that rejects any sudden drop except the one to zero.
        ASSERT_TRUE(restarted == 0.0f || restarted >= expected * 0.5f) << "frame " << frames;
        expected *= 1.0f - stepFraction;
    }
    // Negative zero also equals 0.0f and would end the loop, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(restarted));
}

TEST_F(TweenTest, FloatFieldTweenOfADestroyedTargetStopsWriting) {
    auto lamp = std::make_unique<Target>("Lamp");
    float brightness = 0.0f;
    TweenHandle tween = Tweens::To(brightness, 1.0f, 1.0f).SetTarget(*lamp);
    Step(10);
    // A field tween has no setter in which writes could be counted, so the value at the target's
    // end is kept and compared instead.
    const float reached = brightness;
    lamp.reset();
    Step(60);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(brightness, reached);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

} // namespace
