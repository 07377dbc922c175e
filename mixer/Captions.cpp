/*
 * Finds the voice whose words are sounding in the mixer's voice list and breaks caption text in
 * two, without keeping any state.
 */
#include "mixer/Captions.h"

namespace Mixing {

// List order decides when several speak. The result points into aVoices, so it must not outlive
// that vector.
const AudioMixer::Voice* Captions::Speaking(const std::vector<AudioMixer::Voice>& aVoices) {
    for (const AudioMixer::Voice& voice : aVoices) {
        if (voice.Clip->SpeaksAt(voice.Playhead)) {
            return &voice;
        }
    }
    return nullptr;
}

std::string Captions::Current(const std::vector<AudioMixer::Voice>& aVoices) {
    const AudioMixer::Voice* voice = Speaking(aVoices);
    return voice ? voice->Clip->Text : "";
}

std::string Captions::Lines(const std::string& aText, std::size_t aLineLength) {
    if (aText.size() <= aLineLength) {
        return aText;
    }
    const std::size_t middle = aText.size() / 2;
    std::size_t split = std::string::npos;
    for (std::size_t at = aText.find(' '); at != std::string::npos; at = aText.find(' ', at + 1)) {
        const auto distance = [&](std::size_t aAt) {
            return aAt > middle ? aAt - middle : middle - aAt;
        };
        // Of two equally near spaces the earlier stays. In "one two three four" the middle is 9
        // and the spaces at 3, 7 and 13 are 6, 2 and 4 away, so the break follows "two".
        if (split == std::string::npos || distance(at) < distance(split)) {
            split = at;
        }
    }
    if (split == std::string::npos) {
        return aText;
    }
    return aText.substr(0, split) + '\n' + aText.substr(split + 1);
}

} // namespace Mixing
