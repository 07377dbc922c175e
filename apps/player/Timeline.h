#pragma once

#include "apps/player/TraceReader.h"

#include <memory>
#include <string>
#include <vector>

// Something that lasts: a state, a clip, a void, a stretch of light or of gaze focus.
struct TimelineSpan {
    std::string Label; // what the picture writes beside it
    std::string Id;    // the full id, for the tooltip
    double Start = 0.0;
    double End = 0.0;
    std::string Ending; // what ended it: "end", "stop", "pause", "END_VOID", "scene load", ...
};

// Something that happens at one moment: an unlock, a selection, a show or hide, a scene load.
struct TimelineMark {
    std::string Label;
    double Time = 0.0;
    std::string Kind; // the trace's event name, or "load" for a scene load
};

enum class LaneStyle {
    BARS,      // labelled bars
    STRIP,     // a filled strip, unlabelled
    THIN_BARS, // thin labelled bars
    TICKS,     // labelled vertical ticks
    MARKERS,   // labelled symbols, one per kind of mark
};

struct TimelineLane {
    std::string Title;
    std::string Slug; // the lane's SVG id, "lane-" + Slug
    LaneStyle Style = LaneStyle::BARS;
    std::vector<TimelineSpan> Spans;
    std::vector<TimelineMark> Marks;
};

// One run of the story as lanes of cues, in player seconds. Whatever still runs at a scene
// load ends there (the scene's components are made anew); whatever runs at the end of the
// trace ends with the run.
struct Timeline {
    std::string SceneName; // of the trace's first scene load
    double Length = 0.0;   // seconds: the time of the trace's last line
    std::vector<TimelineSpan> States;
    std::vector<TimelineLane> Lanes; // narration first, scene loads last

    static Timeline FromTrace(const std::vector<TraceEntry>& aTrace);
};

// Builds a timeline one trace line at a time, so that a trace need not be held whole.
class TimelineBuilder {
public:
    TimelineBuilder();
    ~TimelineBuilder();
    TimelineBuilder(const TimelineBuilder&) = delete;
    TimelineBuilder& operator=(const TimelineBuilder&) = delete;

    void Add(const TraceEntry& aEntry); // lines in the trace's order
    Timeline Build();                   // once, after the last line

private:
    struct Lanes;
    std::unique_ptr<Lanes> _lanes;
};
