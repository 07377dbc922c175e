/*
 * Checks that a gaze button with a painted sprite shows its state by showing or hiding the paint.
 * A button is built in front of the camera, then gazed at until it confirms, or locked from the
 * start and unlocked by an event, and the sprite is asked whether its paint is visible.
 */
#include "tests/interaction/GazeFixture.h"

#include "effects/SpriteBehaviour.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "framework/EventDispatcher.h"
#include "framework/UIEvent.h"

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::UserInterface::UIEvent;

// Buttons whose sprite has a paint layer show their state through the paint.
class GazeButtonPaintTest : public Testing::GazeFixture {
protected:
    void SetUp() override {
        GazeFixture::SetUp();
        // The materials are in the catalogue before PaintedButton creates its first sprite.
        for (const char* name : {"SpritePlus", "SpritePlusPaint", "SpriteDissolve",
                                 "SpriteDissolveFix", "SpriteDissolveFixSimple"}) {
            Engine::AssetCatalogue::Current().AddMaterial(
                std::make_shared<Engine::Material>(name, name));
        }
    }

    SpriteBehaviour& PaintedButton(bool aLocked, bool aKeepColor) {
        SpriteBehaviour* sprite = nullptr;
        // The callback completes the object, with the paint layer set before the button is added,
        // and hands the sprite out through the captured pointer.
        MakeTarget("Painted", {0, 0, 5}, [&](Engine::GameObject& aObject) {
            aObject.AddComponent<Engine::SpriteRenderer>();
            sprite = &aObject.AddComponent<SpriteBehaviour>();
            sprite->PaintLayer = Engine::Texture::Solid("paint", 2, 2, glm::vec4(1.0f));
            auto& button = aObject.AddComponent<GazeButton>();
            button.Id = "painted";
            button.Locked = aLocked;
            button.KeepColorOnInterestConfirmed = aKeepColor;
        });
        return *sprite;
    }
};

class GazeButtonPaintKeepColorTest : public GazeButtonPaintTest,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(GazeButtonPaintKeepColorTest, ConfirmationKeepsOrRemovesThePaintAsConfigured) {
    const bool keep = GetParam();
    SpriteBehaviour& sprite = PaintedButton(false, keep);
    EXPECT_TRUE(sprite.IsPaintVisible());
    Face({0, 0, 5});
    Step(3.0);
    // Makes sure the dwell really confirmed, once; otherwise the paint check below would prove
    // nothing about confirmation.
    ASSERT_EQ(Count(UIEvent::ACTION, "painted"), 1);
    EXPECT_EQ(sprite.IsPaintVisible(), keep);
}

INSTANTIATE_TEST_SUITE_P(KeepColor, GazeButtonPaintKeepColorTest, ::testing::Bool());

TEST_F(GazeButtonPaintTest, ButtonLockedByTheSceneHidesItsPaintUntilUnlocked) {
    // Keeping the colour on confirmation is switched on, so it is the lock alone that hides the
    // paint.
    SpriteBehaviour& sprite = PaintedButton(true, true);
    EXPECT_FALSE(sprite.IsPaintVisible());
    EventDispatcher::Ins().DispatchEvent(UIEvent::UNLOCK, std::string("painted"));
    EXPECT_TRUE(sprite.IsPaintVisible());
}

} // namespace
