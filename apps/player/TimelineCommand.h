#pragma once

#include "apps/player/PlayCommand.h"

#include <string>

// `ostmere timeline`: draws one run of the story as an SVG picture, from a trace file or by
// playing the story headless first (quietly, with the play options). Exit 0 when the picture
// is written, 1 when the play ran out of --max-seconds first (the picture shows what was
// played), 2 for a usage, scene, trace or output error, 128 + the signal when SIGINT or SIGTERM
// stopped the play.
struct TimelineOptions {
    std::string TraceFile; // a trace that `ostmere play --trace` wrote; empty: play first
    std::string Out;       // the SVG file
    PlayOptions Play;
};

int RunTimeline(const TimelineOptions& aOptions);
