#include "effects/DistortionVoid.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StoryEvents.h"

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

constexpr float kFadeDuration = 2.0f; // seconds, of both events' fades
} // namespace

void DistortionVoid::Start() {
    _backWallColor = glm::vec4(0.0f);
    _opacity = 0.0f;
    _stretchY = StretchStart;
    STRETCH_SHADER_VAR = Engine::Material::PropertyToID("_StretchY");
    OPACITY_SHADER_VAR = Engine::Material::PropertyToID("_Opacity");
    COLOR_SHADER_VAR = Engine::Material::PropertyToID("_Color");
    if (auto* mesh = GetComponent<Engine::MeshRenderer>()) {
        _meshRenderer = mesh;
        mesh->Enabled = false;
    }
    if (auto* sprite = GetComponent<Engine::SpriteRenderer>()) {
        _spriteRenderer = sprite;
        sprite->Enabled = false;
    }
    if (!_meshRenderer && !_spriteRenderer) {
        Engine::Log::Error(
            "distortion void " + GetGameObject().Name() +
                " has no MeshRenderer or SpriteRenderer on its object; it stays invisible",
            &GetGameObject());
    }
    SetStretchY(StretchStart);
    SetOpacity(0.0f);
    _listeners.Add({&StoryEvents::START_DISTORTION_VOID, &StoryEvents::STOP_DISTORTION_VOID},
                   GameEventDelegate::Bind<&DistortionVoid::HandleEvents>(this));
}

void DistortionVoid::OnDestroy() {
    _listeners.RemoveAll();
}

// The sprite takes precedence: on an object with both renderers, stretch and opacity go to the
// sprite's material and not to the mesh's.
Engine::Material* DistortionVoid::OwnMaterial() const {
    if (auto* sprite = _spriteRenderer.Get()) {
        return &sprite->GetMaterial();
    }
    if (auto* mesh = _meshRenderer.Get()) {
        return &mesh->GetMaterial();
    }
    return nullptr;
}

Engine::Material* DistortionVoid::BackWallMaterial() const {
    auto* wall = _backWall.Get();
    return wall ? &wall->GetMaterial() : nullptr;
}

void DistortionVoid::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StoryEvents::START_DISTORTION_VOID) {
        if (MatchesId(aData)) {
            Appear(kFadeDuration);
        }
    } else if (aEventType == StoryEvents::STOP_DISTORTION_VOID) {
        if (MatchesId(aData)) {
            Hide(kFadeDuration);
        }
    }
}

bool DistortionVoid::MatchesId(const std::any& aData) const {
    auto id = Korvel::Events::PayloadAs<std::string>(aData);
    // A payload that yields no string matches nothing. The test must precede the dereference.
    return id && *id == Id;
}

