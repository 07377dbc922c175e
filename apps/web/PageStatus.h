#pragma once

#include <string>

// window.ostmere, the page's status for the person and for the browser tests: `started` (the
// story runs), `frames` (frames drawn), `firstFrameMs` (performance.now() when the first frame
// was drawn), `done` (test mode reached its goal), `yaw` and `pitch` of the head (degrees,
// positive pitch looks down), `state` (the story's state), `audioJumps` (how often the mix jumped,
// AudioMixer::Jumps). The page's script makes the object and keeps the rest in it.
class PageStatus {
public:
    void Started();
    void FrameDrawn(float aYaw, float aPitch, long aAudioJumps);
    void Done();
    // The story entered aState (window.ostmere.state).
    void StateChanged(const std::string& aState);

private:
    long _frames = 0;
};
