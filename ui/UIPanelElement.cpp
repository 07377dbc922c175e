#include "ui/UIPanelElement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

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

} // namespace Korvel::UserInterface

// Referenced by RegisterUiComponents(), so that the registrations above are linked in.
void LinkUIPanelElementRegistrations() {}