void DistortionVoid::Appear(float aDuration) {
    if (auto* mesh = _meshRenderer.Get()) {
        mesh->Enabled = true;
    }
    if (auto* sprite = _spriteRenderer.Get()) {
        sprite->Enabled = true;
    }
    if (Engine::Material* wall = BackWallMaterial()) {
        wall->SetColor(COLOR_SHADER_VAR, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // Also drops a fade out under way together with its pending destruction, so a start event can
    // rescue a void that is being hidden. A running stretch halts at its current value until the
    // new fade completes.
    KillAllTweens();
    _showTween = TweenFloat(&DistortionVoid::Opacity, &DistortionVoid::SetOpacity, 1.0f, aDuration)
                     .OnComplete([this] { Contract(); });
}

// Does not require an earlier Appear: on a void never shown, the fade runs from 0 to 0 and the
// object is still destroyed after aDuration.
void DistortionVoid::Hide(float aDuration) {
    if (Engine::Material* wall = BackWallMaterial()) {
        wall->SetColor(COLOR_SHADER_VAR, glm::vec4(0.0f));
    }
    // A fade in still running would fight the fade out and start the cycle anew when it ends.
    _showTween.Kill();
    _showTween = TweenFloat(&DistortionVoid::Opacity, &DistortionVoid::SetOpacity, 0.0f, aDuration)
                     .OnComplete([this] {
                         // The stretch cycle keeps running during the fade. It has to end before
                         // the object does, because its callbacks use this component.
                         KillAllTweens();
                         Engine::GameObject::Destroy(GetGameObject());
                     });
}

// With the defaults the value goes from 5 up to 10 in 10 s, then Stretch takes it down to 0.5 in
// 10 s, and each later round lasts 20 s. ContractDelay is read anew each round and holds the value
// still before the contraction.
void DistortionVoid::Contract() {
    _stretchTween = TweenFloat(&DistortionVoid::StretchY, &DistortionVoid::SetStretchY, minsize,
                               ContractDuration)
                        .SetEase(Engine::Ease::SINE_IN_OUT)
                        .SetDelay(ContractDelay)
                        .OnComplete([this] { Stretch(); });
}

// Has no delay of its own, so it follows the contraction directly. Each half creates a fresh
// tween, so changed sizes or durations apply from the next half on.
void DistortionVoid::Stretch() {
    _stretchTween = TweenFloat(&DistortionVoid::StretchY, &DistortionVoid::SetStretchY, maxsize,
                               StretchDuration)
                        .SetEase(Engine::Ease::SINE_IN_OUT)
                        .OnComplete([this] { Contract(); });
}

void DistortionVoid::KillAllTweens() {
    _showTween.Kill();
    // Emptying the handles keeps them from referring to tweens that have ended.
    _showTween = {};
    _stretchTween.Kill();
    _stretchTween = {};
}

void DistortionVoid::SetStretchY(float aValue) {
    // Stored first, and even when there is no material to write, because the next tween reads its
    // starting point from here.
    _stretchY = aValue;
    if (ScaleStretch) {
        // Replaces the whole scale, so any x or y scale set on the object becomes 1.
        GetTransform().LocalScale = glm::vec3(1.0f, 1.0f, aValue);
    } else if (Engine::Material* material = OwnMaterial()) {
        material->SetFloat(STRETCH_SHADER_VAR, aValue);
    }
}

void DistortionVoid::SetOpacity(float aValue) {
    _opacity = aValue;
    if (Engine::Material* material = OwnMaterial()) {
        material->SetFloat(OPACITY_SHADER_VAR, aValue);
    }
    // Only alpha changes here; the colour part stays at the 0 set in Start, so sprite and back
    // wall are black at the given opacity.
    _backWallColor.a = aValue;
    if (auto* sprite = _spriteRenderer.Get()) {
        sprite->Color = _backWallColor;
    }
    if (Engine::Material* wall = BackWallMaterial()) {
        wall->SetColor(COLOR_SHADER_VAR, _backWallColor);
    }
}

// The member pointers let one helper drive both opacity and stretch. The getter supplies the
// current value, so a fade out begun at opacity 0.4 goes from 0.4 to 0, still over the full
// aDuration.
Engine::TweenHandle DistortionVoid::TweenFloat(float (DistortionVoid::*aGet)() const,
                                               void (DistortionVoid::*aSet)(float), float aEnd,
                                               float aDuration) {
    return Engine::Tweens::To([this, aGet] { return (this->*aGet)(); },
                              [this, aSet](float aValue) { (this->*aSet)(aValue); }, aEnd,
                              aDuration)
        .SetTarget(*this);
}

void DistortionVoid::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Id", &DistortionVoid::Id)
        .Field("ScaleStretch", &DistortionVoid::ScaleStretch)
        .Field("StretchDuration", &DistortionVoid::StretchDuration)
        .Field("ContractDelay", &DistortionVoid::ContractDelay)
        .Field("ContractDuration", &DistortionVoid::ContractDuration)
        .Field("minsize", &DistortionVoid::minsize)
        .Field("maxsize", &DistortionVoid::maxsize)
        .Field("StretchStart", &DistortionVoid::StretchStart)
        .Field("_backWall", &DistortionVoid::_backWall);
}
