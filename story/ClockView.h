#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "story/Clock.h"

namespace Korvel::Utils::Clock {

// Turns the wall clock's hands to the story clock's time every frame, jumping from value to
// value. A hand left unset is not turned.
class ClockView : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    Engine::Ref<Engine::GameObject> pointerSeconds;       // 6 degrees per second about z
    Engine::Ref<Engine::GameObject> pointerMinutes;       // 6 degrees per minute
    Engine::Ref<Engine::GameObject> pointerHours;         // 30 degrees per hour + 0.5 per minute

    // Takes the registered clock (this access registers it).
    void Start() override;
    void Update() override;

private:
    // The rotations of the time last shown: the hands move once a second at most.
    void TurnHands(int aHour, int aMinutes, int aSeconds);

    Engine::Ref<Clock> _clock;
    int _shownHour = -1; // -1: nothing shown yet
    int _shownMinutes = -1;
    int _shownSeconds = -1;
    glm::quat _secondsRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _minutesRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _hoursRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Korvel::Utils::Clock
