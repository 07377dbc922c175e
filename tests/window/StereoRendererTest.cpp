#include "tests/window/WindowFixture.h"

#include "window/StereoRenderer.h"

namespace Testing {
namespace {

const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

class StereoRendererTest : public WindowTest {
protected:
    std::vector<std::uint8_t> RenderStereo(bool aLens) {
        Desktop::StereoRenderer renderer(OSTMERE_FONT_FILE, {true, aLens});
        renderer.Render(kSize, kSize);
        return Desktop::FramebufferCapture::ReadPixels(kSize, kSize);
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
    const float left = RedColumn(frame, kSize / 2, 0, half);
    const float right = RedColumn(frame, kSize / 2, half, kSize);
    ASSERT_GE(left, 0.0f);
    ASSERT_GE(right, 0.0f);
    const float eyeCentre = static_cast<float>(half) / 2.0f;
    EXPECT_GT(left, eyeCentre + 1.0f) << "the left eye sees the post right of its centre";
    EXPECT_LT(right - static_cast<float>(half), eyeCentre - 1.0f);
}

TEST_F(StereoRendererTest, TheLensPassBendsStraightLinesAndTheSwitchLeavesThemStraight) {
    // A tall post left of the centre: a straight vertical line in the picture.
    AddSprite("Post", {-0.35f, 0.0f, 2.0f}, kRed).GetTransform().LocalScale = {0.05f, 10.0f, 1.0f};
    const int half = kSize / 2;
    auto straight = RenderStereo(false);
    const float middle = RedColumn(straight, kSize / 2, 0, half);
    const float nearTop = RedColumn(straight, 10, 0, half);
    ASSERT_GE(middle, 0.0f);
    EXPECT_NEAR(nearTop, middle, 0.6f);

    auto bent = RenderStereo(true);
    const float bentMiddle = RedColumn(bent, kSize / 2, 0, half);
    const float bentTop = RedColumn(bent, 10, 0, half);
    ASSERT_GE(bentMiddle, 0.0f);
    ASSERT_GE(bentTop, 0.0f);
    // Barrel: the line bows away from the eye's centre in the middle, towards it at the top.
    EXPECT_GT(bentTop - bentMiddle, 1.0f);
    // Outside the corrected picture the eye is black.
    EXPECT_THAT(PixelAt(bent, 0, 0), NearColor(glm::vec3(0.0f)));
}

} // namespace
} // namespace Testing
