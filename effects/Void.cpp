/*
 * Drives a dissolve level on a mesh material through one tween at a time, together with a looping
 * or one-off sound. Show starts the tween from a record, and Hide replaces it with a fade to 0
 * that ends by switching the object off. Both pass the call on to the sub voids, and _visible
 * makes repeated calls harmless no-ops. Level and colour are kept in fields and written to the
 * material by their setters.
 */
#include "effects/Void.h"

#include "audio/AudioController.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/Material.h"

#include <functional>

namespace {
constexpr float kAudioFadeIn = 0.5f;
constexpr float kAudioFadeOut = 0.5f;
constexpr float kHideAudioFade = 1.0f;
constexpr float kHideDuration = 4.0f;
} // namespace

// Stores the renderer or throws, so once it has returned the setters can use _meshrenderer without
// a check.
Engine::MeshRenderer& Void::FindMeshRenderer() {
    _meshrenderer = GetComponent<Engine::MeshRenderer>();
    if (!_meshrenderer) {
        throw Engine::MissingObjectError(TypeName() + " on \"" + GetGameObject().Path() +
                                         "\" needs a MeshRenderer on the same object");
    }
    return *_meshrenderer;
}

void Void::Awake() {
    SHADER_VAR_VOID_COLOR = Engine::Material::PropertyToID("_Color");
    SHADER_VAR_VOID_APPEAR = Engine::Material::PropertyToID("_VoidAppear");
    // Has to come before the two setters, which write through _meshrenderer with the ids looked up
    // above.
    FindMeshRenderer();
    SetVoidAppear(0.0f);
    SetColor(Color1);
}

void Void::SetVoidAppear(float aLevel) {
    _voidAppear = aLevel;
    _meshrenderer->GetMaterial().SetFloat(SHADER_VAR_VOID_APPEAR, aLevel);
}

void Void::SetColor(const glm::vec4& aColor) {
    _color = aColor;
    _meshrenderer->GetMaterial().SetColor(SHADER_VAR_VOID_COLOR, aColor);
}

// The getter and setter work on _voidAppear, so a fade starts from the present level: hidden at
// 0.7, the void goes from 0.7 to 0.
Engine::TweenHandle Void::TweenVoidAppear(float aEnd, float aDuration) {
    return Engine::Tweens::To(
               std::function<float()>([this] { return _voidAppear; }),
               std::function<void(float)>([this](float aLevel) { SetVoidAppear(aLevel); }), aEnd,
               aDuration)
        .SetEase(Engine::Ease::SINE_IN_OUT)
        .SetTarget(*this);
}

void Void::Show(const VoidAnimationProperties* aProperties) {
    if (_visible) {
        return;
    }
    if (!aProperties) {
        throw Engine::ArgumentError("Void \"" + GetGameObject().Path() +
                                    "\": Show needs a VoidAnimationProperties record");
    }
    // Sub voids come before the Active test, so a void with Active off still passes the show on.
    for (const auto& subVoid : SubVoids) {
        if (Void* sub = subVoid.Get()) {
            sub->Show(aProperties);
        }
    }
    _visible = true;
    if (!Active) {
        return;
    }
    // Also drops a fade left by Hide, whose completion would otherwise switch the object off
    // during the new show.
    KillTweens();
    if (!aProperties->VoidAudioId.empty()) {
        _currentVoidAudio = aProperties->VoidAudioId;
        AudioController::Require().PlayAudio(_currentVoidAudio, 0.0f, kAudioFadeIn);
    }
    SetVoidAppear(aProperties->BreathTweenStart);
    _dissolveTween = TweenVoidAppear(aProperties->BreathTweenEnd, aProperties->BreathInterval);
    if (aProperties->Loop) {
        // With start 0.2, end 0.8 and interval 3, the level rises for 3 s, falls for 3 s and
        // repeats without end.
        _dissolveTween.SetLoops(-1, Engine::LoopType::YOYO);
    } else {
        // The sound id is copied because the record may be gone when the tween completes.
        _dissolveTween.OnComplete([audioId = aProperties->VoidAudioId] {
            AudioController::Require().StopAudio(audioId, 0.0f, kAudioFadeOut);
        });
    }
}

void Void::Hide() {
    if (!_visible) {
        return;
    }
    _visible = false;
    KillTweens();
    AudioController::Require().PauseAudio(_currentVoidAudio, 0.0f, kHideAudioFade);
    // The completion holds a Ref and tests it, as the object may be destroyed during the fade.
    Engine::Ref<Engine::GameObject> object(&GetGameObject());
    _dissolveTween = TweenVoidAppear(0.0f, kHideDuration).OnComplete([object] {
        if (object) {
            object->SetActive(false);
        }
    });
    for (const auto& subVoid : SubVoids) {
        if (Void* sub = subVoid.Get()) {
            sub->Hide();
        }
    }
}

void Void::KillTweens() {
    _dissolveTween.Kill();
    _dissolveTween = {};
}

void Void::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Color1", &Void::Color1)
        .Field("Active", &Void::Active)
        .Field("SubVoids", &Void::SubVoids);
}
