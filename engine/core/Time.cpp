/*
 * Sets the whole frame clock back to its initial values on a process reset, and scene time alone
 * on request.
 */
#include "engine/core/Time.h"

#include "engine/core/ProcessState.h"

namespace Engine {

struct TimeReset {
    static void Reset() {
        Time::_now = 0.0;
        Time::_delta = 0.0f;
        Time::_scale = 1.0f;
        Time::_frames = 0;
    }
};

namespace {
const bool kReset = ProcessState::OnReset([] { TimeReset::Reset(); });
} // namespace

void Time::RestartSceneTime() {
    _now = 0.0;
}

} // namespace Engine
