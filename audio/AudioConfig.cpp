#include "audio/AudioConfig.h"

#include "engine/scenefile/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<AudioConfig>("AudioConfig")
                             .Field("AudioSource", &AudioConfig::AudioSource)
                             .Field("MaxVolume", &AudioConfig::MaxVolume);
}

// Referenced by RegisterAudioComponents(), so that the registrations above are linked in.
void LinkAudioConfigRegistrations() {}
