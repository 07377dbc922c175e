#include "engine/Time.h"

#include "engine/ProcessState.h"

namespace Engine {

namespace {
// Scene time is kept in double so that hour-long runs do not lose frame resolution.
double gNow = 0.0;
float gDelta = 0.0f;
float gScale = 1.0f;
long gFrames = 0;

const bool kReset = ProcessState::OnReset([] {
    gNow = 0.0;
    gDelta = 0.0f;
    gScale = 1.0f;
    gFrames = 0;
});
} // namespace

double Time::Now() {
    return gNow;
}
float Time::DeltaTime() {
    return gDelta;
}
float Time::TimeScale() {
    return gScale;
}
void Time::SetTimeScale(float aScale) {
    gScale = aScale;
}
long Time::FrameCount() {
    return gFrames;
}

void Time::Advance(float aUnscaledSeconds) {
    gDelta = aUnscaledSeconds * gScale;
    gNow += gDelta;
    ++gFrames;
}

void Time::RestartSceneTime() {
    gNow = 0.0;
}

} // namespace Engine
