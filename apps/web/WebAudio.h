#pragma once

#include "mixer/AudioMixer.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The story's sound for the page's Web Audio output: the page's audio callback asks for blocks
// of stereo frames (Mix), which the desktop mixer fills from the playing sources, heard from the
// main camera. The browser calls back on the page's own thread, between animation frames.
class WebAudio {
public:
    explicit WebAudio(std::filesystem::path aSoundsFolder) : _sounds(std::move(aSoundsFolder)) {}

    // Once the page has its audio context, at the context's rate (Hz); silent until then.
    void Open(int aSampleRate);
    // Each animation frame, after the story's steps: the sources to mix from now on, and the
    // words they speak (also before the audio context opens).
    void Update();
    // The words that sounded at the last Update, in at most two lines; "" for none.
    const std::string& Caption() const { return _caption; }
    // aFrames interleaved stereo frames, valid until the next call.
    const float* Mix(int aFrames);

private:
    Mixing::SoundBank _sounds;
    Mixing::VoiceFinder _voices;
    std::unique_ptr<Mixing::AudioMixer> _mixer;
    std::vector<float> _block;
    std::string _caption;
};
