#include "story/ClockListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace {
const bool kRegistered =
    Engine::ComponentRegistry::Register<ClockListener>("ClockListener")
        .Field("ApplyTimeFactorToChildren", &ClockListener::ApplyTimeFactorToChildren)
        .Field("TimeFactor", &ClockListener::TimeFactor);
}

void ClockListener::Awake() {
    OnClockListenerAwake();
}

void ClockListener::Start() {
    for (ClockListener* listener : GetGameObject().GetComponentsInChildren<ClockListener>()) {
        listener->TimeFactor = TimeFactor;
    }
    OnClockListenerStart();
}

// Referenced by RegisterStoryComponents(), so that the registrations above are linked in.
void LinkClockListenerRegistrations() {}
