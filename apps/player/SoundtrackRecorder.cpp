#include "apps/player/SoundtrackRecorder.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"

SoundtrackRecorder::SoundtrackRecorder(const std::filesystem::path& aSounds)
    : _sounds(aSounds), _frame(static_cast<std::size_t>(kSamplesPerFrame) * 2, 0.0f) {}

bool SoundtrackRecorder::Open(const std::string& aPath, std::string& aError) {
    return _out.Open(aPath, kSampleRate, aError);
}

void SoundtrackRecorder::RecordFrame() {
    Engine::Camera* camera = Engine::Camera::Main();
    _mixer.Update(
        Desktop::AudioMixer::PlayingVoices(camera ? &camera->GetTransform() : nullptr, &_sounds));
    _mixer.Mix(_frame.data(), kSamplesPerFrame);
    _out.Write(_frame.data(), kSamplesPerFrame);
}

bool SoundtrackRecorder::Close() {
    return _out.Close();
}
