/*
 * Turns an elapsed fraction into an eased one. Evaluate sends the flash easings to Flash with the
 * caller's shape and looks the others up in kEaseFunctions, whose index is the easing's number;
 * EaseFunctionOf hands out the same pointers for repeated use. Most raw curves sit behind Eased,
 * which settles the ends and the range so that they need no checks of their own. The functions
 * keep no state between calls.
 */
#include "engine/core/Easing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace Engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Must be at least 1, or the asin in ElasticPhase gives NaN.
constexpr float kElasticAmplitude = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;
// Equals kBounceDivisor squared (2.75 * 2.75), which makes the arcs of BounceOut meet at 1; change
// both together.
constexpr float kBounceFactor = 7.5625f;
constexpr float kBounceDivisor = 2.75f;

// The curves below take aT in (0, 1): Eased handles the ends.

template <int Exponent> float Power(float aBase) {
    float result = aBase;
    // Starts at 1 because result already holds one factor: Power<3> multiplies twice. Exponent
    // must be at least 1.
    for (int i = 1; i < Exponent; ++i) {
        result *= aBase;
    }
    return result;
}

template <int Exponent> float PowerIn(float aT) {
    return Power<Exponent>(aT);
}
template <int Exponent> float PowerOut(float aT) {
    return 1.0f - Power<Exponent>(1.0f - aT);
}
// Two scaled halves that meet at 0.5: with exponent 2, 0.25 gives 0.125 and 0.75 gives 0.875.
template <int Exponent> float PowerInOut(float aT) {
    return aT < 0.5f ? Power<Exponent>(2.0f * aT) / 2.0f
                     : 1.0f - Power<Exponent>(2.0f - 2.0f * aT) / 2.0f;
}

float Linear(float aT) {
    return aT;
}

float SineIn(float aT) {
    return 1.0f - std::cos(aT * kPi / 2.0f);
}
float SineOut(float aT) {
    return std::sin(aT * kPi / 2.0f);
}
float SineInOut(float aT) {
    return -(std::cos(kPi * aT) - 1.0f) / 2.0f;
}

// At 0 this would give 2^-10, not 0; the exact start comes from Eased.
float ExpoIn(float aT) {
    return std::exp2(10.0f * aT - 10.0f);
}
float ExpoOut(float aT) {
    return 1.0f - std::exp2(-10.0f * aT);
}
float ExpoInOut(float aT) {
    return aT < 0.5f ? std::exp2(20.0f * aT - 10.0f) / 2.0f
                     : (2.0f - std::exp2(-20.0f * aT + 10.0f)) / 2.0f;
}

float CircIn(float aT) {
    return 1.0f - std::sqrt(1.0f - aT * aT);
}
float CircOut(float aT) {
    return std::sqrt(1.0f - (aT - 1.0f) * (aT - 1.0f));
}
float CircInOut(float aT) {
    const float u = 2.0f * aT;
    // Only the chosen branch is evaluated, which keeps the square root's argument from going
    // negative.
    return aT < 0.5f ? (1.0f - std::sqrt(1.0f - u * u)) / 2.0f
                     : (std::sqrt(1.0f - (2.0f - u) * (2.0f - u)) + 1.0f) / 2.0f;
}

// Shifts the wave so that at time 0 it is -1 / kElasticAmplitude. Scaled by the amplitude that is
// -1, so ElasticOut starts at 0 and ElasticIn ends at 1.
float ElasticPhase(float aPeriod) {
    return aPeriod / (2.0f * kPi) * std::asin(1.0f / kElasticAmplitude);
}

// The sine wave of the elastic easings at time aT of the period aPeriod.
float ElasticWave(float aT, float aPeriod) {
    return std::sin((aT - ElasticPhase(aPeriod)) * 2.0f * kPi / aPeriod);
}

