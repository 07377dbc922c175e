/*
 * Compares two ways of collecting the playing audio sources of the loaded scene. Both benchmarks
 * start from BundledScene, which loads the scene and starts three sources, and then repeat the
 * search without advancing time or changing the scene. One asks a VoiceFinder that lives as long
 * as the loop, the other builds its list from nothing on each pass.
 */
#include "apps/player/PlayerComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/scenefile/SceneLoader.h"
#include "mixer/VoiceFinder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Finding the voices to mix in the bundled scene, once a frame: the finder's kept list of the
// scene's sources against a walk of the whole scene, with the story's usual three sources
// playing.

namespace {

struct BundledScene {
    explicit BundledScene(benchmark::State& aState) {
        RegisterPlayerComponents();
        Engine::Log::SetEcho(false);
        Engine::ProcessState::Reset();
        std::string error;
        if (!Engine::SceneLoader::LoadFile(std::string(OSTMERE_ASSETS_DIR) + "/ostmere.scene.json",
                                           error)) {
            // Once an error is set, the timed loops run no iterations, so the benchmarks need no
            // check of their own.
            aState.SkipWithError(error.c_str());
            return;
        }
        for (const char* name : {"piano_muziek", "clock_tick", "scene1_het_is_al_twee_uur"}) {
            Engine::GameObject* object =
                Engine::SceneManager::Current().Find("Audio/" + std::string(name));
            // A name the scene lacks is passed over, so the voices counter is where a missing
            // source would show.
            if (object) {
                object->GetComponent<Engine::AudioSource>()->Play();
            }
        }
    }
    ~BundledScene() { Engine::ProcessState::Reset(); }
};

void FindVoicesKept(benchmark::State& aState) {
    BundledScene scene(aState);
    Mixing::VoiceFinder finder;
    std::size_t voices = 0;
    for (auto _ : aState) {
        voices = finder.PlayingVoices(nullptr).size();
        benchmark::DoNotOptimize(voices);
    }
    aState.counters["voices"] = static_cast<double>(voices);
}

void FindVoicesByWalkingTheScene(benchmark::State& aState) {
    BundledScene scene(aState);
    for (auto _ : aState) {
        std::vector<Mixing::AudioMixer::Voice> voices;
        for (auto* source :
             Engine::SceneManager::Current().FindObjectsOfType<Engine::AudioSource>()) {
            // A source counts as a voice when it is enabled, playing and has a clip.
            if (source->Enabled && source->IsPlaying() && source->Clip) {
                // The values are matched by position, so their order must follow the members of
                // Voice.
                voices.push_back({source->InstanceId(),
                                  source->Volume,
                                  source->Playhead(),
                                  source->IsLooping(),
                                  source->Clip,
                                  {}});
            }
        }
        benchmark::DoNotOptimize(voices);
    }
}

} // namespace

BENCHMARK(FindVoicesKept);
BENCHMARK(FindVoicesByWalkingTheScene);
