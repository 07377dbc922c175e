/*
 * Plays the story with the automatic viewer in fixed steps, tracing to standard output, and counts
 * scene loads to tell when the goal is reached. Load has to succeed before Run is called.
 */
#include "apps/web/TestRun.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneLoader.h"

#include <cstdio>

TestRun::TestRun() {
    _trace.OpenStandardOutput();
    _observer = std::make_unique<StoryObserver>(&_trace, false);
    // The callbacks hold this, which is why the object cannot be copied.
    _observer->OnSceneLoad = [this](const std::string&) { ++_loads; };
    // The first load is the page's own; the goal is the start state after the reload.
    _observer->OnStateChange = [this](const std::string&) {
        if (_loads > 1) {
            _reached = true;
        }
    };
    std::string error;
    _viewer = Viewer::Make("auto", error);
}

bool TestRun::Load(const std::filesystem::path& aScene, std::string& aError) {
    if (!Engine::SceneLoader::LoadFile(aScene, aError)) {
        return false;
    }
    // An empty text means that the scene has what the viewer needs, so aError doubles as the
    // result.
    aError = _viewer->CheckScene();
    return aError.empty();
}

void TestRun::Run(int aFrames) {
    for (int i = 0; i < aFrames && !Finished(); ++i) {
        ++_frame;
        const double time = static_cast<double>(_frame) / kFramesPerSecond;
        // The first frame is number 1 at 1/60 s. The clock is set before the viewer and the step,
        // so what they trace carries this frame's stamp.
        _observer->SetClock(time, _frame);
        _viewer->Update(time, Engine::FrameLoop::kHeadlessDelta);
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
    // Pushes out the buffered trace lines after each batch.
    std::fflush(stdout);
}
