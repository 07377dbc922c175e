#pragma once

#include <string>

// The payload of PLAY_AUDIO, PAUSE_AUDIO and STOP_AUDIO; travels by pointer.
struct AudioEventProperties {
    std::string Id;        // audio id: the name of the source's scene object
    float Delay = 0.0f;    // seconds before the action begins
    float FadeTime = 0.0f; // seconds of the volume fade the action uses

    AudioEventProperties(std::string aId = {}, float aDelay = 0.0f, float aFadeTime = 0.0f);
};
