#pragma once

#include <string>
#include <vector>

namespace Engine {

// A sound asset. Length is what headless runs rely on to know when a one-shot clip ends;
// samples (mono, in [-1, 1]) are optional and only the mixer reads them. A clip that speaks
// carries its words (for captions) and, once its sound is known, the part of it in which they
// sound.
class AudioClip {
public:
    std::string Name;
    float Length = 0.0f; // seconds
    bool Loop = false;   // the clip's own looping default, copied by sources that play it
    int SampleRate = 44100;
    std::vector<float> Samples;
    std::string Text; // the words spoken; empty: the clip does not speak
    // Seconds into the clip from which to which the words sound; equal: not known.
    float SpokenFrom = 0.0f;
    float SpokenTo = 0.0f;

    // Whether the clip's words sound aSeconds into it: inside the span, or anywhere in the clip
    // when the span is not known; never for a clip without words.
    bool SpeaksAt(double aSeconds) const {
        if (Text.empty()) {
            return false;
        }
        const bool known = SpokenFrom < SpokenTo;
        return aSeconds >= (known ? SpokenFrom : 0.0) && aSeconds < (known ? SpokenTo : Length);
    }
};

} // namespace Engine
