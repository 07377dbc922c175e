#pragma once

#include "engine/core/Tween.h"
#include "framework/Singleton.h"

namespace Korvel::Utils::Clock {

// The story's wall-clock time in whole hours, minutes and seconds, running at an adjustable
// speed (story seconds per scaled second). Announces TIME_SPEED_CHANGED on every speed change
// and DAY_CHANGED when the hour rolls past 23. Its creation step replaces the singleton's, so
// it is registered as the instance at the first Instance() access.
class Clock : public Korvel::Util::Singleton<Clock> {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    int minutes = 0;         // [0..59]; the scene may set the starting time
    int hour = 0;            // [0..23]
    int seconds = 0;         // [0..59]
    float StartSpeed = 1.0f; // speed set before the first frame
    float msecs = 0.0f; // story seconds not yet counted as a whole second, [0..1) after a frame
    Engine::TweenHandle clockSpeedTween; // the running or last speed tween

    float ClockSpeed() const { return _clockSpeed; }
    // Sends TIME_SPEED_CHANGED with the new speed unless it equals the current one.
    void SetClockSpeed(float aSpeed);
    float Days() const { return _days; } // completed days
    int Minutes() const { return minutes; }
    int Hour() const { return hour; }
    int Seconds() const { return seconds; }
    float Progress() const; // fraction of the day passed, [0..1)
    float Delta() const;    // story seconds of this frame

    // Of the registered clock; throw MissingObjectError when there is none.
    static float DeltaTime();
    static float DayProgress();
    static float DaysPast();

    void Awake() override;
    void Start() override;
    // Counts whole seconds; a unit that rolls over restarts at 0 and drops the remainder, so
    // at high speed the clock advances less than the speed alone would give.
    void Update() override;

    // Forgets the uncounted fraction of a second; the time of day and the days stay.
    void Reset();
    // After aDelay s, ramps the speed over 0.5 s (sine in) to aJumpSeconds / aAnimationDuration;
    // aAnimationDuration + 1 s after the ramp ends, eases back to normal speed.
    void TimeJump(float aJumpSeconds, float aAnimationDuration, float aDelay);
    // Ramps the speed to 1 over 0.5 s (sine out), whatever StartSpeed is.
    void BackToNormalClockSpeed();

private:
    static Clock& Registered();
    // A 0.5 s tween of the speed through SetClockSpeed, bound to this clock.
    Engine::TweenHandle SpeedTween(float aEnd);

    float _clockSpeed = 0.0f;
    float _days = 0.0f;
};

} // namespace Korvel::Utils::Clock
