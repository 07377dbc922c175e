/*
 * Steps an engine frame by frame and checks the story clock, the view that turns its hands and the
 * listener that passes on a speed factor. AddClock prepares a clock, StepFrames and Step let time
 * pass at 60 frames a second, and the clock's fields and the recorded TIME_SPEED_CHANGED and
 * DAY_CHANGED events are then compared with the time that should have passed.
 */
#include "tests/support/EngineTest.h"

#include "engine/core/Transform.h"
#include "story/Clock.h"
#include "story/ClockListener.h"
#include "story/ClockView.h"

#include <algorithm>

namespace {

using Korvel::Utils::Clock::Clock;
using Korvel::Utils::Clock::ClockView;

// Throws if the payload is not exactly a float, so an event sent with another type fails the test.
float Speed(const Testing::Delivery& aDelivery) {
    return std::any_cast<float>(aDelivery.Payload);
}

class ClockTest : public Testing::EngineTest {
protected:
    Clock& AddClock(int aHour, int aMinutes, int aSeconds, float aStartSpeed = 1.0f) {
        Engine::GameObject& object = CreateObject("Clock");
        // Inactive until its fields are set, so that the clock starts with these values and not
        // with its defaults.
        object.SetActive(false);
        Clock& clock = object.AddComponent<Clock>();
        clock.hour = aHour;
        clock.minutes = aMinutes;
        clock.seconds = aSeconds;
        clock.StartSpeed = aStartSpeed;
        object.SetActive(true);
        return clock;
    }
};

TEST_F(ClockTest, AtNormalSpeedASecondPassesEverySixtyFramesAndRollsTheHour) {
    Clock& clock = AddClock(10, 59, 59);
    StepFrames(1);
    EXPECT_EQ(clock.ClockSpeed(), 1.0f);
    ASSERT_EQ(Deliveries("TIME_SPEED_CHANGED").size(), 1u);
    // After 59 frames the second must not have passed, after 61 it must have; the frame between is
    // left open.
    StepFrames(58);
    EXPECT_EQ(clock.Seconds(), 59);
    StepFrames(2);
    EXPECT_EQ(clock.Hour(), 11);
    EXPECT_EQ(clock.Minutes(), 0);
    EXPECT_EQ(clock.Seconds(), 0);
}

TEST_F(ClockTest, MidnightStartsANewDay) {
    Clock& clock = AddClock(23, 59, 59);
    StepFrames(61);
    EXPECT_EQ(clock.Hour(), 0);
    EXPECT_EQ(clock.Minutes(), 0);
    EXPECT_EQ(clock.Seconds(), 0);
    EXPECT_EQ(clock.Days(), 1.0f);
    auto days = Deliveries("DAY_CHANGED");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(std::any_cast<float>(days[0].Payload), 1.0f);
}

TEST_F(ClockTest, AFastFrameDropsTheSecondsBeyondTheRollOver) {
    Clock& clock = AddClock(10, 20, 0, 0.0f);
    StepFrames(1);
    // A frame of 1/60 s at speed 9000 is 150 clock seconds, or 2 min 30 s. The minutes go from 20
    // to 22 and the 30 s left over are dropped. The start speed of 0 keeps the first frame from
    // adding anything.
    clock.SetClockSpeed(150.0f * 60.0f);
    StepFrames(1);
    EXPECT_EQ(clock.Hour(), 10);
    EXPECT_EQ(clock.Minutes(), 22);
    EXPECT_EQ(clock.Seconds(), 0);
}

TEST_F(ClockTest, SettingTheSameSpeedSendsNothingAndResetKeepsTheTime) {
    Clock& clock = AddClock(3, 0, 0, 0.0f);
    StepFrames(1);
    EXPECT_TRUE(Deliveries("TIME_SPEED_CHANGED").empty())
        << "a start speed of 0 equals the creation speed";
    clock.SetClockSpeed(0.5f);
    clock.SetClockSpeed(0.5f);
    EXPECT_EQ(Deliveries("TIME_SPEED_CHANGED").size(), 1u);
    // 30 frames at speed 0.5 make 0.25 clock seconds, which is above the 0.2 checked next.
    StepFrames(30);
    EXPECT_GT(clock.msecs, 0.2f);
    clock.Reset();
    EXPECT_EQ(clock.msecs, 0.0f);
    EXPECT_EQ(clock.Hour(), 3);
}

TEST_F(ClockTest, TimeJumpRampsUpAfterItsDelayHoldsAndEasesBackToOne) {
    Clock& clock = AddClock(2, 0, 0);
    StepFrames(1);
    // Drops the event of the start speed, so the list stays empty until the jump begins.
    ClearDeliveries();
    double start = Now();
    // 21600 clock seconds in 10 s need a speed of 2160. The speed stays at 1 for the delay of 5 s
    // and then climbs for half a second, which puts the peak at 5.5 s.
    clock.TimeJump(21600, 10, 5);
    Step(5.0);
    EXPECT_EQ(clock.ClockSpeed(), 1.0f);
    EXPECT_TRUE(Deliveries("TIME_SPEED_CHANGED").empty());
    Step(1.0);
    EXPECT_FLOAT_EQ(clock.ClockSpeed(), 2160.0f);
    auto rising = Deliveries("TIME_SPEED_CHANGED");
    EXPECT_GT(rising.size(), 20u);
    EXPECT_TRUE(std::is_sorted(rising.begin(), rising.end(),
                               [](auto& a, auto& b) { return Speed(a) < Speed(b); }));
    double peak = rising.back().Time;
    EXPECT_NEAR(peak - start, 5.5, 1.0 / 60 + 1e-6);

    Step(peak + 11.0 - Now());
    EXPECT_FLOAT_EQ(clock.ClockSpeed(), 2160.0f) << "held for the duration + 1 s";
    Step(1.0);
    EXPECT_EQ(clock.ClockSpeed(), 1.0f);
    auto falling = Deliveries("TIME_SPEED_CHANGED");
    // Deliveries still returns the rising events, whose speeds are below 2160 too, so the search
    // starts behind them.
    auto firstFall = std::find_if(falling.begin() + static_cast<long>(rising.size()), falling.end(),
                                  [](auto& d) { return Speed(d) < 2160.0f; });
    ASSERT_NE(firstFall, falling.end());
    EXPECT_NEAR(firstFall->Time - peak, 11.0 + 1.0 / 60, 1.0 / 60 + 1e-6);
}

TEST_F(ClockTest, TheClockIsRegisteredAtTheFirstInstanceAccessWithoutLogging) {
    Clock& first = AddClock(1, 0, 0);
    AddClock(2, 0, 0);
    // Both clocks exist by now, and the one created first wins.
    EXPECT_EQ(Clock::Instance(), &first);
    EXPECT_TRUE(Logs(Engine::LogLevel::INFO).empty());
    EXPECT_FLOAT_EQ(Clock::DayProgress(), 3600.0f / 86400.0f);
    EXPECT_EQ(Clock::DaysPast(), 0.0f);
}

TEST_F(ClockTest, TheHandsShowTheTime) {
    Clock& clock = AddClock(3, 30, 0, 0.0f);
    Engine::GameObject& view = CreateObject("View");
    view.SetActive(false);
    auto& hands = view.AddComponent<ClockView>();
    hands.pointerHours = &CreateObject("Hours");
    hands.pointerMinutes = &CreateObject("Minutes");
    view.SetActive(true);
    StepFrames(1);
    auto z = [](Engine::GameObject* aHand) {
        return Engine::Transform::QuatToEuler(aHand->GetTransform().LocalRotation).z;
    };
    // The hour hand moves 30 degrees an hour, minutes included: 3.5 * 30 = 105. The minute hand
    // moves 6 degrees a minute: 30 * 6 = 180.
    EXPECT_NEAR(z(hands.pointerHours.Get()), 105.0f, 1e-3);
    EXPECT_NEAR(z(hands.pointerMinutes.Get()), 180.0f, 1e-3);
    clock.seconds = 10;
    // Set only now: in the first frame the view had to do without a seconds hand.
    hands.pointerSeconds = &CreateObject("Seconds");
    StepFrames(1);
    EXPECT_NEAR(z(hands.pointerSeconds.Get()), 60.0f, 1e-3);
    // The clock stands still: a hand turned by someone else is turned back all the same.
    hands.pointerMinutes->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    StepFrames(1);
    EXPECT_NEAR(z(hands.pointerMinutes.Get()), 180.0f, 1e-3);
    EXPECT_NEAR(z(hands.pointerSeconds.Get()), 60.0f, 1e-3);
    // Only the minutes change: the minutes and hours hands follow.
    clock.minutes = 45;
    StepFrames(1);
    EXPECT_NEAR(z(hands.pointerMinutes.Get()), 270.0f, 1e-3);
    EXPECT_NEAR(z(hands.pointerHours.Get()), 112.5f, 1e-3);
    EXPECT_NEAR(z(hands.pointerSeconds.Get()), 60.0f, 1e-3);
}

TEST_F(ClockTest, AListenerHandsItsFactorDown) {
    Engine::GameObject& parent = CreateObject("Parent");
    parent.SetActive(false);
    // Set while the parent is inactive, so the child's own factor is replaced when both start.
    parent.AddComponent<ClockListener>().TimeFactor = 3.0f;
    Engine::GameObject& child = CreateObject("Child", &parent.GetTransform());
    auto& below = child.AddComponent<ClockListener>();
    parent.SetActive(true);
    StepFrames(1);
    EXPECT_EQ(below.TimeFactor, 3.0f);
}

} // namespace
