/*
 * Plays a scene to a chosen moment, draws it in a hidden window and writes the picture as a PNG,
 * or times the drawing instead. Option checks come first, then the output file and the window,
 * then the scene, so the quick failures show before the long work. The frames up to that moment
 * only step the story; drawing starts after the last of them, once the head has been turned. The
 * renderer is built after the window is open and destroyed before it, because its drawing needs
 * the window's GL context.
 */
#include "apps/player/RenderCommand.h"

#include "apps/player/PictureOptions.h"
#include "apps/player/SceneSets.h"
#include "apps/player/StopSignal.h"
#include "apps/player/VideoDriver.h"
#include "apps/player/Viewer.h"
#include "engine/media/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scenefile/SceneLoader.h"
#include "window/DesktopWindow.h"
#include "window/FramebufferCapture.h"
#include "mixer/Captions.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"
#include "window/StereoRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kMostSeconds = 1e9; // as play's --max-seconds

// A message for the first option without a sensible value, empty when all have one.
std::string ValueProblem(const RenderOptions& aOptions) {
    std::ostringstream problem;
    // The ranges are tested in their positive form and then negated, so that NaN, which fails such
    // comparisons, is reported too. The chain ends at the first problem, so the message names one
    // option.
    if (!(aOptions.At >= 0.0 && aOptions.At <= kMostSeconds)) {
        problem << "--at takes story seconds from 0 to " << kMostSeconds << ", not " << aOptions.At;
    } else if (aOptions.Yaw && !(std::abs(*aOptions.Yaw) <= 360.0)) {
        problem << "--yaw takes degrees from -360 to 360, not " << *aOptions.Yaw;
    } else if (aOptions.Pitch && !(std::abs(*aOptions.Pitch) <= 90.0)) {
        problem << "--pitch takes degrees from -90 (up) to 90 (down), not " << *aOptions.Pitch;
    } else if (aOptions.BenchFrames < 0) {
        // Only negative numbers get here: 0 is the default and asks for a PNG.
        problem << "--bench-frames takes a number of frames from 1 up, not "
                << aOptions.BenchFrames;
    }
    return problem.str();
}

// Overrides the pose the viewer left. An angle that is not given keeps its value, so --yaw 90 on a
// head pitched by 10 degrees gives pitch 10 and yaw 90, while roll becomes 0. It has to run after
// the last viewer update, which could turn the head again.
void TurnHead(const RenderOptions& aOptions) {
    Engine::Camera* camera = Engine::Camera::Main();
    // Without either option the pose stays untouched, roll included.
    if (!camera || (!aOptions.Yaw && !aOptions.Pitch)) {
        return;
    }
    Engine::Transform& head = camera->GetTransform();
    glm::vec3 angles = Engine::Transform::QuatToEuler(head.Rotation());
    head.SetRotation(Engine::Transform::EulerToQuat(
        {aOptions.Pitch ? static_cast<float>(*aOptions.Pitch) : angles.x,
         aOptions.Yaw ? static_cast<float>(*aOptions.Yaw) : angles.y, 0.0f}));
}

// aFrames must be at least 1: with no samples, the size minus one in the lambda below would wrap
// around and an empty list would be indexed. RunRender calls this for a positive count only.
void Bench(Desktop::StereoRenderer& aRenderer, int aWidth, int aHeight, int aFrames) {
    std::vector<double> milliseconds;
    for (int frame = 0; frame < aFrames; ++frame) {
        auto start = std::chrono::steady_clock::now();
        aRenderer.Render(aWidth, aHeight);
        // Render can return while the GPU is still at work; glFinish waits for it, so the time
        // covers the drawing and not just the issuing of commands.
        glFinish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    // Picks one of the sorted samples by rank, without interpolating. Of 10 frames the median is
    // index 5 and the 99th percentile index 9 (9.9 cut down); the clamp keeps the index on the
    // last sample at most.
    const auto at = [&](double aFraction) {
        return milliseconds[std::min(milliseconds.size() - 1,
                                     static_cast<std::size_t>(aFraction * milliseconds.size()))];
    };
    std::printf("frames %d at %dx%d: median %.2f ms, 99th percentile %.2f ms\n", aFrames, aWidth,
                aHeight, at(0.5), at(0.99));
}

} // namespace

bool ParseFrameSize(const std::string& aText, int& aWidth, int& aHeight) {
    const char* end = aText.data() + aText.size();
    auto width = std::from_chars(aText.data(), end, aWidth);
    // A width too large for an int is a range error, and "1280" alone is caught by the pointer
    // having reached the end. That test must stand before the read of *width.ptr, which is not
    // valid at the end.
    if (width.ec != std::errc() || width.ptr == end || *width.ptr != 'x') {
        return false;
    }
    auto height = std::from_chars(width.ptr + 1, end, aHeight);
    // The pointer must have reached the end, so "1280x720p" is refused. from_chars accepts a minus
    // sign, hence the lower bounds. The two outputs may already hold parsed numbers when the
    // result is false.
    return height.ec == std::errc() && height.ptr == end && aWidth >= 1 && aHeight >= 1 &&
           aWidth <= 8192 && aHeight <= 8192;
}

