/*
 * Turns the story clock's hour, minutes and seconds into rotations of three hands. Start takes the
 * clock; Update has TurnHands recompute what differs from the time last shown, then writes the
 * stored rotations to the hands every frame, changed or not.
 */
#include "story/ClockView.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Transform.h"

namespace Korvel::Utils::Clock {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& aHand, const glm::quat& aRotation) {
    if (Engine::GameObject* hand = aHand.Get()) {
        hand->GetTransform().LocalRotation = aRotation;
    }
}
} // namespace

void ClockView::TurnHands(int aHour, int aMinutes, int aSeconds) {
    auto about = [](float aDegrees) {
        return Engine::Transform::EulerToQuat({0.0f, 0.0f, aDegrees});
    };
    if (aSeconds != _shownSeconds) {
        _shownSeconds = aSeconds;
        _secondsRotation = about(static_cast<float>(aSeconds) * 6.0f);
    }
    // The hour hand creeps with the minutes, so a change of either recomputes both: 3:30 puts it
    // at 3 * 30 + 30 * 0.5 = 105 degrees.
    if (aMinutes != _shownMinutes || aHour != _shownHour) {
        _shownMinutes = aMinutes;
        _shownHour = aHour;
        _minutesRotation = about(static_cast<float>(aMinutes) * 6.0f);
        _hoursRotation =
            about(static_cast<float>(aHour) * 30.0f + static_cast<float>(aMinutes) * 0.5f);
    }
}

void ClockView::Start() {
    _clock = Clock::Instance();
}

void ClockView::Update() {
    const Clock* clock = _clock.Get();
    if (!clock) {
        return;
    }
    // The shown values start at -1, outside the clock's ranges, so the first pass with a clock
    // computes all rotations.
    if (clock->seconds != _shownSeconds || clock->minutes != _shownMinutes ||
        clock->hour != _shownHour) {
        TurnHands(clock->hour, clock->minutes, clock->seconds);
    }
    Show(pointerSeconds, _secondsRotation);
    Show(pointerMinutes, _minutesRotation);
    Show(pointerHours, _hoursRotation);
}

void ClockView::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("pointerSeconds", &ClockView::pointerSeconds)
        .Field("pointerMinutes", &ClockView::pointerMinutes)
        .Field("pointerHours", &ClockView::pointerHours);
}

} // namespace Korvel::Utils::Clock
