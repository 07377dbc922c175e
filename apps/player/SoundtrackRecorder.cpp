#include "apps/player/SoundtrackRecorder.h"

SoundtrackRecorder::SoundtrackRecorder(const std::filesystem::path& aSounds)
    : _sounds(aSounds), _frame(static_cast<std::size_t>(kSamplesPerFrame) * 2, 0.0f) {}

bool SoundtrackRecorder::Open(const std::string& aPath, std::string& aError) {
    return _out.Open(aPath, kSampleRate, aError);
}

void SoundtrackRecorder::RecordFrame() {
    _mixer.Update(_voices.PlayingVoices(&_sounds));
    _mixer.Mix(_frame.data(), kSamplesPerFrame);
    _out.Write(_frame.data(), kSamplesPerFrame);
}

bool SoundtrackRecorder::Close() {
    return _out.Close();
}
