#pragma once

#include "apps/player/TextMetrics.h"
#include "apps/player/Timeline.h"

#include <string>

// Draws a timeline as one self-contained SVG picture: a title with the scene and the run's
// length, the states as labelled bands across the top, a time axis in minutes and seconds, one
// lane per kind of cue and a legend. In the groups "states" and "lane-SLUG" > "bars" the x axis
// is in seconds of the run (a bar's x is its start, its width its length); everything else is
// in pixels. Concurrent bars of a lane take tracks of their own. No two texts overlap by the
// font's metrics: a label that fits in its bar goes there, others take the first free row below
// their lane, and a label that finds no row is left out; every band, bar and mark carries a
// tooltip with its exact times.
class TimelineSvg {
public:
    explicit TimelineSvg(const TextMetrics& aMetrics) : _metrics(aMetrics) {}

    std::string Write(const Timeline& aTimeline) const;

private:
    const TextMetrics& _metrics;
};
