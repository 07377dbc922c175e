/*
 * Reports the player's progress to the page by assigning fields of window.ostmere through inline
 * JavaScript. The page has to make that object before the first call.
 */
#include "apps/web/PageStatus.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(void, MarkStarted, (), { window.ostmere.started = true; });

EM_JS(void, MarkFrameDrawn, (double aFrames, double aYaw, double aPitch, double aAudioJumps), {
    const status = window.ostmere;
    if (status.frames == 0) {
        // The count is still 0 on the first call, as the new one is stored after this test. The
        // page must start it at 0, since an undefined count would not match.
        status.firstFrameMs = performance.now();
    }
    status.frames = aFrames;
    status.yaw = aYaw;
    status.pitch = aPitch;
    status.audioJumps = aAudioJumps;
});

EM_JS(void, MarkDone, (), { window.ostmere.done = true; });

// UTF8ToString makes a JavaScript string of its own, so the pointer need only last for the call.
EM_JS(void, MarkState, (const char* aState), { window.ostmere.state = UTF8ToString(aState); });

} // namespace

void PageStatus::Started() {
    MarkStarted();
}

void PageStatus::FrameDrawn(float aYaw, float aPitch, long aAudioJumps) {
    ++_frames;
    MarkFrameDrawn(static_cast<double>(_frames), aYaw, aPitch, static_cast<double>(aAudioJumps));
}

void PageStatus::Done() {
    MarkDone();
}

void PageStatus::StateChanged(const std::string& aState) {
    MarkState(aState.c_str());
}
