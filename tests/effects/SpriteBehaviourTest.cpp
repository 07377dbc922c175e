/*
 * Checks how a sprite chooses its material, appears and disappears, reveals paint, cycles its hue
 * and reacts to a sale. Most tests configure a sprite through the MakeSprite callback, send a
 * state or story event, and step time before reading the material or renderer. A state inside the
 * sprite's ShowStates requests it visible and another one requests it hidden; the change starts on
 * a later timer step, after the delay, and then runs as a tween. That is why many frame counts are
 * one higher than the animation itself needs. Sale tests add a button to the sprite, since a sale
 * finds its target through the button's id.
 */
#include "effects/SpriteBehaviour.h"

#include "engine/core/Transform.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/media/Canvas.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/MeshRenderer.h"
#include "framework/StateEvents.h"
#include "framework/StoryEvents.h"
#include "interaction/GazeButton.h"
#include "framework/SellAction.h"
#include "tests/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::Events::StateEvents;
using Korvel::View::SpriteAppearAnimationTypeEnum;
using Testing::EffectsTest;

// Length of one stepped frame, used to stop exactly one frame before a delay runs out.
constexpr float kFrame = 1.0f / 60.0f;

class SpriteBehaviourTest : public EffectsTest {
protected:
    // A sprite whose callback leaves ShowStates alone is shown by "SHOWN"; the other names used
    // here hide it.
    static void ChangeState(const std::string& aState) {
        Send(StateEvents::STATE_CHANGE, std::string(aState));
    }
    // Reads the material and not the sprite's own getter, so a value that the sprite keeps but
    // does not pass on to the shader is noticed.
    static float Param(const SpriteBehaviour& aSprite, const char* aName) {
        return aSprite.GetMaterial().GetFloat(aName);
    }
};

// The animation type, the presence of a paint layer and the hue mode together decide the material.
// The hue mode counts only for a dissolve with paint, where NONE takes the simple variant; a fade
// or a directional appear is split by paint alone.
TEST_F(SpriteBehaviourTest, LoadsTheMaterialOfItsConfiguration) {
    struct Case {
        SpriteAppearAnimationTypeEnum Type;
        bool Paint;
        HueCycleMode Mode;
        const char* Material;
        // Expected "_Which" of the loaded material. It differs for each material name in the
        // table, so the right name on the wrong content would still fail.
        float Which;
    };
    const Case cases[] = {
        {SpriteAppearAnimationTypeEnum::DISSOLVE, true, HueCycleMode::CYCLE_ON_GAZE,
         "SpriteDissolveFix", 4},
        {SpriteAppearAnimationTypeEnum::DISSOLVE, true, HueCycleMode::CYCLE_CONTINUOUS,
         "SpriteDissolveFix", 4},
        {SpriteAppearAnimationTypeEnum::DISSOLVE, true, HueCycleMode::NONE,
         "SpriteDissolveFixSimple", 5},
        {SpriteAppearAnimationTypeEnum::DISSOLVE, false, HueCycleMode::CYCLE_ON_GAZE,
         "SpriteDissolve", 3},
        {SpriteAppearAnimationTypeEnum::FADE, true, HueCycleMode::NONE, "SpritePlusPaint", 2},
        {SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM, false,
         HueCycleMode::CYCLE_CONTINUOUS, "SpritePlus", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Material);
        auto paint = MakeTexture("paint");
        SpriteBehaviour& sprite = MakeSprite("Sprite", [&](SpriteBehaviour& s) {
            s.AnimationType = c.Type;
            s.PaintLayer = c.Paint ? paint : nullptr;
            s.HueCycleMode = c.Mode;
        });
        EXPECT_EQ(sprite.GetMaterial().Name, c.Material);
        EXPECT_EQ(Param(sprite, "_Which"), c.Which);
        // Its own instance: the catalogue's material is untouched.
        sprite.SetAppearX(0.7f);
        EXPECT_EQ(Engine::AssetCatalogue::Current().LoadMaterial(c.Material)->GetFloat("_AppearX"),
                  0.0f);
    }
}

