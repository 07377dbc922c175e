/*
 * Puts interactables, colliders and overlay hotspots into a small scene, turns the camera towards
 * or away from them and steps the clock frame by frame, then checks what the interactor focused,
 * released and confirmed. Spatial targets are found by a ray query that runs on the first frame
 * past 0.15 s, in practice each tenth frame at 60 frames per second, while overlay hotspots are
 * looked up on each frame that no collider holds the gaze. Frame counts are therefore part of each
 * expectation: a button focused at frame 10 with a 2 s dwell confirms at frame 130. Results are
 * read from the focus list, where "-" means that nothing is in focus, from the spies' journal and
 * from the delivered events. Steps and expectations alternate, so moving a step shifts the timing
 * of those after it.
 */
#include "interaction/ViewInteractor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Material.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"
#include "interaction/HotspotController.h"
#include "interaction/OverlayHotspot.h"
#include "interaction/SpatialHotspot.h"
#include "tests/interaction/GazeFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numbers>

namespace {

using Korvel::Events::EventDispatcher;
using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::Controller::HotspotController;
using Korvel::VRVideo::View::Interaction::SpatialHotspot;
using ::testing::ElementsAre;

constexpr float kPi = std::numbers::pi_v<float>;

class ViewInteractorTest : public Testing::GazeFixture {
protected:
    // The object stays inactive while the component is added and given its material, so the
    // controller already has its sphere material when it first becomes active. Activating the
    // object before the assignment would lose that order.
    HotspotController& MakeController() {
        Engine::GameObject& object = CreateObject("Hotspots");
        object.SetActive(false);
        auto& controller = object.AddComponent<HotspotController>();
        controller.SphereMaterial = std::make_shared<Engine::Material>("sphere", "panorama");
        object.SetActive(true);
        return controller;
    }
};

TEST_F(ViewInteractorTest, LookingLongEnoughAtAnUnlockedButtonDispatchesItsIdWhileTheBarFills) {
    MakeButton("Button", "knop", {0, 0, 5});
    Face({0, 0, 5});

    StepFrames(10); // the first ray query: scene time past 0.15 s
    EXPECT_TRUE(HasLogContaining("StartTakingInterest: Button"));
    EXPECT_THAT(Focus, ElementsAre("Button"));
    EXPECT_FLOAT_EQ(Bar->Progress(), 0.0f);

    // Sixty frames are 1 s, half of the 2 s dwell. The eased progress is then 1 - cos(pi / 4),
    // about 0.29, where a linear bar would show 0.5 and fail the upper bound.
    StepFrames(60);
    EXPECT_GT(Bar->Progress(), 0.2f);
    EXPECT_LT(Bar->Progress(), 0.4f); // sine in, half way: 1 - cos(pi / 4)
    EXPECT_FLOAT_EQ(Bar->Opacity(), 1.0f);

    // This reaches frame 129, one short of the end: the dwell began at frame 10 and needs 120
    // frames. The single step that follows must deliver the action, which pins the duration to the
    // frame.
    StepFrames(59);
    EXPECT_TRUE(Deliveries("action").empty());
    StepFrames(1);
    ASSERT_EQ(Deliveries("action").size(), 1u);
    EXPECT_EQ(Deliveries("action")[0].Text(), "knop");
    EXPECT_FLOAT_EQ(Bar->Progress(), 1.0f);
}

// The comparison with the interval is strict: nine frames add up to 0.15 s and must not trigger a
// query, the tenth must. Other tests here rely on this when they step ten frames to reach the next
// query.
TEST_F(ViewInteractorTest, TheFirstRayQueryRunsOnTheFirstFramePastTheInterval) {
    MakeButton("Button", "knop", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(9); // 0.15 s exactly
    EXPECT_TRUE(Focus.empty());
    StepFrames(1);
    EXPECT_THAT(Focus, ElementsAre("Button"));
}

TEST_F(ViewInteractorTest, LockingButtonFiresOnceThenLosesFocusUntilUnlocked) {
    GazeButton& button = MakeButton("Button", "knop", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(130);
    ASSERT_EQ(Count("action", "knop"), 1);
    EXPECT_EQ(button.GetGameObject().Layer, GazeButton::NonInteractiveLayer);
    EXPECT_TRUE(Deliveries("ACTION_OFF").empty()); // a gaze button stays in focus when confirmed

    StepFrames(10); // the next ray query no longer sees layer 9
    EXPECT_EQ(Count("ACTION_OFF", "knop"), 1);
    EXPECT_THAT(Focus, ElementsAre("Button", "-"));
    // Five seconds would hold two more full dwells, so a locked button that could still take focus
    // would raise the count.
    Step(5.0);
    EXPECT_EQ(Count("action", "knop"), 1);

    EventDispatcher::Ins().DispatchEvent("unlock", std::string("knop"));
    EXPECT_EQ(button.State(), ButtonStatesEnum::UNLOCKED);
    // After the unlock the button must first be found by a ray query, up to ten frames away, and
    // then be looked at for 2 s. That is about 2.17 s at most, so 2.5 s leaves room for one more
    // action but not for two.
    Step(2.5);
    EXPECT_EQ(Count("action", "knop"), 2);
}

TEST_F(ViewInteractorTest, GazeLeavingBeforeTheDwellEndsSendsActionOffOnly) {
    GazeButton& button = MakeButton("Button", "knop", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(129); // the dwell began at frame 10 and would complete at frame 130
    // At frame 129 the dwell has run 119 of its 120 frames. Turning away now makes the query and
    // the last dwell step fall in the same frame, and the release has to win.
    Face({0, 0, -5});
    StepFrames(1); // frame 130's ray query runs before the dwell's last step
    Step(1.0);
    EXPECT_TRUE(Deliveries("action").empty());
    EXPECT_EQ(Count("ACTION_OFF", "knop"), 1);
    EXPECT_EQ(button.State(), ButtonStatesEnum::UNLOCKED);
    // The release leaves the progress where it was instead of resetting it, so even a second later
    // it still shows a nearly complete dwell.
    EXPECT_GT(button.SelectionProgress(), 0.95f);
}

// The spies write to one shared journal, so it shows the order of calls across both objects. The
// old target must hear of its loss before the new one starts, and the focus list must pass through
// "-" in between.
TEST_F(ViewInteractorTest, MovingTheGazeReleasesTheFirstBeforeTheSecondTakesInterest) {
    MakeSpy("A", {-2, 0, 5});
    MakeSpy("B", {2, 0, 5});
    Face({-2, 0, 5});
    StepFrames(10);
    Face({2, 0, 5});
    StepFrames(10);
    StepFrames(30); // later queries keep B: its dwell is not restarted
    EXPECT_THAT(Journal,
                ElementsAre("StartTakingInterest A", "InterestLost A", "StartTakingInterest B"));
    EXPECT_THAT(Focus, ElementsAre("A", "-", "B"));
}

TEST_F(ViewInteractorTest, MovingBetweenOverlayHotspotsKeepsTheSecondUntilItConfirms) {
    HotspotController& controller = MakeController();
    // The first rectangle spans 80 to 100 degrees horizontally and the second 260 to 280, so gazes
    // at 90 and 270 degrees meet their centres.
    auto& left = controller.CreateHotspot(glm::vec4(80, 80, 20, 20), nullptr, {0, 0});
    auto& right = controller.CreateHotspot(glm::vec4(260, 80, 20, 20), nullptr, {0, 0});
    left.GetGameObject().SetName("Left");
    right.GetGameObject().SetName("Right");
    Face({-1, 0, 0}); // phi 90 degrees
    StepFrames(1);
    Face({1, 0, 0}); // phi 270 degrees
    // These frames end at frame 62, which is 60 frames after the focus at frame 2. Ray queries
    // that hit no collider fall in between, and one that dropped the overlay focus would restart
    // the dwell and leave the hotspot unselected. The final "-" in the focus list is the release
    // that follows the confirmation.
    StepFrames(61);  // focused at frame 2, a 1 s dwell, across several ray misses
    EXPECT_TRUE(right.IsSelected());
    EXPECT_FALSE(left.IsSelected());
    EXPECT_THAT(Focus, ElementsAre("Left", "-", "Right", "-"));
}

TEST_F(ViewInteractorTest, TheProgressBarRestartsForTheNextButton) {
    MakeButton("A", "a", {-2, 0, 5});
    MakeButton("B", "b", {2, 0, 5});
    Face({-2, 0, 5});
    StepFrames(70);
    EXPECT_GT(Bar->Progress(), 0.2f);
    // Fading the bar by hand leaves it partly transparent when the next button takes over.
    // Progress must then start again at 0, while opacity climbs back from the value reached
    // instead of from 0.
    Bar->FadeOut();
    StepFrames(3);
    const float faded = Bar->Opacity();
    ASSERT_LT(faded, 1.0f);

    Face({2, 0, 5});
    StepFrames(7); // ray query at frame 80: A released, B focused
    EXPECT_EQ(Count("ACTION_OFF", "a"), 1);
    EXPECT_FLOAT_EQ(Bar->Progress(), 0.0f);
    EXPECT_GT(Bar->Opacity(), 0.0f);
    // This covers the bar's whole fade-in but only 18 frames of B's dwell, so no action may have
    // been sent yet.
    Step(0.3);
    EXPECT_FLOAT_EQ(Bar->Opacity(), 1.0f);
    EXPECT_TRUE(Deliveries("action").empty());
}

TEST_F(ViewInteractorTest, LookingAwayFadesTheBarOutAFrameAtATimeFromTheOpacityReached) {
    MakeController(); // with no overlay hotspot under the gaze, every frame's query misses
    MakeButton("Button", "knop", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(40); // focused at frame 10, faded in by frame 28
    ASSERT_FLOAT_EQ(Bar->Opacity(), 1.0f);

    Face({0, 0, -5});
    // Released at the next ray query; from then on every frame's miss asks for the fade-out
    // again, which starts a new 0.3 s linear fade from the opacity the last one reached.
    int framesAway = 0;
    while (Focus.back() != "-") {
        ASSERT_LT(framesAway, 10) << "the next ray query releases the button";
        StepFrames(1);
        ++framesAway;
        ASSERT_FLOAT_EQ(Bar->Opacity(), 1.0f) << "the fade's first frame is at its start";
    }
    // One frame's share of a 0.3 s fade is 1/18. As each frame starts a new fade from the current
    // opacity, the opacity is multiplied by 17/18 per frame and falls below 0.05 after 53 frames.
    // With up to ten frames before the release, that stays well inside the limit of 90.
    const float stepFraction = (1.0f / 60.0f) / Bar->FadeDuration;
    float expected = 1.0f;
    while (Bar->Opacity() >= 0.05f) {
        ASSERT_LT(framesAway, 90) << "below 0.05 within 1.5 s of looking away";
        StepFrames(1);
        ++framesAway;
        expected -= expected * stepFraction;
        ASSERT_NEAR(Bar->Opacity(), expected, 1e-5f) << framesAway << " frames away";
    }
    // Shrinking by a fraction of itself, the opacity gets near 0 but takes long to arrive. The
    // long wait lets it finish, and the comparison is exact on purpose.
    Step(30.0);
    EXPECT_EQ(Bar->Opacity(), 0.0f) << "lands on 0";
    EXPECT_THAT(Focus, ElementsAre("Button", "-"));
}

TEST_F(ViewInteractorTest, TheInteractableIsLookedForOnTheColliderAndTwoLevelsAbove) {
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        // A chain great-grandparent > grandparent > parent > collider, the spy at `level`.
        const glm::vec3 place{3.0f * static_cast<float>(level), 0, 5};
        Engine::Transform* parent = nullptr;
        Engine::GameObject* levels[4] = {};
        // Built from the top down because each object needs its parent to exist. Index 0 ends up
        // deepest and carries the collider, so the index is also the number of levels from the
        // collider up to the object.
        for (int i = 3; i >= 0; --i) {
            // Appended: "C" + string trips GCC 12's false -Wrestrict at -O3 (GCC bug 105329).
            std::string name = "C";
            name += std::to_string(level) + "L" + std::to_string(i);
            levels[i] = &CreateObject(name, parent);
            levels[i]->Layer = 8;
            parent = &levels[i]->GetTransform();
        }
        levels[0]->GetTransform().SetPosition(place);
        levels[0]->AddComponent<Engine::BoxCollider>();
        levels[level]->AddComponent<Testing::SpyInteractable>().Journal = &Journal;
        Face(place);
        StepFrames(10);
        const std::string taken = "StartTakingInterest " + levels[level]->GetName();
        // The journal is not cleared between rounds, but the names contain the level, so each
        // count concerns its own round. Levels 0, 1 and 2 are found; the spy at level 3 is out of
        // reach.
        EXPECT_EQ(std::count(Journal.begin(), Journal.end(), taken), level < 3 ? 1 : 0);
    }
}

// What the ray meets in front of the button in focus: neither can take the focus.
enum class Obstacle { BARE_COLLIDER, SELECTED_HOTSPOT };

class ViewInteractorObstacleTest : public ViewInteractorTest,
                                   public ::testing::WithParamInterface<Obstacle> {
protected:
    // Made off the line of sight; a hotspot is confirmed first, so it is selected.
    Engine::GameObject& MakeObstacle() {
        if (GetParam() == Obstacle::BARE_COLLIDER) {
            return MakeTarget("Wall", {6, 0, 0});
        }
        SpatialHotspot* hotspot = nullptr;
        Engine::GameObject& object =
            MakeTarget("Hotspot", {6, 0, 0}, [&](Engine::GameObject& aObject) {
                aObject.Layer = SpatialHotspot::HotspotLayer;
                hotspot = &aObject.AddComponent<SpatialHotspot>();
            });
        // Interest is started by a direct call, so the hotspot gets selected without the gaze ever
        // resting on it and without an entry in the focus list.
        hotspot->StartTakingInterest();
        Step(hotspot->LookConfirmDuration);
        EXPECT_TRUE(hotspot->IsSelected());
        return object;
    }
};

TEST_P(ViewInteractorObstacleTest, TheButtonInFocusStaysAndItsDwellCompletesOnTime) {
    Interactor->ShowReticleAlways = false;
    // The scene's mask sees selected hotspots too, so the ray can meet one.
    Interactor->CollisionMask |= 1 << SpatialHotspot::SelectedHotspotLayer;
    Engine::GameObject& obstacle = MakeObstacle();
    MakeButton("Button", "knop", {0, 0, 8});
    double focusedAt = -1.0;
    ViewInteractor::SetFocusObserver([&](const std::string* aName) {
        Focus.push_back(aName ? *aName : "-");
        // The time is kept from the moment of focus and not overwritten on release. Selecting the
        // hotspot may already have used up part of a ray interval, so the frame of focus differs
        // between the two parameters and has to be measured.
        focusedAt = aName ? Now() : focusedAt;
    });
    Face({0, 0, 8});
    StepFrames(10);
    ASSERT_THAT(Focus, ElementsAre("Button"));
    // The rectangle spans 150 to 210 and 60 to 120 degrees, around the gaze at 180 and 90. It
    // would take the focus if the obstacle counted as a miss and the overlay query were allowed to
    // run.
    MakeController().CreateHotspot(glm::vec4(150, 60, 60, 60), nullptr, {0, 0}); // under the gaze

    obstacle.GetTransform().SetPosition({0, 0, 4}); // nearer than the button, on the gaze
    Step(3.0);
    ASSERT_EQ(Count("action", "knop"), 1);
    // Exactly 2 s after the focus means that the obstacle neither paused nor restarted the dwell.
    EXPECT_NEAR(Deliveries("action")[0].Time, focusedAt + 2.0, 1e-6);
    EXPECT_TRUE(Deliveries("ACTION_OFF").empty());
    EXPECT_THAT(Focus, ElementsAre("Button")); // the overlay behind the obstacle stays hidden
    EXPECT_TRUE(Interactor->SpatialObjectInFocus());
    EXPECT_TRUE(Interactor->Reticle->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ViewInteractorObstacleTest,
                         ::testing::Values(Obstacle::BARE_COLLIDER, Obstacle::SELECTED_HOTSPOT),
                         [](const auto& aInfo) {
                             return aInfo.param == Obstacle::BARE_COLLIDER ? "BareCollider"
                                                                           : "SelectedHotspot";
                         });

// What decides is where the object's own origin lies, not where the ray meets its collider.
TEST_F(ViewInteractorTest, AColliderWhoseOriginIsBehindTheViewerIsNoHit) {
    struct Row {
        const char* name;
        glm::vec3 origin;
        bool counts;
    };
    // Both boxes sit in front of the viewer at z = 3; only the objects' origins differ.
    const Row rows[] = {{"Behind", {-2, 0, -5}, false}, {"Ahead", {2, 0, 1}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakeTarget(row.name, row.origin, [&](Engine::GameObject& aObject) {
            // The local centre cancels the origin's depth: -5 + 8 and 1 + 2 both put the box at z
            // = 3.
            aObject.GetComponent<Engine::BoxCollider>()->Center = {0, 0, 3.0f - row.origin.z};
            aObject.AddComponent<Testing::SpyInteractable>().Journal = &Journal;
        });
        Journal.clear();
        Face({row.origin.x, 0, 3});
        StepFrames(10);
        EXPECT_EQ(Journal.size(), row.counts ? 1u : 0u);
    }
}

TEST_F(ViewInteractorTest, AnInteractableAlreadySelectedCannotTakeFocus) {
    MakeSpy("Free", {-2, 0, 5});
    MakeSpy("Taken", {2, 0, 5}).Selected = true;
    Face({2, 0, 5});
    // Twenty frames contain two ray queries, so the selected target is refused on repeated hits as
    // well.
    StepFrames(20);
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(Focus.empty());
}

TEST_F(ViewInteractorTest, OverlayHotspotIsFocusedByTheGazeAnglesAndReleasedOnConfirmation) {
    HotspotController& controller = MakeController();
    auto& hotspot = controller.CreateHotspot(glm::vec4(170, 80, 20, 20), nullptr, {0, 0});
    int confirmed = 0;
    hotspot.LookConfirmedEvent().AddListener([&](auto&) { ++confirmed; });
    Face({0, 0, 5}); // phi 180 degrees, theta 90
    // Focus comes at frame 1 and the dwell is 1 s, so the hotspot is still unconfirmed at frame 60
    // and confirms at frame 61.
    StepFrames(1);   // the overlay query runs every frame while no collider holds the gaze
    EXPECT_THAT(Focus, ElementsAre("overlay hotspot"));
    StepFrames(59);
    EXPECT_EQ(confirmed, 0);
    StepFrames(1);
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(hotspot.IsSelected());
    EXPECT_THAT(Focus, ElementsAre("overlay hotspot", "-"));
    // The gaze has not moved, yet the list must not grow: a selected hotspot is not focused again.
    Step(1.0);
    EXPECT_THAT(Focus, ElementsAre("overlay hotspot", "-"));
}

// Phi is 0 along -z and grows through -x, +z and +x, so +x gives 270 degrees and not -90. Theta is
// measured down from straight up: level is 90 degrees, and the last row, 45 degrees below level,
// gives 135.
TEST_F(ViewInteractorTest, GazeAnglesFollowTheForwardAxis) {
    struct Row {
        glm::vec3 direction;
        float phi;
        float theta;
    };
    const Row rows[] = {
        {{0, 0, -1}, 0.0f, kPi / 2},    {{-1, 0, 0}, kPi / 2, kPi / 2},
        {{0, 0, 1}, kPi, kPi / 2},      {{1, 0, 0}, 3 * kPi / 2, kPi / 2},
        {{0, -1, 1}, kPi, 3 * kPi / 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.direction.x << " " << row.direction.y << " " << row.direction.z);
        Face(row.direction);
        StepFrames(1);
        EXPECT_NEAR(Interactor->Phi(), row.phi, 1e-4f);
        EXPECT_NEAR(Interactor->Theta(), row.theta, 1e-4f);
    }
}

// A head carried by a rig: turning the rig alone turns the gaze.
TEST_F(ViewInteractorTest, GazeAnglesFollowTheWorldForwardOfAHeadOnARig) {
    Engine::Transform& rig = CreateObject("Rig").GetTransform();
    CameraTransform().SetParent(&rig, false);
    CameraTransform().LocalRotation = Engine::Transform::EulerToQuat({0, 90, 0}); // along +x
    StepFrames(1);
    EXPECT_NEAR(Interactor->Phi(), 3 * kPi / 2, 1e-4f);
    // The head's local rotation stays at 90 degrees; the rig adds another 90, which turns the gaze
    // half round from +z to -z. Angles taken from the local rotation would still give 270 degrees.
    rig.LocalRotation = Engine::Transform::EulerToQuat({0, 90, 0}); // head now along -z
    StepFrames(1);
    EXPECT_NEAR(Interactor->Phi(), 0.0f, 1e-4f);
    EXPECT_NEAR(Interactor->Theta(), kPi / 2, 1e-4f);
}

TEST_F(ViewInteractorTest, TheReticleFollowsTheSpatialFocusUnlessShownAlways) {
    Interactor->ShowReticleAlways = false;
    MakeButton("Button", "knop", {0, 0, 5});
    Engine::GameObject& reticle = *Interactor->Reticle;
    StepFrames(1);
    EXPECT_FALSE(reticle.ActiveSelf());
    Face({0, 0, 5});
    StepFrames(10);
    EXPECT_TRUE(reticle.ActiveSelf());
    Face({0, 0, -5});
    StepFrames(10);
    EXPECT_FALSE(reticle.ActiveSelf());

    // The event takes effect at once, without a frame step, but with nothing in focus it lasts no
    // longer than the next ray query.
    EventDispatcher::Ins().DispatchEvent(Korvel::Events::AppEvents::SHOW_RETICLE);
    EXPECT_TRUE(reticle.ActiveSelf());
    EXPECT_TRUE(Interactor->ReticleVisible);
    StepFrames(10); // the next ray query applies the rule again
    EXPECT_FALSE(reticle.ActiveSelf());
}

TEST_F(ViewInteractorTest, ReticleEventsActWhenItIsShownAlways) {
    Engine::GameObject& reticle = *Interactor->Reticle;
    StepFrames(1);
    EXPECT_TRUE(reticle.ActiveSelf());
    EventDispatcher::Ins().DispatchEvent(Korvel::Events::AppEvents::HIDE_RETICLE);
    EXPECT_FALSE(reticle.ActiveSelf());
    EXPECT_FALSE(Interactor->ReticleVisible);
    // Two ray queries pass here, and neither may undo the hide event even though the reticle is
    // set to show always.
    StepFrames(20);
    EXPECT_FALSE(reticle.ActiveSelf());
}

TEST_F(ViewInteractorTest, DestroyingTheInteractorDropsTheSubscriptionWithoutInterestLost) {
    Testing::SpyInteractable& spy = MakeSpy("Spy", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(10);
    // The count must be 1 beforehand, or the zero after the destruction would prove nothing.
    ASSERT_EQ(spy.LookConfirmedEvent().ListenerCount(), 1u);
    Engine::GameObject::Destroy(Interactor->GetGameObject());
    StepFrames(1);
    EXPECT_EQ(spy.LookConfirmedEvent().ListenerCount(), 0u);
    EXPECT_THAT(Journal, ElementsAre("StartTakingInterest Spy"));
    EXPECT_EQ(EventDispatcher::Ins().ListenerCount(Korvel::Events::AppEvents::SHOW_RETICLE), 0u);
}

TEST_F(ViewInteractorTest, ADestroyedCurrentInteractableSimplyStopsBeingCurrent) {
    Testing::SpyInteractable& spy = MakeSpy("Spy", {0, 0, 5});
    Face({0, 0, 5});
    StepFrames(10);
    Engine::GameObject::Destroy(spy.GetGameObject());
    // The interactor must report null for the destroyed target across the next two ray queries,
    // and the observer still has to be told that the focus ended.
    StepFrames(20);
    EXPECT_EQ(Interactor->CurrentInteractable(), nullptr);
    EXPECT_THAT(Focus, ElementsAre("Spy", "-"));
}

} // namespace
