/*
 * Tests the life of a gaze button: the gaze arrives, a dwell of two seconds runs, and completing
 * it sends an action event and, by default, locks the button until an unlock event names it. Tests
 * call StartTakingInterest and InterestLost directly in place of a real gaze, step time, and then
 * read the state, layer, colour and recorded events. The text variant gets its own test, because
 * it differs in what it sends and when it plays its sound.
 */
#include "interaction/GazeButton.h"

#include "engine/media/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/Text.h"
#include "framework/EventDispatcher.h"
#include "interaction/GazeButtonText.h"
#include "tests/support/EngineTest.h"

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::GazeButtonText;

const glm::vec4 kUnlocked{1, 1, 1, 1};
const glm::vec4 kLocked{0.2f, 0.2f, 0.2f, 1};
const glm::vec4 kSelected{0, 1, 0, 1};

class GazeButtonTest : public Testing::EngineTest {
protected:
    // The callback runs while the object is still inactive, so whatever it sets is there before
    // the button starts.
    GazeButton& Make(const std::function<void(GazeButton&)>& aSetUp = {}) {
        Engine::GameObject& object = CreateObject("Knop");
        object.SetActive(false);
        Renderer = &object.AddComponent<Engine::SpriteRenderer>();
        auto& button = object.AddComponent<GazeButton>();
        button.Id = "knop";
        button.UnlockedColor = kUnlocked;
        button.LockedColor = kLocked;
        button.SelectedColor = kSelected;
        if (aSetUp) {
            aSetUp(button);
        }
        object.SetActive(true);
        return button;
    }
    std::size_t Count(const std::string& aType) const { return Deliveries(aType).size(); }

    Engine::SpriteRenderer* Renderer = nullptr;
};

TEST_F(GazeButtonTest, TheDwellConfirmsOnlyWhenTheGazeStaysItsFullDuration) {
    struct Row {
        int frames; // of a 2.0 s dwell before the gaze leaves
        std::size_t actions;
    };
    // At 60 frames per second 120 frames are exactly 2.0 s, while 119 are 1.983 s and must not
    // confirm.
    for (const Row row : {Row{119, 0}, Row{120, 1}}) {
        SCOPED_TRACE(row.frames);
        ClearDeliveries();
        GazeButton& button =
            Make([](GazeButton& aButton) { aButton.LockOnInterestConfirmed = false; });
        button.StartTakingInterest();
        EXPECT_EQ(button.State(), ButtonStatesEnum::SELECTED);
        StepFrames(row.frames);
        button.InterestLost();
        // Read as the gaze leaves and compared again a second later: the progress neither runs on
        // nor falls back. For 119 frames it is about 119 / 120 = 0.99.
        const float left = button.SelectionProgress();
        Step(1.0);
        EXPECT_EQ(Count("action"), row.actions);
        EXPECT_EQ(Count("ACTION_OFF"), 1u);
        EXPECT_EQ(button.State(), ButtonStatesEnum::UNLOCKED);
        EXPECT_FALSE(button.IsSelected());
        EXPECT_EQ(button.SelectionProgress(), left);
        EXPECT_GT(left, 0.95f);
        // Removes this row's button, which shares its Id with the next one, and gives the
        // destruction a frame to take effect.
        Engine::GameObject::Destroy(button.GetGameObject());
        StepFrames(1);
    }
}

TEST_F(GazeButtonTest, ALockingButtonConfirmsOnceUntilItsUnlock) {
    GazeButton& button = Make();
    button.StartTakingInterest();
    EXPECT_TRUE(HasLogContaining("StartTakingInterest: Knop"));
    EXPECT_EQ(Renderer->Color, kSelected);
    Step(2.0);
    ASSERT_EQ(Count("action"), 1u);
    EXPECT_EQ(Deliveries("action")[0].Text(), "knop");
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(button.State(), ButtonStatesEnum::LOCKED);
    // A locked button moves to layer 9 and an unlocked one returns to layer 8.
    EXPECT_EQ(button.GetGameObject().Layer, 9);
    EXPECT_EQ(Renderer->Color, kLocked);

    button.InterestLost();
    EXPECT_EQ(Count("ACTION_OFF"), 1u);
    // A locked button starts no dwell: three seconds of gaze add no action to the first.
    button.StartTakingInterest();
    Step(3.0);
    EXPECT_EQ(Count("action"), 1u);

    // The payload is compared with the button's Id, so an unlock meant for another button changes
    // nothing.
    EventDispatcher::Ins().DispatchEvent("unlock", std::string("ander"));
    EXPECT_EQ(button.State(), ButtonStatesEnum::LOCKED);
    EventDispatcher::Ins().DispatchEvent("unlock", std::string("knop"));
    EXPECT_EQ(button.State(), ButtonStatesEnum::UNLOCKED);
    EXPECT_EQ(button.GetGameObject().Layer, 8);
    EXPECT_EQ(Renderer->Color, kUnlocked);
    button.StartTakingInterest();
    Step(2.0);
    // The total includes the first confirmation; unlocking made a complete new dwell possible.
    EXPECT_EQ(Count("action"), 2u);
}