float ElasticIn(float aT) {
    return -(kElasticAmplitude * std::exp2(10.0f * (aT - 1.0f)) *
             ElasticWave(aT - 1.0f, kElasticPeriod));
}

float ElasticOut(float aT) {
    return kElasticAmplitude * std::exp2(-10.0f * aT) * ElasticWave(aT, kElasticPeriod) + 1.0f;
}

float ElasticInOut(float aT) {
    const float u = 2.0f * aT - 1.0f;
    const float wave = kElasticAmplitude * ElasticWave(u, kElasticInOutPeriod);
    return u < 0.0f ? -0.5f * std::exp2(10.0f * u) * wave
                    : 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

// Dips to about -0.1 near 0.42 before rising; BackOut is its mirror image and peaks at about 1.1.
float BackIn(float aT) {
    return (kBackOvershoot + 1.0f) * aT * aT * aT - kBackOvershoot * aT * aT;
}

float BackOut(float aT) {
    const float u = aT - 1.0f;
    return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
}

float BackInOut(float aT) {
    const float s = kBackInOutOvershoot;
    const float u = 2.0f * aT;
    const float v = u - 2.0f;
    return aT < 0.5f ? u * u * ((s + 1.0f) * u - s) / 2.0f
                     : (v * v * ((s + 1.0f) * v + s) + 2.0f) / 2.0f;
}

float BounceOut(float aT) {
    const float n = kBounceFactor;
    const float d = kBounceDivisor;
    if (aT < 1.0f / d) {
        return n * aT * aT;
    }
    if (aT < 2.0f / d) {
        // Measures time from the arc's low point: 0.5 becomes about -0.045, and the result is
        // about 0.766.
        aT -= 1.5f / d;
        return n * aT * aT + 0.75f;
    }
    if (aT < 2.5f / d) {
        aT -= 2.25f / d;
        return n * aT * aT + 0.9375f;
    }
    aT -= 2.625f / d;
    return n * aT * aT + 0.984375f;
}

float BounceIn(float aT) {
    return 1.0f - BounceOut(1.0f - aT);
}

float BounceInOut(float aT) {
    return aT < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * aT)) / 2.0f
                     : (1.0f + BounceOut(2.0f * aT - 1.0f)) / 2.0f;
}

// Rises towards the step's end on odd steps and falls back on even ones; aT in [0, 1].
float Flash(Ease aEase, float aT, float aFlashes, float aWeighting) {
    const float n = aFlashes > 0.0f ? aFlashes : 1.0f;
    // With two flashes, 0.75 lies in step 2 of width 0.5: y becomes 0.25 - 0.5 = -0.25, and f =
    // 0.5 on the way down.
    const float step = std::ceil(aT * n);
    const float width = 1.0f / n;
    const float direction = std::fmod(step, 2.0f) != 0.0f ? 1.0f : -1.0f;
    float y = aT - width * (step - 1.0f);
    if (direction < 0.0f) {
        y -= width;
    }
    const float f = y * direction / width;
    float r = f;
    if (aEase == Ease::IN_FLASH) {
        r = f * f;
    } else if (aEase == Ease::OUT_FLASH) {
        r = -f * (f - 2.0f);
    } else if (aEase == Ease::IN_OUT_FLASH) {
        // Runs from 0 to 2 over the step; both halves give 0.5 at t = 1.
        const float t = y * direction / (width / 2.0f);
        r = t < 1.0f ? 0.5f * t * t : -0.5f * ((t - 1.0f) * (t - 3.0f) - 1.0f);
    }

    float weight = aWeighting;
    float g = 0.0f;
    float e = 0.0f;
    // A positive weighting shrinks later steps; an odd whole count also adds a rising offset. With
    // three flashes and weighting 1 the peaks stay at 1 while the lows climb to 1/3, then 2/3.
    if (weight > 0.0f) {
        const float whole = std::floor(n);
        e = n - whole;
        if (std::fmod(whole, 2.0f) != 0.0f) {
            e = 1.0f - e;
        }
        e = e * step / n;
        g = r * (n - step) / n;
    } else if (weight < 0.0f) {
        weight = -weight;
        // A negative weighting damps the early steps instead: at -1 with three flashes the first
        // peak is 1/3, the last 1.
        g = r * step / n;
    }
    // The offset can pass 1: three flashes at weighting 0.5 end on 1 - 0.5 + 1 = 1.5, cut to 1.
    return std::min(1.0f, r + (g - r) * weight + e);
}

