#pragma once

// window.ostmere, the page's status for the person and for the browser tests: `started` (the
// story runs), `frames` (frames drawn), `firstFrameMs` (performance.now() when the first frame
// was drawn), `done` (test mode reached its goal), `yaw` and `pitch` of the head (degrees,
// positive pitch looks down). The page's script makes the object and keeps `audio` in it.
class PageStatus {
public:
    void Started();
    void FrameDrawn(float aYaw, float aPitch);
    void Done();

private:
    long _frames = 0;
};
