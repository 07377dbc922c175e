#pragma once

#include "apps/player/TraceFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// Watches a headless run: every bus delivery, audio transition, focus change, log line and scene
// load, stamped with the player's time and frame. Writes them as JSON lines to the trace (when
// one is open) and the story's cues as a readable timeline to stdout (unless quiet).
class StoryObserver {
public:
    // aTrace: none, or a trace open for writing that outlives the observer.
    StoryObserver(TraceFile* aTrace, bool aTimeline);
    ~StoryObserver();
    StoryObserver(const StoryObserver&) = delete;
    StoryObserver& operator=(const StoryObserver&) = delete;

    // Player time (seconds since the player started, across reloads) and frame (1 = first).
    void SetClock(double aTime, long aFrame);

    // Called for every state change, after it was recorded.
    std::function<void(const std::string& aState)> OnStateChange;
    std::function<void(const std::string& aSceneName)> OnSceneLoad;

private:
    void Write(const char* aKind, nlohmann::json aFields); // only with a trace open
    void Print(const std::string& aWhat, const std::string& aDetail) const;
    void OnDelivery(const std::string& aType, const std::any& aData);

    TraceFile* _trace;
    bool _timeline;
    int _logSink = 0;
    double _time = 0.0;
    long _frame = 0;
};
