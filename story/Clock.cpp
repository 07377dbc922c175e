/*
 * Advances the story's time of day with the frame time and announces changes. Update gathers
 * fractions of a second in msecs and carries whole ones up through minutes and hours to days.
 * Apart from the silent reset in Awake, speed changes go through SetClockSpeed, so a ramp sends an
 * event for each step that alters the speed. The static getters reach the instance through
 * Registered.
 */
#include "story/Clock.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "framework/ClockEvents.h"
#include "framework/EventDispatcher.h"

#include <functional>

namespace Korvel::Utils::Clock {

namespace {
constexpr float kRampDuration = 0.5f;
constexpr float kSecondsPerDay = 86400.0f;
} // namespace

void Clock::SetClockSpeed(float aSpeed) {
    if (aSpeed == _clockSpeed) {
        return;
    }
    _clockSpeed = aSpeed;
    Events::EventDispatcher::Ins().DispatchEvent(ClockEvents::TIME_SPEED_CHANGED, aSpeed);
}

float Clock::Progress() const {
    // 6:30:00 gives 23,400 / 86,400, about 0.271. The fraction waiting in msecs is left out, so
    // the value moves in whole seconds.
    return (static_cast<float>(seconds) + static_cast<float>(hour) * 60.0f * 60.0f +
            static_cast<float>(minutes) * 60.0f) /
           kSecondsPerDay;
}

float Clock::Delta() const {
    return _clockSpeed * Engine::Time::DeltaTime();
}

Clock& Clock::Registered() {
    if (Clock* clock = Instance()) {
        return *clock;
    }
    throw Engine::MissingObjectError("no active Clock in the scene");
}

float Clock::DeltaTime() {
    return Registered().Delta();
}
float Clock::DayProgress() {
    return Registered().Progress();
}
float Clock::DaysPast() {
    return Registered().Days();
}

void Clock::Awake() {
    msecs = 0.0f;
    _clockSpeed = 0.0f;
}

void Clock::Start() {
    // Awake left the speed at 0, so a StartSpeed of 0 sends no event.
    SetClockSpeed(StartSpeed);
}

void Clock::Update() {
    msecs += Engine::Time::DeltaTime() * _clockSpeed;
    if (msecs < 1.0f) {
        return;
    }
    // At 2.75, two seconds are counted and 0.75 stays for the next frame.
    int whole = static_cast<int>(msecs);
    seconds += whole;
    msecs -= static_cast<float>(whole);
    if (seconds < 60) {
        return;
    }
    // 130 seconds add 2 minutes, and the 10 left over are dropped.
    minutes += seconds / 60;
    seconds = 0;
    if (minutes < 60) {
        return;
    }
    hour += minutes / 60;
    minutes = 0;
    if (hour < 24) {
        return;
    }
    hour = 0;
    _days += 1.0f;
    Events::EventDispatcher::Ins().DispatchEvent(ClockEvents::DAY_CHANGED, _days);
}

void Clock::Reset() {
    msecs = 0.0f;
}

void Clock::TimeJump(float aJumpSeconds, float aAnimationDuration, float aDelay) {
    // Stops the earlier ramp, or two tweens would set the speed in turn.
    clockSpeedTween.Kill();
    clockSpeedTween = {};
    // The timer may fire after the clock is gone, so the callbacks hold a Ref and test it, not a
    // bare this.
    Engine::Ref<Clock> self(this);
    // Jumping 3600 s in 4 s ramps to a speed of 900, and the way back starts 5 s after the ramp
    // ends. aAnimationDuration is a divisor and must not be 0.
    clockSpeedTween = SpeedTween(aJumpSeconds / aAnimationDuration)
                          .SetDelay(aDelay)
                          .SetEase(Engine::Ease::SINE_IN)
                          .OnComplete([self, aAnimationDuration] {
                              Engine::Timers::After(aAnimationDuration + 1.0f, [self] {
                                  if (self) {
                                      self->BackToNormalClockSpeed();
                                  }
                              });
                          });
}

Engine::TweenHandle Clock::SpeedTween(float aEnd) {
    return Engine::Tweens::To(
               std::function<float()>([this] { return _clockSpeed; }),
               std::function<void(float)>([this](float aSpeed) { SetClockSpeed(aSpeed); }), aEnd,
               kRampDuration)
        .SetTarget(*this);
}

void Clock::BackToNormalClockSpeed() {
    // Kept in the same handle, so a new TimeJump can also stop the ramp back.
    clockSpeedTween = SpeedTween(1.0f).SetEase(Engine::Ease::SINE_OUT);
}

void Clock::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("minutes", &Clock::minutes)
        .Field("hour", &Clock::hour)
        .Field("seconds", &Clock::seconds)
        .Field("StartSpeed", &Clock::StartSpeed);
}

} // namespace Korvel::Utils::Clock
