/*
 * Runs the story in a desktop window. Options are checked first, then the output files are opened,
 * the scene is loaded and the window and renderer are made. Each pass of the loop turns the
 * camera, steps the story, passes the playing voices to captions and mixer, and presents the
 * picture. When the window closes, a stop signal comes or the time limit passes, the capture and
 * the recording are written while window and renderer still exist. The render hook refers to those
 * locals, so it is cleared before the function ends normally.
 */
#include "apps/player/ViewCommand.h"

#include "apps/player/HeadRecorder.h"
#include "apps/player/PictureOptions.h"
#include "apps/player/RenderCommand.h"
#include "apps/player/SceneSets.h"
#include "apps/player/StopSignal.h"
#include "apps/player/VideoDriver.h"
#include "apps/player/Viewer.h"

#include "downloads/DesktopDownloadHelper.h"

#include "engine/media/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scenefile/SceneLoader.h"
#include "window/AudioOutput.h"
#include "window/DesktopWindow.h"
#include "window/FramebufferCapture.h"
#include "window/StereoRenderer.h"
#include "mixer/Captions.h"
#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>
#include <tuple>

namespace {

// Sleeps out the rest of the frame when the story asks for a frame rate below the display's.
void Pace(std::chrono::steady_clock::time_point aFrameStart) {
    // A rate of 0 or less means no cap. At 30 a frame is due 33.3 ms after its start; sleep_until
    // returns at once when that moment has passed, so a late frame is not held up further.
    int rate = Engine::Platform::TargetFrameRate();
    if (rate <= 0) {
        return;
    }
    auto due = aFrameStart + std::chrono::duration<double>(1.0 / rate);
    std::this_thread::sleep_until(due);
}

// The frame timing of the living room, as the figures are taken: lit, a while after
// the story started, with the simulated viewer.
int BenchFrames(const ViewOptions& aOptions) {
    RenderOptions bench;
    bench.At = 40.0;
    bench.Stereo = aOptions.Stereo;
    bench.NoLens = aOptions.NoLens;
    bench.ViewerProfile = aOptions.ViewerProfile;
    bench.ScreenInches = aOptions.ScreenInches;
    bench.Scene = aOptions.Scene;
    bench.Sets = aOptions.Sets;
    bench.DataDir = aOptions.DataDir;
    bench.BenchFrames = aOptions.BenchFrames;
    // Captions, capture, recording, viewer and quit time are not passed on, so they have no effect
    // on a bench.
    return RunRender(bench);
}

} // namespace

