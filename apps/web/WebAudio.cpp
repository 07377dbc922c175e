#include "apps/web/WebAudio.h"

#include "mixer/Captions.h"

#include <algorithm>

void WebAudio::Open(int aSampleRate) {
    _mixer = std::make_unique<Mixing::AudioMixer>(aSampleRate);
}

void WebAudio::Update() {
    std::vector<Mixing::AudioMixer::Voice> playing = _voices.PlayingVoices(&_sounds);
    _caption = Mixing::Captions::Lines(Mixing::Captions::Current(playing));
    if (_mixer) {
        _mixer->Update(std::move(playing));
    }
}

const float* WebAudio::Mix(int aFrames) {
    const auto frames = static_cast<std::size_t>(std::max(aFrames, 0));
    _block.resize(frames * Mixing::AudioMixer::kChannels);
    if (_mixer) {
        _mixer->Mix(_block.data(), static_cast<int>(frames));
    } else {
        std::fill(_block.begin(), _block.end(), 0.0f);
    }
    return _block.data();
}
