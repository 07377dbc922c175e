/*
 * Runs one frame by calling the engine's subsystems in a fixed order, with rendering supplied as
 * an optional hook.
 */
#include "engine/FrameLoop.h"

#include "engine/Input.h"
#include "engine/ProcessState.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Timers.h"
#include "engine/Tween.h"

#include <algorithm>

namespace Engine {

namespace {
std::function<void()> gRender;
const bool kReset = ProcessState::OnReset([] { gRender = nullptr; });
} // namespace

void FrameLoop::SetRenderHook(std::function<void()> aRender) {
    gRender = std::move(aRender);
}

void FrameLoop::Step(float aDeltaSeconds) {
    // After a stall of 2 seconds the clock still advances by only a third of a second.
    Time::Advance(std::min(aDeltaSeconds, kMaxDelta));
    Scene& scene = SceneManager::Current();
    scene.RunPendingStarts();
    scene.RunUpdates();
    Timers::Update();
    Routines::Update();
    Tweens::Update();
    scene.RunLateUpdates();
    if (gRender) {
        gRender();
    }
    // The scene reference was taken at the start of the step, so its last use has to precede the
    // pending load.
    scene.FlushDestroyed();
    SceneManager::ApplyPendingLoad();
    Input::EndFrame();
}

} // namespace Engine
