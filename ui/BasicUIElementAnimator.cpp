/*
 * Shows and hides a UI element with two tweens that run side by side, one on the canvas group's
 * alpha and one on the transform's position. Each show or hide first kills the tweens still
 * running, so that two animations do not write the same values. The resting position taken in
 * ShowAnimated is where later shows end, and the base of the offset point.
 */
#include "ui/BasicUIElementAnimator.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/ObjectTweens.h"

namespace Vantle::UserInterface::Animators {

Engine::CanvasGroup& BasicUIElementAnimator::CanvasGroup() {
    if (!_canvasGroup) {
        _canvasGroup = GetComponent<Engine::CanvasGroup>();
    }
    if (!_canvasGroup) {
        _canvasGroup = GetComponentInChildren<Engine::CanvasGroup>();
    }
    if (!_canvasGroup) {
        throw Engine::MissingObjectError(
            "BasicUIElementAnimator on \"" + GetGameObject().Path() +
            "\" needs a CanvasGroup on its object or an active child; add one");
    }
    return *_canvasGroup;
}

void BasicUIElementAnimator::ShowAnimated() {
    Engine::Transform& transform = GetTransform();
    // Taken before the jump to the entry point below. Once it is non-zero it is kept, so a show
    // that interrupts a slide does not take a halfway point for the resting position.
    if (_startPos == glm::vec3(0.0f)) {
        _startPos = transform.Position();
    }
    KillTweens();
    GetGameObject().SetActive(true);
    transform.SetPosition(OffsetPoint());
    Engine::CanvasGroup& group = CanvasGroup();
    group.Alpha = 0.0f;
    // Both tweens share delay and duration, so they end together: a delay of 0.2 and a time of 0.5
    // finish after 0.7 seconds.
    _fadeTween = Engine::TweenAlpha(group, 1.0f, FadeInAnimationTime)
                     .SetDelay(FadeInDelayTime)
                     .SetEase(Engine::Ease::LINEAR);
    _offsetTween = Engine::TweenPosition(transform, _startPos, FadeInAnimationTime)
                       .SetDelay(FadeInDelayTime)
                       .SetEase(FadeInAnimationEase);
}

void BasicUIElementAnimator::HideAnimated() {
    KillTweens();
    // The callback runs only when the fade ends, so it holds this Ref and tests it instead of
    // capturing the animator.
    Engine::Ref<Engine::GameObject> object(&GetGameObject());
    _fadeTween = Engine::TweenAlpha(CanvasGroup(), 0.0f, FadeOutAnimationTime)
                     .SetDelay(FadeOutDelayTime)
                     .SetEase(Engine::Ease::LINEAR)
                     .OnComplete([object] {
                         if (object) {
                             object->SetActive(false);
                         }
                     });
    // The target is worked out once, here; moving MoveFromTransform during the slide does not
    // change it.
    _offsetTween = Engine::TweenPosition(GetTransform(), OffsetPoint(), FadeOutAnimationTime)
                       .SetDelay(FadeOutDelayTime)
                       .SetEase(FadeOutAnimationEase);
}

void BasicUIElementAnimator::ShowImmediate() {
    KillTweens();
    GetGameObject().SetActive(true);
    CanvasGroup().Alpha = 1.0f;
    // Zero means no animated show has run yet, so the element stays where it is.
    if (_startPos != glm::vec3(0.0f)) {
        GetTransform().SetPosition(_startPos);
    }
}

void BasicUIElementAnimator::HideImmediate() {
    KillTweens();
    CanvasGroup().Alpha = 0.0f;
    GetGameObject().SetActive(false);
}

// Also runs before the first tween exists, on empty handles.
void BasicUIElementAnimator::KillTweens() {
    _fadeTween.Kill();
    _fadeTween = {};
    _offsetTween.Kill();
    _offsetTween = {};
}

glm::vec3 BasicUIElementAnimator::OffsetPoint() const {
    if (const Engine::Transform* from = MoveFromTransform.Get()) {
        return from->Position();
    }
    // Resting at (1, 2, 0) and facing (0, 0, 1), an offset of 0.5 gives (1, 2, 0.5). An offset of
    // 0 gives the resting position, so only the fade is seen.
    return _startPos + GetTransform().Forward() * ForwardfacingOffset;
}

void BasicUIElementAnimator::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("MoveFromTransform", &BasicUIElementAnimator::MoveFromTransform)
        .Field("ForwardfacingOffset", &BasicUIElementAnimator::ForwardfacingOffset)
        .Field("FadeInAnimationTime", &BasicUIElementAnimator::FadeInAnimationTime)
        .Field("FadeInDelayTime", &BasicUIElementAnimator::FadeInDelayTime)
        .Field("FadeInAnimationEase", &BasicUIElementAnimator::FadeInAnimationEase)
        .Field("FadeOutAnimationTime", &BasicUIElementAnimator::FadeOutAnimationTime)
        .Field("FadeOutDelayTime", &BasicUIElementAnimator::FadeOutDelayTime)
        .Field("FadeOutAnimationEase", &BasicUIElementAnimator::FadeOutAnimationEase);
}

} // namespace Vantle::UserInterface::Animators
