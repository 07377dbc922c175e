/*
 * Averages frame times in batches and sets the drawing scale from each mean: down at once when
 * slow, up by small steps when smooth.
 */
#include "apps/web/RenderScale.h"

#include <algorithm>

void RenderScale::FrameTook(double aMs) {
    _sumMs += aMs;
    if (++_frames == kFramesPerJudgement) {
        Judge(_sumMs / _frames);
        _sumMs = 0.0;
        _frames = 0;
    }
}

void RenderScale::Judge(double aMeanMs) {
    if (aMeanMs > kSlowMs) {
        _calm = 0;
        _tooSlow = std::min(_tooSlow, _scale);
        _scale = std::max(kLowest, _scale * kStepDown);
        return;
    }
    if (aMeanMs >= kSmoothMs) {
        return;
    }
    if (++_calm >= kCalmBeforeRetry) {
        _calm = 0;
        _tooSlow = 2.0;
    }
    // After 1.0 proved too slow the scale is 0.8. One smooth judgement gives 0.9, and there it
    // stays, as 1.0 is not below _tooSlow until the calm count clears it.
    if (_scale + kStepUp < _tooSlow) {
        _scale = std::min(1.0, _scale + kStepUp);
    }
}
