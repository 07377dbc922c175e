#pragma once

#include "apps/web/DeviceHead.h"
#include "apps/web/PageStatus.h"
#include "apps/web/StepClock.h"
#include "apps/web/TestRun.h"
#include "apps/web/WebAudio.h"
#include "apps/web/WebCanvas.h"
#include "window/MouseHead.h"
#include "window/StereoRenderer.h"

#include <memory>
#include <string>

// The story in the page. Until Start, it draws the loaded scene as it stands, behind the
// page's start layer. While paused (a hidden page), nothing runs; it goes on from where it was.
// Then each animation frame runs the story steps real time asks for (StepClock), turns the head by
// the orientation sensor (or by dragging, until the sensor gives a reading), hands the playing
// sources to the audio, and draws once. In test mode the simulated viewer looks around instead and
// each frame runs kTestStepsPerFrame steps until the test run's goal.
class WebPage {
public:
    static constexpr int kTestStepsPerFrame = 2000;

    struct Options {
        bool Test = false;  // test mode: starts at once, trace on the console
        bool Stereo = true; // side-by-side eyes for a phone in a headset
        bool Lens = true;   // the lens pass, in stereo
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
    PageStatus _status;
    bool _started = false;
    bool _ended = false;
    bool _paused = false;
};
