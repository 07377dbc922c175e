#pragma once

#include <string>
#include <vector>

namespace Engine {

// A sound asset. Length is what headless runs rely on to know when a one-shot clip ends;
// samples (mono, in [-1, 1]) are optional and only the window's mixer reads them.
class AudioClip {
public:
    std::string Name;
    float Length = 0.0f; // seconds
    bool Loop = false;   // the clip's own looping default, copied by sources that play it
    int SampleRate = 44100;
    std::vector<float> Samples;
};

} // namespace Engine
