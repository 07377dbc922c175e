/*
 * Runs a frame against the scene that is current when the step begins; the render callback is
 * process-wide state, emptied on a process reset.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/Input.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"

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
    // A measured delta of 0.5 s is passed on as 1/3 s.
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
    scene.FlushDestroyed();
    // Comes after the last use of scene, which was bound before a load could change the current
    // scene.
    SceneManager::ApplyPendingLoad();
    Input::EndFrame();
}

} // namespace Engine
