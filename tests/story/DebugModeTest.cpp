/*
 * Loads the director's scene with different debug switches and checks what they change: the debug
 * menu, the waits, the unlocking, the selling and the distortion voids. Each switch goes into the
 * scene as JSON text through DirectorExtra. The scene is then stepped and the recorded events are
 * searched by type, payload and time.
 */
#include "tests/story/DirectorFixture.h"

#include "engine/media/Canvas.h"
#include "framework/EventDispatcher.h"

#include <cmath>

namespace {

class DebugModeTest : public Testing::DirectorFixture {
protected:
    Engine::GameObject& Menu() const { return *CurrentScene().Find("Menu"); }
    // The menu can be hidden through its object or its canvas, so both have to be on.
    bool MenuShown() const {
        return Menu().ActiveSelf() && Menu().GetComponent<Engine::Canvas>()->Enabled;
    }

    // An empty aPayload matches any payload. The -1 for an event that never came lies below all
    // real times, so a check with EXPECT_GE fails on it too.
    double FirstTime(const std::string& aType, const std::string& aPayload = "") const {
        for (const auto& delivery : Deliveries(aType)) {
            if (aPayload.empty() || delivery.Text() == aPayload) {
                return delivery.Time;
            }
        }
        return -1.0;
    }
    bool DeliveredAt(const std::string& aType, const std::string& aPayload, double aTime) const {
        for (const auto& delivery : Deliveries(aType)) {
            // Events fall on frames, so a time may be off by one frame; 1e-6 absorbs rounding.
            if (delivery.Text() == aPayload && std::abs(delivery.Time - aTime) < 1.0 / 60 + 1e-6) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DebugModeTest, WithoutDebugTheMenuIsHiddenAtItsFirstFrameAndAgainAfterOneSecond) {
    LoadDirectorScene(
        {.WithStartup = false, .StartState = "", .DirectorExtra = R"(, "Transitions": false)"});
    EXPECT_TRUE(MenuShown());
    StepFrames(1);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(Director().Transitions) << "forced on outside debug mode";
    // Shown again by hand, so that the hiding after one second has something to hide.
    Korvel::Events::EventDispatcher::Ins().DispatchEvent("SHOW_DEBUG_MENU");
    EXPECT_TRUE(MenuShown());
    Step(1.0);
    EXPECT_FALSE(MenuShown());
    // The first event of this type comes at 1 s, so the hiding in the first frame went without
    // one.
    EXPECT_NEAR(FirstTime("HIDE_DEBUG_MENU"), 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(DebugModeTest, UnlocksOnePerSecondAndSkipsTheWaitsWithoutTransitions) {
    LoadDirectorScene(
        {.WithStartup = true,
         .StartState = "STORY_INTRO",
         .DirectorExtra =
             R"(, "Debug": true, "Transitions": false, "ButtonsToActivateOnStart": ["tv", "clock"])"});
    Step(3.0);
    EXPECT_FALSE(Director().Transitions);
    EXPECT_TRUE(DeliveredAt("unlock", "tv", 1.0));
    EXPECT_TRUE(DeliveredAt("unlock", "clock", 2.0));
    // Two unlocks come from ButtonsToActivateOnStart, the third from the story.
    EXPECT_EQ(Deliveries("unlock").size(), 3u) << "and the living room's own TV unlock";
    EXPECT_TRUE(Deliveries("HIDE_DEBUG_MENU").empty());
    double intro = FirstTime("STATE_CHANGE", "STORY_INTRO");
    double livingRoom = FirstTime("STATE_CHANGE", "STORY_LIVING_ROOM");
    // Without this check, a missing state would enter the subtraction below as -1.
    ASSERT_GE(livingRoom, 0.0);
    EXPECT_NEAR(livingRoom - intro, 1.0 / 60, 1e-6) << "the living room follows the intro at once";
}

TEST_F(DebugModeTest, DebugNavShowsTheMenuAtTheFirstTimerUpdate) {
    LoadDirectorScene({.WithStartup = false,
                       .StartState = "",
                       .DirectorExtra = R"(, "Debug": true, "EnableDebugNav": true)"});
    StepFrames(1);
    EXPECT_TRUE(MenuShown());
    auto shows = Deliveries("SHOW_DEBUG_MENU");
    ASSERT_EQ(shows.size(), 1u);
    // The same frame as the first light state, which ties the menu to the director's first timer
    // update.
    EXPECT_EQ(shows[0].Frame, Deliveries("SET_LIGHT_STATE")[0].Frame);
    EXPECT_FLOAT_EQ(std::any_cast<float>(shows[0].Payload), 1.0f);
}

TEST_F(DebugModeTest, TheMenuNeverSwitchesOnWhatWasInactiveBeforeItsFirstFrame) {
    LoadDirectorScene({.WithStartup = false, .StartState = "", .DirectorExtra = ""});
    // Added after loading but before the first frame, the moment at which the menu notes which
    // children are active.
    Engine::GameObject& hidden = CurrentScene().CreateObject("Hidden", &Menu().GetTransform());
    hidden.SetActive(false);
    StepFrames(1);
    Korvel::Events::EventDispatcher::Ins().DispatchEvent("SHOW_DEBUG_MENU", 1.0f);
    EXPECT_TRUE(MenuShown());
    // The counterpart: a child that was active has to come back with the menu.
    EXPECT_TRUE(CurrentScene().Find("Menu/naar_eind")->ActiveSelf());
    EXPECT_FALSE(hidden.ActiveSelf());
}

TEST_F(DebugModeTest, ItemsSoldImmediateSellsEverythingAndStartsTheNarration) {
    LoadDirectorScene(
        {.WithStartup = false,
         .StartState = "",
         .DirectorExtra =
             R"(, "Debug": true, "SellModeActiveImmediate": true, "ItemsSoldImmediate": true)"});
    StepFrames(1);
    // One sale for each of the fixture's three ItemsToSell: lamp, kast and bank.
    EXPECT_EQ(Deliveries("SELL").size(), 3u);
    EXPECT_EQ(Deliveries("ALL_ITEMS_SOLD").size(), 1u);
    EXPECT_FALSE(Director().IsSellModeActive());
    Step(68.0);
    // Stepping 68 s leaves about a second after the earliest time allowed. If the unlock never
    // came, FirstTime would give -1 and fail here.
    EXPECT_GE(FirstTime("unlock", "foto_dochter"), 67.0);
    // The bank has an UnlockDelay of 3 s, which still runs out although everything was sold in the
    // first frame.
    EXPECT_GE(FirstTime("unlock", "bank"), 3.0) << "sell mode had unlocked the items";
}

TEST_F(DebugModeTest, DistortionSwitchesStartTheirVoids) {
    LoadDirectorScene(
        {.WithStartup = false,
         .StartState = "",
         .DirectorExtra =
             R"(, "Debug": true, "StartPhoneVoid": true, "StartDistortionVoidImmediate": true)"});
    StepFrames(2);
    auto starts = Deliveries("START_DISTORTION_VOID");
    ASSERT_EQ(starts.size(), 2u);
    // The order counts as well: the phone's void starts before the living room's.
    EXPECT_EQ(starts[0].Text(), "PhoneVoid");
    EXPECT_EQ(starts[1].Text(), "DistortionVoidLivingRoom");
    EXPECT_TRUE(Source("monolith").IsPlaying()) << "only the living room's void plays its sound";
}

} // namespace
