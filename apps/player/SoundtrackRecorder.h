#pragma once

#include "apps/player/LoudnessReport.h"
#include "mixer/AudioMixer.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"
#include "mixer/WavWriter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// `play --audio-out`: the mix of a headless run, heard from the main camera, written as a
// 48 kHz 16-bit stereo WAV. Sample n is story time n / 48000: each frame, from the load (frame
// 0) on, adds the 800 samples that follow it, as its sources play. The same run gives the same
// bytes. A WAV file holds Mixing::WavWriter::MOST_FRAMES at most; the sound past them is
// left out.
class SoundtrackRecorder {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kSamplesPerFrame = kSampleRate / kFramesPerSecond;

    explicit SoundtrackRecorder(const std::filesystem::path& aSounds);

    // Opens the file; false with aError. With aLoudness, the mix is measured as it goes.
    bool Open(const std::string& aPath, bool aLoudness, std::string& aError);
    // After the load and after each frame: mixes the sources playing now for a frame's length.
    void RecordFrame();
    // True once the file holds as much as a WAV file can.
    bool IsFull() const { return _out.IsFull(); }
    double Seconds() const; // of sound written
    // Puts the file in place; false with aError when it could not be written completely.
    bool Close(std::string& aError);
    // After Close, when measured.
    const std::optional<LoudnessReport::Figures>& Loudness() const { return _loudness; }

private:
    Mixing::SoundBank _sounds;
    Mixing::VoiceFinder _voices;
    Mixing::AudioMixer _mixer{kSampleRate};
    Mixing::WavWriter _out;
    std::vector<float> _frame;
    std::vector<float> _narration;
    std::unique_ptr<LoudnessReport> _meter;
    std::optional<LoudnessReport::Figures> _loudness;
};
