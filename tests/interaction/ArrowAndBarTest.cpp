/*
 * Exercises the conversion from spherical degrees to points, the arrow that is placed with it, and
 * the progress bar. The arrow fixture builds a camera and an arrow with a child sprite, then the
 * tests call the arrow and advance simulated time to look at alpha, position and aim. The bar is
 * tested with a mesh renderer, with an image and with neither, because its values must hold in
 * each setup.
 */
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/SpriteRenderer.h"
#include "interaction/ArrowPointer.h"
#include "interaction/Coordinates.h"
#include "interaction/ProgressBar.h"
#include "tests/support/EngineTest.h"

namespace {

using Korvel::Utils::Coordinates;

// Compares by axis, so a failure names the one that is off. The tolerance is needed because sines
// and cosines of right angles in floating point are not exactly 0.
void ExpectNear(const glm::vec3& aActual, const glm::vec3& aExpected) {
    EXPECT_NEAR(aActual.x, aExpected.x, 1e-4f);
    EXPECT_NEAR(aActual.y, aExpected.y, 1e-4f);
    EXPECT_NEAR(aActual.z, aExpected.z, 1e-4f);
}

class ArrowPointerTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CreateObject("Camera").AddComponent<Engine::Camera>();
        Engine::GameObject& object = CreateObject("Arrow");
        // The arrow stays inactive until its image child and sprite are in place, so it first
        // becomes active with a complete hierarchy.
        object.SetActive(false);
        Engine::GameObject& image = CreateObject("Image", &object.GetTransform());
        Sprite = &image.AddComponent<Engine::SpriteRenderer>();
        Sprite->Color = {0.5f, 0.6f, 0.7f, 1.0f};
        Arrow = &object.AddComponent<ArrowPointer>();
        object.SetActive(true);
    }

    ArrowPointer* Arrow = nullptr;
    Engine::SpriteRenderer* Sprite = nullptr;
};

using ProgressBarTest = Testing::EngineTest;

TEST(CoordinatesTest, SphericalDegreesPointAlongTheGaze) {
    struct Row {
        glm::vec2 spherical;
        glm::vec3 point;
    };
    // The rows agree with x = -r sin(b) sin(a), y = r cos(b), z = -r sin(b) cos(a) for a pair (a,
    // b). For (90, 90) and r = 4.5 that gives (-4.5, 0, 0). With b = 0 the first angle drops out,
    // which is why an arbitrary 37 still lands straight up.
    const Row rows[] = {
        {{180, 90}, {0, 0, 4.5f}}, {{0, 90}, {0, 0, -4.5f}}, {{90, 90}, {-4.5f, 0, 0}},
        {{270, 90}, {4.5f, 0, 0}}, {{37, 0}, {0, 4.5f, 0}},  {{0, 180}, {0, -4.5f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.spherical.x << " " << row.spherical.y);
        ExpectNear(Coordinates::SphericalToCartesian(row.spherical, 4.5f), row.point);
    }
}

TEST_F(ArrowPointerTest, StartsInvisibleAndFadesInOnShow) {
    EXPECT_EQ(Sprite->Color, glm::vec4(0.5f, 0.6f, 0.7f, 0.0f));
    Arrow->Show();
    Step(0.2);
    EXPECT_FLOAT_EQ(Sprite->Color.a, 1.0f);
}

TEST_F(ArrowPointerTest, KillDuringTheFadeInFadesOutFromThereAndDestroysTheArrow) {
    Arrow->Show();
    Step(0.1);
    const float reached = Sprite->Color.a;
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    Arrow->Kill();
    StepFrames(1);
    EXPECT_LT(Sprite->Color.a, reached);
    Step(0.5);
    EXPECT_EQ(Engine::GameObject::Find("Arrow"), nullptr);
}

TEST_F(ArrowPointerTest, PlacementAndScaleFollowTheSphere) {
    Arrow->SetPosition({180, 90});
    ExpectNear(Arrow->GetTransform().LocalPosition, {0, 0, 4.5f});
    Arrow->SetScaleOffset(0.0f);
    // Both expectations fit 5 * (1 + offset): 5 for an offset of 0 and 2.5 for -0.5.
    EXPECT_EQ(Arrow->GetTransform().LocalScale, glm::vec3(5.0f));
    Arrow->SetScaleOffset(-0.5f);
    EXPECT_EQ(Arrow->GetTransform().LocalScale, glm::vec3(2.5f));

    Arrow->Animate({0, 90}, 1.0f, Engine::Ease::LINEAR, 0.5f);
    Step(1.5);
    ExpectNear(Arrow->GetTransform().LocalPosition, {0, 0, -4.5f});
    EXPECT_EQ(Arrow->SphericalPosition(), glm::vec2(0, 90));
}

TEST_F(ArrowPointerTest, TheArrowFacesTheCameraAndBobsAlongItsImagesUp) {
    Arrow->SetPosition({180, 90});
    Arrow->SetScaleOffset(0.0f);
    Arrow->SetOrientation(90.0f); // the image's up now points along the arrow's -x
    Arrow->Show();
    StepFrames(1);
    ExpectNear(Arrow->GetTransform().Forward(), {0, 0, -1});
    Step(1.0 - 1.0 / 60.0);
    ExpectNear(Sprite->GetTransform().LocalPosition, {0.05f, 0, 0});
}

TEST_F(ProgressBarTest, FadesRestartFromTheOpacityReached) {
    Engine::GameObject& object = CreateObject("Bar");
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    auto& bar = object.AddComponent<ProgressBar>();
    StepFrames(1);
    EXPECT_EQ(bar.Opacity(), 1.0f);
    EXPECT_EQ(renderer.GetMaterial().GetFloat("_Opacity"), 1.0f);

    bar.FadeOut();
    StepFrames(9); // 0.15 s of 0.3
    // The fade back in starts at this 0.5 and covers the remaining 0.5 in 0.3 s, so half that time
    // adds 0.25 and gives 0.75. Starting again from 0 would give 0.5.
    EXPECT_NEAR(bar.Opacity(), 0.5f, 1e-4f);
    bar.FadeIn();
    StepFrames(9);
    EXPECT_NEAR(bar.Opacity(), 0.75f, 1e-4f);
    bar.SetProgress(0.4f);
    EXPECT_EQ(renderer.GetMaterial().GetFloat("_Progress"), 0.4f);
}

TEST_F(ProgressBarTest, DrivesAnImageOrOnlyKeepsItsValues) {
    auto& image = CreateObject("Image").AddComponent<Engine::Image>();
    image.Color = {0.1f, 0.2f, 0.3f, 1.0f};
    auto& withImage = CreateObject("WithImage").AddComponent<ProgressBar>();
    withImage.Image = &image;
    withImage.SetProgress(0.25f);
    withImage.SetOpacity(0.5f);
    EXPECT_EQ(image.FillAmount, 0.25f);
    // Opacity replaces alpha alone; the image keeps its own red, green and blue.
    EXPECT_EQ(image.Color, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));

    // With no renderer and no image to drive, the setters must still store what the getters
    // return.
    auto& bare = CreateObject("Bare").AddComponent<ProgressBar>();
    bare.SetProgress(0.6f);
    bare.SetOpacity(0.3f);
    EXPECT_EQ(bare.Progress(), 0.6f);
    EXPECT_EQ(bare.Opacity(), 0.3f);
}

} // namespace
