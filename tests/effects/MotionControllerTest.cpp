#include "effects/MotionController.h"

#include "engine/core/Easing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ObjectTweens.h"
#include "framework/StateEvents.h"
#include "tests/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace {

using Korvel::Events::StateEvents;
using Testing::EffectsTest;

class MotionControllerTest : public EffectsTest {
protected:
    // The phone stands at (3, 3, 3), away from Start, so that the move to StartLocation can be
    // seen.
    void SetUp() override {
        EffectsTest::SetUp();
        Engine::GameObject& start = CreateObject("Start");
        start.GetTransform().LocalPosition = glm::vec3(0.0f, 0.0f, 0.0f);
        Engine::GameObject& goal = CreateObject("Goal");
        goal.GetTransform().LocalPosition = glm::vec3(8.0f, 6.0f, 4.0f);
        goal.GetTransform().LocalRotation = Engine::Transform::EulerToQuat({0.0f, 90.0f, 0.0f});
        Engine::GameObject& other = CreateObject("Other");
        other.GetTransform().LocalPosition = glm::vec3(-2.0f, 0.0f, 0.0f);
        _start = &start.GetTransform();
        _goal = &goal.GetTransform();
        _other = &other.GetTransform();
        Engine::GameObject& phone = CreateObject("Phone");
        phone.GetTransform().LocalPosition = glm::vec3(3.0f, 3.0f, 3.0f);
        // Kept inactive so that the start location and the motions are set before Begin activates
        // the controller.
        phone.SetActive(false);
        _controller = &phone.AddComponent<MotionController>();
        _controller->StartLocation = _start;
    }
    // The reference points into the MotionActions vector, and a later AddMotion may move its
    // elements. Finish changing one motion before adding the next.
    MotionAction& AddMotion(const std::string& aState, Engine::Transform* aGoal) {
        MotionAction action;
        action.Id = aState;
        action.States = {aState};
        action.GoalTransform = aGoal;
        _controller->MotionActions.push_back(action);
        return _controller->MotionActions.back();
    }
    void Begin() { _controller->GetGameObject().SetActive(true); }
    static void ChangeState(const std::string& aState) {
        Send(StateEvents::STATE_CHANGE, std::string(aState));
    }
    glm::vec3 Position() const { return _controller->GetTransform().Position(); }
    float Yaw() const {
        return Engine::Transform::QuatToEuler(_controller->GetTransform().Rotation()).y;
    }

    Engine::Transform* _start = nullptr;
    Engine::Transform* _goal = nullptr;
    Engine::Transform* _other = nullptr;
    MotionController* _controller = nullptr;
};

bool Near(glm::vec3 a, glm::vec3 b, float aTolerance = 1e-3f) {
    return glm::length(a - b) < aTolerance;
}