int RunRender(const RenderOptions& aOptions) {
    int width = 0;
    int height = 0;
    if (!ParseFrameSize(aOptions.Size, width, height)) {
        std::cerr << "ostmere render: --size takes WxH, e.g. 1280x720\n";
        return 2;
    }
    if (std::string problem = ValueProblem(aOptions); !problem.empty()) {
        std::cerr << "ostmere render: " << problem << '\n';
        return 2;
    }
    std::vector<Engine::SceneOverride> overrides;
    if (!ParseSceneSets(aOptions.Sets, "ostmere render", overrides)) {
        return 2;
    }
    auto picture = PictureOptions(aOptions.Stereo, aOptions.NoLens, aOptions.ViewerProfile,
                                  aOptions.ScreenInches, "ostmere render");
    if (!picture) {
        return 2;
    }
    std::string error;
    std::unique_ptr<Viewer> viewer = Viewer::Make(aOptions.ViewerKind, error);
    if (!viewer) {
        std::cerr << "ostmere render: " << error << '\n';
        return 2;
    }
    if (!aOptions.DataDir.empty()) {
        if (std::optional<std::string> problem =
                Engine::Platform::UsePersistentDataPath(aOptions.DataDir)) {
            std::cerr << "ostmere render: --data-dir: " << *problem << '\n';
            return 2;
        }
    }
    // Before the first output file is opened, so that a stop however early drops its temporary.
    StopSignal::Install();
    Engine::OutputFile out;
    // A bench run writes no picture, so --out is neither opened nor needed then.
    if (aOptions.BenchFrames == 0 && !out.Open(aOptions.Out, error)) {
        std::cerr << "ostmere render: cannot write --out " << aOptions.Out << ": " << error << '\n';
        return 2;
    }
    // The final 0 keeps a value that is already in the environment. This has to happen before the
    // window opens, since SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    KeepVideoDriverLoaded();
    Desktop::DesktopWindow window;
    Desktop::DesktopWindow::Options windowOptions;
    windowOptions.Width = width;
    windowOptions.Height = height;
    windowOptions.Hidden = true;
    if (!window.Open(windowOptions, error)) {
        std::cerr << "ostmere render: " << error << '\n';
        return 1;
    }
    Engine::SceneLoader::SetOverrides(overrides);
    if (!Engine::SceneLoader::LoadFile(aOptions.Scene, error)) {
        std::cerr << "ostmere render: " << error << '\n';
        return 2;
    }
    // Rounded to the nearest frame: 1.5 s give 90 frames, and 0.01 s gives 0.6 and so 1. At 0 the
    // loop is skipped and the scene is drawn as loaded.
    const auto frames = std::lround(aOptions.At * kFramesPerSecond);
    for (long frame = 1; frame <= frames && !StopSignal::Received(); ++frame) {
        viewer->Update(static_cast<double>(frame) / kFramesPerSecond,
                       Engine::FrameLoop::kHeadlessDelta);
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
    // The loop ends for a signal as well as for a finished count, so the signal is asked for again
    // before anything is drawn.
    if (StopSignal::Received()) {
        std::cerr << "ostmere render: stopped by " << StopSignal::Name()
                  << " before --at was reached; nothing is written\n";
        Engine::SceneManager::Unload();
        return StopSignal::ExitCode();
    }
    TurnHead(aOptions);
    int exitCode = 0;
    {
        Desktop::StereoRenderer renderer(OSTMERE_FONT_FILE, *picture);
        window.DrawableSize(width, height);
        if (aOptions.BenchFrames > 0) {
            Bench(renderer, width, height, aOptions.BenchFrames);
            Engine::SceneManager::Unload();
            return 0;
        }
        if (aOptions.Captions) {
            // The caption comes from the voices playing right now, so it is looked up after the
            // frames have run and set before Render draws it.
            Mixing::SoundBank sounds(OSTMERE_SOUNDS_DIR);
            Mixing::VoiceFinder voices;
            renderer.SetCaption(
                Mixing::Captions::Lines(Mixing::Captions::Current(voices.PlayingVoices(&sounds))));
        }
        renderer.Render(width, height);
        // Reads back what Render has just drawn, so no other drawing may come between the two.
        auto pixels = Desktop::FramebufferCapture::ReadPixels(width, height);
        if (!Engine::ScreenCapture::WritePng(out, width, height, pixels, 1)) {
            std::cerr << "ostmere render: cannot write --out " << aOptions.Out << ": "
                      << Engine::ScreenCapture::LastFailure() << '\n';
            exitCode = 1;
        }
    }
    Engine::SceneManager::Unload();
    return exitCode;
}
