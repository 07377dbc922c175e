#include "apps/web/StepClock.h"

#include "engine/FrameLoop.h"

#include <algorithm>
#include <cmath>

int StepClock::StepsFor(double aNowMs) {
    if (!_started) {
        _started = true;
        _lastMs = aNowMs;
        return 0;
    }
    _pendingSeconds += std::max(aNowMs - _lastMs, 0.0) / 1000.0;
    _lastMs = aNowMs;
    const double step = Engine::FrameLoop::kHeadlessDelta;
    const double steps = std::floor(_pendingSeconds / step);
    if (steps > kMostStepsPerFrame) {
        _pendingSeconds = 0.0;
        return kMostStepsPerFrame;
    }
    _pendingSeconds -= steps * step;
    return static_cast<int>(steps);
}
