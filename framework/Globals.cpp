/*
 * Holds the latest state name in a static, so it outlasts the component that receives it. Awake
 * subscribes to STATE_CHANGE, HandleEvents stores the payload and OnDestroy unsubscribes.
 */
#include "framework/Globals.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/ProcessState.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::Events::StateEvents;

std::optional<std::string> Globals::AppState = "";

namespace {
const bool kReset = Engine::ProcessState::OnReset([] { Globals::AppState = ""; });

} // namespace

void Globals::Awake() {
    _listeners.Add({&StateEvents::STATE_CHANGE},
                   GameEventDelegate::Bind<&Globals::HandleEvents>(this));
}

void Globals::OnDestroy() {
    _listeners.RemoveAll();
}

void Globals::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StateEvents::STATE_CHANGE) {
        // A payload that is not a std::string throws before the assignment, so the former state
        // name stays.
        AppState = Korvel::Events::PayloadAs<std::string>(aData);
    }
}

// No fields of its own in scene files.
void Globals::BindFields(Engine::FieldBinder&) {}
