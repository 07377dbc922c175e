/*
 * Each story step appends its share of mixed frames to one block, and the end of an animation
 * frame hands the whole block to the page and empties it.
 */
#include "apps/web/WebAudio.h"

#include "mixer/Captions.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace {

EM_JS(void, QueueAudio, (const float* aFrames, int aCount), {
    if (Module.onAudioBlock) {
        // slice copies the samples out of the heap, because the block's memory is filled again by
        // later steps.
        Module.onAudioBlock(HEAPF32.slice(aFrames >> 2, (aFrames >> 2) + 2 * aCount));
    }
});

} // namespace

void WebAudio::Open(int aSampleRate) {
    _mixer = std::make_unique<Mixing::AudioMixer>(aSampleRate);
}

void WebAudio::MixStep(double aSeconds) {
    if (!_mixer) {
        return;
    }
    _mixer->Update(_voices.PlayingVoices(&_sounds));
    // The fraction is carried over: at 44100 Hz a step of 1/72 s is owed 612.5 frames, so one step
    // mixes 612 and the next 613.
    _owedFrames += aSeconds * _mixer->SampleRate();
    const double frames = std::floor(_owedFrames);
    _owedFrames -= frames;
    const std::size_t at = _block.size();
    _block.resize(at + static_cast<std::size_t>(frames) * Mixing::AudioMixer::kChannels);
    _mixer->Mix(_block.data() + at, static_cast<int>(frames));
}

void WebAudio::EndFrame() {
    _caption = Mixing::Captions::Lines(Mixing::Captions::Current(_voices.PlayingVoices(&_sounds)));
    if (_block.empty()) {
        return;
    }
    QueueAudio(_block.data(), static_cast<int>(_block.size() / Mixing::AudioMixer::kChannels));
    _block.clear();
}
