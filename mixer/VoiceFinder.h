#pragma once

#include "engine/media/AudioSource.h"
#include "engine/core/Ref.h"
#include "mixer/AudioMixer.h"

#include <cstdint>
#include <vector>

namespace Mixing {

class SoundBank;

// Finds the voices to mix each frame. The scene's audio sources are listed once and listed
// again only when components join the scene (a load above all): walking the whole scene every
// frame cost a fifth of a headless run with its soundtrack. Main thread.
class VoiceFinder {
public:
    // The enabled, playing sources (with a clip) on objects active in the current scene, in
    // hierarchy order, heard from the main camera (none: every source flat), their clips'
    // samples taken from aBank (none: the core's clips as they are).
    std::vector<AudioMixer::Voice> PlayingVoices(SoundBank* aBank);

private:
    void Rescan(std::uint64_t aComponentsVersion);

    // Hierarchy order when listed (a source moved to another parent keeps its place), inactive
    // ones too.
    std::vector<Engine::Ref<Engine::AudioSource>> _sources;
    std::uint64_t _scannedVersion = 0;
};

} // namespace Mixing
