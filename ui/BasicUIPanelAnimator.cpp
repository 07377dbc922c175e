/*
 * Shows and hides a panel with a single alpha tween, and switches the canvas group's input on or
 * off along with it. Each show or hide kills the tween in _tween before it changes the group, so a
 * show during a hide also stops the deactivation that waits at the end of the fade.
 */
#include "ui/BasicUIPanelAnimator.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/ObjectTweens.h"

namespace Vantle::UserInterface::Animators {

Engine::CanvasGroup& BasicUIPanelAnimator::PanelCanvasGroup() {
    if (!_panelCanvasGroup) {
        _panelCanvasGroup = GetComponent<Engine::CanvasGroup>();
    }
    if (!_panelCanvasGroup) {
        throw Engine::MissingObjectError("BasicUIPanelAnimator on \"" + GetGameObject().Path() +
                                         "\" needs a CanvasGroup on the same object; add one");
    }
    return *_panelCanvasGroup;
}

void BasicUIPanelAnimator::ShowAnimated() {
    KillTween();
    Engine::CanvasGroup& group = PanelCanvasGroup();
    // Set before the object is activated, so the panel does not become active at its old alpha. A
    // show during a hide therefore starts again from 0, not from the alpha reached.
    group.Alpha = 0.0f;
    GetGameObject().SetActive(true);
    group.Interactable = true;
    _tween = Engine::TweenAlpha(group, 1.0f, FadeInAnimationTime).SetEase(FadeInAnimationEase);
}

void BasicUIPanelAnimator::HideAnimated() {
    KillTween();
    Engine::CanvasGroup& group = PanelCanvasGroup();
    group.Interactable = false;
    // Held by the callback and tested there, as the object may be gone when the fade ends.
    Engine::Ref<Engine::GameObject> object(&GetGameObject());
    _tween = Engine::TweenAlpha(group, 0.0f, FadeOutAnimationTime)
                 .SetEase(FadeOutAnimationEase)
                 .OnComplete([object] {
                     if (object) {
                         object->SetActive(false);
                     }
                 });
}

void BasicUIPanelAnimator::ShowImmediate() {
    KillTween();
    Engine::CanvasGroup& group = PanelCanvasGroup();
    group.Interactable = true;
    group.Alpha = 1.0f;
}

void BasicUIPanelAnimator::HideImmediate() {
    KillTween();
    Engine::CanvasGroup& group = PanelCanvasGroup();
    group.Interactable = false;
    group.Alpha = 0.0f;
    GetGameObject().SetActive(false);
}

void BasicUIPanelAnimator::KillTween() {
    // The handle is still empty at the first show or hide.
    _tween.Kill();
    _tween = {};
}

void BasicUIPanelAnimator::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("FadeInAnimationTime", &BasicUIPanelAnimator::FadeInAnimationTime)
        .Field("FadeInAnimationEase", &BasicUIPanelAnimator::FadeInAnimationEase)
        .Field("FadeOutAnimationTime", &BasicUIPanelAnimator::FadeOutAnimationTime)
        .Field("FadeOutAnimationEase", &BasicUIPanelAnimator::FadeOutAnimationEase);
}

} // namespace Vantle::UserInterface::Animators
