/*
 * Checks a panel animator that fades a canvas group, switches its Interactable flag and activates
 * or deactivates the object. The fixture gives showing 0.5 s and hiding 1 s, so a halfway point
 * falls at 0.25 s or 0.5 s. The tests mix animated and immediate calls, above all calls that
 * interrupt a running fade, and read the result after explicit time steps.
 */
#include "ui/BasicUIPanelAnimator.h"

#include "engine/media/CanvasGroup.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

using Vantle::UserInterface::Animators::BasicUIPanelAnimator;

namespace {

class BasicUIPanelAnimatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _object = &CreateObject("Panel");
        _group = &_object->AddComponent<Engine::CanvasGroup>();
        _animator = &_object->AddComponent<BasicUIPanelAnimator>();
        _animator->FadeInAnimationTime = 0.5f;
        _animator->FadeOutAnimationTime = 1.0f;
    }

    Engine::GameObject* _object = nullptr;
    Engine::CanvasGroup* _group = nullptr;
    BasicUIPanelAnimator* _animator = nullptr;
};

// Input is cut off in the call itself, while alpha is still 1. Halfway through the one-second fade
// the object must still be active; it is deactivated once alpha reaches 0.
TEST_F(BasicUIPanelAnimatorTest, AnimatedHideBlocksInputAtOnceAndEndsInactive) {
    _animator->ShowAnimated();
    Step(0.5);
    ASSERT_FLOAT_EQ(_group->Alpha, 1.0f);

    _animator->HideAnimated();
    EXPECT_FALSE(_group->Interactable);
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    Step(0.5);
    EXPECT_NEAR(_group->Alpha, 0.5f, 1e-3f);
    EXPECT_TRUE(_object->ActiveSelf());
    Step(0.5);
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    EXPECT_FALSE(_object->ActiveSelf());
}

TEST_F(BasicUIPanelAnimatorTest, ShowDuringAnimatedHideRestartsFromZeroAndStaysActive) {
    _animator->ShowAnimated();
    Step(0.5);
    _animator->HideAnimated();
    Step(0.5);

    _animator->ShowAnimated();
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    EXPECT_TRUE(_group->Interactable);
    Step(0.25);
    // Half of the 0.5 s fade from zero. Had the show gone on from the 0.5 left by the hide, alpha
    // would be about 0.75 here.
    EXPECT_NEAR(_group->Alpha, 0.5f, 1e-3f);
    // Also outlasts the 0.5 s that remained of the hide, which must no longer deactivate the
    // panel.
    Step(2.0);
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    EXPECT_TRUE(_object->ActiveSelf());
}

// ShowImmediate restores alpha and input but leaves the object inactive, so the panel stays hidden
// until ShowAnimated activates it.
TEST_F(BasicUIPanelAnimatorTest, OnlyTheAnimatedShowBringsBackAnImmediatelyHiddenPanel) {
    _animator->HideImmediate();
    EXPECT_FALSE(_object->ActiveSelf());
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    EXPECT_FALSE(_group->Interactable);

    _animator->ShowImmediate();
    EXPECT_FALSE(_object->ActiveSelf());
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    EXPECT_TRUE(_group->Interactable);

    _animator->HideImmediate();
    _animator->ShowAnimated();
    EXPECT_TRUE(_object->ActiveSelf());
    Step(0.5);
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
}

TEST_F(BasicUIPanelAnimatorTest, ImmediateHideStopsARunningFade) {
    _animator->ShowAnimated();
    Step(0.25);
    _animator->HideImmediate();
    // Longer than the 0.25 s the show still had to run; a fade left alive would have raised alpha
    // again.
    Step(1.0);
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
}

// Adding the animator without a group is accepted; the error comes with the first show and names
// both the object, in quotes, and the component it lacks.
TEST_F(BasicUIPanelAnimatorTest, MissingCanvasGroupIsReportedWithTheObject) {
    Engine::GameObject& bare = CreateObject("Bare");
    auto& animator = bare.AddComponent<BasicUIPanelAnimator>();
    try {
        animator.ShowAnimated();
        // Reached only when nothing was thrown; FAIL records the failure and returns from the
        // test.
        FAIL() << "expected MissingObjectError";
    } catch (const Engine::MissingObjectError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Bare\""), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("CanvasGroup"), std::string::npos);
    }
}

} // namespace
