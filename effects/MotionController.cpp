#include "effects/MotionController.h"

#include "framework/Transitions.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/ObjectTweens.h"
#include "engine/core/Transform.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"

#include <algorithm>

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::Events::StateEvents;

// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
} // namespace

void MotionController::Awake() {
    if (const Engine::Transform* start = StartLocation.Get()) {
        GetTransform().SetPosition(start->Position());
    }
    _listeners.Add({&StateEvents::STATE_CHANGE},
                   GameEventDelegate::Bind<&MotionController::HandleEvents>(this));
}

void MotionController::OnDestroy() {
    for (Engine::TimerHandle& timer : _jumpTimers) {
        timer.Cancel();
    }
    _jumpTimers.clear();
    _moveTween.Kill();
    _heightTween.Kill();
    _listeners.RemoveAll();
}

void MotionController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType != StateEvents::STATE_CHANGE) {
        return;
    }
    if (auto state = Korvel::Events::PayloadAs<std::string>(aData)) {
        HandleStateChange(*state);
    }
}

void MotionController::HandleStateChange(const std::string& aState) {
    // The first match ends the search even if PerformMotion then does nothing, for instance
    // because its goal is already the current one. A state that no motion lists leaves the object
    // and any glide in progress alone.
    for (const MotionAction& action : MotionActions) {
        if (std::find(action.States.begin(), action.States.end(), aState) != action.States.end()) {
            PerformMotion(action);
            return;
        }
    }
}

void MotionController::PerformMotion(const MotionAction& aMotionAction) {
    Engine::Transform* goal = aMotionAction.GoalTransform.Get();
    // If states A and B share a goal, B arriving halfway through A's glide lets that glide run on
    // instead of starting it again with a new delay.
    if (goal == _currentTransform.Get()) {
        return;
    }
    if (!goal) {
        Engine::Log::Error("motion \"" + aMotionAction.Id + "\" of " + GetGameObject().Name() +
                               " has no GoalTransform; the object stays where it is",
                           &GetGameObject());
        return;
    }
    // The curved path's tweens are bound to the object too, so an earlier curve stops here
    // instead of steering the object relative to the new goal.
    Engine::Tweens::KillTarget(GetGameObject());
    // Recorded before the motion has run, so the same state arriving during the delay does not
    // queue a second jump.
    _currentTransform = goal;
    float duration = Korvel::View::TransitionsOn(*this) ? aMotionAction.AnimationDuration : 0.0f;
    if (aMotionAction.AnimationDuration == 0.0f) {
        Jump(aMotionAction);
        return;
    }
    Engine::Transform& self = GetTransform();
    // Attached before the tweens are made: the local position is then measured from the goal, so
    // tweening it to zero ends on the goal, and GlideCurved copies its start values in that same
    // space.
    self.SetParent(goal, true);
    if (aMotionAction.Curved) {
        GlideCurved(aMotionAction, duration);
    } else {
        _moveTween = Engine::TweenLocalPosition(self, glm::vec3(0.0f), duration)
                         .SetEase(aMotionAction.AnimationEase)
                         .SetDelay(aMotionAction.AnimationDelay);
    }
    _orientTween = Engine::TweenLocalRotation(self, kNoRotation, duration)
                       .SetEase(aMotionAction.AnimationEase)
                       .SetDelay(aMotionAction.AnimationDelay);
}

void MotionController::Jump(const MotionAction& aMotionAction) {
    Engine::Ref<Engine::Transform> goal = aMotionAction.GoalTransform;
    std::erase_if(_jumpTimers,
                  [](const Engine::TimerHandle& aTimer) { return !aTimer.IsPending(); });
    _jumpTimers.push_back(Engine::Timers::After(aMotionAction.AnimationDelay, [this, goal] {
        // The goal is held as a Ref and looked up when the delay ends, since it may be gone by
        // then; in that case the object stays put.
        Engine::Transform* target = goal.Get();
        if (!target) {
            return;
        }
        Engine::Transform& self = GetTransform();
        self.SetParent(target, false);
        self.LocalPosition = glm::vec3(0.0f);
        self.LocalRotation = kNoRotation;
    }));
}

// Two tweens share one path: MoveX runs for the full duration and MoveY for 3 s less, and the
// OnUpdate of the first joins them into one position. With a duration of 5 s and a start at local
// (4, 2, 1), y reaches 0 after 2 s while x and z arrive after 5 s, both counted from the end of
// the delay.
void MotionController::GlideCurved(const MotionAction& aMotionAction, float aDuration) {
    Engine::Transform* self = &GetTransform();
    MoveX = self->LocalPosition;
    MoveY = self->LocalPosition;
    // The height is stepped first, so that each write of the position sees this frame's height.
    _heightTween =
        Engine::Tweens::To([this] { return MoveY; }, [this](glm::vec3 aValue) { MoveY = aValue; },
                           glm::vec3(0.0f), aDuration - kCurvedHeightLead)
            .SetEase(aMotionAction.AnimationEase)
            .SetDelay(aMotionAction.AnimationDelay)
            .SetTarget(GetGameObject());
    _moveTween =
        Engine::Tweens::To([this] { return MoveX; }, [this](glm::vec3 aValue) { MoveX = aValue; },
                           glm::vec3(0.0f), aDuration)
            .SetEase(aMotionAction.AnimationEase)
            .SetDelay(aMotionAction.AnimationDelay)
            .OnUpdate([this, self] { self->LocalPosition = glm::vec3(MoveX.x, MoveY.y, MoveX.z); })
            .SetTarget(GetGameObject());
}

void MotionAction::BindFields(Engine::FieldBinderFor<MotionAction>& aFields) {
    aFields.Field("Id", &MotionAction::Id)
        .Field("States", &MotionAction::States)
        .Field("AnimationDuration", &MotionAction::AnimationDuration)
        .Field("AnimationDelay", &MotionAction::AnimationDelay)
        .Field("AnimationEase", &MotionAction::AnimationEase)
        .Field("GoalTransform", &MotionAction::GoalTransform)
        .Field("Curved", &MotionAction::Curved);
}

void MotionController::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("StartLocation", &MotionController::StartLocation)
        .Field("MotionActions", &MotionController::MotionActions);
}
