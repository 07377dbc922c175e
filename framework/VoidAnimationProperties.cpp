/*
 * Ties each member of the struct to a field name spelled like the member, in one chain of calls; a
 * new member stays out of reach of scene files until it gets its own Field call here.
 */
#include "framework/VoidAnimationProperties.h"

#include "engine/scenefile/FieldCodec.h"

void VoidAnimationProperties::BindFields(Engine::FieldBinderFor<VoidAnimationProperties>& aFields) {
    aFields.Field("VoidId", &VoidAnimationProperties::VoidId)
        .Field("VoidAudioId", &VoidAnimationProperties::VoidAudioId)
        .Field("BreathInterval", &VoidAnimationProperties::BreathInterval)
        .Field("BreathTweenStart", &VoidAnimationProperties::BreathTweenStart)
        .Field("BreathTweenEnd", &VoidAnimationProperties::BreathTweenEnd)
        .Field("PulseInterval", &VoidAnimationProperties::PulseInterval)
        .Field("Loop", &VoidAnimationProperties::Loop)
        .Field("EndCurrentVoid", &VoidAnimationProperties::EndCurrentVoid);
}