bool IsFlash(Ease aEase) {
    // Relies on the four flash values being consecutive in Ease.
    return aEase >= Ease::FLASH && aEase <= Ease::IN_OUT_FLASH;
}

// Exact end points, so that a finished tween lands on its end value.
template <float (*Curve)(float)> float Eased(float aFraction) {
    // They clamp the fraction too, as std::clamp would, and a NaN goes on to the curve as it
    // would.
    if (aFraction <= 0.0f) {
        return 0.0f;
    }
    if (aFraction >= 1.0f) {
        return 1.0f;
    }
    return Curve(aFraction);
}

// Gives the inline default curve an address for the table; it clamps for itself, so Eased is not
// needed.
float QuadOut(float aFraction) {
    return EaseQuadOut(aFraction);
}

template <Ease E> float Flashed(float aFraction) {
    // Flash does not pass through Eased, so the fraction is clamped here.
    return Flash(E, std::clamp(aFraction, 0.0f, 1.0f), 1.0f, 0.0f);
}

// By easing number.
constexpr EaseFunction kEaseFunctions[] = {
    QuadOut, // UNSET
    Eased<Linear>,
    Eased<SineIn>,
    Eased<SineOut>,
    Eased<SineInOut>,
    Eased<PowerIn<2>>,
    QuadOut,
    Eased<PowerInOut<2>>,
    Eased<PowerIn<3>>,
    Eased<PowerOut<3>>,
    Eased<PowerInOut<3>>,
    Eased<PowerIn<4>>,
    Eased<PowerOut<4>>,
    Eased<PowerInOut<4>>,
    Eased<PowerIn<5>>,
    Eased<PowerOut<5>>,
    Eased<PowerInOut<5>>,
    Eased<ExpoIn>,
    Eased<ExpoOut>,
    Eased<ExpoInOut>,
    Eased<CircIn>,
    Eased<CircOut>,
    Eased<CircInOut>,
    Eased<ElasticIn>,
    Eased<ElasticOut>,
    Eased<ElasticInOut>,
    Eased<BackIn>,
    Eased<BackOut>,
    Eased<BackInOut>,
    Eased<BounceIn>,
    Eased<BounceOut>,
    Eased<BounceInOut>,
    Flashed<Ease::FLASH>,
    Flashed<Ease::IN_FLASH>,
    Flashed<Ease::OUT_FLASH>,
    Flashed<Ease::IN_OUT_FLASH>,
};
constexpr int kEaseCount = static_cast<int>(std::size(kEaseFunctions));
// Checks the length only: an entry in the wrong position still compiles, so keep the table in the
// order of Ease.
static_assert(kEaseCount == static_cast<int>(Ease::IN_OUT_FLASH) + 1);

} // namespace

EaseFunction EaseFunctionOf(Ease aEase) {
    const int number = static_cast<int>(aEase);
    return kEaseFunctions[number >= 0 && number < kEaseCount ? number : 0];
}

float Evaluate(Ease aEase, float aFraction, float aFlashes, float aWeighting) {
    // Flashes are picked out first because their table entries have a fixed shape and would ignore
    // aFlashes and aWeighting.
    if (IsFlash(aEase)) {
        return Flash(aEase, std::clamp(aFraction, 0.0f, 1.0f), aFlashes, aWeighting);
    }
    return EaseFunctionOf(aEase)(aFraction);
}

} // namespace Engine
