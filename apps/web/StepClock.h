#pragma once

// How many story steps an animation frame runs: story time advances by a fixed
// Engine::FrameLoop::kHeadlessDelta per step, as in `ostmere play`, and keeps pace with real
// time. A frame that comes late (a background tab, a stalled page) runs at most
// kMostStepsPerFrame steps and drops the rest, so the story slows down instead of racing.
// The clock runs half a step ahead of real time, so frames at 60 Hz whose time stamps jitter
// still run one step each rather than none and two by turns.
class StepClock {
public:
    static constexpr int kMostStepsPerFrame = 10;

    // aNowMs: the animation frame's time stamp, milliseconds; the first call only starts the
    // clock and runs nothing. A time stamp before the last one counts as no time.
    int StepsFor(double aNowMs);

private:
    bool _started = false;
    double _lastMs = 0.0;
    double _pendingSeconds = 0.0; // real time not yet run as steps, plus the half step
};
