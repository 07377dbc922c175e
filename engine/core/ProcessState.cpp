/*
 * Keeps the reset steps in a function-local static, so a static initialiser in another file can
 * register whatever the initialisation order.
 */
#include "engine/core/ProcessState.h"

#include <vector>

namespace Engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

bool ProcessState::OnReset(std::function<void()> aReset) {
    Resets().push_back(std::move(aReset));
    return true;
}

void ProcessState::Reset() {
    for (auto& reset : Resets()) {
        reset();
    }
}

} // namespace Engine
