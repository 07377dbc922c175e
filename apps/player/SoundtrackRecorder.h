#pragma once

#include "mixer/AudioMixer.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"
#include "mixer/WavWriter.h"

#include <filesystem>
#include <string>
#include <vector>

// `play --audio-out`: the mix of a headless run, heard from the main camera, written as a
// 48 kHz 16-bit stereo WAV. Sample n is story time n / 48000: each frame, from the load (frame
// 0) on, adds the 800 samples that follow it, as its sources play. The same run gives the same
// bytes.
class SoundtrackRecorder {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kSamplesPerFrame = kSampleRate / kFramesPerSecond;

    explicit SoundtrackRecorder(const std::filesystem::path& aSounds);

    // Creates the file; false with aError.
    bool Open(const std::string& aPath, std::string& aError);
    // After the load and after each frame: mixes the sources playing now for a frame's length.
    void RecordFrame();
    // False when the file could not be written completely.
    bool Close();

private:
    Mixing::SoundBank _sounds;
    Mixing::VoiceFinder _voices;
    Mixing::AudioMixer _mixer{kSampleRate};
    Mixing::WavWriter _out;
    std::vector<float> _frame;
};
