#pragma once

#include "mixer/AudioMixer.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The story's sound for the page's Web Audio output, mixed in step with the story: after each
// story step, the desktop mixer mixes that step's share of frames from the playing sources,
// heard from the main camera, as `ostmere play --audio-out` does, so no sound is repeated or
// skipped however the frames come. After each animation frame the page takes the frames mixed
// (EndFrame) and queues them for the audio thread, which plays them as they come.
class WebAudio {
public:
    explicit WebAudio(std::filesystem::path aSoundsFolder) : _sounds(std::move(aSoundsFolder)) {}

    // Once the page has its audio context, at the context's rate (Hz); silent until then.
    void Open(int aSampleRate);
    // After each story step of aSeconds: mixes that step's frames onto the block.
    void MixStep(double aSeconds);
    // After each animation frame's steps: hands the frames mixed since the last call to the
    // page, interleaved stereo, and finds the words that sound (also before Open).
    void EndFrame();
    // The words that sounded at the last EndFrame, in at most two lines; "" for none.
    const std::string& Caption() const { return _caption; }
    // How often a voice jumped (AudioMixer::Jumps); 0 before Open.
    long Jumps() const { return _mixer ? _mixer->Jumps() : 0; }

private:
    Mixing::SoundBank _sounds;
    Mixing::VoiceFinder _voices;
    std::unique_ptr<Mixing::AudioMixer> _mixer;
    std::vector<float> _block;
    double _owedFrames = 0.0; // the fraction of a frame the steps so far are owed
    std::string _caption;
};
