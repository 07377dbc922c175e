/*
 * Keeps an element's shown state and passes real changes to its PanelVisibility, running the hook
 * first; repeated calls stop at the flag.
 */
#include "ui/UIPanelElement.h"

#include "engine/core/FieldBinding.h"

namespace Korvel::UserInterface {

void UIPanelElement::Show(bool aAnimated) {
    if (_visible) {
        return;
    }
    // Changed before the hook runs, so IsVisible already gives the new state inside OnShow.
    _visible = true;
    OnShow();
    _appearance.Show(*this, aAnimated);
}

void UIPanelElement::Hide(bool aAnimated) {
    if (!_visible) {
        return;
    }
    _visible = false;
    OnHide();
    _appearance.Hide(*this, aAnimated);
}

// No fields of its own in scene files.
void UIPanelElement::BindFields(Engine::FieldBinder&) {}

} // namespace Korvel::UserInterface
