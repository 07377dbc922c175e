/*
 * Checks how an element animator fades a canvas group and slides its object between a resting
 * position and an entry point. The fixture builds one object with both components and half-second
 * fades. The tests call a show or hide, advance scene time with Step, and compare alpha, position
 * and active state at chosen moments. Time moves only through Step, so the state right after a
 * call is what the call itself set.
 */
#include "tests/support/VectorExpect.h"
#include "ui/BasicUIElementAnimator.h"

#include "engine/media/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <glm/glm.hpp>

using Vantle::UserInterface::Animators::BasicUIElementAnimator;

namespace {

// Three different non-zero coordinates, so that swapped axes or a slide to the origin cannot pass.
const glm::vec3 kRest{1.0f, 2.0f, 3.0f};

// Widens the shared helper's default tolerance tenfold, from 1e-4 to 1e-3, for positions sampled
// during a slide.
void ExpectNear(const glm::vec3& aActual, const glm::vec3& aExpected) {
    Testing::ExpectNear(aActual, aExpected, 1e-3f);
}

class BasicUIElementAnimatorTest : public Testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _object = &CreateObject("Element");
        _object->GetTransform().SetPosition(kRest);
        // Turned a quarter so that Forward differs from that of an unrotated object; an offset
        // along a fixed world axis would miss the expected entry point.
        _object->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
        _group = &_object->AddComponent<Engine::CanvasGroup>();
        _animator = &_object->AddComponent<BasicUIElementAnimator>();
        _animator->ForwardfacingOffset = 0.3f;
        _animator->FadeInAnimationTime = 0.5f;
        _animator->FadeOutAnimationTime = 0.5f;
    }
    glm::vec3 Position() const { return _object->GetTransform().Position(); }
    glm::vec3 Forward() const { return _object->GetTransform().Forward(); }

    Engine::GameObject* _object = nullptr;
    Engine::CanvasGroup* _group = nullptr;
    BasicUIElementAnimator* _animator = nullptr;
};

// The 0.2 s delay is 12 frames, and the next 0.25 s is half of the 0.5 s fade. At that point alpha
// is 0.5, while the slide has covered 0.5 * 0.5 = 0.25 of the way.
TEST_F(BasicUIElementAnimatorTest, ShowWaitsUnseenAtTheEntryPointThenFadesLinearlyAndSlidesBack) {
    _animator->FadeInDelayTime = 0.2f;
    _animator->FadeInAnimationEase = Engine::Ease::QUAD_IN;
    const glm::vec3 entry = kRest + Forward() * 0.3f;

    _animator->ShowAnimated();
    ExpectNear(Position(), entry);
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    Step(0.2);
    ExpectNear(Position(), entry);
    EXPECT_NEAR(_group->Alpha, 0.0f, 1e-3f);
    Step(0.25);
    // Halfway: the fade is linear whatever the ease, the slide follows quad in (a quarter).
    EXPECT_NEAR(_group->Alpha, 0.5f, 1e-3f);
    ExpectNear(Position(), entry + (kRest - entry) * 0.25f);
    Step(0.25);
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    ExpectNear(Position(), kRest);
}

// Each row builds its own element and leaves the times unset, so the default delays and durations
// must finish within the 0.5 s steps. Hiding has to end at the same point from which showing
// began.
TEST_F(BasicUIElementAnimatorTest, EntryAndExitPointFollowMoveFromTransformWhenSet) {
    struct Row {
        const char* name;
        bool moveFrom;
    };
    const Row kRows[] = {{"offset along forward", false}, {"from another object", true}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Engine::GameObject& element = CreateObject(std::string("Element ") + row.name);
        element.GetTransform().SetPosition(kRest);
        element.AddComponent<Engine::CanvasGroup>();
        auto& animator = element.AddComponent<BasicUIElementAnimator>();
        animator.ForwardfacingOffset = 2.0f;
        glm::vec3 expected = kRest + element.GetTransform().Forward() * 2.0f;
        if (row.moveFrom) {
            Engine::GameObject& from = CreateObject(std::string("From ") + row.name);
            from.GetTransform().SetPosition({-4.0f, 0.0f, 1.0f});
            animator.MoveFromTransform = &from.GetTransform();
            // The other object's position replaces the offset altogether, although
            // ForwardfacingOffset is still 2.
            expected = from.GetTransform().Position();
        }

        animator.ShowAnimated();
        ExpectNear(element.GetTransform().Position(), expected);
        Step(0.5);
        ExpectNear(element.GetTransform().Position(), kRest);
        animator.HideAnimated();
        Step(0.5);
        ExpectNear(element.GetTransform().Position(), expected);
        EXPECT_FALSE(element.ActiveSelf());
    }
}