// Uses the default timing: 0.5 s of delay, then 0.5 s of gliding.
TEST_F(MotionControllerTest, GlidesIntoTheGoalAfterTheDelay) {
    AddMotion("TAKE", _goal);
    Begin();
    // Activation alone has moved the phone from (3, 3, 3) to the start location.
    EXPECT_TRUE(Near(Position(), glm::vec3(0.0f)));
    ChangeState("TAKE");
    EXPECT_EQ(_controller->GetTransform().Parent(), _goal) << "attached at once";
    // Attaching keeps the world position, so the change of parent causes no visible jump.
    EXPECT_TRUE(Near(Position(), glm::vec3(0.0f)));
    Step(0.5);
    EXPECT_TRUE(Near(Position(), glm::vec3(0.0f))) << "still during the delay";
    Step(0.25);
    // 0.25 of 0.5 s is halfway, where sine in-out gives 0.5: the phone is at (4, 3, 2) and turned
    // by 45 degrees.
    float eased = Engine::Evaluate(Engine::Ease::SINE_IN_OUT, 0.5f);
    EXPECT_TRUE(Near(Position(), glm::vec3(8.0f, 6.0f, 4.0f) * eased));
    EXPECT_NEAR(Yaw(), 90.0f * eased, 0.1f) << "turning at the same pace";
    Step(0.25);
    EXPECT_TRUE(Near(_controller->GetTransform().LocalPosition, glm::vec3(0.0f)));
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

// The height and the horizontal run on separate clocks: with a duration of 8 s the height is done
// after 5 s and the rest after 8.
TEST_F(MotionControllerTest, CurvedGlideSettlesItsHeightEarly) {
    MotionAction& action = AddMotion("TAKE", _goal);
    action.AnimationDuration = 8.0f;
    action.AnimationDelay = 0.0f;
    action.AnimationEase = Engine::Ease::LINEAR;
    action.Curved = true;
    Begin();
    ChangeState("TAKE");
    Step(2.5);
    glm::vec3 local = _controller->GetTransform().LocalPosition;
    // Offset from the goal at the start: (-8, -6, -4) in the goal's frame turned by 90 degrees.
    glm::vec3 offset = glm::inverse(_goal->Rotation()) * glm::vec3(-8.0f, -6.0f, -4.0f);
    // A turn about the vertical axis leaves the height offset at -6, so halfway it is -3.
    EXPECT_NEAR(local.y, offset.y * 0.5f, 1e-3f) << "halfway up after 2.5 of 5 s";
    // The horizontal is linear over the full 8 s, so 1 - 2.5 / 8 = 0.6875 of the offset is left.
    EXPECT_NEAR(local.x, offset.x * (1.0f - 2.5f / 8.0f), 1e-3f);
    Step(2.5);
    local = _controller->GetTransform().LocalPosition;
    EXPECT_NEAR(local.y, 0.0f, 1e-4f) << "the height is there after 5 s";
    // After 5 of 8 s, 3/8 of the horizontal offset remains.
    EXPECT_NEAR(local.z, offset.z * (3.0f / 8.0f), 1e-3f) << "the horizontal still moves";
    Step(3.0);
    EXPECT_TRUE(Near(_controller->GetTransform().LocalPosition, glm::vec3(0.0f)));
}

TEST_F(MotionControllerTest, ShortCurveJumpsItsHeightWhenTheDelayEnds) {
    MotionAction& action = AddMotion("TAKE", _goal);
    action.AnimationDuration = 2.0f;
    action.Curved = true;
    Begin();
    ChangeState("TAKE");
    // The default delay of 0.5 s plus one frame: the height is already at the goal while the rest
    // of the offset is still over 1 unit.
    Step(0.5 + 1.0 / 60);
    EXPECT_NEAR(_controller->GetTransform().LocalPosition.y, 0.0f, 1e-4f);
    EXPECT_GT(glm::length(_controller->GetTransform().LocalPosition), 1.0f);
}

TEST_F(MotionControllerTest, SameGoalTwiceStartsOneMotion) {
    MotionAction& action = AddMotion("A", _goal);
    // One motion listens to two states, so the second state asks for the goal that is already
    // being approached.
    action.States = {"A", "B"};
    Begin();
    ChangeState("A");
    Step(0.75);
    glm::vec3 halfway = Position();
    ChangeState("B");
    StepFrames(1);
    // The start is the origin, so the distance from it measures progress. A restarted glide would
    // sit through its delay again and not advance in this frame.
    EXPECT_GT(glm::length(Position()), glm::length(halfway)) << "the glide was not restarted";
    Step(0.25);
    EXPECT_TRUE(Near(Position(), glm::vec3(8.0f, 6.0f, 4.0f)));
}

// Both motions list state A; the result must be the position of Other, the goal added first.
TEST_F(MotionControllerTest, FirstListedMotionWinsAndUnlistedStatesDoNothing) {
    AddMotion("A", _other);
    AddMotion("A", _goal);
    Begin();
    ChangeState("UNLISTED");
    Step(1.0);
    EXPECT_EQ(_controller->CurrentGoal(), nullptr);
    ChangeState("A");
    Step(1.0);
    EXPECT_TRUE(Near(Position(), glm::vec3(-2.0f, 0.0f, 0.0f)));
}

// The jump's delay keeps counting after GLIDE starts at 1 s, so at 2 s the phone is taken from
// Other to the goal.
TEST_F(MotionControllerTest, JumpHappensAfterItsDelayEvenWhenAnotherMotionStarted) {
    MotionAction& jump = AddMotion("JUMP", _goal);
    jump.AnimationDuration = 0.0f;
    jump.AnimationDelay = 2.0f;
    AddMotion("GLIDE", _other);
    Begin();
    ChangeState("JUMP");
    Step(1.0);
    // Unlike a glide, a waiting jump has not attached the phone yet.
    EXPECT_EQ(_controller->GetTransform().Parent(), nullptr);
    ChangeState("GLIDE");
    // Stops one frame short of the 2 s, so the next frame is the one that jumps.
    Step(1.0 - 1.0 / 60);
    EXPECT_NE(_controller->GetTransform().Parent(), _goal);
    StepFrames(1);
    EXPECT_EQ(_controller->GetTransform().Parent(), _goal);
    EXPECT_EQ(_controller->GetTransform().LocalPosition, glm::vec3(0.0f));
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

// The 0.5 s delay stays and the glide falls away. A glide would still be at the start when the
// delay ends, so being at the goal in that frame proves the jump.
TEST_F(MotionControllerTest, TransitionsOffTurnsAGlideIntoAJump) {
    Director->Transitions = false;
    AddMotion("TAKE", _goal);
    Begin();
    ChangeState("TAKE");
    Step(0.5 - 1.0 / 60);
    EXPECT_TRUE(Near(Position(), glm::vec3(0.0f)));
    StepFrames(1);
    EXPECT_TRUE(Near(Position(), glm::vec3(8.0f, 6.0f, 4.0f)));
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
}

TEST_F(MotionControllerTest, NewMotionStopsEveryTweenOfTheEarlierOne) {
    MotionAction& curve = AddMotion("CURVE", _goal);
    curve.AnimationDuration = 8.0f;
    curve.AnimationDelay = 0.0f;
    curve.Curved = true;
    AddMotion("BACK", _other);
    Begin();
    // A tween from outside the controller. The state change follows before any frame runs, so once
    // it is stopped the scale is still exactly 1.
    Engine::TweenLocalScale(_controller->GetTransform(), glm::vec3(2.0f), 10.0f);
    ChangeState("CURVE");
    Step(2.0);
    EXPECT_EQ(_controller->GetTransform().LocalScale, glm::vec3(1.0f))
        << "a tween bound to the object stops";
    ChangeState("BACK");
    // Covers the default 0.5 s delay and 0.5 s glide of BACK.
    Step(1.0);
    EXPECT_TRUE(Near(Position(), glm::vec3(-2.0f, 0.0f, 0.0f))) << "the old curve no longer steers";
    // Brings the time since CURVE began to 9 s, past its 8 s duration, so a tween left running
    // would have moved the phone by now.
    Step(6.0);
    EXPECT_TRUE(Near(Position(), glm::vec3(-2.0f, 0.0f, 0.0f)));
}

} // namespace
