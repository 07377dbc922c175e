#include "apps/player/SoundtrackRecorder.h"

SoundtrackRecorder::SoundtrackRecorder(const std::filesystem::path& aSounds)
    : _sounds(aSounds), _frame(static_cast<std::size_t>(kSamplesPerFrame) * 2, 0.0f) {}

bool SoundtrackRecorder::Open(const std::string& aPath, std::string& aError) {
    return _out.Open(aPath, kSampleRate, aError);
}

void SoundtrackRecorder::RecordFrame() {
    if (_out.IsFull()) {
        return;
    }
    _mixer.Update(_voices.PlayingVoices(&_sounds));
    _mixer.Mix(_frame.data(), kSamplesPerFrame);
    _out.Write(_frame.data(), kSamplesPerFrame);
}

double SoundtrackRecorder::Seconds() const {
    return static_cast<double>(_out.Frames()) / kSampleRate;
}

bool SoundtrackRecorder::Close(std::string& aError) {
    return _out.Close(aError);
}
