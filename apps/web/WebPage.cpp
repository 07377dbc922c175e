/*
 * Drives the story from the browser's frames: a page frame or a headset frame runs the steps that
 * are due, then turns the head, draws and reports the view's angles to the status. Both paths
 * share RunStory, ApplyHead and the clock, and _xrHead decides which of them is live, so a step is
 * never run by both. Open must have succeeded before a frame is drawn, as it makes the renderer.
 */
#include "apps/web/WebPage.h"

#include "engine/media/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/SceneLoader.h"
#include "framework/EventDispatcher.h"
#include "framework/StateEvents.h"

#include <emscripten/emscripten.h>

#include <cmath>

namespace {

constexpr const char* kSoundsFolder = "/sounds";

EM_JS(void, TellStoryEnded, (), { console.info("ostmere: story ended"); });

EM_JS(void, TellStoryDidNotEnd, (),
      { console.error("ostmere: the story did not end within play's limit of simulated time"); });

// The main camera's heading and pitch in degrees, as the desktop's mouse head counts them;
// zero without a camera.
glm::vec2 HeadAngles() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return glm::vec2(0.0f);
    }
    const glm::vec3 forward = camera->GetTransform().Forward();
    // A forward of (1, 0, 0) gives heading 90 and pitch 0; looking down gives a positive pitch.
    // The clamp keeps a rounding error just beyond 1 from making asin return NaN.
    return glm::degrees(glm::vec2(std::atan2(forward.x, forward.z),
                                  std::asin(glm::clamp(-forward.y, -1.0f, 1.0f))));
}

} // namespace

WebPage::WebPage(Options aOptions) : _options(aOptions), _audio(kSoundsFolder) {
    // Test mode's trace observes the bus itself.
    if (!_options.Test) {
        // The observer holds this, so the destructor has to take it off again.
        Korvel::Events::EventDispatcher::SetDeliveryObserver(
            [this](const std::string& aType, const std::any& aData) {
                // The pointer form of any_cast gives null for a payload of another type, where the
                // reference form would throw.
                const auto* state = std::any_cast<std::string>(&aData);
                if (aType == Korvel::Events::StateEvents::STATE_CHANGE && state) {
                    _status.StateChanged(*state);
                }
            });
    }
}

WebPage::~WebPage() {
    if (!_options.Test) {
        Korvel::Events::EventDispatcher::SetDeliveryObserver(nullptr);
    }
    Engine::SceneManager::Unload();
}

bool WebPage::Open(const std::string& aScene, std::string& aError) {
    if (!RestoreGraphics(aError)) {
        return false;
    }
    if (_options.Test) {
        _test = std::make_unique<TestRun>();
        return _test->Load(aScene, aError);
    }
    return Engine::SceneLoader::LoadFile(aScene, aError);
}

void WebPage::Start() {
    if (!_started) {
        _started = true;
        _status.Started();
    }
}

bool WebPage::RestoreGraphics(std::string& aError) {
    // The renderer goes first, since the canvas is about to destroy the context it was made in.
    _renderer.reset();
    if (!_canvas.Open(aError)) {
        return false;
    }
    _renderer = std::make_unique<Desktop::StereoRenderer>(
        OSTMERE_FONT_FILE,
        Desktop::StereoRenderer::Options{_options.Stereo, _options.Lens, _options.Profile,
                                         _options.ScreenDiagonal});
    return true;
}

void WebPage::Frame(double aNowMs) {
    if (_paused || _xrHead) {
        return;
    }
    // The first frame, and the first after a pause or a session, has no earlier stamp to measure
    // from and is kept out of the render scale.
    if (_lastFrameMs >= 0.0) {
        _scale.FrameTook(aNowMs - _lastFrameMs);
    }
    _lastFrameMs = aNowMs;
    if (_started && !_ended) {
        RunStory(aNowMs);
    }
    Draw();
}

void WebPage::SetXr(bool aActive) {
    // The page's frames stop meanwhile: the gap is no frame time.
    _lastFrameMs = -1.0;
    if (aActive) {
        // No rotation until the first session frame brings one; holding a value at all is what
        // marks the session as active.
        _xrHead = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        _xrHead.reset();
    }
}

void WebPage::XrFrame(double aNowMs, const glm::quat& aHead,
                      const std::vector<Desktop::SceneRenderer::View>& aViews) {
    if (_paused || !_xrHead) {
        return;
    }
    // Stored before the story runs, so the steps of this frame already turn the camera to the new
    // head.
    _xrHead = aHead;
    if (_started && !_ended) {
        RunStory(aNowMs);
    }
    // Needed besides the call in RunStory: when no step is due, or the story has not started or
    // has ended, the view must still follow the headset.
    ApplyHead();
    if (_options.Captions) {
        _renderer->SetCaption(_audio.Caption());
    }
    _renderer->RenderViews(aViews);
    const glm::vec2 angles = HeadAngles();
    _status.FrameDrawn(angles.x, angles.y, _audio.Jumps());
}

void WebPage::SetPaused(bool aPaused) {
    // A new clock: the time while hidden is not run as story steps afterwards.
    if (_paused && !aPaused) {
        _clock = StepClock();
        // Otherwise the hidden time would reach the render scale as one very long frame.
        _lastFrameMs = -1.0;
    }
    _paused = aPaused;
}

void WebPage::RunStory(double aNowMs) {
    if (_test) {
        _test->Run(kTestStepsPerFrame);
        if (_test->Finished()) {
            // Keeps the frames from calling RunStory again, so the end is reported once while
            // drawing goes on.
            _ended = true;
            _status.Done();
            if (_test->Reached()) {
                TellStoryEnded();
            } else {
                TellStoryDidNotEnd();
            }
        }
        return;
    }
    const int steps = _clock.StepsFor(aNowMs);
    for (int i = 0; i < steps; ++i) {
        // The order matters: the head is turned before the step, and the sound is mixed after it,
        // from the sources as that step left them.
        ApplyHead();
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
        _audio.MixStep(Engine::FrameLoop::kHeadlessDelta);
    }
    _audio.EndFrame();
}

void WebPage::ApplyHead() const {
    Engine::Camera* camera = Engine::Camera::Main();
    // The headset comes before the sensor, and the sensor before dragging.
    if (_xrHead && camera) {
        camera->GetTransform().SetRotation(*_xrHead);
    } else if (_device.HasReading()) {
        _device.Apply();
    } else {
        _mouse.Apply();
    }
}

void WebPage::Draw() {
    // In test mode the head stays as the test run left it.
    if (!_test) {
        ApplyHead();
    }
    int width = 0;
    int height = 0;
    _canvas.FitDrawingBuffer(_scale.Scale(), width, height);
    if (_options.Captions) {
        _renderer->SetCaption(_audio.Caption());
    }
    _renderer->Render(width, height);
    const glm::vec2 angles = HeadAngles();
    _status.FrameDrawn(angles.x, angles.y, _audio.Jumps());
}
