#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/BusListeners.h"
#include "ui/UIPanel.h"

#include <any>
#include <string>
#include <vector>

namespace Korvel::UserInterface {

// Drives the UI panels below it by story state. At creation it takes every UIPanel on its
// object and below (inactive ones included, in hierarchy order) and hides each at once, so the
// scene starts with every panel's object inactive; from then on each STATE_CHANGE asks every
// panel whether it belongs to the new state.
class UIController : public Engine::Component {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    // Replaced at creation by the panels found below the controller.
    std::vector<Engine::Ref<UIPanel>> Panels;

    // CheckState on every panel that still exists, in list order.
    void SetState(const std::string& aUIState);
    // The STATE_CHANGE listener; a change without a state name reads as "" and hides the panels
    // that do not list "".
    void HandleGameStateChange(const std::string& aEventType, const std::any& aData);
    // Dispatches "action" with aAction as payload; for buttons wired up in the scene.
    void DoAction(const std::string& aAction);

    void InitializeEventListeners();
    void RemoveEventListeners();

    void Awake() override;
    void OnDestroy() override;

private:
    Korvel::Events::BusListeners _listeners;
};

} // namespace Korvel::UserInterface
