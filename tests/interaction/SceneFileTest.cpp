/*
 * Loads scenes from JSON text and checks that component fields and references between objects
 * arrive in the right members. The first test also lets the loaded scene run, up to a button
 * confirmed by gaze alone.
 */
#include "interaction/ViewInteractor.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/media/Image.h"
#include "interaction/GazeButton.h"
#include "interaction/ProgressBar.h"
#include "interaction/SpatialHotspot.h"
#include "tests/support/EngineTest.h"

namespace {

using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::SpatialHotspot;
using Korvel::VRVideo::View::Interaction::ViewInteractor;

using SceneFileTest = Testing::EngineTest;

TEST_F(SceneFileTest, AGazeSceneIsPlacedFromItsFileAndSelectsByLooking) {
    // The mask 256 is bit 8, matching the button's layer 8. The camera has no position or rotation
    // in the file, and the button sits straight ahead of it at z = 4.
    LoadSceneText(R"({
      "name": "gaze",
      "objects": [
        {"name": "Reticle"},
        {"name": "Bar", "components": [{"type": "ProgressBar", "FadeDuration": 0.2}]},
        {"name": "Camera", "components": [
          {"type": "Camera"},
          {"type": "ViewInteractor", "CollisionMask": 256, "ShowReticleAlways": false,
           "Reticle": {"ref": "Reticle"}, "ProgressBar": {"ref": "Bar", "component": "ProgressBar"}}
        ]},
        {"name": "Knop", "layer": 8, "position": [0, 0, 4], "components": [
          {"type": "BoxCollider"}, {"type": "SpriteRenderer"},
          {"type": "GazeButton", "Id": "knop", "LookConfirmDuration": 1.0, "LockOnInterestConfirmed": false}
        ]}
      ]
    })");
    auto* interactor = Engine::GameObject::Find("Camera")->GetComponent<ViewInteractor>();
    ASSERT_NE(interactor, nullptr);
    EXPECT_EQ(interactor->CollisionMask, 256);
    EXPECT_FLOAT_EQ(interactor->ProgressBar->FadeDuration, 0.2f);
    // Longer than the one second needed to confirm, but too short for a second full look, so
    // exactly one action is expected.
    Step(1.5);
    ASSERT_EQ(Deliveries("action").size(), 1u);
    EXPECT_EQ(Deliveries("action")[0].Text(), "knop");
    // ShowReticleAlways is off, yet the reticle must be active while the gaze rests on the button.
    EXPECT_TRUE(interactor->Reticle->ActiveSelf());
}

TEST_F(SceneFileTest, PrivateSceneFieldsAreReadUnderTheirOwnNames) {
    LoadSceneText(R"({
      "name": "fields",
      "objects": [
        {"name": "Fill", "components": [{"type": "Image"}]},
        {"name": "Bar", "components": [
          {"type": "ProgressBar", "_image": {"ref": "Fill", "component": "Image"}}]},
        {"name": "Knop", "components": [{"type": "GazeButton", "Id": "knop"}]},
        {"name": "Spot", "components": [
          {"type": "SpatialHotspot",
           "_belongsToInteractable": {"ref": "Knop", "component": "GazeButton"}}]}
      ]
    })");
    auto* bar = Engine::GameObject::Find("Bar")->GetComponent<ProgressBar>();
    auto* spot = Engine::GameObject::Find("Spot")->GetComponent<SpatialHotspot>();
    auto* knop = Engine::GameObject::Find("Knop")->GetComponent<GazeButton>();
    ASSERT_TRUE(bar && spot && knop);
    // The file key "_image" fills the member Image. Comparing pointers proves that the reference
    // leads to the very component in the scene and not to a copy.
    EXPECT_EQ(bar->Image.Get(), Engine::GameObject::Find("Fill")->GetComponent<Engine::Image>());
    EXPECT_EQ(spot->BelongsToInteractable(), knop);
}

} // namespace
