#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

namespace Engine {
class Image;
class MeshRenderer;
} // namespace Engine

// The dwell indicator: the view interactor fades it in when an interactable takes focus, fills
// it while the dwell runs and fades it out on release. Drives "_Progress" and "_Opacity" of the
// material of a mesh renderer on its object and, if set, an image's fill and alpha; with
// neither it only keeps its values.
class ProgressBar : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    float FadeDuration = 0.3f;                            // seconds, fade-in and fade-out alike
    Engine::Ref<Engine::Image> Image; // optional ("_image"); fill and alpha follow the bar

    float Progress() const { return _progress; } // fill, [0..1]
    void SetProgress(float aValue);
    float Opacity() const { return _opacity; } // [0..1]
    void SetOpacity(float aValue);
    // Both restart from the current opacity, linearly, over FadeDuration. Asked for every frame
    // (the view interactor fades out on every gaze miss), a fade still moves: each frame's new
    // fade starts from the opacity the last one reached, so the bar falls towards its end.
    void FadeIn() { FadeTo(1.0f); }
    void FadeOut() { FadeTo(0.0f); }

    void Awake() override;
    void Start() override; // empty and fully visible until the interactor fades it

private:
    void FadeTo(float aOpacity);

    float _progress = 0.0f;
    float _opacity = 0.0f;
    Engine::TweenHandle _fadeTween;
    float _fadeEnd = 0.0f;      // of _fadeTween
    float _fadeDuration = 0.0f; // of _fadeTween, seconds
    Engine::Ref<Engine::MeshRenderer> _meshRenderer;
};
