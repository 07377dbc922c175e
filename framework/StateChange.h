#pragma once

#include <string>

// A state name with whether to animate into it; state events carry the bare name instead.
struct StateChange {
    std::string State;
    bool Animated = false;

    StateChange(std::string aState, bool aAnimated)
        : State(std::move(aState)), Animated(aAnimated) {}
};
