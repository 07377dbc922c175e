/*
 * Checks Evaluate, which maps a fraction of a tween's duration to eased progress. The first tests
 * run over the numbers of all easings for the rules they share: exact ends, clamping and NaN. A
 * table then pins single points of the curves, and the last tests cover the flashes, whose
 * optional count and weighting change their shape.
 */
#include "engine/core/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Engine::Ease;
using Engine::Evaluate;

// The easings are numbered 0 to 35, and 36 is the first number outside the range. An easing added
// to Ease needs this count raised, or the loops below pass it by.
constexpr int kEaseCount = 36;

TEST(EasingTest, EveryEasingStartsAtZeroAndEndsAtOneExactly) {
    for (int number = 0; number < kEaseCount; ++number) {
        SCOPED_TRACE("ease " + std::to_string(number));
        EXPECT_EQ(Evaluate(static_cast<Ease>(number), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(number), 1.0f), 1.0f);
    }
}

TEST(EasingTest, FractionsOutsideZeroToOneAreClamped) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (int number = 0; number < kEaseCount; ++number) {
        SCOPED_TRACE("ease " + std::to_string(number));
        const auto ease = static_cast<Ease>(number);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -kInfinity), 0.0f);
        EXPECT_EQ(Evaluate(ease, kInfinity), 1.0f);
        // -0 compares equal to 0, so the checks above would let it through; only the sign bit
        // tells them apart.
        EXPECT_FALSE(std::signbit(Evaluate(ease, -0.0f))) << "0 exactly, not -0";
    }
}

// No clamp turns a NaN into a number: the curves pass it on.
TEST(EasingTest, ANaNFractionGivesNaNOutsideTheFlashes) {
    // Stops before FLASH, which relies on the flashes having the highest numbers in Ease.
    for (int number = 0; number < static_cast<int>(Ease::FLASH); ++number) {
        SCOPED_TRACE("ease " + std::to_string(number));
        EXPECT_TRUE(std::isnan(Evaluate(static_cast<Ease>(number), std::nanf(""))));
    }
}

struct Midpoint {
    Ease ease;
    float x;
    float expected;
};

// The values follow from the usual formulas. QUAD_IN_OUT at 0.25 is 2 * 0.25² = 0.125, and
// BOUNCE_IN at 0.5 is 1 minus BOUNCE_OUT there, 1 - 0.765625 = 0.234375. The four BOUNCE_OUT
// points fall in its four arcs, one in each. Elastic and back curves leave the range from 0 to 1
// on purpose, so a result must not be clamped.
const Midpoint kMidpoints[] = {
    {Ease::UNSET, 0.5f, 0.75f},
    {Ease::LINEAR, 0.3f, 0.3f},
    {Ease::SINE_IN, 0.5f, 0.29289322f},
    {Ease::SINE_OUT, 0.5f, 0.70710678f},
    {Ease::SINE_IN_OUT, 0.25f, 0.14644661f},
    {Ease::QUAD_IN, 0.5f, 0.25f},
    {Ease::QUAD_OUT, 0.5f, 0.75f},
    {Ease::QUAD_IN_OUT, 0.25f, 0.125f},
    {Ease::QUAD_IN_OUT, 0.75f, 0.875f},
    {Ease::CUBIC_IN, 0.5f, 0.125f},
    {Ease::CUBIC_OUT, 0.5f, 0.875f},
    {Ease::CUBIC_IN_OUT, 0.25f, 0.0625f},
    {Ease::QUART_IN, 0.5f, 0.0625f},
    {Ease::QUART_OUT, 0.5f, 0.9375f},
    {Ease::QUART_IN_OUT, 0.25f, 0.03125f},
    {Ease::QUINT_IN, 0.5f, 0.03125f},
    {Ease::QUINT_OUT, 0.5f, 0.96875f},
    {Ease::QUINT_IN_OUT, 0.75f, 0.984375f},
    {Ease::EXPO_IN, 0.5f, 0.03125f},
    {Ease::EXPO_OUT, 0.5f, 0.96875f},
    {Ease::EXPO_IN_OUT, 0.25f, 0.015625f},
    {Ease::EXPO_IN_OUT, 0.75f, 0.984375f},
    {Ease::CIRC_IN, 0.5f, 0.13397460f},
    {Ease::CIRC_OUT, 0.5f, 0.86602540f},
    {Ease::CIRC_IN_OUT, 0.25f, 0.06698730f},
    {Ease::ELASTIC_IN, 0.5f, -0.05288374f},
    {Ease::ELASTIC_IN, 0.9f, 0.34613985f},
    {Ease::ELASTIC_OUT, 0.1f, 1.84613985f},
    {Ease::ELASTIC_OUT, 0.5f, 0.97836626f},
    {Ease::ELASTIC_IN_OUT, 0.4f, -0.05860307f},
    {Ease::ELASTIC_IN_OUT, 0.75f, 1.00185778f},
    {Ease::BACK_IN, 0.5f, -0.0876975f},
    {Ease::BACK_OUT, 0.5f, 1.0876975f},
    {Ease::BACK_IN_OUT, 0.25f, -0.09968184f},
    {Ease::BACK_IN_OUT, 0.75f, 1.09968184f},
    {Ease::BOUNCE_OUT, 0.2f, 0.3025f},
    {Ease::BOUNCE_OUT, 0.5f, 0.765625f},
    {Ease::BOUNCE_OUT, 0.8f, 0.94f},
    {Ease::BOUNCE_OUT, 0.95f, 0.98453125f},
    {Ease::BOUNCE_IN, 0.5f, 0.234375f},
    {Ease::BOUNCE_IN_OUT, 0.25f, 0.1171875f},
    {Ease::BOUNCE_IN_OUT, 0.75f, 0.8828125f},
};