// A sprite starts hidden, together with the renderers below it, but its textures and parameters
// are already in the material before any state arrives.
TEST_F(SpriteBehaviourTest, StartsHiddenWithItsTexturesAndDirection) {
    auto base = MakeTexture("base");
    auto paint = MakeTexture("paint");
    auto mask = MakeTexture("mask");
    auto noise = MakeTexture("noise");
    Engine::GameObject* child = nullptr;
    SpriteBehaviour& sprite = MakeSprite("Sprite", [&](SpriteBehaviour& s) {
        s.AnimationType = SpriteAppearAnimationTypeEnum::DISSOLVE;
        s.BaseLayer = base;
        s.PaintLayer = paint;
        s.PaintDissolveTexture = mask;
        s.DissolveTexture = noise;
        // The child is made inside the callback so that it exists when the sprite sets itself up
        // and can be hidden with it.
        child = &CreateObject("Mesh", &s.GetTransform());
        child->AddComponent<Engine::MeshRenderer>();
    });
    const Engine::Material& material = sprite.GetMaterial();
    EXPECT_FALSE(RendererOf(sprite).Enabled);
    EXPECT_FALSE(child->GetComponent<Engine::MeshRenderer>()->Enabled);
    EXPECT_FALSE(sprite.Enabled) << "a hidden sprite has no per-frame work";
    EXPECT_EQ(sprite.BaseLayerTexture(), base);
    EXPECT_EQ(sprite.PaintLayerTexture(), paint);
    EXPECT_EQ(material.GetTexture("_PaintTex"), paint);
    EXPECT_EQ(material.GetTexture("_PaintAppearMask"), mask);
    EXPECT_EQ(material.GetTexture("_DissolveTexture"), noise);
    // Scale in x and y, offset in z and w. The paint tests below measure the drift from this same
    // offset of 0.25 and 0.5.
    EXPECT_EQ(sprite.PaintDissolveTextureVector(), glm::vec4(2.0f, 3.0f, 0.25f, 0.5f));
    for (const char* name :
         {"_AppearDissolved", "_PaintAppear", "_HueRotationRange", "_HueRotationSpeed"}) {
        SCOPED_TRACE(name);
        // Tells a parameter that is present with value 0 from one that is missing, which the value
        // alone might not show.
        EXPECT_TRUE(material.HasProperty(name));
        EXPECT_EQ(material.GetFloat(name), 0.0f);
    }
    EXPECT_FALSE(sprite.Reversed());

    // These two types use the same axis parameter as their opposites, "_AppearX" or "_AppearY";
    // the "_Reversed" flag is what turns the direction round.
    for (auto type : {SpriteAppearAnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT,
                      SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM}) {
        SpriteBehaviour& reversed =
            MakeSprite("Reversed", [&](SpriteBehaviour& s) { s.AnimationType = type; });
        EXPECT_TRUE(reversed.Reversed());
        EXPECT_EQ(Param(reversed, "_Reversed"), 1.0f);
    }
}

TEST_F(SpriteBehaviourTest, MissingMaterialIsReportedAndTheSpriteStillWorks) {
    // Emptied before the sprite is made, since the sprite looks up its material while it is being
    // set up.
    Engine::AssetCatalogue::Current().Clear();
    SpriteBehaviour& sprite = MakeSprite("Lamp");
    EXPECT_TRUE(HasLogContaining("material \"SpritePlus\" is not in the asset catalogue"));
    ChangeState("SHOWN");
    Step(1.0);
    // The sprite must still have a material that takes parameters, so the show runs to its end as
    // usual.
    EXPECT_EQ(Param(sprite, "_AppearX"), 1.0f);
}

