#include "apps/player/RenderCommand.h"

#include "apps/player/SceneSets.h"
#include "apps/player/Viewer.h"
#include "engine/media/Camera.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scenefile/SceneLoader.h"
#include "window/DesktopWindow.h"
#include "window/FramebufferCapture.h"
#include "window/StereoRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kFramesPerSecond = 60;

void TurnHead(const RenderOptions& aOptions) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera || (!aOptions.Yaw && !aOptions.Pitch)) {
        return;
    }
    Engine::Transform& head = camera->GetTransform();
    glm::vec3 angles = Engine::Transform::QuatToEuler(head.Rotation());
    head.SetRotation(Engine::Transform::EulerToQuat(
        {aOptions.Pitch.value_or(angles.x), aOptions.Yaw.value_or(angles.y), 0.0f}));
}

void Bench(Desktop::StereoRenderer& aRenderer, int aWidth, int aHeight, int aFrames) {
    std::vector<double> milliseconds;
    for (int frame = 0; frame < aFrames; ++frame) {
        auto start = std::chrono::steady_clock::now();
        aRenderer.Render(aWidth, aHeight);
        glFinish();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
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
    if (width.ec != std::errc() || width.ptr == end || *width.ptr != 'x') {
        return false;
    }
    auto height = std::from_chars(width.ptr + 1, end, aHeight);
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
    if (!(aOptions.At >= 0.0)) {
        std::cerr << "ostmere render: --at takes seconds >= 0\n";
        return 2;
    }
    std::vector<Engine::SceneOverride> overrides;
    if (!ParseSceneSets(aOptions.Sets, "ostmere render", overrides)) {
        return 2;
    }
    std::string error;
    std::unique_ptr<Viewer> viewer = Viewer::Make(aOptions.ViewerKind, error);
    if (!viewer) {
        std::cerr << "ostmere render: " << error << '\n';
        return 2;
    }
    if (!aOptions.DataDir.empty()) {
        Engine::Platform::SetPersistentDataPath(aOptions.DataDir);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // SDL video and the GL driver stay loaded until the process ends: the driver keeps
    // allocations that read as leaks once it is unloaded with the window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_GL_LoadLibrary(nullptr);
    }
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
    const auto frames = std::lround(aOptions.At * kFramesPerSecond);
    for (long frame = 1; frame <= frames; ++frame) {
        viewer->Update(static_cast<double>(frame) / kFramesPerSecond,
                       Engine::FrameLoop::kHeadlessDelta);
        Engine::FrameLoop::Step(Engine::FrameLoop::kHeadlessDelta);
    }
    TurnHead(aOptions);
    int exitCode = 0;
    {
        Desktop::StereoRenderer renderer(OSTMERE_FONT_FILE, {aOptions.Stereo, !aOptions.NoLens});
        window.DrawableSize(width, height);
        if (aOptions.BenchFrames > 0) {
            Bench(renderer, width, height, aOptions.BenchFrames);
            Engine::SceneManager::Unload();
            return 0;
        }
        renderer.Render(width, height);
        auto pixels = Desktop::FramebufferCapture::ReadPixels(width, height);
        if (!Engine::ScreenCapture::WritePng(aOptions.Out, width, height, pixels, 1)) {
            std::cerr << "ostmere render: cannot write " << aOptions.Out << '\n';
            exitCode = 1;
        }
    }
    Engine::SceneManager::Unload();
    return exitCode;
}
