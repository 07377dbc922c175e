#pragma once

#include "engine/core/FieldBinder.h"

#include <string>

// The payload of PLAY_AUDIO, PAUSE_AUDIO and STOP_AUDIO; travels by pointer.
struct AudioEventProperties {
    static void BindFields(
        Engine::FieldBinderFor<AudioEventProperties>& aFields); // the fields scene files may set
    std::string Id;        // audio id: the name of the source's scene object
    float Delay = 0.0f;    // seconds before the action begins
    float FadeTime = 0.0f; // seconds of the volume fade the action uses

    AudioEventProperties(std::string aId = {}, float aDelay = 0.0f, float aFadeTime = 0.0f);
};
