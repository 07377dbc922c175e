/*
 * Checks four scene props, a light, a cell door, a TV and a ticker tape, by sending story events
 * and reading the material, renderer or transform they change. A test builds the object, sends an
 * event, advances time with Step or StepFrames, then compares the result with a value worked out
 * from the curve, delay or speed. The TV tests have their own fixture, which keeps the sprite the
 * TV plays on, so MakeTV has to run before anything reads the shown image. The ticker test sends
 * no event, because scrolling depends on the object being active.
 */
#include "effects/CellDoor.h"
#include "effects/LightController.h"
#include "effects/TVScreen.h"
#include "effects/TickerTape.h"

#include "engine/core/Easing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/MeshRenderer.h"
#include "framework/StoryEvents.h"
#include "tests/effects/EffectsFixture.h"

#include <gtest/gtest.h>

namespace {

using Testing::EffectsTest;

class ScenePropsTest : public EffectsTest {
protected:
    // Maps the yaw to -180..180, so that 350 degrees reads as -10. Without this a closed door with
    // a rounding error just below zero would read as almost 360 and fail the comparison with 0.
    static float DoorAngle(const CellDoor& aDoor) {
        glm::vec3 euler = aDoor.GetTransform().LocalEulerAngles();
        return euler.y > 180.0f ? euler.y - 360.0f : euler.y;
    }
};

TEST_F(ScenePropsTest, LightOffBlackensWallsAndInvertsSprites) {
    Engine::GameObject& wall = CreateObject("Wall");
    auto& renderer = wall.AddComponent<Engine::MeshRenderer>();
    auto& light = wall.AddComponent<LightController>();
    SpriteBehaviour& sprite = MakeSprite("Sprite");

    Send(StoryEvents::SET_LIGHT_STATE, false);
    EXPECT_EQ(renderer.GetMaterial().GetColor("_Color"), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(sprite.InvertedColor());
    Send(StoryEvents::SET_LIGHT_STATE, true);
    EXPECT_EQ(light.Color(), glm::vec4(1.0f));
    EXPECT_FALSE(sprite.InvertedColor());

    // Hiding switches the renderer off and does not go through the colour, so the white set above
    // must survive both events.
    Send(StoryEvents::HIDE_WALLS);
    EXPECT_FALSE(renderer.Enabled);
    Send(StoryEvents::SHOW_WALLS);
    EXPECT_TRUE(renderer.Enabled);
    EXPECT_EQ(light.Color(), glm::vec4(1.0f)) << "hiding leaves the colour";
}

TEST_F(ScenePropsTest, TheLightsMaterialBecomesTheRenderersOwnInstance) {
    auto wallMaterial = std::make_shared<Engine::Material>("Wall", "lit");
    auto sceneValue = std::make_shared<Engine::Material>("Other", "lit");
    Engine::GameObject& wall = CreateObject("Wall");
    // The object is inactive while both components are added and their materials assigned, so the
    // light first sees them when SetActive(true) runs.
    wall.SetActive(false);
    auto& renderer = wall.AddComponent<Engine::MeshRenderer>();
    renderer.SharedMaterial = wallMaterial;
    auto& light = wall.AddComponent<LightController>();
    light.Material = sceneValue;
    wall.SetActive(true);

    // Compares addresses: the light must hold the very instance the renderer draws with, or its
    // colour changes would not be seen on the wall.
    EXPECT_EQ(light.Material.get(), &renderer.GetMaterial());
    EXPECT_EQ(renderer.SharedMaterial, wallMaterial) << "nothing is given to the renderer";
    Send(StoryEvents::SET_LIGHT_STATE, false);
    EXPECT_EQ(renderer.GetMaterial().Color(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(sceneValue->Color(), glm::vec4(1.0f)) << "the scene's value is dropped, untouched";
    EXPECT_EQ(wallMaterial->Color(), glm::vec4(1.0f));
}

TEST_F(ScenePropsTest, DoorSwingsOpenAndTurnsBackMidSwing) {
    auto& door = CreateObject("Door").AddComponent<CellDoor>();
    Send(StoryEvents::OPEN_CELL_DOOR);
    Step(0.25);
    // A quarter of the way through the one-second swing, quartic in-out gives 8 * 0.25^4 =
    // 0.03125, so the door has turned only about 3.4 of its 110 degrees.
    EXPECT_NEAR(DoorAngle(door), 110.0f * Engine::Evaluate(Engine::Ease::QUART_IN_OUT, 0.25f),
                0.05f);
    Step(0.75);
    EXPECT_NEAR(DoorAngle(door), 110.0f, 1e-3f);

    Send(StoryEvents::CLOSE_CELL_DOOR);
    Step(1.0);
    EXPECT_NEAR(DoorAngle(door), 0.0f, 1e-3f);

    // Stops the opening halfway, at 110 * 0.5 = 55 degrees, so the close has to start from a
    // partial angle.
    Send(StoryEvents::OPEN_CELL_DOOR);
    Step(0.5);
    float reached = DoorAngle(door);
    EXPECT_NEAR(reached, 55.0f, 0.05f);
    Send(StoryEvents::CLOSE_CELL_DOOR);
    Step(0.5);
    // The close scales the angle it started from: half a second in, sine in-out is at 0.5, which
    // leaves about 27.5 of the 55 degrees.
    EXPECT_NEAR(DoorAngle(door),
                reached * (1.0f - Engine::Evaluate(Engine::Ease::SINE_IN_OUT, 0.5f)), 0.1f)
        << "back from where it was, sine in-out";
    Step(0.5);
    EXPECT_NEAR(DoorAngle(door), 0.0f, 1e-3f) << "the close takes the full second";
}

class ScenePropsTVScreenTest : public EffectsTest {
protected:
    // Builds a TV with one image per delay, named news0, news1 and so on. The object is switched
    // off while the component is added and its items are filled, so the TV wakes up with the
    // complete list.
    TVScreen& MakeTV(const std::vector<float>& aDelays) {
        // Empty ShowStates leave no state that could show the sprite, so the broadcast is what
        // makes it visible.
        SpriteBehaviour& sprite = MakeSprite("TV", [](SpriteBehaviour& s) { s.ShowStates = {}; });
        Engine::GameObject& object = sprite.GetGameObject();
        object.SetActive(false);
        auto& tv = object.AddComponent<TVScreen>();
        for (std::size_t i = 0; i < aDelays.size(); ++i) {
            auto image = std::make_shared<Engine::Sprite>();
            image->SourceTexture = MakeTexture("news" + std::to_string(i));
            tv.Items.push_back({"item" + std::to_string(i), aDelays[i], image});
        }
        object.SetActive(true);
        _sprite = &sprite;
        return tv;
    }
    // Gives the name of the texture in the base layer, or an empty string while no image has been
    // set.
    std::string ShownImage() const {
        auto texture = RendererOf(*_sprite).GetMaterial().GetTexture("_BaseLayer");
        return texture ? texture->Name : "";
    }
    // Set by MakeTV and not owned here; ShownImage dereferences it without a check.
    SpriteBehaviour* _sprite = nullptr;
};

TEST_F(ScenePropsTVScreenTest, ShowsEachImageAtItsTimeInTheBroadcast) {
    MakeTV({1.0f, 4.0f, 8.0f});
    EXPECT_FALSE(RendererOf(*_sprite).Enabled);
    Send(StoryEvents::START_NEWS_BROADCAST);
    EXPECT_TRUE(RendererOf(*_sprite).Enabled);
    // Times count from the start of the broadcast and are not added up: with delays 1, 4 and 8 the
    // second image comes at 4 s, not at 5 s. The entries one frame early prove that an image does
    // not come too soon.
    const std::pair<double, const char*> expected[] = {{1.0 - 1.0 / 60, ""},
                                                       {1.0, "news0"},
                                                       {4.0 - 1.0 / 60, "news0"},
                                                       {4.0, "news1"},
                                                       {8.0, "news2"}};
    double elapsed = 0.0;
    for (const auto& [time, image] : expected) {
        // Steps by the difference to the previous entry, because the table holds absolute times.
        Step(time - elapsed);
        elapsed = time;
        EXPECT_EQ(ShownImage(), image) << "at " << time << " s";
    }
    EXPECT_EQ(RendererOf(*_sprite).Color, glm::vec4(1.0f));
    EXPECT_EQ(_sprite->AppearX(), 1.0f) << "the appear animation played";
}

TEST_F(ScenePropsTVScreenTest, PlayOnceReplaysOnlyTheAppearAnimation) {
    TVScreen& tv = MakeTV({0.0f, 1.0f});
    Send(StoryEvents::START_NEWS_BROADCAST);
    EXPECT_EQ(ShownImage(), "") << "a delay of 0 waits for the next timer update";
    StepFrames(1);
    EXPECT_EQ(ShownImage(), "news0");
    Step(2.0);
    ASSERT_EQ(ShownImage(), "news1");
    EXPECT_TRUE(tv.HasPlayed());

    Send(StoryEvents::START_NEWS_BROADCAST);
    EXPECT_EQ(_sprite->AppearX(), 0.0f) << "the appear animation starts over";
    Step(0.25);
    // Half of the 0.5 s animation; the tolerance leaves room for one frame, which adds 1/30.
    EXPECT_NEAR(_sprite->AppearX(), 0.5f, 0.04f);
    Step(2.0);
    EXPECT_EQ(ShownImage(), "news1") << "no new images; the last one stays";

    // With PlayOnce cleared, a TV that has already played runs its images again from the first.
    tv.PlayOnce = false;
    Send(StoryEvents::START_NEWS_BROADCAST);
    StepFrames(1);
    EXPECT_EQ(ShownImage(), "news0");
}

TEST_F(ScenePropsTVScreenTest, DestroyedTVCancelsItsPendingImages) {
    MakeTV({1.0f});
    Send(StoryEvents::START_NEWS_BROADCAST);
    Engine::GameObject::Destroy(_sprite->GetGameObject());
    // Runs past the 1 s delay, when the image would have been due.
    Step(2.0);
    EXPECT_TRUE(Logs(Engine::LogLevel::ERROR).empty());
}

TEST_F(ScenePropsTest, TickerScrollsItsMainTextureWhileActive) {
    Engine::GameObject& object = CreateObject("Ticker");
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    object.AddComponent<TickerTape>();
    Step(2.0);
    glm::vec4 scaleOffset = renderer.GetMaterial().GetVector("_MainTex_ST");
    EXPECT_EQ(glm::vec2(scaleOffset), glm::vec2(1.0f));
    // The offset in z grows by 0.15 per second, giving 0.3 after 2 s. One frame adds 0.0025, which
    // the tolerance covers.
    EXPECT_NEAR(scaleOffset.z, 0.15f * 2.0f, 0.005f);
    EXPECT_EQ(scaleOffset.w, 0.0f);
    object.SetActive(false);
    Step(2.0);
    // Two more seconds while inactive must add nothing; a ticker that kept running would be at
    // 0.6.
    EXPECT_NEAR(renderer.GetMaterial().GetVector("_MainTex_ST").z, 0.3f, 0.005f);
    object.SetActive(true);
    // A scale set by someone else stays; a new material starts from (1, 1) again.
    renderer.GetMaterial().SetVector("_MainTex_ST", glm::vec4(2.0f, 3.0f, 0.0f, 0.0f));
    Step(0.1);
    EXPECT_EQ(glm::vec2(renderer.GetMaterial().GetVector("_MainTex_ST")), glm::vec2(2.0f, 3.0f));
    renderer.SetMaterial(std::make_shared<Engine::Material>());
    Step(0.1);
    EXPECT_EQ(glm::vec2(renderer.GetMaterial().GetVector("_MainTex_ST")), glm::vec2(1.0f));
}

} // namespace
