#pragma once

#include "apps/player/Viewer.h"
#include "engine/core/FrameLoop.h"

#include <string>

// Plays the installed scene for aFrames frames at play's fixed step, aViewer looking around
// when the scene has what it needs.
inline void PlayFrames(Viewer& aViewer, int aFrames) {
    const bool isWatched = aViewer.CheckScene().empty();
    for (int frame = 1; frame <= aFrames; ++frame) {
        if (isWatched) {
            aViewer.Update(frame / 60.0, Engine::FrameLoop::kHeadlessDelta);
        }
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
}

// The same with the simulated viewer of `play`.
inline void PlayFrames(int aFrames) {
    std::string error;
    PlayFrames(*Viewer::Make("auto", error), aFrames);
}
