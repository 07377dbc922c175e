#pragma once

#include "apps/web/DeviceHead.h"
#include "apps/web/PageStatus.h"
#include "apps/web/RenderScale.h"
#include "apps/web/StepClock.h"
#include "apps/web/TestRun.h"
#include "apps/web/WebAudio.h"
#include "apps/web/WebCanvas.h"
#include "window/MouseHead.h"
#include "window/StereoRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The story in the page. Until Start, it draws the loaded scene as it stands, behind the
// page's start layer. Then each animation frame runs the story steps real time asks for
// (StepClock), turns the head by the orientation sensor (or by dragging, until the sensor gives a
// reading), mixes each step's sound, and draws once, at a render scale its frame times allow. In
// test mode the simulated viewer looks around instead and each frame runs kTestStepsPerFrame steps
// until the test run's goal. In a WebXR session the session's frames run the story instead of the
// page's, the head follows the headset and each of the session's views is drawn as the runtime
// asks. While paused (a hidden page) nothing runs; it goes on from where it was.
class WebPage {
public:
    static constexpr int kTestStepsPerFrame = 2000;

    struct Options {
        bool Test = false;  // test mode: starts at once, trace on the console
        bool Stereo = true; // side-by-side eyes for a phone in a headset
        bool Lens = true;   // the lens pass, in stereo
        Desktop::ViewerProfile Profile = Desktop::ViewerProfile::CardboardV2();
        float ScreenDiagonal = Desktop::StereoRenderer::kDefaultScreenDiagonal; // inches
        bool Captions = false; // the narration's words below the centre
    };

    explicit WebPage(Options aOptions);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // Opens the canvas and loads the scene; false with aError.
    bool Open(const std::string& aScene, std::string& aError);
    // The story runs from the next animation frame on.
    void Start();
    // One animation frame; aNowMs: its time stamp.
    void Frame(double aNowMs);
    void SetPaused(bool aPaused);
    // A WebXR session began (true) or ended.
    void SetXr(bool aActive);
    // One frame of the WebXR session: aHead the viewer's world rotation (engine axes), aViews
    // what to draw into the bound framebuffer.
    void XrFrame(double aNowMs, const glm::quat& aHead,
                 const std::vector<Desktop::SceneRenderer::View>& aViews);
    // After the browser gave the lost WebGL context back: a new context and renderer, since
    // nothing of the old one's survives; false with aError.
    bool RestoreGraphics(std::string& aError);

    DeviceHead& Device() { return _device; }
    Desktop::MouseHead& Mouse() { return _mouse; }
    WebAudio& Audio() { return _audio; }

private:
    void RunStory(double aNowMs);
    // The sensor's head once it gave a reading, the dragged one before.
    void ApplyHead() const;
    void Draw();

    Options _options;
    WebCanvas _canvas{"#canvas"};
    std::unique_ptr<Desktop::StereoRenderer> _renderer;
    std::unique_ptr<TestRun> _test;
    WebAudio _audio;
    DeviceHead _device;
    Desktop::MouseHead _mouse;
    StepClock _clock;
    RenderScale _scale;
    double _lastFrameMs = -1.0; // the last animation frame's time stamp; < 0: none yet
    PageStatus _status;
    bool _started = false;
    bool _ended = false;
    bool _paused = false;
    std::optional<glm::quat> _xrHead; // in a WebXR session: the headset's last rotation
};
