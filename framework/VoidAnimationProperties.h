#pragma once

#include "engine/core/FieldBinder.h"

#include <string>

// The payload of START_VOID: which void to start and how it breathes. Travels by pointer.
struct VoidAnimationProperties {
    static void BindFields(
        Engine::FieldBinderFor<VoidAnimationProperties>& aFields); // the fields scene files may set
    std::string VoidId = "void1";      // name of the void's scene object
    std::string VoidAudioId = "void1"; // audio id played while the void shows; empty for silence
    float BreathInterval = 20.0f;      // seconds of one swing of the dissolve level
    float BreathTweenStart = 0.3f;     // dissolve level at which the void starts
    float BreathTweenEnd = 0.5f;       // dissolve level at the other end of the swing
    float PulseInterval = 0.5f;        // seconds; carried with the request, no void reads it
    bool Loop = true;                  // swing for ever; false: run once from start to end
    bool EndCurrentVoid = true;        // end all voids before this one starts
};
