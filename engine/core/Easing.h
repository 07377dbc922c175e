#pragma once

namespace Engine {

// The easings, numbered as configured in scene files. A configured number outside 0..35 may be
// cast to Ease as it stands: it acts like UNSET, as quad out.
enum class Ease : int {
    UNSET = 0, // the default: quad out
    LINEAR = 1,
    SINE_IN = 2,
    SINE_OUT = 3,
    SINE_IN_OUT = 4,
    QUAD_IN = 5,
    QUAD_OUT = 6,
    QUAD_IN_OUT = 7,
    CUBIC_IN = 8,
    CUBIC_OUT = 9,
    CUBIC_IN_OUT = 10,
    QUART_IN = 11,
    QUART_OUT = 12,
    QUART_IN_OUT = 13,
    QUINT_IN = 14,
    QUINT_OUT = 15,
    QUINT_IN_OUT = 16,
    EXPO_IN = 17,
    EXPO_OUT = 18,
    EXPO_IN_OUT = 19,
    CIRC_IN = 20,
    CIRC_OUT = 21,
    CIRC_IN_OUT = 22,
    ELASTIC_IN = 23,
    ELASTIC_OUT = 24,
    ELASTIC_IN_OUT = 25,
    BACK_IN = 26,
    BACK_OUT = 27,
    BACK_IN_OUT = 28,
    BOUNCE_IN = 29,
    BOUNCE_OUT = 30,
    BOUNCE_IN_OUT = 31,
    FLASH = 32,
    IN_FLASH = 33,
    OUT_FLASH = 34,
    IN_OUT_FLASH = 35,
};

// The default easing, quad out, which tween steps take without a look at the table of easings.
[[gnu::always_inline]] inline float EaseQuadOut(float aFraction) {
    // Exact end points, so that a finished tween lands on its end value; they clamp the fraction
    // too, as std::clamp would, and a NaN goes on to the curve as it would.
    if (aFraction <= 0.0f) {
        return 0.0f;
    }
    if (aFraction >= 1.0f) {
        return 1.0f;
    }
    const float rest = 1.0f - aFraction;
    return 1.0f - rest * rest;
}

// An easing as a function of the elapsed fraction, with the default flash shape: gives what
// Evaluate(aEase, aFraction) gives. Chosen once where one easing is stepped many times, so that
// a step makes one call and no choice among the easings.
using EaseFunction = float (*)(float aFraction);
EaseFunction EaseFunctionOf(Ease aEase);

// The eased fraction of aFraction, the elapsed fraction of a duration (clamped to [0, 1]).
// Every easing gives exactly 0 at 0 and 1 at 1, except a flash with an even number of flashes,
// which ends where it began. Elastic and back leave [0, 1] in between.
// aFlashes (> 0; 0 or less counts as 1) and aWeighting ([-1, 1]) shape the four flash easings
// only; with the defaults they equal linear, quad in, quad out and quad in-out.
float Evaluate(Ease aEase, float aFraction, float aFlashes = 1.0f, float aWeighting = 0.0f);

} // namespace Engine