TEST_F(SpriteBehaviourTest, AnimatedShowDrivesTheParameterOfItsType) {
    struct Case {
        SpriteAppearAnimationTypeEnum Type;
        const char* Parameter; // nullptr: the renderer's alpha
    };
    const Case cases[] = {
        {SpriteAppearAnimationTypeEnum::APPEAR_HORIZONTAL_LEFT_TO_RIGHT, "_AppearX"},
        {SpriteAppearAnimationTypeEnum::APPEAR_HORIZONTAL_RIGHT_TO_LEFT, "_AppearX"},
        {SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_BOTTOM_TO_TOP, "_AppearY"},
        {SpriteAppearAnimationTypeEnum::APPEAR_VERTICAL_TOP_TO_BOTTOM, "_AppearY"},
        {SpriteAppearAnimationTypeEnum::FADE, nullptr},
        {SpriteAppearAnimationTypeEnum::DISSOLVE, "_AppearDissolved"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        SpriteBehaviour& sprite = MakeSprite("Sprite", [&](SpriteBehaviour& s) {
            s.AnimationType = c.Type;
            // A state of its own for each type, because the sprites of earlier rounds still exist
            // and would react to a shared one.
            s.ShowStates = {"SHOWN_" + std::to_string(static_cast<int>(c.Type))};
        });
        RendererOf(sprite).Color = glm::vec4(0.2f, 0.3f, 0.4f, 1.0f);
        // The colour assigned above has alpha 1, which is the appear value of a fading sprite.
        // Resetting it makes every type start from 0.
        sprite.SetAppearValue(0.0f);
        ChangeState("SHOWN_" + std::to_string(static_cast<int>(c.Type)));
        StepFrames(16); // the timer step, then 15 frames of the 0.5 s linear show
        float value = c.Parameter ? Param(sprite, c.Parameter) : RendererOf(sprite).Color.a;
        // 15 frames are 0.25 s, half of the linear 0.5 s show.
        EXPECT_NEAR(value, 0.5f, 1e-4f);
        EXPECT_EQ(sprite.AppearValue(), value);
        EXPECT_TRUE(RendererOf(sprite).Enabled);
        EXPECT_TRUE(sprite.Enabled);
        // A fade may change the alpha only; the tint has to come through unchanged.
        if (!c.Parameter) {
            EXPECT_EQ(glm::vec3(RendererOf(sprite).Color), glm::vec3(0.2f, 0.3f, 0.4f));
        }
        ChangeState("NONE");
    }
}

TEST_F(SpriteBehaviourTest, ReversingARunningShowContinuesFromThePartialValue) {
    SpriteBehaviour& sprite = MakeSprite("Sprite");
    ChangeState("SHOWN");
    StepFrames(13); // timer step, then 12 of the 30 frames
    // 12 of 30 frames of a linear show give 0.4.
    ASSERT_NEAR(sprite.AppearX(), 0.4f, 1e-4f);

    ChangeState("ELSEWHERE");
    EXPECT_NEAR(Param(sprite, "_AppearX"), 0.4f, 1e-4f) << "the request itself changes nothing";
    StepFrames(1);
    EXPECT_NEAR(sprite.AppearX(), 0.4f, 1e-4f) << "the hide starts from where the show stopped";
    StepFrames(15);
    // 15 of the hide's 30 frames take 0.4 down to 0.2. If the hide ran at the speed of the show,
    // it would need just 12 frames and already be at 0 here.
    EXPECT_NEAR(sprite.AppearX(), 0.2f, 1e-4f) << "over the full 0.5 s of the hide";
    EXPECT_TRUE(RendererOf(sprite).Enabled);
    StepFrames(15);
    EXPECT_EQ(sprite.AppearX(), 0.0f);
    EXPECT_FALSE(RendererOf(sprite).Enabled);
    // The per-frame work is switched off again once the hide has finished, not when it is
    // requested.
    EXPECT_FALSE(sprite.Enabled);
}

// Moving between two states that both show the sprite must not restart its delay or its animation.
TEST_F(SpriteBehaviourTest, RequestForTheVisibilityAlreadyRequestedChangesNothing) {
    SpriteBehaviour& sprite = MakeSprite("Sprite", [](SpriteBehaviour& s) {
        s.ShowStates = {"A", "B"};
        s.ShowDelay = 1.0f;
    });
    ChangeState("A");
    Step(0.5);
    ChangeState("B"); // would restart the delay if it were a new request
    Step(0.5);
    // "A" came at 0 s and "B" at 0.5 s. A delay restarted by "B" would end at 1.5 s, so being
    // visible at 1 s proves that the first one kept running.
    EXPECT_TRUE(RendererOf(sprite).Enabled) << "shown 1 s after the first request";
    // The show has only just begun; the tolerance allows one frame of it, 1/30.
    EXPECT_NEAR(sprite.AppearX(), 0.0f, 0.04f);
}

// With the director's transitions off, the sprite's ShowDelay becomes 0 and Animated becomes
// false, while HideDelay keeps its value. A show is then complete on the next timer step, but a
// hide still waits its 3 s before it switches at once.
TEST_F(SpriteBehaviourTest, TransitionsOffSwitchesAtOnceAndKeepsTheHideDelay) {
    Director->Transitions = false;
    SpriteBehaviour& sprite = MakeSprite("Sprite", [](SpriteBehaviour& s) {
        s.ShowDelay = 2.0f;
        s.HideDelay = 3.0f;
    });
    ChangeState("SHOWN");
    EXPECT_FALSE(RendererOf(sprite).Enabled) << "never inside the request";
    StepFrames(1);
    EXPECT_TRUE(RendererOf(sprite).Enabled);
    EXPECT_EQ(sprite.AppearX(), 1.0f);
    EXPECT_EQ(sprite.ShowDelay, 0.0f);
    EXPECT_FALSE(sprite.Animated);

    ChangeState("ELSEWHERE");
    // One frame short of the hide delay, so the sprite must still be visible.
    Step(3.0 - kFrame);
    EXPECT_TRUE(RendererOf(sprite).Enabled);
    StepFrames(1);
    EXPECT_FALSE(RendererOf(sprite).Enabled);
    EXPECT_EQ(sprite.AppearX(), 0.0f);

    // Switching transitions back on does not restore the sprite's fields: the show completes in
    // one frame, without the 2 s delay set at the start.
    Director->Transitions = true;
    ChangeState("SHOWN");
    StepFrames(1);
    EXPECT_EQ(sprite.AppearX(), 1.0f) << "the overwritten fields stay";
}

TEST_F(SpriteBehaviourTest, LightStateInvertsEverySprite) {
    SpriteBehaviour& first = MakeSprite("First");
    SpriteBehaviour& second = MakeSprite("Second");
    // The payload tells whether the light is on, so false inverts the sprites. The event carries
    // no id and reaches both.
    Send(StoryEvents::SET_LIGHT_STATE, false);
    EXPECT_EQ(Param(first, "_Inversed"), 1.0f);
    EXPECT_TRUE(second.InvertedColor());
    Send(StoryEvents::SET_LIGHT_STATE, true);
    EXPECT_EQ(Param(first, "_Inversed"), 0.0f);
    EXPECT_FALSE(second.InvertedColor());
}

TEST_F(SpriteBehaviourTest, IdEventsActOnEverySpriteOfThatId) {
    SpriteBehaviour& one = MakeSprite("One", [](SpriteBehaviour& s) { s.Id = "kast"; });
    SpriteBehaviour& two = MakeSprite("Two", [](SpriteBehaviour& s) { s.Id = "kast"; });
    // Differs from the other two in its capital only, which shows that ids are compared
    // case-sensitively.
    SpriteBehaviour& other = MakeSprite("Other", [](SpriteBehaviour& s) { s.Id = "Kast"; });
    ChangeState("ELSEWHERE");
    Send(StoryEvents::SHOW_ELEMENT, std::string("kast"));
    Step(1.0);
    EXPECT_EQ(one.AppearX(), 1.0f);
    EXPECT_EQ(two.AppearX(), 1.0f);
    EXPECT_FALSE(RendererOf(other).Enabled);

    // The sprites were shown by id while the state was one that hides them. Another such state
    // hides them again, so SHOW_ELEMENT holds only until the next state change.
    ChangeState("ANOTHER");
    Step(1.0);
    EXPECT_FALSE(RendererOf(one).Enabled) << "the next state decides anew";

    ChangeState("SHOWN");
    Step(1.0);
    Send(StoryEvents::HIDE_ELEMENT, std::string("kast"));
    Step(1.0);
    EXPECT_FALSE(RendererOf(one).Enabled);
    EXPECT_TRUE(RendererOf(other).Enabled);
}

// SHOW_ELEMENT expects a string, SET_LIGHT_STATE a bool and SELL a SellAction pointer. A wrong
// type throws out of Send to the caller, and it must do so before the sprite has changed anything.
TEST_F(SpriteBehaviourTest, PayloadOfTheWrongTypeIsAnErrorAndChangesNothing) {
    SpriteBehaviour& sprite = MakeSprite("Sprite", [](SpriteBehaviour& s) { s.Id = "kast"; });
    EXPECT_THROW(Send(StoryEvents::SHOW_ELEMENT, 1.0f), Engine::InvalidCastError);
    EXPECT_THROW(Send(StoryEvents::SET_LIGHT_STATE, std::string("off")), Engine::InvalidCastError);
    EXPECT_THROW(Send(StoryEvents::SELL, std::string("kast")), Engine::InvalidCastError);
    Step(1.0);
    EXPECT_FALSE(sprite.IsVisibleRequested());
    EXPECT_FALSE(sprite.InvertedColor());
}

// Without a paint layer the request is logged and dropped: neither the reveal nor the mask's drift
// may start.
TEST_F(SpriteBehaviourTest, ShowPaintNeedsAPaintLayer) {
    SpriteBehaviour& sprite = MakeSprite("Plain", [](SpriteBehaviour& s) { s.Id = "plain"; });
    Send(StoryEvents::SHOW_PAINT, std::string("plain"));
    EXPECT_TRUE(HasLogContaining("sprite Plain not capable to show paint"));
    Step(1.0);
    EXPECT_FALSE(sprite.IsPaintVisible());
    EXPECT_FALSE(sprite.IsMaskScrolling());
    EXPECT_EQ(sprite.PaintAppear(), 0.0f);
}

TEST_F(SpriteBehaviourTest, PaintRevealEndsAtItsMaximumWhileTheMaskDrifts) {
    SpriteBehaviour& sprite = MakeSprite("Painted", [&](SpriteBehaviour& s) {
        s.Id = "painted";
        s.PaintLayer = MakeTexture("paint");
    });
    ChangeState("SHOWN");
    Step(1.0);
    Send(StoryEvents::SHOW_PAINT, std::string("painted"));
    Step(3.0);
    EXPECT_NEAR(sprite.PaintAppear(), 0.4f, 0.01f) << "sine in-out halfway to 0.8";
    // Sent halfway through the reveal. If it started a new one, the value would not be at 0.8
    // three seconds later.
    Send(StoryEvents::SHOW_PAINT, std::string("painted"));
    Step(3.0);
    EXPECT_NEAR(Param(sprite, "_PaintAppear"), 0.8f, 1e-5f) << "the second reveal changed nothing";
    glm::vec4 mask = sprite.GetMaterial().GetVector("_PaintAppearMask_ST");
    EXPECT_FLOAT_EQ(mask.x, 2.0f);
    EXPECT_FLOAT_EQ(mask.y, 3.0f);
    // Six seconds of drift: 0.25 + 0.3 = 0.55, while the scale in x and y stays as it was.
    EXPECT_NEAR(mask.z, 0.25f + 0.05f * 6.0f, 1e-4f);
    EXPECT_NEAR(mask.w, 0.5f + 0.05f * 6.0f, 1e-4f);
    Step(2.0);
    EXPECT_NEAR(sprite.PaintDissolveTextureVector().z, 0.25f + 0.05f * 8.0f, 1e-4f)
        << "the offset keeps growing while the paint is shown";

    Send(StoryEvents::HIDE_PAINT, std::string("painted"));
    Step(2.0);
    // The removal takes more than 2 s and is over within 4 s.
    EXPECT_GT(sprite.PaintAppear(), 0.0f);
    EXPECT_NEAR(sprite.PaintDissolveTextureVector().z, 0.25f + 0.05f * 10.0f, 1e-4f)
        << "the mask drifts during the removal";
    Step(2.0);
    EXPECT_EQ(sprite.PaintAppear(), 0.0f);
    // Compared exactly below, because a stopped drift no longer changes the vector at all.
    float stopped = sprite.PaintDissolveTextureVector().z;
    Step(2.0);
    EXPECT_EQ(sprite.PaintDissolveTextureVector().z, stopped) << "the drift stops with the paint";
}

// Without the cloud animation the reveal goes to 1 and not to 0.8, and the mask keeps its offset.
TEST_F(SpriteBehaviourTest, PaintWithoutCloudAnimationRevealsFullyAndStill) {
    SpriteBehaviour& sprite = MakeSprite("Painted", [&](SpriteBehaviour& s) {
        s.PaintLayer = MakeTexture("paint");
        s.PaintCloudAnimation = false;
    });
    ChangeState("SHOWN");
    sprite.ShowPaint(true);
    Step(6.0);
    EXPECT_NEAR(sprite.PaintAppear(), 1.0f, 1e-5f);
    EXPECT_EQ(sprite.PaintDissolveTextureVector(), glm::vec4(2.0f, 3.0f, 0.25f, 0.5f));
    // The argument chooses between animating and switching: with false, both calls take effect
    // before any time has passed.
    sprite.HidePaint(false);
    EXPECT_EQ(sprite.PaintAppear(), 0.0f);
    sprite.ShowPaint(false);
    EXPECT_EQ(sprite.PaintAppear(), 1.0f);
}

// In this mode showing the paint also raises hue range and speed to their goals within 1 s, and
// hiding it takes both back to 0.
TEST_F(SpriteBehaviourTest, ContinuousHueCycleFollowsThePaint) {
    SpriteBehaviour& sprite = MakeSprite("Painted", [&](SpriteBehaviour& s) {
        s.PaintLayer = MakeTexture("paint");
        s.HueCycleMode = HueCycleMode::CYCLE_CONTINUOUS;
        s.HueCycleGoalRange = 2.0f;
        s.HueCycleGoalSpeed = 3.0f;
    });
    sprite.ShowPaint(true);
    Step(0.5);
    // Checks only that the range is on its way, without fixing the curve it follows.
    EXPECT_GT(sprite.HueCycleRange(), 0.0f);
    EXPECT_LT(sprite.HueCycleRange(), 2.0f);
    Step(0.5);
    EXPECT_FLOAT_EQ(Param(sprite, "_HueRotationRange"), 2.0f);
    EXPECT_FLOAT_EQ(Param(sprite, "_HueRotationSpeed"), 3.0f);

    sprite.HidePaint(true);
    Step(1.0);
    EXPECT_EQ(Param(sprite, "_HueRotationRange"), 0.0f);
    EXPECT_EQ(Param(sprite, "_HueRotationSpeed"), 0.0f);

    sprite.SetHueCycleSpeed(0.7f, 0.0f);
    EXPECT_FLOAT_EQ(sprite.HueCycleSpeed(), 0.7f) << "a duration of 0 sets at once";
    sprite.ShowPaint(true);
    // Both calls with duration 0 replace the tweens that ShowPaint has just started; otherwise the
    // speed would go on to its goal of 3. This leaves a range of 0 with a speed of 0.7 when the
    // removal begins.
    sprite.SetHueCycleRange(0.0f, 0.0f);
    sprite.SetHueCycleSpeed(0.7f, 0.0f);
    sprite.HidePaint(true);
    Step(1.0);
    EXPECT_FLOAT_EQ(sprite.HueCycleSpeed(), 0.7f)
        << "with a range of 0 the removal leaves the speed";
}

TEST_F(SpriteBehaviourTest, StartAndStopHueCycle) {
    SpriteBehaviour& sprite = MakeSprite("Sprite", [](SpriteBehaviour& s) {
        s.HueCycleGoalRange = 0.5f;
        s.HueCycleGoalSpeed = 4.0f;
    });
    // A slow tween towards 0.2. Were it still running after StartHueCycle, the range would end at
    // 0.2 after 2 s instead of at the goal of 0.5.
    sprite.SetHueCycleRange(0.2f, 2.0f);
    sprite.StartHueCycle();
    Step(2.0);
    EXPECT_EQ(sprite.HueCycleRange(), 0.5f) << "starting stops the running range tween";
    EXPECT_EQ(sprite.HueCycleSpeed(), 4.0f);
    // Stopping sets the speed to 0 at once and leaves the range, so the hue offset range is not
    // lost.
    sprite.StopHueCycle();
    EXPECT_EQ(Param(sprite, "_HueRotationSpeed"), 0.0f);
    EXPECT_EQ(Param(sprite, "_HueRotationRange"), 0.5f);
}

// Adds sprites that can be sold.
class SpriteBehaviourSaleTest : public SpriteBehaviourTest {
protected:
    // The button sits on the sprite's own object and has an id separate from the sprite's Id: a
    // sale looks for the button id, SHOW_ELEMENT for the sprite Id. HideDuration starts at 0.5 s
    // so that a duration taken from a sale stands out.
    SpriteBehaviour& MakeSellable(const std::string& aName, const std::string& aButtonId) {
        return MakeSprite(aName, [&](SpriteBehaviour& s) {
            s.Id = aName;
            s.HideDuration = 0.5f;
            auto& button =
                s.GetGameObject().AddComponent<Korvel::VRVideo::View::Interaction::GazeButton>();
            button.Id = aButtonId;
        });
    }
};

TEST_F(SpriteBehaviourSaleTest, SoldSpriteVanishesAndNoLongerFollowsStates) {
    SpriteBehaviour& vase = MakeSellable("Vase", "vaas");
    SpriteBehaviour& flower = MakeSprite(
        "Flower", [](SpriteBehaviour& s) { s.HideDuration = 1.0f; }, &vase.GetTransform());
    SpriteBehaviour& bystander = MakeSprite("Bystander");
    // Counted after all three sprites exist, so the difference of one below belongs to the sold
    // sprite alone. The flower below it keeps listening.
    std::size_t listeners = EventDispatcher::Ins().ListenerCount(StateEvents::STATE_CHANGE);
    ChangeState("SHOWN");
    Step(1.0);

    // The first value is the button id and the last one the DisappearDuration, which replaces the
    // sprite's HideDuration. The event carries a pointer to this object.
    SellAction sale{"vaas", 0.0f, 2.0f};
    Send(StoryEvents::SELL, &sale);
    EXPECT_EQ(EventDispatcher::Ins().ListenerCount(StateEvents::STATE_CHANGE), listeners - 1);
    EXPECT_EQ(vase.HideDuration, 2.0f);
    Step(1.0);
    // One of 2 s of a linear hide, so about 0.5; with the old duration of 0.5 s it would already
    // be at 0.
    EXPECT_NEAR(vase.AppearX(), 0.5f, 0.02f) << "over the sale's DisappearDuration";
    EXPECT_FALSE(RendererOf(flower).Enabled) << "the sprite below hides with its own duration";
    EXPECT_TRUE(RendererOf(bystander).Enabled);
    Step(1.0);
    EXPECT_FALSE(RendererOf(vase).Enabled);

    // This state is needed for the flower: the sale left its last request at visible, so "SHOWN"
    // on its own would not count as a new request.
    ChangeState("ELSEWHERE");
    ChangeState("SHOWN");
    Step(1.0);
    EXPECT_FALSE(RendererOf(vase).Enabled) << "states no longer show a sold sprite";
    EXPECT_TRUE(RendererOf(flower).Enabled) << "the sprite below still follows states";

    Send(StoryEvents::SHOW_ELEMENT, std::string("Vase"));
    Step(1.0);
    EXPECT_EQ(vase.AppearX(), 1.0f) << "SHOW_ELEMENT still shows it";
}

// A sale hides the sprites below the sold one without changing what they were last asked to be.
// They stay hidden until a state that hides them has come first and one that shows them follows.
TEST_F(SpriteBehaviourSaleTest, SpritesBelowTheSoldOneKeepTheirLastRequest) {
    SpriteBehaviour& vase = MakeSellable("Vase", "vaas");
    SpriteBehaviour& flower = MakeSprite(
        "Flower",
        [](SpriteBehaviour& s) {
            s.ShowStates = {"SHOWN", "ALSO"};
        },
        &vase.GetTransform());
    SpriteBehaviour& bud = MakeSprite(
        "Bud",
        [](SpriteBehaviour& s) {
            s.ShowStates = {"SHOWN", "ALSO"};
            s.ShowDelay = 2.0f;
        },
        &vase.GetTransform());
    ChangeState("SHOWN");
    Step(1.0); // the flower is shown, the bud's show still waits
    SellAction sale{"vaas", 0.0f, 0.5f};
    Send(StoryEvents::SELL, &sale);
    // The bud's show was due 1 s after the sale, so a wait of 3 s would reveal a delay that was
    // still running.
    Step(3.0);
    EXPECT_FALSE(RendererOf(flower).Enabled);
    EXPECT_FALSE(RendererOf(bud).Enabled) << "the pending show is dropped";
    EXPECT_TRUE(flower.IsVisibleRequested());
    EXPECT_TRUE(bud.IsVisibleRequested());
    // Unlike the sprites below it, the sold sprite records the hide as its own request.
    EXPECT_FALSE(vase.IsVisibleRequested());

    ChangeState("ALSO");
    Step(3.0);
    EXPECT_FALSE(RendererOf(flower).Enabled) << "a state inside its ShowStates is no new request";
    EXPECT_FALSE(RendererOf(bud).Enabled);

    // Sets the request of both sprites to hidden, which makes the following "SHOWN" a real change.
    // The last wait covers the bud's 2 s delay.
    ChangeState("ELSEWHERE");
    Step(1.0);
    ChangeState("SHOWN");
    Step(3.0);
    EXPECT_TRUE(RendererOf(flower).Enabled);
    EXPECT_TRUE(RendererOf(bud).Enabled);
}

// One sprite is sold in the middle of its show and the other while its show still waits for its
// delay. In both cases the sale has to cancel the show, or it would bring the sprite back
// afterwards.
TEST_F(SpriteBehaviourSaleTest, SaleDuringAShowOrAPendingShowLeavesTheSpriteHidden) {
    SpriteBehaviour& running = MakeSellable("Running", "a");
    running.ShowDuration = 3.0f; // still showing long after the sale's hide has ended
    SpriteBehaviour& pending = MakeSellable("Pending", "b");
    pending.ShowDelay = 1.0f;
    ChangeState("SHOWN");
    StepFrames(10);
    SellAction saleA{"a", 0.0f, 0.5f};
    SellAction saleB{"b", 0.0f, 0.5f};
    Send(StoryEvents::SELL, &saleA);
    Send(StoryEvents::SELL, &saleB);
    // Runs past the 0.5 s hide and past the pending sprite's 1 s delay, while the 3 s show would
    // still be under way.
    Step(2.0);
    EXPECT_EQ(running.AppearX(), 0.0f);
    EXPECT_FALSE(RendererOf(running).Enabled);
    EXPECT_FALSE(RendererOf(pending).Enabled);
}

TEST_F(SpriteBehaviourSaleTest, OtherSpritesIgnoreTheSale) {
    SpriteBehaviour& other = MakeSellable("Other", "stoel");
    // Its Id equals the sold id but it has no button, which shows that the sprite Id plays no part
    // in a sale.
    SpriteBehaviour& plain = MakeSprite("Plain", [](SpriteBehaviour& s) { s.Id = "vaas"; });
    ChangeState("SHOWN");
    Step(1.0);
    SellAction sale{"vaas", 0.0f, 0.5f};
    Send(StoryEvents::SELL, &sale);
    // The cast gives the payload the pointer type the listener expects; a null sale is then
    // ignored and does not throw.
    Send(StoryEvents::SELL, static_cast<SellAction*>(nullptr));
    Step(1.0);
    EXPECT_EQ(other.AppearX(), 1.0f);
    EXPECT_EQ(plain.AppearX(), 1.0f);
}

// A sprite with an AppearOrigin waits at that place, travels to its rest position when shown, and
// is put back once it has been hidden.
TEST_F(SpriteBehaviourTest, AppearOriginTravel) {
    Engine::GameObject& origin = CreateObject("Origin");
    origin.GetTransform().LocalPosition = glm::vec3(0.0f, 4.0f, 0.0f);
    Engine::GameObject& parent = CreateObject("Parent");
    parent.GetTransform().LocalPosition = glm::vec3(1.0f, 0.0f, 0.0f);
    SpriteBehaviour& sprite = MakeSprite(
        "Sprite",
        [&](SpriteBehaviour& s) {
            s.GetTransform().LocalPosition = glm::vec3(0.0f, 0.0f, 9.0f);
            s.AppearOrigin = &origin.GetTransform();
            s.AppearTranslateDuration = 1.0f;
        },
        &parent.GetTransform());
    // World position of the sprite at rest: the parent's (1, 0, 0) plus the local (0, 0, 9).
    const glm::vec3 rest(1.0f, 0.0f, 9.0f);
    const glm::vec3 start(0.0f, 4.0f, 0.0f);
    auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-3f; };
    EXPECT_TRUE(near(sprite.GetTransform().Position(), start));

    ChangeState("SHOWN");
    // The timer step and 30 of the travel's 60 frames. Sine in-out is at 0.5 there, so the sprite
    // is at (0.5, 2, 4.5).
    StepFrames(31);
    EXPECT_TRUE(near(sprite.GetTransform().Position(), (start + rest) * 0.5f))
        << "sine in-out halfway";
    Step(0.5);
    EXPECT_TRUE(near(sprite.GetTransform().Position(), rest));

    ChangeState("ELSEWHERE");
    // Halfway through the 0.5 s hide. The sprite may not jump back to the origin while it can
    // still be seen.
    Step(0.25);
    EXPECT_TRUE(near(sprite.GetTransform().Position(), rest)) << "in place while it hides";
    Step(0.5);
    EXPECT_TRUE(near(sprite.GetTransform().Position(), start));

    ChangeState("SHOWN");
    // Interrupts the travel early. If it went on during the hide, the sprite could end at its rest
    // position.
    StepFrames(10);
    ChangeState("ELSEWHERE");
    Step(2.0);
    EXPECT_TRUE(near(sprite.GetTransform().Position(), start))
        << "a hide during the travel ends at the origin";

    // Showing at once does not start the travel, so the sprite stays at the origin.
    sprite.ShowImmediate();
    EXPECT_TRUE(near(sprite.GetTransform().Position(), start));
}

