/*
 * Runs the screen capture entry points against a backend that each test supplies itself, so no
 * window or renderer is needed. CaptureScreenshot hands the path and size factor to the registered
 * function and returns its verdict, while WritePng does the encoding and checks its arguments. One
 * test joins the two and reads the file back with a separate decoder. The backend is process-wide
 * state, which is why it is cleared around every test.
 */
#include "engine/platform/ScreenCapture.h"

#include "tests/support/TempFolder.h"
#include "engine/core/Errors.h"
#include "engine/core/ProcessState.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

using Engine::ScreenCapture;
using Testing::TempFolder;

namespace {

class ScreenCaptureTest : public testing::Test {
protected:
    // A backend left by an earlier test would make the test without one fail, and the lambda below
    // that captures a local vector must not outlive its test.
    void SetUp() override { Engine::ProcessState::Reset(); }
    void TearDown() override { Engine::ProcessState::Reset(); }

    TempFolder _folder;
};

// Two by one: red, then half-transparent blue.
const std::vector<std::uint8_t> kPixels = {255, 0, 0, 255, 0, 0, 255, 128};

TEST_F(ScreenCaptureTest, WithoutBackendNothingIsWritten) {
    EXPECT_FALSE(ScreenCapture::HasBackend());
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(_folder / "shot.png", 4));
    EXPECT_TRUE(_folder.Entries().empty());
}

TEST_F(ScreenCaptureTest, BackendWritesTheFileAtTheAskedSize) {
    ScreenCapture::SetBackend([](const std::string& aPath, int aSuperSize) {
        return ScreenCapture::WritePng(aPath, 2, 1, kPixels, aSuperSize);
    });
    const std::string path = _folder / "shot.png";

    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 3));

    int width = 0, height = 0, channels = 0;
    // The last argument forces four channels, so the buffer holds width * height * 4 bytes
    // whatever the file stores.
    stbi_uc* image = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(image, nullptr);
    std::vector<std::uint8_t> pixels(image, image + width * height * 4);
    stbi_image_free(image);
    ASSERT_EQ(width, 6);
    ASSERT_EQ(height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // Each source pixel becomes a 3 by 3 block: x of 0 to 2 gives offset 0 (red) and 3 to
            // 5 gives offset 4 (blue). The source has a single row, so y plays no part.
            const std::size_t source = static_cast<std::size_t>(x / 3) * 4;
            const std::size_t target = static_cast<std::size_t>(y * width + x) * 4;
            EXPECT_TRUE(std::equal(kPixels.begin() + source, kPixels.begin() + source + 4,
                                   pixels.begin() + target));
        }
    }
}

TEST_F(ScreenCaptureTest, SuperSizeBelowOneCountsAsOne) {
    std::vector<int> sizes;
    ScreenCapture::SetBackend([&](const std::string&, int aSuperSize) {
        // Returning false also shows that the backend's failure comes back to the caller.
        sizes.push_back(aSuperSize);
        return false;
    });

    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(_folder / "a.png", 0));
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot(_folder / "a.png"));

    EXPECT_EQ(sizes, (std::vector<int>{1, 1}));
}

TEST_F(ScreenCaptureTest, WritePngRefusesBuffersThatDoNotMatchAndReportsUnwritablePaths) {
    EXPECT_THROW(ScreenCapture::WritePng(_folder / "a.png", 3, 1, kPixels), Engine::ArgumentError);
    EXPECT_THROW(ScreenCapture::WritePng(_folder / "a.png", 0, 1, {}), Engine::ArgumentError);
    // WritePng throws on a factor of 0, where CaptureScreenshot raises it to 1 before the backend
    // sees it.
    EXPECT_THROW(ScreenCapture::WritePng(_folder / "a.png", 2, 1, kPixels, 0),
                 Engine::ArgumentError);
    // A bad path is a runtime failure and gives false; only wrong arguments throw.
    EXPECT_FALSE(ScreenCapture::WritePng(_folder / "missing/a.png", 2, 1, kPixels));
    EXPECT_TRUE(_folder.Entries().empty());
}

} // namespace
