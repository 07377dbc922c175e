/*
 * Ties the names scene files use to the record's source and volume.
 */
#include "audio/AudioConfig.h"

#include "engine/scenefile/FieldCodec.h"

void AudioConfig::BindFields(Engine::FieldBinderFor<AudioConfig>& aFields) {
    aFields.Field("AudioSource", &AudioConfig::AudioSource)
        .Field("MaxVolume", &AudioConfig::MaxVolume);
}
