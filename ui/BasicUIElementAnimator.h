#pragma once

#include "engine/media/CanvasGroup.h"
#include "engine/core/Easing.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "ui/IPanelAnimator.h"

#include <glm/vec3.hpp>

namespace Vantle::UserInterface::Animators {

// Fades one panel element through its canvas group and slides it between its resting position
// and an entry/exit point: MoveFromTransform's world position if set, else the resting position
// moved ForwardfacingOffset along the element's forward direction. The alpha fade is always
// linear; the eases shape the slide only.
class BasicUIElementAnimator : public IPanelAnimator {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    Engine::Ref<Engine::Transform> MoveFromTransform;     // optional
    float ForwardfacingOffset = 0.0f; // world units along the element's forward direction
    float FadeInAnimationTime = 0.5f; // seconds of the show fade and slide
    float FadeInDelayTime = 0.0f;     // seconds before they start; the element waits unseen
    Engine::Ease FadeInAnimationEase = Engine::Ease::LINEAR;
    float FadeOutAnimationTime = 0.5f; // seconds of the hide fade and slide
    float FadeOutDelayTime = 0.0f;     // seconds before they start
    Engine::Ease FadeOutAnimationEase = Engine::Ease::LINEAR;

    // The canvas group on this object or, failing that, on its first active descendant that has
    // one; looked up until found. Throws MissingObjectError naming the object when there is none.
    Engine::CanvasGroup& CanvasGroup();
    // World position taken at the first animated show; zero until then.
    const glm::vec3& StartPosition() const { return _startPos; }

    // Activates, jumps to the entry point at alpha 0, then fades in and slides to rest.
    void ShowAnimated() override;
    // Fades out and slides to the exit point; deactivates the object when the fade ends.
    void HideAnimated() override;
    // Activates at alpha 1, back at the resting position once one was taken.
    void ShowImmediate() override;
    // Alpha 0, object deactivated.
    void HideImmediate() override;

private:
    void KillTweens();
    glm::vec3 OffsetPoint() const;

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    glm::vec3 _startPos{0.0f};
    Engine::TweenHandle _fadeTween;
    Engine::TweenHandle _offsetTween;
};

} // namespace Vantle::UserInterface::Animators
