#include "apps/web/RenderScale.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

// Feeds aJudgements judgements' worth of frames of aMs each; the scale after them.
double Judge(RenderScale& aScale, double aMs, int aJudgements = 1) {
    for (int i = 0; i < aJudgements * RenderScale::kFramesPerJudgement; ++i) {
        aScale.FrameTook(aMs);
    }
    return aScale.Scale();
}

TEST(RenderScaleTest, SlowFramesLowerTheScaleAndSmoothOnesRaiseItShortOfTheSlowOne) {
    RenderScale scale;
    EXPECT_EQ(Judge(scale, 16.7), 1.0) << "a device that holds 60 Hz draws every pixel";
    EXPECT_DOUBLE_EQ(Judge(scale, 100.0), 0.8);
    EXPECT_DOUBLE_EQ(Judge(scale, 25.0), 0.64);
    // Smooth again: up, but not to 0.8 and more, which were too slow.
    EXPECT_DOUBLE_EQ(Judge(scale, 16.7), 0.74);
    EXPECT_DOUBLE_EQ(Judge(scale, 16.7, RenderScale::kCalmBeforeRetry - 2), 0.74);
    // Long calm: it tries more again.
    EXPECT_DOUBLE_EQ(Judge(scale, 16.7), 0.84);
    EXPECT_DOUBLE_EQ(Judge(scale, 16.7, 3), 1.0);
    EXPECT_DOUBLE_EQ(Judge(scale, 100.0, 10), RenderScale::kLowest) << "and no lower";
}

TEST(RenderScaleTest, TheMeanOfTheFramesIsJudgedNotOneSlowFrame) {
    RenderScale scale;
    for (int i = 0; i < RenderScale::kFramesPerJudgement - 1; ++i) {
        scale.FrameTook(16.7);
    }
    scale.FrameTook(60.0);
    EXPECT_EQ(scale.Scale(), 1.0);
    // Frames between smooth and slow (a 50-60 Hz display) change nothing either way.
    EXPECT_DOUBLE_EQ(Judge(scale, 100.0), 0.8);
    EXPECT_DOUBLE_EQ(Judge(scale, 18.5, 40), 0.8);
}

} // namespace
} // namespace Testing
