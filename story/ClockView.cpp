#include "story/ClockView.h"

#include "engine/ComponentRegistry.h"

namespace Korvel::Utils::Clock {

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<ClockView>("ClockView")
                             .Field("pointerSeconds", &ClockView::pointerSeconds)
                             .Field("pointerMinutes", &ClockView::pointerMinutes)
                             .Field("pointerHours", &ClockView::pointerHours);
} // namespace

void ClockView::Turn(const Engine::Ref<Engine::GameObject>& aHand, float aDegrees,
                     HandPose& aPose) {
    if (Engine::GameObject* hand = aHand.Get()) {
        if (aDegrees != aPose.Degrees) {
            aPose.Degrees = aDegrees;
            aPose.Rotation = Engine::Transform::EulerToQuat({0.0f, 0.0f, aDegrees});
        }
        hand->GetTransform().LocalRotation = aPose.Rotation;
    }
}

void ClockView::Start() {
    _clock = Clock::Instance();
}

void ClockView::Update() {
    Clock* clock = _clock.Get();
    if (!clock) {
        return;
    }
    int minutes = clock->minutes;
    int hour = clock->hour;
    int seconds = clock->seconds;
    Turn(pointerSeconds, static_cast<float>(seconds) * 6.0f, _secondsPose);
    Turn(pointerMinutes, static_cast<float>(minutes) * 6.0f, _minutesPose);
    Turn(pointerHours, static_cast<float>(hour) * 30.0f + static_cast<float>(minutes) * 0.5f,
         _hoursPose);
}

} // namespace Korvel::Utils::Clock

// Referenced by RegisterStoryComponents(), so that the registrations above are linked in.
void LinkClockViewRegistrations() {}
