/*
 * Checks that a progress bar passes its progress and opacity on to a mesh material or an image,
 * and still remembers them when it has neither.
 */
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "engine/media/MeshRenderer.h"
#include "interaction/ProgressBar.h"
#include "tests/support/EngineTest.h"

namespace {

using ProgressBarTest = Testing::EngineTest;

TEST_F(ProgressBarTest, FadesRestartFromTheOpacityReached) {
    Engine::GameObject& object = CreateObject("Bar");
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    auto& bar = object.AddComponent<ProgressBar>();
    StepFrames(1);
    EXPECT_EQ(bar.Opacity(), 1.0f);
    EXPECT_EQ(renderer.GetMaterial().GetFloat("_Opacity"), 1.0f);

    bar.FadeOut();
    StepFrames(9); // 0.15 s of 0.3
    EXPECT_NEAR(bar.Opacity(), 0.5f, 1e-4f);
    bar.FadeIn();
    StepFrames(9);
    // The new fade starts at the 0.5 reached and takes the full 0.3 seconds to get to 1. Halfway
    // through it is at 0.5 + 0.5 * 0.5 = 0.75; a restart from 0 would give 0.5.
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
    // Opacity replaces only the alpha; the image keeps its own red, green and blue.
    EXPECT_EQ(image.Color, glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));

    auto& bare = CreateObject("Bare").AddComponent<ProgressBar>();
    bare.SetProgress(0.6f);
    bare.SetOpacity(0.3f);
    EXPECT_EQ(bare.Progress(), 0.6f);
    EXPECT_EQ(bare.Opacity(), 0.3f);
}

} // namespace