TEST_F(GazeButtonTest, AButtonCreatedLockedStartsOnTheNonInteractiveLayer) {
    GazeButton& button = Make([](GazeButton& aButton) { aButton.Locked = true; });
    EXPECT_EQ(button.State(), ButtonStatesEnum::LOCKED);
    EXPECT_EQ(button.GetGameObject().Layer, 9);
    EXPECT_EQ(Renderer->Color, kLocked);
    button.StartTakingInterest();
    EXPECT_EQ(button.State(), ButtonStatesEnum::LOCKED);
}

TEST_F(GazeButtonTest, AStateWithoutSpriteKeepsThePreviousSpriteButTakesItsColour) {
    auto unlocked = std::make_shared<Engine::Sprite>();
    // Only the unlocked sprite is set, so the locked state has none to show.
    GazeButton& button = Make([&](GazeButton& aButton) { aButton.UnlockedSprite = unlocked; });
    EXPECT_EQ(Renderer->SpriteAsset, unlocked);
    button.SetState(ButtonStatesEnum::LOCKED);
    EXPECT_EQ(Renderer->SpriteAsset, unlocked);
    EXPECT_EQ(Renderer->Color, kLocked);
}

TEST_F(GazeButtonTest, GazeArrivingAndLeavingPlaysAndPausesTheSound) {
    Engine::GameObject& object = CreateObject("Knop");
    object.SetActive(false);
    auto& audio = object.AddComponent<Engine::AudioSource>();
    audio.Clip = std::make_shared<Engine::AudioClip>();
    // Longer than the time the test takes, so the sound cannot end by itself.
    audio.Clip->Length = 10.0f;
    auto& button = object.AddComponent<GazeButton>();
    object.SetActive(true);
    button.StartTakingInterest();
    EXPECT_TRUE(audio.IsPlaying());
    button.InterestLost();
    EXPECT_TRUE(audio.IsPaused());
}

TEST_F(GazeButtonTest, ATextButtonFiresOnceAndPlaysItsSoundOnEveryArrival) {
    Engine::GameObject& object = CreateObject("Tekst");
    object.SetActive(false);
    auto& text = object.AddComponent<Engine::Text>();
    auto& audio = object.AddComponent<Engine::AudioSource>();
    audio.Clip = std::make_shared<Engine::AudioClip>();
    audio.Clip->Length = 10.0f;
    auto& button = object.AddComponent<GazeButtonText>();
    button.Id = "tekst";
    button.SelectedColor = kSelected;
    button.UnlockedColor = kUnlocked;
    object.SetActive(true);
    EXPECT_EQ(text.Color, kUnlocked);

    button.StartTakingInterest();
    EXPECT_EQ(text.Color, kSelected);
    Step(2.0);
    EXPECT_EQ(Count("action"), 1u);
    // The text button moves to the non-interactive layer after firing, yet takes the unlocked
    // colour when the gaze leaves and sends no ACTION_OFF.
    EXPECT_EQ(object.Layer, 9);
    button.InterestLost();
    EXPECT_EQ(text.Color, kUnlocked);
    EXPECT_EQ(Count("ACTION_OFF"), 0u);

    button.SetState(ButtonStatesEnum::LOCKED);
    // Silenced first, so that the sound heard next can only come from the new arrival.
    audio.Stop();
    button.StartTakingInterest();
    EXPECT_TRUE(audio.IsPlaying());
    // Longer than a dwell, and still no second action, although the sound did play.
    Step(3.0);
    EXPECT_EQ(Count("action"), 1u);
}

TEST_F(GazeButtonTest, DestroyingAButtonDuringItsDwellStopsTheDwell) {
    GazeButton& button = Make();
    button.StartTakingInterest();
    Step(1.0);
    Engine::GameObject::Destroy(button.GetGameObject());
    // Goes past the moment at which the dwell, half done when the button was destroyed, would have
    // confirmed.
    Step(2.0);
    EXPECT_EQ(Count("action"), 0u);
    // The button took its unlock listener with it.
    EXPECT_EQ(EventDispatcher::Ins().ListenerCount("unlock"), 0u);
}

} // namespace
