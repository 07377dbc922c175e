/*
 * Turns animation time stamps into whole story steps, carrying the unspent time over to the next
 * call.
 */
#include "apps/web/StepClock.h"

#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kStepSeconds = Engine::FrameLoop::kHeadlessDelta;
} // namespace

int StepClock::StepsFor(double aNowMs) {
    if (!_started) {
        _started = true;
        _lastMs = aNowMs;
        _pendingSeconds = kStepSeconds / 2;
        return 0;
    }
    _pendingSeconds += std::max(aNowMs - _lastMs, 0.0) / 1000.0;
    _lastMs = aNowMs;
    const double steps = std::floor(_pendingSeconds / kStepSeconds);
    // Compared as a double, before the cast, so a huge gap cannot overflow int. With steps of 1/60
    // s, a gap of one second runs 10 steps and drops about 50.
    if (steps > kMostStepsPerFrame) {
        _pendingSeconds = kStepSeconds / 2;
        return kMostStepsPerFrame;
    }
    _pendingSeconds -= steps * kStepSeconds;
    return static_cast<int>(steps);
}
