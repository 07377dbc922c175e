#include "ui/UIPanelElement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Korvel::UserInterface {

void UIPanelElement::Show(bool aAnimated) {
    if (_visible) {
        return;
    }
    _visible = true;
    OnShow();
    if (!_animation) {
        _animation = GetComponent<Vantle::UserInterface::Animators::IPanelAnimator>();
    }
    if (_animation) {
        _animation->Show(aAnimated);
    } else {
        GetGameObject().SetActive(true);
    }
}

void UIPanelElement::Hide(bool aAnimated) {
    if (!_visible) {
        return;
    }
    _visible = false;
    OnHide();
    if (_animation) {
        _animation->Hide(aAnimated);
    } else {
        GetGameObject().SetActive(false);
    }
}

// No fields of its own in scene files.
void UIPanelElement::BindFields(Engine::FieldBinder&) {}

} // namespace Korvel::UserInterface
