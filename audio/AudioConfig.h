#pragma once

#include "engine/core/FieldBinder.h"
#include "engine/media/AudioSource.h"
#include "engine/core/Ref.h"

// One source known to the audio controller.
struct AudioConfig {
    static void
    BindFields(Engine::FieldBinderFor<AudioConfig>& aFields); // the fields scene files may set
    Engine::Ref<Engine::AudioSource> AudioSource;             // owned by the scene
    float MaxVolume = 1.0f; // the scene's volume, read at creation; plays fade up to it
};
