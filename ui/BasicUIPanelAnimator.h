#pragma once

#include "engine/media/CanvasGroup.h"
#include "engine/core/Easing.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "ui/IPanelAnimator.h"

namespace Vantle::UserInterface::Animators {

// Fades a whole panel through the canvas group on its own object; input is blocked from the
// first moment of a hide. An animated hide deactivates the object only if its fade runs out.
class BasicUIPanelAnimator : public IPanelAnimator {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    float FadeInAnimationTime = 0.5f;                     // seconds
    Engine::Ease FadeInAnimationEase = Engine::Ease::LINEAR;
    float FadeOutAnimationTime = 0.5f; // seconds
    Engine::Ease FadeOutAnimationEase = Engine::Ease::LINEAR;

    // The canvas group on this object (not its children), looked up until found; throws
    // MissingObjectError naming the object when there is none.
    Engine::CanvasGroup& PanelCanvasGroup();

    // From alpha 0 to 1, activating the object and making it interactable first.
    void ShowAnimated() override;
    // Not interactable at once, then alpha to 0; deactivates the object at the end.
    void HideAnimated() override;
    // Interactable, alpha 1; an inactive object stays inactive.
    void ShowImmediate() override;
    // Not interactable, alpha 0, object deactivated.
    void HideImmediate() override;

private:
    void KillTween();

    Engine::Ref<Engine::CanvasGroup> _panelCanvasGroup;
    Engine::TweenHandle _tween;
};

} // namespace Vantle::UserInterface::Animators
