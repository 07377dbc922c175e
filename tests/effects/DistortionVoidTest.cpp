#include "effects/DistortionVoid.h"

#include "engine/core/Easing.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/Ref.h"
#include "framework/StoryEvents.h"
#include "tests/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace {

using Testing::EffectsTest;

// The two renderer pointers are set by MakeVoid and owned by the scene. They dangle once the void
// is destroyed, so tests that reach that point watch a Ref instead.
class DistortionVoidTest : public EffectsTest {
protected:
    // A mesh void with a back wall, started by its first frame.
    DistortionVoid& MakeVoid(const std::string& aId,
                             const std::function<void(DistortionVoid&)>& aConfigure = {}) {
        Engine::GameObject& wall = CreateObject("BackWall");
        _wall = &wall.AddComponent<Engine::MeshRenderer>();
        Engine::GameObject& object = CreateObject(aId);
        _mesh = &object.AddComponent<Engine::MeshRenderer>();
        auto& distortion = object.AddComponent<DistortionVoid>();
        distortion.Id = aId;
        distortion._backWall = _wall;
        // Runs before the first frame, so the settings are in place when the void starts.
        if (aConfigure) {
            aConfigure(distortion);
        }
        StepFrames(1);
        return distortion;
    }
    float Stretch() const { return _mesh->GetMaterial().GetFloat("_StretchY"); }
    float Opacity() const { return _mesh->GetMaterial().GetFloat("_Opacity"); }
    glm::vec4 WallColor() const { return _wall->GetMaterial().GetColor("_Color"); }

    Engine::MeshRenderer* _mesh = nullptr;
    Engine::MeshRenderer* _wall = nullptr;
};

