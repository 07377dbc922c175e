#pragma once

#include <functional>

namespace Engine {

// The process-wide state of the system (the engine's scene, clock, timers and tweens, and every
// static of the story) registers a reset here, so that tests can start each case from a fresh
// process. Register from a static initialiser: `static const bool k = ProcessState::OnReset(...)`.
class ProcessState {
public:
    // Adds a reset step; returns true so it can initialise a static.
    static bool OnReset(std::function<void()> aReset);
    // Runs every registered reset step, in registration order.
    static void Reset();
};

} // namespace Engine
