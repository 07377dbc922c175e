/*
 * Follows a single spatial hotspot without a controller, from being shown to being confirmed,
 * hidden or timed out. Events and overridden hooks write to one journal, so their relative order
 * can be compared. The other tests read the state that the hotspot leaves on its renderer, layer,
 * scale and audio sources. Make has to run before Renderer is used, and time is advanced with
 * Step.
 */
#include "interaction/SpatialHotspot.h"

#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SpriteRenderer.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace {

using Korvel::VRVideo::View::Interaction::Hotspot;
using Korvel::VRVideo::View::Interaction::SpatialHotspot;
using ::testing::ElementsAre;

// Records the hooks that the lifetime and hide paths run.
class JournalHotspot : public SpatialHotspot {
public:
    std::vector<std::string>* Journal = nullptr;

protected:
    // Only records the call, whereas OnHide also calls the base class so that hiding still does
    // its normal work.
    void OnLifetimeDepleted() override { Journal->push_back("OnLifetimeDepleted"); }
    void OnHide() override {
        Journal->push_back("OnHide");
        SpatialHotspot::OnHide();
    }
};

class HotspotTest : public Testing::EngineTest {
protected:
    JournalHotspot& Make(const std::function<void(JournalHotspot&)>& aSetUp = {}) {
        Engine::GameObject& object = CreateObject("Spot");
        object.SetActive(false);
        // A scale other than 1 shows whether later scales are derived from the object's own scale.
        object.GetTransform().LocalScale = glm::vec3(2.0f);
        Renderer = &object.AddComponent<Engine::SpriteRenderer>();
        auto& hotspot = object.AddComponent<JournalHotspot>();
        // Set before activation, because the hooks dereference the pointer without a null check.
        hotspot.Journal = &Journal;
        if (aSetUp) {
            aSetUp(hotspot);
        }
        object.SetActive(true);
        // The listeners are added once the object is active, so events raised by the activation
        // itself would not be recorded.
        hotspot.LifetimeDepletedEvent.AddListener(
            [this](Hotspot&) { Journal.push_back("LifetimeDepletedEvent"); });
        hotspot.HideEvent.AddListener([this](Hotspot&) { Journal.push_back("HideEvent"); });
        return hotspot;
    }

    Engine::SpriteRenderer* Renderer = nullptr;
    std::vector<std::string> Journal;
};

TEST_F(HotspotTest, ATemporaryHotspotThatRunsOutRaisesItsEventsInOrder) {
    JournalHotspot& hotspot = Make();
    hotspot.ShowTemporary(2.0f);
    Step(1.9);
    EXPECT_TRUE(Journal.empty());
    // 1.9 + 0.2 = 2.1 seconds, just past the lifetime of 2. In each pair the event comes before
    // the hook, and the depletion comes before the hide.
    Step(0.2);
    EXPECT_THAT(Journal,
                ElementsAre("LifetimeDepletedEvent", "OnLifetimeDepleted", "HideEvent", "OnHide"));
    EXPECT_FALSE(hotspot.GetGameObject().ActiveSelf());
}

TEST_F(HotspotTest, ATemporaryHotspotConfirmedInTimeIsNotHiddenByItsLifetime) {
    JournalHotspot& hotspot = Make();
    int confirmed = 0;
    hotspot.LookConfirmedEvent().AddListener([&](auto&) { ++confirmed; });
    hotspot.ShowTemporary(2.0f);
    hotspot.StartTakingInterest();
    // Long enough for both the confirmation and the lifetime to pass. The empty journal shows that
    // the confirmation won and no hide followed.
    Step(3.0);
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(hotspot.IsSelected());
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(hotspot.GetGameObject().ActiveSelf());
}

TEST_F(HotspotTest, AnExplicitHideCancelsThePendingLifetime) {
    JournalHotspot& hotspot = Make();
    hotspot.ShowTemporary(2.0f);
    Step(1.0);
    hotspot.Hide();
    hotspot.Show(); // shown for good now
    // Hide has already written its own entries, which would hide the point of the check below. The
    // next two seconds run past the moment at which the cancelled lifetime would have ended.
    Journal.clear();
    Step(2.0);
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(hotspot.GetGameObject().ActiveSelf());
}

TEST_F(HotspotTest, ASpatialHotspotShowsLookAndConfirmationInColourLayerAndScale) {
    JournalHotspot& hotspot = Make();
    hotspot.Show();
    EXPECT_EQ(hotspot.GetGameObject().Layer, SpatialHotspot::HotspotLayer);
    hotspot.StartTakingInterest();
    EXPECT_EQ(Renderer->Color, glm::vec4(1.0f, 0.4901961f, 0.7f, 1.0f));
    // 2.0 * 1.3 = 2.6, the scale while looked at. It stays when interest is lost.
    EXPECT_EQ(hotspot.GetTransform().LocalScale, glm::vec3(2.6f));
    hotspot.InterestLost(); // no visible change
    EXPECT_EQ(hotspot.GetTransform().LocalScale, glm::vec3(2.6f));

    hotspot.StartTakingInterest();
    Step(1.0);
    EXPECT_TRUE(hotspot.IsSelected());
    EXPECT_EQ(Renderer->Color, glm::vec4(0.0f, 1.0f, 0.0f, 0.7f));
    EXPECT_EQ(hotspot.GetGameObject().Layer, SpatialHotspot::SelectedHotspotLayer);

    hotspot.Hide();
    EXPECT_FALSE(hotspot.IsSelected()); // selectable again once shown
    hotspot.Show();
    EXPECT_EQ(hotspot.GetGameObject().Layer, SpatialHotspot::HotspotLayer);
    // Hiding and showing again undoes the enlargement: back to the 2.0 given by Make.
    EXPECT_EQ(hotspot.GetTransform().LocalScale, glm::vec3(2.0f));
}

TEST_F(HotspotTest, ScaleToVideoSphereIsTheScaleItReturnsTo) {
    JournalHotspot& hotspot =
        Make([](JournalHotspot& aHotspot) { aHotspot.ScaleToVideoSphere = true; });
    // Interest comes first so that the scale has already been touched. Show must then go to the
    // sphere scale of 5 and not to the 2.0 the object was made with.
    hotspot.StartTakingInterest();
    hotspot.Show();
    EXPECT_EQ(hotspot.GetTransform().LocalScale, glm::vec3(5.0f));
}

TEST_F(HotspotTest, SoundsPlayOnShowAndOnConfirmation) {
    JournalHotspot& hotspot = Make();
    auto clip = std::make_shared<Engine::AudioClip>();
    // Long enough that a sound, once started, is still playing at every later check.
    clip->Length = 10.0f;
    hotspot.InitAudio(clip, 0.5f, clip, {1, 2, 3});
    // The sources sit on a separate object, named after the hotspot with "_audio" added and placed
    // at the position passed in.
    Engine::GameObject* holder = Engine::GameObject::Find("Spot_audio");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(hotspot.AppearSound->SpatialBlend, 1.0f);
    EXPECT_EQ(hotspot.SelectedSound->MinDistance, 0.5f);

    hotspot.Show();
    // The appear sound starts with a delay: still silent after 0.45 seconds, playing by 0.55.
    Step(0.45);
    EXPECT_FALSE(hotspot.AppearSound->IsPlaying());
    Step(0.1);
    EXPECT_TRUE(hotspot.AppearSound->IsPlaying());
    hotspot.StartTakingInterest();
    Step(1.0);
    EXPECT_TRUE(hotspot.SelectedSound->IsPlaying());
}

} // namespace
