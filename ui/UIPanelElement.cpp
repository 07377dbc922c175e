#include "ui/UIPanelElement.h"

#include "engine/core/ComponentRegistry.h"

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

} // namespace Korvel::UserInterface

// Referenced by RegisterUiComponents(), so that the registrations above are linked in.
void LinkUIPanelElementRegistrations() {}
