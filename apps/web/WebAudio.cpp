#include "apps/web/WebAudio.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"

#include <algorithm>

void WebAudio::Open(int aSampleRate) {
    _mixer = std::make_unique<Desktop::AudioMixer>(aSampleRate);
}

void WebAudio::Update() {
    if (!_mixer) {
        return;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    _mixer->Update(
        Desktop::AudioMixer::PlayingVoices(camera ? &camera->GetTransform() : nullptr, &_sounds));
}

const float* WebAudio::Mix(int aFrames) {
    const auto frames = static_cast<std::size_t>(std::max(aFrames, 0));
    _block.resize(frames * Desktop::AudioMixer::kChannels);
    if (_mixer) {
        _mixer->Mix(_block.data(), static_cast<int>(frames));
    } else {
        std::fill(_block.begin(), _block.end(), 0.0f);
    }
    return _block.data();
}
