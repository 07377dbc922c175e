#include "framework/VoidAnimationProperties.h"

#include "engine/scenefile/FieldCodec.h"

namespace {
const bool kRegistered = Engine::Record<VoidAnimationProperties>("VoidAnimationProperties")
                             .Field("VoidId", &VoidAnimationProperties::VoidId)
                             .Field("VoidAudioId", &VoidAnimationProperties::VoidAudioId)
                             .Field("BreathInterval", &VoidAnimationProperties::BreathInterval)
                             .Field("BreathTweenStart", &VoidAnimationProperties::BreathTweenStart)
                             .Field("BreathTweenEnd", &VoidAnimationProperties::BreathTweenEnd)
                             .Field("PulseInterval", &VoidAnimationProperties::PulseInterval)
                             .Field("Loop", &VoidAnimationProperties::Loop)
                             .Field("EndCurrentVoid", &VoidAnimationProperties::EndCurrentVoid);
}

// Referenced by RegisterFrameworkComponents(), so that the registrations above are linked in.
void LinkVoidAnimationPropertiesRegistrations() {}