TEST_F(BasicUIElementAnimatorTest, RestingPositionIsTakenOnlyAtTheFirstAnimatedShow) {
    _animator->ShowAnimated();
    Step(0.5);
    // Moves the object away after the first show; had the second show taken this as the new rest,
    // both the entry point and the end of the slide would be near (7, 7, 7).
    _object->GetTransform().SetPosition({7.0f, 7.0f, 7.0f});

    _animator->ShowAnimated();
    ExpectNear(Position(), kRest + Forward() * 0.3f);
    Step(0.5);
    ExpectNear(Position(), kRest);
    ExpectNear(_animator->StartPosition(), kRest);

    _object->GetTransform().SetPosition({7.0f, 7.0f, 7.0f});
    // The immediate show also puts the object back at the stored rest, with no step needed.
    _animator->ShowImmediate();
    ExpectNear(Position(), kRest);
}

// After the 0.3 s delay alpha is still 1; 0.25 s later the half-second fade is at 0.5 with the
// object active. Only the end of the fade deactivates it.
TEST_F(BasicUIElementAnimatorTest, HideWaitsItsDelayThenFadesOutAndEndsInactive) {
    _animator->FadeOutDelayTime = 0.3f;
    _animator->ShowImmediate();
    _animator->HideAnimated();
    Step(0.3);
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    Step(0.25);
    EXPECT_NEAR(_group->Alpha, 0.5f, 1e-3f);
    EXPECT_TRUE(_object->ActiveSelf());
    Step(0.25);
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    EXPECT_FALSE(_object->ActiveSelf());
}

TEST_F(BasicUIElementAnimatorTest, ShowDuringAnimatedHideNeverDeactivates) {
    _animator->ShowAnimated();
    Step(0.5);
    _animator->HideAnimated();
    Step(0.25);
    // Makes sure the hide really is under way; otherwise the test would not cover an interruption.
    ASSERT_GT(_group->Alpha, 0.0f);
    ASSERT_LT(_group->Alpha, 1.0f);

    _animator->ShowAnimated();
    EXPECT_FLOAT_EQ(_group->Alpha, 0.0f);
    ExpectNear(Position(), kRest + Forward() * 0.3f);
    // Runs far beyond the 0.25 s the interrupted hide had left, so a leftover deactivation would
    // show up here.
    Step(2.0);
    EXPECT_TRUE(_object->ActiveSelf());
    EXPECT_FLOAT_EQ(_group->Alpha, 1.0f);
    ExpectNear(Position(), kRest);
}

// Comparing addresses shows that the animator uses the child's own group. The hide then splits:
// alpha changes on the child, while the outer object becomes inactive.
TEST_F(BasicUIElementAnimatorTest, CanvasGroupMayBeOnAChild) {
    Engine::GameObject& element = CreateObject("Outer");
    auto& child =
        CreateObject("Inner", &element.GetTransform()).AddComponent<Engine::CanvasGroup>();
    auto& animator = element.AddComponent<BasicUIElementAnimator>();
    EXPECT_EQ(&animator.CanvasGroup(), &child);
    animator.HideImmediate();
    EXPECT_FLOAT_EQ(child.Alpha, 0.0f);
    EXPECT_FALSE(element.ActiveSelf());
}

} // namespace
