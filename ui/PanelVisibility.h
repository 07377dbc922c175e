#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/IPanelAnimator.h"

namespace Korvel::UserInterface {

// How a panel or a panel element shows and hides its object: through the animator on that
// object, looked up on the first show, or, without one, by switching the object on and off.
class PanelVisibility {
public:
    void Show(Engine::Component& aOwner, bool aAnimated);
    // Never looks the animator up: before the first show there is none yet. Without one, the
    // object is switched off only when aSwitchOff.
    void Hide(Engine::Component& aOwner, bool aAnimated, bool aSwitchOff = true);

private:
    Engine::Ref<Vantle::UserInterface::Animators::IPanelAnimator> _animation;
};

} // namespace Korvel::UserInterface
