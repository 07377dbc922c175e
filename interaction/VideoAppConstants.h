#pragma once

namespace Korvel::VRVideo::Constants {

// Framework constants shared by the video and gaze code.
class VideoAppConstants {
public:
    static constexpr int TargetFramerate = 60;               // frames per second requested at start
    static constexpr float VideoLoadDelay = 0.5f;            // seconds
    static constexpr float LongPressDuration = 0.75f;        // seconds
    static constexpr float EndOfVideoFadeOutDuration = 1.0f; // seconds
    // Scale of the panorama sphere; hotspots that follow the sphere and the arrow use it.
    static constexpr float Scale = 5.0f;
};

} // namespace Korvel::VRVideo::Constants