TEST(EasingTest, KnownMidpoints) {
    for (const Midpoint& row : kMidpoints) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(row.ease)) + " at " +
                     std::to_string(row.x));
        EXPECT_NEAR(Evaluate(row.ease, row.x), row.expected, 1e-5f);
    }
}

TEST(EasingTest, ConfiguredNumbersOutsideTheRangeActAsTheDefault) {
    // The numbers just below and just above the range, and one far outside it. All must give
    // QUAD_OUT, which is also what UNSET gives at 0.5 in the table.
    for (int number : {-1, 36, 1000}) {
        SCOPED_TRACE("ease " + std::to_string(number));
        for (float x : {0.0f, 0.25f, 0.5f, 1.0f}) {
            EXPECT_EQ(Evaluate(static_cast<Ease>(number), x), Evaluate(Ease::QUAD_OUT, x));
        }
    }
}

TEST(EasingTest, FlashDefaultsEqualLinearAndQuadEasings) {
    const std::pair<Ease, Ease> kPairs[] = {
        {Ease::FLASH, Ease::LINEAR},
        {Ease::IN_FLASH, Ease::QUAD_IN},
        {Ease::OUT_FLASH, Ease::QUAD_OUT},
        {Ease::IN_OUT_FLASH, Ease::QUAD_IN_OUT},
    };
    for (auto [flash, equal] : kPairs) {
        // Steps of 0.05 with both ends included, 21 points for each pair.
        for (int i = 0; i <= 20; ++i) {
            const float x = i / 20.0f;
            SCOPED_TRACE("ease " + std::to_string(static_cast<int>(flash)) + " at " +
                         std::to_string(x));
            EXPECT_NEAR(Evaluate(flash, x), Evaluate(equal, x), 1e-6f);
        }
    }
}

// With a count of 2 the curve climbs to 1 at half time and is back at 0 at the end, where an
// easing otherwise ends at 1. IN_FLASH squares the climb: a quarter of the way in, 0.5 becomes
// 0.25.
TEST(EasingTest, TwoFlashesRiseAndFallBack) {
    EXPECT_NEAR(Evaluate(Ease::FLASH, 0.25f, 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::FLASH, 0.5f, 2.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::FLASH, 0.75f, 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::FLASH, 1.0f, 2.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::IN_FLASH, 0.25f, 2.0f), 0.25f, 1e-6f);
}

TEST(EasingTest, NegativeFlashWeightingDampsTheEarlyFlashes) {
    // Weighting -1 scales each flash by how far into the duration it is.
    EXPECT_NEAR(Evaluate(Ease::FLASH, 0.5f, 2.0f, -1.0f), 0.5f, 1e-6f);
    // Both points lie in the first of the two flashes, so both unweighted values, 1 and 0.5, come
    // out halved.
    EXPECT_NEAR(Evaluate(Ease::FLASH, 0.25f, 2.0f, -1.0f), 0.25f, 1e-6f);
}

} // namespace
