#pragma once

#include "mixer/AudioMixer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Mixing {

// What a viewer who cannot hear reads: the words of a speaking clip while they sound (the span
// the generated voice speaks in, not the clip's padding).
class Captions {
public:
    static constexpr std::size_t kLineLength = 28; // characters a caption line holds at most

    // The first of aVoices whose words sound at its playhead, or none.
    static const AudioMixer::Voice* Speaking(const std::vector<AudioMixer::Voice>& aVoices);
    // Its words, "" when none sound.
    static std::string Current(const std::vector<AudioMixer::Voice>& aVoices);
    // aText in at most two lines, split with '\n' at the space nearest its middle when it is
    // longer than aLineLength characters.
    static std::string Lines(const std::string& aText, std::size_t aLineLength = kLineLength);
};

} // namespace Mixing
