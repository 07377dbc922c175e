#pragma once

#include "engine/media/AudioSource.h"
#include "engine/core/Ref.h"

// One source known to the audio controller.
struct AudioConfig {
    Engine::Ref<Engine::AudioSource> AudioSource; // owned by the scene
    float MaxVolume = 1.0f; // the scene's volume, read at creation; plays fade up to it
};
