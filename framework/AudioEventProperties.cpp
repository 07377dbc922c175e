/*
 * Builds the audio payload record and binds its id and its two times under the members' own names,
 * so scene data can fill them.
 */
#include "framework/AudioEventProperties.h"

#include "engine/scenefile/FieldCodec.h"

AudioEventProperties::AudioEventProperties(std::string aId, float aDelay, float aFadeTime)
    : Id(std::move(aId)), Delay(aDelay), FadeTime(aFadeTime) {}

void AudioEventProperties::BindFields(Engine::FieldBinderFor<AudioEventProperties>& aFields) {
    aFields.Field("Id", &AudioEventProperties::Id)
        .Field("Delay", &AudioEventProperties::Delay)
        .Field("FadeTime", &AudioEventProperties::FadeTime);
}
