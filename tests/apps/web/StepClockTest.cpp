/*
 * Checks how many fixed story steps a clock grants to each display frame, given only the frames'
 * time stamps in milliseconds. The first call sets the reference time, and every later one is
 * measured against what went before.
 */
#include "apps/web/StepClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace Testing {
namespace {

// The steps of each frame after the first, for frames aGapsMs apart (cycled) over aFrames.
std::vector<int> StepsOfFrames(const std::vector<double>& aGapsMs, int aFrames) {
    StepClock clock;
    double now = 1000.0;
    EXPECT_EQ(clock.StepsFor(now), 0) << "the first frame only starts the clock";
    std::vector<int> steps;
    for (int i = 0; i < aFrames; ++i) {
        now += aGapsMs[static_cast<std::size_t>(i) % aGapsMs.size()];
        steps.push_back(clock.StepsFor(now));
    }
    return steps;
}

TEST(StepClockTest, StoryTimeKeepsPaceWithTheDisplaysFrames) {
    struct Row {
        const char* display;
        std::vector<double> gapsMs;
        std::vector<int> stepsCycle; // what each frame runs, cycled
    };
    // A step lasts 1000/60 = 16.7 ms, so a 33.3 ms frame runs two and 8.3 ms frames run one on
    // every second frame. In the uneven row the first gap is only 14.7 ms and must still give a
    // step.
    const Row rows[] = {
        {"60 Hz", {1000.0 / 60}, {1}},
        {"60 Hz with time stamps 2 ms early and late", {1000.0 / 60 - 2, 1000.0 / 60 + 2}, {1}},
        {"30 Hz", {1000.0 / 30}, {2}},
        {"120 Hz", {1000.0 / 120}, {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.display);
        const std::vector<int> steps = StepsOfFrames(row.gapsMs, 600);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_EQ(steps[i], row.stepsCycle[i % row.stepsCycle.size()]) << "frame " << i + 1;
        }
    }
}

TEST(StepClockTest, ALateFrameRunsAtMostTheCapAndTheStoryGoesOnAtItsPace) {
    StepClock clock;
    clock.StepsFor(0.0);
    EXPECT_EQ(clock.StepsFor(5000.0), StepClock::kMostStepsPerFrame) << "a tab back from hiding";
    EXPECT_EQ(clock.StepsFor(5000.0 + 1000.0 / 60), 1) << "the backlog is dropped";
    // The reference moves back to 4000 too. If it stayed at the later time, the next frame would
    // also count as no time.
    EXPECT_EQ(clock.StepsFor(4000.0), 0) << "a time stamp going back counts as no time";
    EXPECT_EQ(clock.StepsFor(4000.0 + 1000.0 / 60), 1);
}

} // namespace
} // namespace Testing