// Renderers and canvases below the sprite follow it without animating: they come on as the show
// begins and go off as the hide begins. The sprite's own renderer stays on until its hide has
// ended.
TEST_F(SpriteBehaviourTest, SubMeshesAndCanvasesFollowTheSprite) {
    Engine::GameObject* mesh = nullptr;
    Engine::GameObject* canvas = nullptr;
    // Both children are added in the callback, before the sprite sets itself up, so that they are
    // hidden from the start.
    SpriteBehaviour& sprite = MakeSprite("Sprite", [&](SpriteBehaviour& s) {
        mesh = &CreateObject("Mesh", &s.GetTransform());
        mesh->AddComponent<Engine::MeshRenderer>();
        canvas = &CreateObject("Label", &s.GetTransform());
        canvas->AddComponent<Engine::Canvas>();
    });
    EXPECT_FALSE(canvas->ActiveSelf());
    ChangeState("SHOWN");
    StepFrames(2);
    EXPECT_TRUE(mesh->GetComponent<Engine::MeshRenderer>()->Enabled);
    EXPECT_TRUE(canvas->ActiveSelf());
    ChangeState("ELSEWHERE");
    StepFrames(2);
    EXPECT_FALSE(mesh->GetComponent<Engine::MeshRenderer>()->Enabled)
        << "at once, while the sprite animates";
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_TRUE(RendererOf(sprite).Enabled);
}

