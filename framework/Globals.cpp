#include "framework/Globals.h"

#include "engine/core/ComponentRegistry.h"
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
const bool kRegistered = Engine::ComponentRegistry::Register<Globals>("Globals");
} // namespace

void Globals::Awake() {
    EventDispatcher::Ins().AddEventListener(StateEvents::STATE_CHANGE,
                                            GameEventDelegate::Bind<&Globals::HandleEvents>(this));
}

void Globals::OnDestroy() {
    EventDispatcher::Ins().RemoveEventListener(
        StateEvents::STATE_CHANGE, GameEventDelegate::Bind<&Globals::HandleEvents>(this));
}

void Globals::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StateEvents::STATE_CHANGE) {
        AppState = Korvel::Events::PayloadAs<std::string>(aData);
    }
}

// Referenced by RegisterFrameworkComponents(), so that the registrations above are linked in.
void LinkGlobalsRegistrations() {}
