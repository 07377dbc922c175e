#pragma once

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Texture.h"
#include "tests/support/EngineTest.h"
#include "window/DesktopWindow.h"
#include "window/FramebufferCapture.h"
#include "window/SceneRenderer.h"

#include <gmock/gmock.h>
#include <glm/gtx/string_cast.hpp>

#include <cstdlib>
#include <memory>
#include <ostream>

namespace glm {
inline void PrintTo(const vec3& aColor, std::ostream* aOut) {
    *aOut << to_string(aColor);
}
} // namespace glm

namespace Testing {

// A hidden 64 x 64 window with a GL context (SDL's offscreen driver unless the environment
// picks another), a renderer, and a camera at the origin looking along +z; skips the case
// when no GL context can be made.
class WindowTest : public EngineTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        KeepGlDriverLoaded();
        _window = std::make_unique<Desktop::DesktopWindow>();
        std::string error;
        Desktop::DesktopWindow::Options options;
        options.Width = kSize;
        options.Height = kSize;
        options.Hidden = true;
        if (!_window->Open(options, error)) {
            _window.reset();
            GTEST_SKIP() << "no GL context for the window tests (" << error
                         << "); set SDL_VIDEODRIVER to a driver with OpenGL 3.3";
        }
        _renderer = std::make_unique<Desktop::SceneRenderer>(OSTMERE_FONT_FILE);
        CameraObject = &CreateObject("Camera");
        CameraObject->AddComponent<Engine::Camera>();
    }
    void TearDown() override {
        _renderer.reset();
        _window.reset();
        EngineTest::TearDown();
    }

    // Draws the scene and answers the frame's pixels, RGBA rows from the top.
    std::vector<std::uint8_t> Render() {
        int width = 0;
        int height = 0;
        _window->DrawableSize(width, height);
        _renderer->Render(width, height);
        return Desktop::FramebufferCapture::ReadPixels(width, height);
    }
    // Colour in [0..1] at (x, y) from the top left of a kSize x kSize frame.
    static glm::vec3 PixelAt(const std::vector<std::uint8_t>& aPixels, int aX, int aY) {
        const std::uint8_t* p = &aPixels[static_cast<std::size_t>(aY * kSize + aX) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    static glm::vec3 Centre(const std::vector<std::uint8_t>& aPixels) {
        return PixelAt(aPixels, kSize / 2, kSize / 2);
    }

    static std::shared_ptr<Engine::Sprite> SolidSprite(const glm::vec4& aColor) {
        auto sprite = std::make_shared<Engine::Sprite>();
        sprite->Name = "solid";
        sprite->SourceTexture = Engine::Texture::Solid("solid", 4, 4, aColor);
        return sprite;
    }
    Engine::SpriteRenderer& AddSprite(const std::string& aName, const glm::vec3& aPosition,
                                      const glm::vec4& aColor) {
        Engine::GameObject& object = CreateObject(aName);
        object.GetTransform().LocalPosition = aPosition;
        auto& sprite = object.AddComponent<Engine::SpriteRenderer>();
        sprite.SpriteAsset = SolidSprite(aColor);
        return sprite;
    }
    Desktop::DesktopWindow& Window() { return *_window; }

    // The GL driver stays loaded for the whole run: unloaded after each window, what it keeps
    // for the process reads as leaks to the leak checker.
    static void KeepGlDriverLoaded() {
        static const bool kLoaded =
            SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)kLoaded;
    }

    Engine::GameObject* CameraObject = nullptr;

private:
    std::unique_ptr<Desktop::DesktopWindow> _window;
    std::unique_ptr<Desktop::SceneRenderer> _renderer;
};

// Loose colour comparison for rasterised pixels.
MATCHER_P(NearColor, aExpected, "") {
    return glm::all(glm::lessThan(glm::abs(arg - aExpected), glm::vec3(0.05f)));
}

} // namespace Testing
