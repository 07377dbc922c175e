#pragma once

#include "engine/core/Component.h"
#include "engine/core/Easing.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"

#include <glm/glm.hpp>

#include <any>
#include <string>
#include <vector>

namespace Engine {
class Transform;
}

// One motion of a MotionController: where the object goes when one of States begins.
struct MotionAction {
    static void
    BindFields(Engine::FieldBinderFor<MotionAction>& aFields); // the fields scene files may set
    std::string Id;                                            // a name; nothing reads it
    std::vector<std::string> States; // story states that start this motion
    float AnimationDuration = 0.5f;  // seconds of the glide; 0 makes it a jump
    float AnimationDelay = 0.5f;     // seconds before the glide or the jump
    Engine::Ease AnimationEase = Engine::Ease::SINE_IN_OUT;
    Engine::Ref<Engine::Transform> GoalTransform; // the goal location
    bool Curved = false; // the height reaches the goal 3 s before the horizontal position
};

// Moves its object from goal location to goal location as the story changes state: on
// STATE_CHANGE the first motion listing the state attaches the object to its goal and glides
// it into it (local position to zero, rotation to none) after the motion's delay, or jumps
// there when the motion has no duration. With the story director's Transitions off every glide
// is a jump after its delay.
class MotionController : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    Engine::Ref<Engine::Transform> StartLocation;         // where the object is placed at creation
    std::vector<MotionAction> MotionActions;              // in priority order
    glm::vec3 MoveX{0.0f}; // the curved path's horizontal state; x and z are used
    glm::vec3 MoveY{0.0f}; // the curved path's vertical state; y is used

    static constexpr float kCurvedHeightLead = 3.0f; // seconds the height settles early

    void HandleEvents(const std::string& aEventType, const std::any& aData);
    void HandleStateChange(const std::string& aState);
    // A motion to the goal started last is not repeated.
    void PerformMotion(const MotionAction& aMotionAction);
    Engine::Transform* CurrentGoal() const { return _currentTransform.Get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void Jump(const MotionAction& aMotionAction);
    void GlideCurved(const MotionAction& aMotionAction, float aDuration);

    Engine::Ref<Engine::Transform> _currentTransform;
    Engine::TweenHandle _moveTween;
    Engine::TweenHandle _orientTween;
    Engine::TweenHandle _heightTween; // the curved path's vertical tween
    // Jumps are never cancelled by later motions; kept only to cancel them when destroyed.
    std::vector<Engine::TimerHandle> _jumpTimers;
    Korvel::Events::BusListeners _listeners;
};
