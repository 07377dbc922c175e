#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "ui/PanelVisibility.h"
#include "ui/UIPanelElement.h"

#include <string>
#include <vector>

namespace Korvel::UserInterface {

// A UI panel visible in the story states it lists. A state change schedules its show or hide
// after ShowDelay or HideDelay; only the latest change counts. It shows and hides through the
// animator on its own object (looked up on the first show) or, without one, by switching the
// object on and off, and carries its elements along: shown after the panel, hidden before it.
// It counts as shown until the controller's first hide.
class UIPanel : public Engine::Component {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::vector<std::string> ShowStates;                  // exact, case-sensitive state names
    float ShowDelay = 0.0f; // seconds from a listed state's change to the show
    float HideDelay = 0.0f; // seconds from any other state's change to the hide

    // Cancels a pending show or hide and schedules the one for aState, animated, on the timer
    // facility (a delay of 0 takes effect at its next update, never in this call). Always true.
    bool CheckState(const std::string& aState);
    // Gathers the elements on this object and below, inactive ones included.
    virtual void Init();
    virtual void Show(bool aAnimated); // nothing when already shown
    virtual void Hide(bool aAnimated); // nothing when already hidden
    // Requests a story state (SET_STATE); for buttons wired up in the scene.
    void SetState(const std::string& aState);

    bool IsVisible() const { return _visible; }

protected:
    // Hooks for specialised panels, run as the hide or show begins.
    virtual void OnHide() {}
    virtual void OnShow() {}

private:
    bool _visible = true;
    PanelVisibility _appearance;
    std::vector<Engine::Ref<UIPanelElement>> _elements;
    Engine::TimerHandle _appearTimer;
};

} // namespace Korvel::UserInterface
