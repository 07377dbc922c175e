/*
 * The immediate operations pair the object's active flag with a colour written to the image, which
 * they reach through RequireImage. The animated show touches the active flag alone and so works
 * without an image. BindFields lets the scene supply the image and both colours.
 */
#include "ui/FadePanelAnimator.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

namespace Vantle::UserInterface::Animators {

void FadePanelAnimator::ShowAnimated() {
    GetGameObject().SetActive(true);
}

void FadePanelAnimator::HideAnimated() {}

void FadePanelAnimator::ShowImmediate() {
    GetGameObject().SetActive(true);
    RequireImage().Color = FadeInColor;
}

void FadePanelAnimator::HideImmediate() {
    // The image is fetched first: if it is missing, the throw leaves the object active.
    RequireImage().Color = FadeOutColor;
    GetGameObject().SetActive(false);
}

// Gives a reference, so callers need no null check; without an image it throws, naming the
// object's path.
Engine::Image& FadePanelAnimator::RequireImage() const {
    if (Engine::Image* image = FadeImage.Get()) {
        return *image;
    }
    throw Engine::MissingObjectError("FadePanelAnimator on \"" + GetGameObject().Path() +
                                     "\": FadeImage is unset or destroyed; set it in the scene");
}

void FadePanelAnimator::BindFields(Engine::FieldBinder& aFields) {
    aFields.RequiredField("FadeImage", &FadePanelAnimator::FadeImage)
        .Field("FadeInColor", &FadePanelAnimator::FadeInColor)
        .Field("FadeOutColor", &FadePanelAnimator::FadeOutColor)
        .Field("FadeTime", &FadePanelAnimator::FadeTime)
        .Field("FadeInEase", &FadePanelAnimator::FadeInEase)
        .Field("FadeOutEase", &FadePanelAnimator::FadeOutEase);
}

} // namespace Vantle::UserInterface::Animators
