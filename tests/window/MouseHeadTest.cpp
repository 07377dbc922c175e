/*
 * Feeds mouse movements in pixels to the head and checks where the main camera looks after they
 * are applied.
 */
#include "window/MouseHead.h"

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "tests/support/EngineTest.h"

#include <glm/gtc/epsilon.hpp>

namespace Testing {
namespace {

using MouseHeadTest = EngineTest;

TEST_F(MouseHeadTest, MouseTurnsTheMainCameraRightAndUpWithPitchClamped) {
    Engine::GameObject& camera = CreateObject("Camera");
    camera.AddComponent<Engine::Camera>();
    Desktop::MouseHead head;
    // Dividing by the degrees per pixel gives the movement for a 90 degree turn, from +z to +x.
    head.Turn(90.0f / Desktop::MouseHead::kDegreesPerPixel, 0.0f);
    head.Apply();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(camera.GetTransform().Forward(), {1, 0, 0}, 1e-4f)));
    // Undoes the turn and moves far beyond the pitch limit; negative pitch looks up.
    head.Turn(-90.0f / Desktop::MouseHead::kDegreesPerPixel, -10000.0f);
    head.Apply();
    EXPECT_FLOAT_EQ(head.Pitch(), -Desktop::MouseHead::kMaxPitch);
    EXPECT_GT(camera.GetTransform().Forward().y, 0.99f);
}

} // namespace
} // namespace Testing
