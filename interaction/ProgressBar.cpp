#include "interaction/ProgressBar.h"

#include "engine/core/ComponentRegistry.h"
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

void ProgressBar::ChangeFade(float aOpacity, bool aAgain) {
    // Already there: a tween would only write the same value again, every gaze miss.
    if (_opacity == aOpacity) {
        _fadeTween.Kill();
        return;
    }
    // The same fade moved on from its start: it starts over, as a new one would, without a
    // new tween.
    if (aAgain && _fadeTween.Restart()) {
        return;
    }
    StartFade(aOpacity);
}

void ProgressBar::StartFade(float aOpacity) {
    _fadeTween.Kill();
    _fadeEnd = aOpacity;
    _fadeDuration = FadeDuration;
    _fadeTween =
        Engine::Tweens::To(std::function<float()>([this] { return _fadeStart = _opacity; }),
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
