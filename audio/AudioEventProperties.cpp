/*
 * Registers the payload's three fields under their text names for the field codec, and builds a
 * payload from values, moving the id in.
 */
#include "audio/AudioEventProperties.h"

#include "engine/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<AudioEventProperties>("AudioEventProperties")
                             .Field("Id", &AudioEventProperties::Id)
                             .Field("Delay", &AudioEventProperties::Delay)
                             .Field("FadeTime", &AudioEventProperties::FadeTime);
}

AudioEventProperties::AudioEventProperties(std::string aId, float aDelay, float aFadeTime)
    : Id(std::move(aId)), Delay(aDelay), FadeTime(aFadeTime) {}
