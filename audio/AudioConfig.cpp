#include "audio/AudioConfig.h"

#include "engine/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<AudioConfig>("AudioConfig")
                             .Field("AudioSource", &AudioConfig::AudioSource)
                             .Field("MaxVolume", &AudioConfig::MaxVolume);
}
