#include "tests/window/WindowFixture.h"

#include "window/StereoLayout.h"
#include "window/StereoRenderer.h"

namespace Testing {
namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

class StereoRendererTest : public WindowTest {
protected:
    std::vector<std::uint8_t> RenderStereo(bool aLens) {
        Desktop::StereoRenderer::Options options;
        options.Stereo = true;
        options.Lens = aLens;
        Desktop::StereoRenderer renderer(OSTMERE_FONT_FILE, options);
        renderer.Render(kSize, kSize);
        return Desktop::FramebufferCapture::ReadPixels(kSize, kSize);
    }
    // Where the eyes' lenses lie on the square framebuffer: the default viewer and screen.
    static Desktop::StereoLayout Layout() {
        const Desktop::StereoRenderer::Options options;
        return Desktop::StereoLayout::Make(options.Profile, options.ScreenDiagonal, kSize, kSize,
                                           true);
    }
    static bool IsRed(const std::vector<std::uint8_t>& aPixels, int aX, int aY) {
        return glm::all(
            glm::lessThan(glm::abs(PixelAt(aPixels, aX, aY) - glm::vec3(kRed)), glm::vec3(0.2f)));
    }
    // Mean column of the red pixels of row aY between columns aFrom and aTo; -1 for none.
    static float RedColumn(const std::vector<std::uint8_t>& aPixels, int aY, int aFrom, int aTo) {
        float sum = 0.0f;
        int count = 0;
        for (int x = aFrom; x < aTo; ++x) {
            if (IsRed(aPixels, x, aY)) {
                sum += static_cast<float>(x);
                ++count;
            }
        }
        return count ? sum / static_cast<float>(count) : -1.0f;
    }
};

TEST_F(StereoRendererTest, EachEyeSeesTheSceneFromItsOwnSide) {
    // A narrow post close in front: each eye sees it, shifted towards the nose's other side.
    AddSprite("Post", {0.0f, 0.0f, 0.3f}, kRed).GetTransform().LocalScale = {0.03f, 1.0f, 1.0f};
    auto frame = RenderStereo(false);
    const int half = kSize / 2;
    const Desktop::StereoLayout layout = Layout();
    const int row = kSize - 1 - static_cast<int>(layout.Eyes[0].LensCentre.y); // rows top down
    const float left = RedColumn(frame, row, 0, half);
    const float right = RedColumn(frame, row, half, kSize);
    ASSERT_GE(left, 0.0f);
    ASSERT_GE(right, 0.0f);
    EXPECT_GT(left, layout.Eyes[0].LensCentre.x + 1.0f)
        << "the left eye sees the post right of its lens";
    EXPECT_LT(right - static_cast<float>(half), layout.Eyes[1].LensCentre.x - 1.0f);
}

TEST_F(StereoRendererTest, TheLensPassBendsStraightLinesAndTheSwitchLeavesThemStraight) {
    // A tall post right of the left eye's lens, towards the nose: a straight vertical line in
    // the picture, half the lens's tangent out.
    AddSprite("Post", {1.0f, 0.0f, 2.0f}, kRed).GetTransform().LocalScale = {0.3f, 10.0f, 1.0f};
    const int half = kSize / 2;
    // The lens's row and one a dozen pixels above it, within what the lens shows (rows top
    // down).
    const int lensRow = kSize - 1 - static_cast<int>(Layout().Eyes[0].LensCentre.y);
    const int upper = lensRow - 12;
    auto straight = RenderStereo(false);
    const float middle = RedColumn(straight, lensRow, 0, half);
    const float nearTop = RedColumn(straight, upper, 0, half);
    ASSERT_GE(middle, 0.0f);
    EXPECT_NEAR(nearTop, middle, 0.6f);

    auto bent = RenderStereo(true);
    const float bentMiddle = RedColumn(bent, lensRow, 0, half);
    const float bentTop = RedColumn(bent, upper, 0, half);
    ASSERT_GE(bentMiddle, 0.0f);
    ASSERT_GE(bentTop, 0.0f);
    // Barrel: the line bows away from the lens's centre in the middle, towards it above.
    EXPECT_GT(bentMiddle - bentTop, 1.0f);
    // Outside the corrected picture the eye is black.
    EXPECT_THAT(PixelAt(bent, 0, 0), NearColor(glm::vec3(0.0f)));
}

} // namespace
} // namespace Testing