TEST_F(DistortionVoidTest, FadesInThenStretchesAndContractsWithoutEnd) {
    DistortionVoid& distortion = MakeVoid("PhoneVoid");
    // The start values are already on the material, but nothing is drawn before the start event.
    EXPECT_FALSE(_mesh->Enabled);
    EXPECT_EQ(Stretch(), 5.0f);
    EXPECT_EQ(Opacity(), 0.0f);

    Send(StoryEvents::START_DISTORTION_VOID, std::string("PhoneVoid"));
    EXPECT_TRUE(_mesh->Enabled);
    EXPECT_EQ(WallColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "opaque until the first fade step";
    Step(1.0);
    EXPECT_NEAR(Opacity(), Engine::Evaluate(Engine::Ease::UNSET, 0.5f), 1e-4f);
    EXPECT_NEAR(WallColor().a, Opacity(), 1e-6f);
    Step(1.0);
    EXPECT_FLOAT_EQ(distortion.Opacity(), 1.0f);
    EXPECT_FLOAT_EQ(Stretch(), 5.0f);

    struct Leg {
        float Midpoint;
        float End;
    };
    // The first leg runs from 5 to 10, with its midpoint at 7.5. Later legs run between 10 and
    // 0.5, so their midpoint is (10 + 0.5) / 2 = 5.25 in both directions. Each takes 10 s, checked
    // in two steps of 5 s.
    const Leg legs[] = {{7.5f, 10.0f}, {5.25f, 0.5f}, {5.25f, 10.0f}, {5.25f, 0.5f}};
    for (const Leg& leg : legs) {
        Step(5.0);
        EXPECT_NEAR(Stretch(), leg.Midpoint, 0.02f);
        Step(5.0);
        EXPECT_NEAR(distortion.StretchY(), leg.End, 0.02f);
    }
}

TEST_F(DistortionVoidTest, StopFadesOutWhileStretchingThenDestroysTheObject) {
    DistortionVoid& distortion = MakeVoid("DistortionVoidKitchen");
    // Turns false when the object is destroyed; the distortion reference must not be used after
    // that.
    Engine::Ref<Engine::GameObject> object = &distortion.GetGameObject();
    Send(StoryEvents::START_DISTORTION_VOID, std::string("DistortionVoidKitchen"));
    // 2 s of fade in plus 2 s of the first stretch, so the cycle is moving when the stop arrives.
    Step(4.0);
    float stretchAtStop = Stretch();

    Send(StoryEvents::STOP_DISTORTION_VOID, std::string("DistortionVoidKitchen"));
    EXPECT_EQ(WallColor(), glm::vec4(0.0f)) << "the back wall turns transparent at once";
    Step(1.0);
    EXPECT_GT(Opacity(), 0.0f);
    EXPECT_LT(Opacity(), 1.0f);
    EXPECT_GT(Stretch(), stretchAtStop) << "the cycle goes on during the fade out";
    Step(1.0);
    EXPECT_FALSE(object) << "destroyed at the end of the fade out";

    // The destroyed void must no longer be listening: a late start event may not log an error.
    Send(StoryEvents::START_DISTORTION_VOID, std::string("DistortionVoidKitchen"));
    Step(3.0);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

TEST_F(DistortionVoidTest, StartWhileHidingKeepsTheVoid) {
    DistortionVoid& distortion = MakeVoid("V");
    Engine::Ref<Engine::GameObject> object = &distortion.GetGameObject();
    Send(StoryEvents::START_DISTORTION_VOID, std::string("V"));
    Step(3.0);
    Send(StoryEvents::STOP_DISTORTION_VOID, std::string("V"));
    // Halfway through the fade out, so the restart meets a partly transparent void.
    Step(1.0);
    float opacity = distortion.Opacity();
    Send(StoryEvents::START_DISTORTION_VOID, std::string("V"));
    // Longer than the 1 s left of the fade out plus a full fade in, so a destruction still pending
    // would have happened by now.
    Step(5.0);
    ASSERT_TRUE(object);
    EXPECT_GT(opacity, 0.0f);
    EXPECT_FLOAT_EQ(distortion.Opacity(), 1.0f);
}

TEST_F(DistortionVoidTest, StopDuringTheFadeInEndsInDestructionWithoutAnotherCycle) {
    DistortionVoid& distortion = MakeVoid("V");
    Engine::Ref<Engine::GameObject> object = &distortion.GetGameObject();
    Send(StoryEvents::START_DISTORTION_VOID, std::string("V"));
    Step(1.0);
    Send(StoryEvents::STOP_DISTORTION_VOID, std::string("V"));
    Step(0.5);
    // A linear fade in would stand at 0.75 after 1.5 s; staying below it shows that the fade in
    // stopped.
    EXPECT_LT(distortion.Opacity(), 0.75f) << "only the fade out drives the opacity";
    // The stretch cycle follows a completed fade in, so here it never left its start value.
    EXPECT_EQ(distortion.StretchY(), 5.0f);
    // Together with the 0.5 s above this makes the full 2 s of the fade out.
    Step(1.5);
    EXPECT_FALSE(object);
}

TEST_F(DistortionVoidTest, ScaleStretchMovesTheLocalZScale) {
    DistortionVoid& distortion = MakeVoid("V", [](DistortionVoid& d) {
        d.ScaleStretch = true;
        d.StretchStart = 0.5f;
    });
    EXPECT_EQ(distortion.GetTransform().LocalScale, glm::vec3(1.0f, 1.0f, 0.5f));
    // In this mode the stretch goes to the transform, and the material parameter is not even
    // created.
    EXPECT_FALSE(_mesh->GetMaterial().HasProperty("_StretchY"));
    Send(StoryEvents::START_DISTORTION_VOID, std::string("V"));
    // 2 s of fade in, then 5 of 10 s on the way from 0.5 to 10, which is 5.25.
    Step(7.0);
    EXPECT_NEAR(distortion.GetTransform().LocalScale.z, 5.25f, 0.02f);
    EXPECT_EQ(glm::vec2(distortion.GetTransform().LocalScale), glm::vec2(1.0f));
}

// The pause falls before the runs up to 10, not before the run down to 0.5. Timeline: fade in
// until 2 s, pause until 5, up to 10 at 7, down to 0.5 at 9, pause until 12, and halfway up again
// at 13.
TEST_F(DistortionVoidTest, ContractDelayPausesBeforeEveryContraction) {
    DistortionVoid& distortion = MakeVoid("V", [](DistortionVoid& d) {
        d.ContractDelay = 3.0f;
        d.ContractDuration = 2.0f;
        d.StretchDuration = 2.0f;
    });
    Send(StoryEvents::START_DISTORTION_VOID, std::string("V"));
    Step(2.0 + 3.0);
    EXPECT_EQ(distortion.StretchY(), 5.0f) << "the first contraction waits 3 s after the fade in";
    Step(2.0);
    EXPECT_NEAR(distortion.StretchY(), 10.0f, 1e-4f);
    Step(2.0);
    EXPECT_NEAR(distortion.StretchY(), 0.5f, 1e-4f);
    Step(3.0);
    EXPECT_NEAR(distortion.StretchY(), 0.5f, 1e-4f) << "and again before the next one";
    Step(1.0);
    EXPECT_NEAR(distortion.StretchY(), 5.25f, 0.02f);
}

TEST_F(DistortionVoidTest, AnswersOnlyItsOwnIdAndRejectsOtherPayloads) {
    DistortionVoid& distortion = MakeVoid("DistortionVoidLivingRoom");
    // Ids are compared with case, so this one does not match. The event without data below is
    // ignored, while data of another type throws out of the dispatch.
    Send(StoryEvents::START_DISTORTION_VOID, std::string("distortionvoidlivingroom"));
    Send(StoryEvents::START_DISTORTION_VOID);
    EXPECT_THROW(Send(StoryEvents::START_DISTORTION_VOID, 3.0f), Engine::InvalidCastError);
    // Long enough for a whole fade in, had one of the events started it.
    Step(2.0);
    EXPECT_EQ(distortion.Opacity(), 0.0f);
    EXPECT_FALSE(_mesh->Enabled);
}

// Built without MakeVoid, because this void has a sprite renderer instead of a mesh, and no back
// wall.
TEST_F(DistortionVoidTest, SpriteVoidTakesBlackAtItsOpacity) {
    Engine::GameObject& object = CreateObject("SpriteVoid");
    auto& sprite = object.AddComponent<Engine::SpriteRenderer>();
    auto& distortion = object.AddComponent<DistortionVoid>();
    distortion.Id = "S";
    StepFrames(1);
    EXPECT_FALSE(sprite.Enabled);
    Send(StoryEvents::START_DISTORTION_VOID, std::string("S"));
    Step(2.0);
    EXPECT_EQ(sprite.Color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(sprite.GetMaterial().GetFloat("_Opacity"), 1.0f);
}

} // namespace
