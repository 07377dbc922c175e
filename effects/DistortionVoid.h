#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"

#include <glm/glm.hpp>

#include <any>
#include <string>

namespace Engine {
class Material;
class MeshRenderer;
class SpriteRenderer;
} // namespace Engine

// A void that the story switches on by Id (START_DISTORTION_VOID): it fades in over 2 s, then
// stretches and contracts in endless sine waves; STOP_DISTORTION_VOID fades it out over 2 s and
// then destroys its object for good. The stretch writes "_StretchY" of the object's material,
// or with ScaleStretch the object's local scale (1, 1, value).
class DistortionVoid : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::string Id;                                       // matched exactly by the two events
    bool ScaleStretch = false;      // stretch the local z scale instead of "_StretchY"
    float StretchDuration = 10.0f;  // seconds of each stretch (to maxsize)
    float ContractDelay = 0.0f;     // seconds of pause before each contraction
    float ContractDuration = 10.0f; // seconds of each contraction (to minsize)
    float minsize = 10.0f;          // where a contraction goes; larger than maxsize by default
    float maxsize = 0.5f;           // where a stretch goes
    float StretchStart = 5.0f;      // stretch value until the first contraction
    Engine::Ref<Engine::MeshRenderer> _backWall; // optional; takes black at the opacity

    static inline int STRETCH_SHADER_VAR = -1;
    static inline int OPACITY_SHADER_VAR = -1;
    static inline int COLOR_SHADER_VAR = -1;

    void HandleEvents(const std::string& aEventType, const std::any& aData);
    // Renderers on, fade in over aDuration seconds from the current opacity, then the cycle.
    void Appear(float aDuration);
    // Back wall transparent at once, fade out over aDuration seconds, then destroy the object.
    void Hide(float aDuration);
    void Stretch();  // to maxsize over StretchDuration, then Contract
    void Contract(); // after ContractDelay, to minsize over ContractDuration, then Stretch
    void KillAllTweens();

    float StretchY() const { return _stretchY; }
    void SetStretchY(float aValue);
    float Opacity() const { return _opacity; }
    void SetOpacity(float aValue);

    void Start() override;
    void OnDestroy() override;

private:
    Engine::TweenHandle TweenFloat(float (DistortionVoid::*aGet)() const,
                                   void (DistortionVoid::*aSet)(float), float aEnd,
                                   float aDuration);
    bool MatchesId(const std::any& aData) const;
    // The renderers' own instances, reached through their references on every use; nullptr
    // when the renderer is missing.
    Engine::Material* OwnMaterial() const;
    Engine::Material* BackWallMaterial() const;

    float _stretchY = 0.0f;
    float _opacity = 0.0f;
    Engine::TweenHandle _showTween;
    Engine::TweenHandle _stretchTween;
    Engine::Ref<Engine::MeshRenderer> _meshRenderer;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    glm::vec4 _backWallColor{0.0f};
    Korvel::Events::BusListeners _listeners;
};
