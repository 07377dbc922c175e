/*
 * Copies TimeFactor to the listeners on and below the object, then runs the start hook; a subclass
 * that overrides Start instead of the hook loses the copying.
 */
#include "story/ClockListener.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"

void ClockListener::Awake() {
    OnClockListenerAwake();
}

void ClockListener::Start() {
    for (ClockListener* listener : GetGameObject().GetComponentsInChildren<ClockListener>()) {
        listener->TimeFactor = TimeFactor;
    }
    OnClockListenerStart();
}

void ClockListener::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("ApplyTimeFactorToChildren", &ClockListener::ApplyTimeFactorToChildren)
        .Field("TimeFactor", &ClockListener::TimeFactor);
}
