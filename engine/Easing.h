#pragma once

#include <algorithm>

namespace Engine {

// The easings, numbered as configured in scene files. A configured number outside 0..35 may be
// cast to Ease as it stands: Evaluate treats it like UNSET, as quad out.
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

namespace EasingDetail {
inline float Power(float aBase, int aExponent) {
    float result = aBase;
    for (int i = 1; i < aExponent; ++i) {
        result *= aBase;
    }
    return result;
}

inline float PowerIn(float aT, int aExponent) {
    return Power(aT, aExponent);
}
inline float PowerOut(float aT, int aExponent) {
    return 1.0f - Power(1.0f - aT, aExponent);
}
inline float PowerInOut(float aT, int aExponent) {
    return aT < 0.5f ? Power(2.0f * aT, aExponent) / 2.0f
                     : 1.0f - Power(2.0f - 2.0f * aT, aExponent) / 2.0f;
}

// The easings built on the maths library, for aT in (0, 1); out of line, as their cost is
// the maths, not the call.
float Curve(Ease aEase, float aT);
// The four flash easings, for aT in [0, 1].
float Flash(Ease aEase, float aT, float aFlashes, float aWeighting);
} // namespace EasingDetail

// The eased fraction of aFraction, the elapsed fraction of a duration (clamped to [0, 1]).
// Every easing gives exactly 0 at 0 and 1 at 1, except a flash with an even number of flashes,
// which ends where it began. Elastic and back leave [0, 1] in between.
// aFlashes (> 0; 0 or less counts as 1) and aWeighting ([-1, 1]) shape the four flash easings
// only; with the defaults they equal linear, quad in, quad out and quad in-out.
// Always inline, so that a tween step over the polynomial easings makes no call.
[[gnu::always_inline]] inline float Evaluate(Ease aEase, float aFraction, float aFlashes = 1.0f,
                                             float aWeighting = 0.0f) {
    using namespace EasingDetail;
    const float x = std::clamp(aFraction, 0.0f, 1.0f);
    if (aEase >= Ease::FLASH && aEase <= Ease::IN_OUT_FLASH) {
        return Flash(aEase, x, aFlashes, aWeighting);
    }
    // Exact end points, so that a finished tween lands on its end value.
    if (x <= 0.0f) {
        return 0.0f;
    }
    if (x >= 1.0f) {
        return 1.0f;
    }
    switch (aEase) {
    case Ease::LINEAR:
        return x;
    case Ease::QUAD_IN:
        return PowerIn(x, 2);
    case Ease::QUAD_IN_OUT:
        return PowerInOut(x, 2);
    case Ease::CUBIC_IN:
        return PowerIn(x, 3);
    case Ease::CUBIC_OUT:
        return PowerOut(x, 3);
    case Ease::CUBIC_IN_OUT:
        return PowerInOut(x, 3);
    case Ease::QUART_IN:
        return PowerIn(x, 4);
    case Ease::QUART_OUT:
        return PowerOut(x, 4);
    case Ease::QUART_IN_OUT:
        return PowerInOut(x, 4);
    case Ease::QUINT_IN:
        return PowerIn(x, 5);
    case Ease::QUINT_OUT:
        return PowerOut(x, 5);
    case Ease::QUINT_IN_OUT:
        return PowerInOut(x, 5);
    case Ease::SINE_IN:
    case Ease::SINE_OUT:
    case Ease::SINE_IN_OUT:
    case Ease::EXPO_IN:
    case Ease::EXPO_OUT:
    case Ease::EXPO_IN_OUT:
    case Ease::CIRC_IN:
    case Ease::CIRC_OUT:
    case Ease::CIRC_IN_OUT:
    case Ease::ELASTIC_IN:
    case Ease::ELASTIC_OUT:
    case Ease::ELASTIC_IN_OUT:
    case Ease::BACK_IN:
    case Ease::BACK_OUT:
    case Ease::BACK_IN_OUT:
    case Ease::BOUNCE_IN:
    case Ease::BOUNCE_OUT:
    case Ease::BOUNCE_IN_OUT:
        return Curve(aEase, x);
    default:
        // UNSET, QUAD_OUT and any configured number outside 0..35.
        return PowerOut(x, 2);
    }
}

} // namespace Engine
