/*
 * Turns a state name into a delayed show or hide of the panel and its elements. CheckState decides
 * which and starts the timer, whose callback calls Show or Hide; the _visible flag makes a
 * repeated call harmless. Init has to run before these, or the panel has no elements to carry
 * along.
 */
#include "ui/UIPanel.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "framework/EventDispatcher.h"
#include "framework/StateEvents.h"

#include <algorithm>

namespace Korvel::UserInterface {

bool UIPanel::CheckState(const std::string& aState) {
    // Dropping the pending timer lets the latest state win. With a ShowDelay of 2 and a HideDelay
    // of 0, leaving a listed state after 1 second cancels the show, and only the hide runs.
    _appearTimer.Cancel();
    _appearTimer = {};
    const bool show = std::find(ShowStates.begin(), ShowStates.end(), aState) != ShowStates.end();
    // The panel may be destroyed before its timer fires.
    Engine::Ref<UIPanel> self(this);
    _appearTimer = Engine::Timers::After(show ? ShowDelay : HideDelay, [self, show] {
        if (UIPanel* panel = self.Get()) {
            if (show) {
                panel->Show(true);
            } else {
                panel->Hide(true);
            }
        }
    });
    return true;
}

void UIPanel::Init() {
    _elements.clear();
    for (UIPanelElement* element : GetGameObject().GetComponentsInChildren<UIPanelElement>(true)) {
        _elements.emplace_back(element);
    }
}

void UIPanel::Show(bool aAnimated) {
    if (_visible) {
        return;
    }
    // Set before the hook, so a Show called from within OnShow returns at once.
    _visible = true;
    OnShow();
    _appearance.Show(*this, aAnimated);
    for (const auto& element : _elements) {
        if (UIPanelElement* live = element.Get()) {
            live->Show(aAnimated);
        }
    }
}

// The last argument to the appearance matters only without an animator: an immediate hide switches
// the object off, as does an animated one with no elements, while an animated one with two
// elements leaves it on.
void UIPanel::Hide(bool aAnimated) {
    if (!_visible) {
        return;
    }
    _visible = false;
    OnHide();
    for (const auto& element : _elements) {
        if (UIPanelElement* live = element.Get()) {
            live->Hide(aAnimated);
        }
    }
    // Without an animator the object stays on while its elements animate out.
    _appearance.Hide(*this, aAnimated, !aAnimated || _elements.empty());
}

void UIPanel::SetState(const std::string& aState) {
    Korvel::Events::EventDispatcher::Ins().DispatchEvent(Korvel::Events::StateEvents::SET_STATE,
                                                         aState);
}

void UIPanel::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("ShowStates", &UIPanel::ShowStates)
        .Field("ShowDelay", &UIPanel::ShowDelay)
        .Field("HideDelay", &UIPanel::HideDelay);
}

} // namespace Korvel::UserInterface
