#include "ui/UIPanelElement.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

namespace Korvel::UserInterface {

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<UIPanelElement>("UIPanelElement");
} // namespace

void UIPanelElement::Show(bool aAnimated) {
    if (_visible) {
        return;
    }
    _visible = true;
    OnShow();
    if (!_animation) {
        _animation = GetComponent<Vantle::UserInterface::Animators::IPanelAnimator>();
    }
    if (!_animation) {
        GetGameObject().SetActive(true);
    } else if (aAnimated) {
        _animation->ShowAnimated();
    } else {
        _animation->ShowImmediate();
    }
}

void UIPanelElement::Hide(bool aAnimated) {
    if (!_visible) {
        return;
    }
    _visible = false;
    OnHide();
    if (!_animation) {
        GetGameObject().SetActive(false);
    } else if (aAnimated) {
        _animation->HideAnimated();
    } else {
        _animation->HideImmediate();
    }
}

} // namespace Korvel::UserInterface
