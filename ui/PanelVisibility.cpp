/*
 * Passes show and hide on to the owner's animator, or switches the owner's object itself when it
 * knows of none.
 */
#include "ui/PanelVisibility.h"

#include "engine/core/GameObject.h"

namespace Korvel::UserInterface {

void PanelVisibility::Show(Engine::Component& aOwner, bool aAnimated) {
    // As long as none is found, each show looks again, so an animator added later is picked up.
    if (!_animation) {
        _animation = aOwner.GetComponent<Vantle::UserInterface::Animators::IPanelAnimator>();
    }
    if (_animation) {
        _animation->Show(aAnimated);
    } else {
        aOwner.GetGameObject().SetActive(true);
    }
}

void PanelVisibility::Hide(Engine::Component& aOwner, bool aAnimated, bool aSwitchOff) {
    if (_animation) {
        _animation->Hide(aAnimated);
    } else if (aSwitchOff) {
        aOwner.GetGameObject().SetActive(false);
    }
}

} // namespace Korvel::UserInterface
