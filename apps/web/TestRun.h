#pragma once

#include "apps/player/StoryObserver.h"
#include "apps/player/TraceFile.h"
#include "apps/player/Viewer.h"

#include <filesystem>
#include <memory>
#include <string>

// The page's test mode: the story as `ostmere play --trace -` runs it, with the simulated
// viewer, one fixed step of Engine::FrameLoop::kHeadlessDelta per frame, and frame numbers and
// times stamped the same way, so that its trace equals play's row for row. The trace goes to
// stdout, which the page prints as one console.log call per line. It ends at play's default
// goal (the story's end reloaded the scene and the new scene entered its start state), or when
// play's default limit of simulated time runs out first.
class TestRun {
public:
    static constexpr long kFramesPerSecond = 60;
    static constexpr long kMostFrames = 3600 * kFramesPerSecond; // play's --max-seconds default

    TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // Loads aScene as play does; false with aError when it does not load or lacks what the
    // simulated viewer needs.
    bool Load(const std::filesystem::path& aScene, std::string& aError);
    // Runs up to aFrames frames; stops early at the goal or the limit.
    void Run(int aFrames);
    bool Finished() const { return _reached || _frame >= kMostFrames; }
    bool Reached() const { return _reached; }

private:
    TraceFile _trace;
    std::unique_ptr<StoryObserver> _observer;
    std::unique_ptr<Viewer> _viewer;
    long _frame = 0;
    int _loads = 0;
    bool _reached = false;
};
