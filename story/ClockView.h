#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "story/Clock.h"

namespace Korvel::Utils::Clock {

// Turns the wall clock's hands to the story clock's time every frame, jumping from value to
// value. A hand left unset is not turned.
class ClockView : public Engine::Behaviour {
public:
    Engine::Ref<Engine::GameObject> pointerSeconds; // 6 degrees per second about z
    Engine::Ref<Engine::GameObject> pointerMinutes; // 6 degrees per minute
    Engine::Ref<Engine::GameObject> pointerHours;   // 30 degrees per hour + 0.5 per minute

    // Takes the registered clock (this access registers it).
    void Start() override;
    void Update() override;

private:
    // A hand's last angle (degrees) and its rotation: the hands move once a second at most.
    struct HandPose {
        float Degrees = -1.0f;
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    static void Turn(const Engine::Ref<Engine::GameObject>& aHand, float aDegrees, HandPose& aPose);

    Engine::Ref<Clock> _clock;
    HandPose _secondsPose;
    HandPose _minutesPose;
    HandPose _hoursPose;
};

} // namespace Korvel::Utils::Clock