// Destroys a sprite while a delayed show, a paint reveal and the hue tweens are all pending, to
// check that none of them outlives it.
TEST_F(SpriteBehaviourTest, DestroyedSpriteLeavesNoListenerTimerOrTween) {
    const std::string* types[] = {&StateEvents::STATE_CHANGE, &StoryEvents::SELL,
                                  &StoryEvents::SHOW_ELEMENT};
    // Taken before the sprite exists, so that the counts must return to exactly these values.
    std::vector<std::size_t> before;
    for (const std::string* type : types) {
        before.push_back(EventDispatcher::Ins().ListenerCount(*type));
    }
    SpriteBehaviour& sprite = MakeSprite("Sprite", [&](SpriteBehaviour& s) {
        s.PaintLayer = MakeTexture("paint");
        s.ShowDelay = 1.0f;
        s.HueCycleMode = HueCycleMode::CYCLE_CONTINUOUS;
    });
    sprite.ShowPaint(true);
    ChangeState("SHOWN");
    Engine::GameObject::Destroy(sprite.GetGameObject());
    StepFrames(1);
    for (std::size_t i = 0; i < std::size(types); ++i) {
        EXPECT_EQ(EventDispatcher::Ins().ListenerCount(*types[i]), before[i]) << *types[i];
    }
    // Longer than the 1 s show delay and the 6 s reveal, so anything left over would have run by
    // now and had the chance to log an error.
    Step(7.0);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

} // namespace
