#include "framework/AudioEventProperties.h"

#include "engine/scenefile/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<AudioEventProperties>("AudioEventProperties")
                             .Field("Id", &AudioEventProperties::Id)
                             .Field("Delay", &AudioEventProperties::Delay)
                             .Field("FadeTime", &AudioEventProperties::FadeTime);
}

AudioEventProperties::AudioEventProperties(std::string aId, float aDelay, float aFadeTime)
    : Id(std::move(aId)), Delay(aDelay), FadeTime(aFadeTime) {}

// Referenced by RegisterFrameworkComponents(), so that the registrations above are linked in.
void LinkAudioEventPropertiesRegistrations() {}
