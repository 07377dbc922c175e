#pragma once

#include "engine/core/Component.h"

namespace Vantle::UserInterface::Animators {

// What panels and panel elements hand their show and hide to. An animator is a component on the
// object it animates, so that a panel finds it with GetComponent; every operation acts on that
// object. The latest call wins: each operation first stops what an earlier one left running.
class IPanelAnimator : public Engine::Component {
public:
    virtual void ShowAnimated() = 0;  // visible, with the show animation
    virtual void HideAnimated() = 0;  // the hide animation, ending inactive where it says so
    virtual void ShowImmediate() = 0; // visible at once
    virtual void HideImmediate() = 0; // hidden at once

    void Show(bool aAnimated) { aAnimated ? ShowAnimated() : ShowImmediate(); }
    void Hide(bool aAnimated) { aAnimated ? HideAnimated() : HideImmediate(); }
};

} // namespace Vantle::UserInterface::Animators
