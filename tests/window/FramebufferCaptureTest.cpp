/*
 * Takes screenshots of a drawn sprite through the engine's capture interface and reads the PNG
 * files back to compare size and pixels.
 */
#include "tests/window/WindowFixture.h"

#include "engine/platform/ScreenCapture.h"

#include <filesystem>

namespace Testing {
namespace {

using FramebufferCaptureTest = WindowTest;

TEST_F(FramebufferCaptureTest, WritesTheDrawnFrameEnlargedBySuperSize) {
    AddSprite("Red", {0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    Desktop::SceneRenderer renderer(OSTMERE_FONT_FILE);
    // The callback reports the size and draws the frame to be captured. It refers to the local
    // renderer, so it must not be called after this test ends.
    Desktop::FramebufferCapture::Install([&](int& aWidth, int& aHeight) {
        Window().DrawableSize(aWidth, aHeight);
        renderer.Render(aWidth, aHeight);
    });
    struct Case {
        int SuperSize;
        int Side;
    };
    // A factor of 3 triples each side, and 0 is treated like 1.
    for (const Case c : {Case{1, kSize}, Case{3, 3 * kSize}, Case{0, kSize}}) {
        SCOPED_TRACE(c.SuperSize);
        const std::string path = (DataFolder() / "shot.png").string();
        ASSERT_TRUE(Engine::ScreenCapture::CaptureScreenshot(path, c.SuperSize));
        std::string error;
        auto shot = Engine::Texture::LoadPng(path, error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->Width, c.Side);
        EXPECT_EQ(shot->Height, c.Side);
        EXPECT_EQ(shot->GetPixel(c.Side / 2, c.Side / 2), glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(shot->GetPixel(1, 1), glm::vec4(0, 0, 0, 1));
        // Removed so that the next round cannot read this round's file.
        std::filesystem::remove(path);
    }
    // The folder does not exist and is not created, so the capture reports failure.
    EXPECT_FALSE(
        Engine::ScreenCapture::CaptureScreenshot((DataFolder() / "missing" / "shot.png").string()));
}

} // namespace
} // namespace Testing
