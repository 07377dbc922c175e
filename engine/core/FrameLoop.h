#pragma once

#include <functional>

namespace Engine {

// One frame of the engine, in this order: advance the clock; pending before-first-frame steps;
// per-frame steps; timers; routines; tweens; after-per-frame steps; rendering (a hook the
// window sets); deferred destruction; a pending scene load; end of the frame's key input.
class FrameLoop {
public:
    static constexpr float kHeadlessDelta = 1.0f / 60.0f; // seconds
    static constexpr float kMaxDelta = 1.0f / 3.0f;       // a measured delta is capped at this

    static void Step(float aDeltaSeconds = kHeadlessDelta);
    static void SetRenderHook(std::function<void()> aRender);
};

} // namespace Engine
