#pragma once

#include "engine/media/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Testing {

// A clip without samples, aLength seconds long: its playhead runs, and it sounds only where a
// sound bank gives it samples.
inline std::shared_ptr<Engine::AudioClip> SilentClip(const std::string& aName, float aLength) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = aName;
    clip->Length = aLength;
    return clip;
}

// The largest magnitude among the samples; 0 for none.
inline float Peak(const std::vector<float>& aSamples) {
    float peak = 0.0f;
    for (float sample : aSamples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

} // namespace Testing
