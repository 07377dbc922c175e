/*
 * Turns the voices playing at each call of RecordFrame into one frame of stereo sound, appended to
 * the WAV file. Time comes from the count of frames written, so sound and clock cannot drift
 * apart.
 */
#include "apps/player/SoundtrackRecorder.h"

#include "mixer/Captions.h"

namespace {
// The clip whose words sound at the start of a frame, or "".
std::string Speaking(const std::vector<Mixing::AudioMixer::Voice>& aVoices) {
    const Mixing::AudioMixer::Voice* voice = Mixing::Captions::Speaking(aVoices);
    return voice ? voice->Clip->Name : "";
}
} // namespace

SoundtrackRecorder::SoundtrackRecorder(const std::filesystem::path& aSounds)
    : _sounds(aSounds), _frame(static_cast<std::size_t>(kSamplesPerFrame) * 2, 0.0f),
      _narration(_frame.size(), 0.0f) {}

// Without aLoudness no meter exists, which is what RecordFrame and Close test.
bool SoundtrackRecorder::Open(const std::string& aPath, bool aLoudness, std::string& aError) {
    if (aLoudness) {
        _meter = std::make_unique<LoudnessReport>(kSampleRate);
    }
    return _out.Open(aPath, kSampleRate, aError);
}

void SoundtrackRecorder::RecordFrame() {
    if (_out.IsFull()) {
        return;
    }
    std::vector<Mixing::AudioMixer::Voice> voices = _voices.PlayingVoices(&_sounds);
    // Taken before the voices are moved into the mixer, which leaves the vector unusable here.
    const std::string speaking = _meter ? Speaking(voices) : "";
    _mixer.Update(std::move(voices));
    _mixer.Mix(_frame.data(), kSamplesPerFrame, _meter ? _narration.data() : nullptr);
    // Read before Write adds to the count: after 60 full frames it is 48000 / 48000 = 1.0.
    const double seconds = Seconds(); // where this frame starts
    _out.Write(_frame.data(), kSamplesPerFrame);
    if (_meter) {
        _meter->Add(_frame.data(), _narration.data(), kSamplesPerFrame, seconds, speaking);
    }
}

double SoundtrackRecorder::Seconds() const {
    return static_cast<double>(_out.Frames()) / kSampleRate;
}

bool SoundtrackRecorder::Close(std::string& aError) {
    if (_meter) {
        _loudness = _meter->Finish();
        _meter.reset();
    }
    return _out.Close(aError);
}
