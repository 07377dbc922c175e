/*
 * Connects story state changes to the panels. Awake gathers and hides them, then a STATE_CHANGE
 * listener passes each new state name through SetState to their CheckState, and the panels show or
 * hide later from their own timers. DoAction goes the other way, from a button to the event
 * dispatcher.
 */
#include "ui/UIController.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StateEvents.h"
#include "framework/UIEvent.h"

namespace Korvel::UserInterface {

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::Events::StateEvents;

void UIController::SetState(const std::string& aUIState) {
    // A panel may be destroyed by what an earlier panel's check sets off.
    const std::vector<Engine::Ref<UIPanel>> panels = Panels;
    for (const auto& panel : panels) {
        if (UIPanel* live = panel.Get()) {
            live->CheckState(aUIState);
        }
    }
}

void UIController::HandleGameStateChange(const std::string&, const std::any& aData) {
    SetState(Korvel::Events::PayloadAs<std::string>(aData).value_or(""));
}

void UIController::DoAction(const std::string& aAction) {
    EventDispatcher::Ins().DispatchEvent(UIEvent::ACTION, aAction);
}

void UIController::Awake() {
    Panels.clear();
    for (UIPanel* panel : GetGameObject().GetComponentsInChildren<UIPanel>(true)) {
        Panels.emplace_back(panel);
    }
    for (const auto& panel : Panels) {
        // Init comes first because Hide reads the elements it gathers. Before a first show no
        // animator is known, so this hide switches the object off directly.
        panel->Init();
        panel->Hide(false);
    }
    // Comes last, so that a state change finds the panels gathered and hidden.
    InitializeEventListeners();
}

void UIController::OnDestroy() {
    // The delegate is bound to this object, so it must be removed before the object is gone.
    RemoveEventListeners();
}

void UIController::InitializeEventListeners() {
    _listeners.Add({&StateEvents::STATE_CHANGE},
                   GameEventDelegate::Bind<&UIController::HandleGameStateChange>(this));
}

void UIController::RemoveEventListeners() {
    _listeners.RemoveAll();
}

void UIController::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Panels", &UIController::Panels);
}

} // namespace Korvel::UserInterface