int RunView(const ViewOptions& aOptions) {
    // Written as a negated condition so that NaN, which fails every comparison, is refused along
    // with negative numbers; isfinite refuses infinity.
    if (!(aOptions.QuitAfter >= 0.0 && std::isfinite(aOptions.QuitAfter))) {
        std::cerr << "ostmere view: --quit-after takes wall-clock seconds from 0 (never) up, not "
                  << aOptions.QuitAfter << '\n';
        return 2;
    }
    // 0 is the default and means an ordinary window run, so it passes here without a message.
    if (aOptions.BenchFrames < 0) {
        std::cerr << "ostmere view: --bench-frames takes a number of frames from 1 up, not "
                  << aOptions.BenchFrames << '\n';
        return 2;
    }
    if (aOptions.BenchFrames > 0) {
        return BenchFrames(aOptions);
    }
    // The recorder is fed in the loop's branch without a viewer, so with one there would be
    // nothing to record.
    if (!aOptions.Record.empty() && !aOptions.ViewerKind.empty()) {
        std::cerr << "ostmere view: --record records a person; leave out --viewer\n";
        return 2;
    }
    std::unique_ptr<Viewer> viewer;
    std::string error;
    // Make runs when a kind was given. A null viewer afterwards means that the person steers,
    // while "none" gives a real viewer that leaves the camera alone.
    if (!aOptions.ViewerKind.empty() && !(viewer = Viewer::Make(aOptions.ViewerKind, error))) {
        std::cerr << "ostmere view: " << error << '\n';
        return 2;
    }
    std::vector<Engine::SceneOverride> overrides;
    if (!ParseSceneSets(aOptions.Sets, "ostmere view", overrides)) {
        return 2;
    }
    auto picture = PictureOptions(aOptions.Stereo, aOptions.NoLens, aOptions.ViewerProfile,
                                  aOptions.ScreenInches, "ostmere view");
    if (!picture) {
        return 2;
    }
    if (!aOptions.DataDir.empty()) {
        if (std::optional<std::string> problem =
                Engine::Platform::UsePersistentDataPath(aOptions.DataDir)) {
            std::cerr << "ostmere view: --data-dir: " << *problem << '\n';
            return 2;
        }
    }
    // Before the first output file is opened, so that a stop however early drops its temporary.
    StopSignal::Install();
    // Opened before the session, so that a folder that cannot take them shows at once, not
    // when the session would be lost.
    Engine::OutputFile capture;
    Engine::OutputFile record;
    // An option left empty leaves its file closed, and IsOpen tells the end of the function
    // whether there is anything to write.
    for (auto [option, path, file] : {std::tuple{"--capture", &aOptions.Capture, &capture},
                                      std::tuple{"--record", &aOptions.Record, &record}}) {
        if (!path->empty() && !file->Open(*path, error)) {
            std::cerr << "ostmere view: cannot write " << option << ' ' << *path << ": " << error
                      << '\n';
            return 2;
        }
    }
    // The window is the application: its download queue talks to the real download service.
    Korvel::DownloadManagement::DesktopDownloadHelper downloads;
    // The overrides must be in place before LoadFile, as they apply to the scene while it loads.
    Engine::SceneLoader::SetOverrides(overrides);
    if (!Engine::SceneLoader::LoadFile(aOptions.Scene, error)) {
        std::cerr << "ostmere view: " << error << '\n';
        return 2;
    }
    KeepVideoDriverLoaded();
    // Declared before the renderer, so that the renderer is destroyed first, while the window
    // still exists.
    Desktop::DesktopWindow window;
    if (!window.Open({}, error)) {
        std::cerr << "ostmere view: " << error << '\n';
        // The scene is already loaded here, so leaving early has to unload it as the normal end
        // does.
        Engine::SceneManager::Unload();
        return 2;
    }
    Desktop::StereoRenderer renderer(OSTMERE_FONT_FILE, *picture);
    // Shared by the screenshot backend, the render hook and the final capture. The size is asked
    // for on each draw, so a resized window is followed, and is handed back for reading the
    // pixels.
    auto drawFrame = [&](int& aWidth, int& aHeight) {
        window.DrawableSize(aWidth, aHeight);
        renderer.Render(aWidth, aHeight);
    };
    Desktop::FramebufferCapture::Install(drawFrame);
    Engine::FrameLoop::SetRenderHook([&] {
        int width = 0;
        int height = 0;
        drawFrame(width, height);
    });
    Mixing::SoundBank sounds(OSTMERE_SOUNDS_DIR);
    Mixing::VoiceFinder voices;
    // Declared after the sound bank, so it is destroyed before the bank whose sounds its voices
    // use.
    Desktop::AudioOutput audio;
    // A missing audio device does not end the run; the loop checks for a null mixer instead.
    if (!audio.Open(error)) {
        std::cerr << "ostmere view: " << error << "; the story plays silent\n";
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    HeadRecorder recorder;
    double storyTime = 0.0;
    // Ctrl-C or SIGTERM closes the window as a person would, keeping the session.
    while (window.PumpEvents() && !StopSignal::Received()) {
        auto now = Clock::now();
        // The frame loop's own cap, so that story time here is the time the story sees.
        const float delta = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3);
        last = now;
        // Sums the capped steps: a stall of 2 seconds adds a third of a second here, while
        // --quit-after counts the full 2.
        storyTime += delta;
        if (viewer) {
            viewer->Update(storyTime, delta);
        } else {
            // The keys turn the head before Apply writes it to the camera, and the recorder then
            // takes the same angles, so the recording matches what this frame shows.
            window.TurnByArrowKeys(delta);
            window.Head().Apply();
            recorder.Record(storyTime, window.Head().Yaw(), window.Head().Pitch(),
                            window.KeysPressed());
        }
        // Comes after the camera is turned, so that the frame is drawn with the present head and
        // not the last one.
        Engine::FrameLoop::Step(delta);
        Mixing::AudioMixer* mixer = audio.Mixer();
        // The voices are looked up after the step, so they belong to the story's new state.
        // Captions need them even when there is no audio device.
        if (mixer || aOptions.Captions) {
            std::vector<Mixing::AudioMixer::Voice> playing = voices.PlayingVoices(&sounds);
            if (aOptions.Captions) {
                renderer.SetCaption(Mixing::Captions::Lines(Mixing::Captions::Current(playing)));
            }
            if (mixer) {
                // Moves the list away, so the captions have to be made from it first.
                mixer->Update(std::move(playing));
            }
        }
        if (aOptions.QuitAfter > 0.0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= aOptions.QuitAfter) {
            break;
        }
        window.Present();
        // Measured from the start of the pass, so the time spent on the story and on presenting
        // counts towards the frame.
        Pace(now);
    }
    int exitCode = 0;
    if (capture.IsOpen()) {
        int width = 0;
        int height = 0;
        // Draws once more without stepping the story, because a window's back buffer has no
        // defined content after it was presented.
        drawFrame(width, height);
        const std::vector<std::uint8_t> pixels =
            Desktop::FramebufferCapture::ReadPixels(width, height);
        if (!Engine::ScreenCapture::WritePng(capture, width, height, pixels)) {
            std::cerr << "ostmere view: cannot write --capture " << aOptions.Capture << ": "
                      << Engine::ScreenCapture::LastFailure() << '\n';
            // Only notes the failure, so that the recording below is still written.
            exitCode = 1;
        }
    }
    if (record.IsOpen() && !recorder.Write(record, error)) {
        std::cerr << "ostmere view: cannot write --record " << aOptions.Record << ": " << error
                  << '\n';
        exitCode = 1;
    }
    if (Mixing::AudioMixer* mixer = audio.Mixer()) {
        // An empty list stops the voices before the scene they came from is unloaded.
        mixer->Update({});
    }
    Engine::FrameLoop::SetRenderHook(nullptr);
    Engine::ScreenCapture::SetBackend(nullptr);
    Engine::SceneManager::Unload();
    return exitCode;
}
