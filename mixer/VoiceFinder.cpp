/*
 * Builds the mixer's list of voices from the scene's audio sources. PlayingVoices renews the
 * cached list through Rescan when the scene's components version has changed, then filters it and
 * joins each source with its clip and how the listener hears it. Only the list is cached; whether
 * a source plays is asked on every call.
 */
#include "mixer/VoiceFinder.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "mixer/SoundBank.h"

namespace Mixing {

std::vector<AudioMixer::Voice> VoiceFinder::PlayingVoices(SoundBank* aBank) {
    const Engine::Camera* camera = Engine::Camera::Main();
    const Engine::Transform* listener = camera ? &camera->GetTransform() : nullptr;
    const Engine::Scene& scene = Engine::SceneManager::Current();
    if (scene.ComponentsVersion() != _scannedVersion) {
        Rescan(scene.ComponentsVersion());
    }
    std::vector<AudioMixer::Voice> voices;
    for (const auto& found : _sources) {
        // A listed source may be gone by now, since the list is not renewed when components leave.
        Engine::AudioSource* source = found.Get();
        if (!source || !source->Enabled || !source->IsPlaying() || !source->Clip ||
            !source->GetGameObject().ActiveInHierarchy()) {
            continue;
        }
        voices.push_back({source->InstanceId(), source->Volume, source->Playhead(),
                          source->IsLooping(),
                          aBank ? aBank->WithSamples(source->Clip) : source->Clip,
                          listener ? HeadModel::Hear(*source, *listener) : Hearing{}});
    }
    return voices;
}

void VoiceFinder::Rescan(std::uint64_t aComponentsVersion) {
    _scannedVersion = aComponentsVersion;
    _sources.clear();
    // Inactive sources are listed and filtered on each call, so one switched on later is heard
    // without a rescan.
    const bool includeInactive = true;
    for (auto* source :
         Engine::SceneManager::Current().FindObjectsOfType<Engine::AudioSource>(includeInactive)) {
        _sources.emplace_back(source);
    }
}

} // namespace Mixing
