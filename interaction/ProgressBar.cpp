/*
 * Keeps a fill value and an opacity and copies each into the mesh renderer's material and the
 * image, whichever are present. Awake looks up the renderer before Start writes the first values
 * through it. Fades run through SetOpacity, so the stored opacity is both what a tween reads and
 * what it updates.
 */
#include "interaction/ProgressBar.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/media/Image.h"
#include "engine/media/MeshRenderer.h"

namespace {
const int kProgressId = Engine::Material::PropertyToID("_Progress");
const int kOpacityId = Engine::Material::PropertyToID("_Opacity");
} // namespace

void ProgressBar::Awake() {
    _meshRenderer = GetComponent<Engine::MeshRenderer>();
}

void ProgressBar::Start() {
    SetProgress(0.0f);
    SetOpacity(1.0f);
}

void ProgressBar::SetProgress(float aValue) {
    _progress = aValue;
    if (Engine::MeshRenderer* renderer = _meshRenderer.Get()) {
        renderer->GetMaterial().SetFloat(kProgressId, aValue);
    }
    if (Engine::Image* image = Image.Get()) {
        image->FillAmount = aValue;
    }
}

void ProgressBar::SetOpacity(float aValue) {
    _opacity = aValue;
    if (Engine::MeshRenderer* renderer = _meshRenderer.Get()) {
        renderer->GetMaterial().SetFloat(kOpacityId, aValue);
    }
    if (Engine::Image* image = Image.Get()) {
        image->Color.a = aValue;
    }
}

void ProgressBar::FadeTo(float aOpacity) {
    // Already there: a fade would only write this opacity again, on every gaze miss.
    if (_opacity == aOpacity) {
        // A fade towards another end may still be running and would carry the opacity away again.
        _fadeTween.Kill();
        return;
    }
    // The fade that runs, asked for again: a restart is a new fade from the opacity reached.
    if (aOpacity == _fadeEnd && FadeDuration == _fadeDuration && _fadeTween.Restart()) {
        return;
    }
    _fadeTween.Kill();
    // Kept so the next call can tell whether the running tween still fits; FadeDuration is public
    // and may have changed since.
    _fadeEnd = aOpacity;
    _fadeDuration = FadeDuration;
    _fadeTween =
        Engine::Tweens::To(std::function<float()>([this] { return _opacity; }),
                           std::function<void(float)>([this](float aValue) { SetOpacity(aValue); }),
                           aOpacity, FadeDuration)
            .SetEase(Engine::Ease::LINEAR)
            .SetTarget(*this);
}

void ProgressBar::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>()
        .Field("FadeDuration", &ProgressBar::FadeDuration)
        .Field("_image", &ProgressBar::Image);
}
