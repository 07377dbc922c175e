#pragma once

#include "framework/VoidAnimationProperties.h"
#include "engine/core/Component.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

// A breathing dissolve in the room, on a mesh with its own material ("_VoidAppear" is the
// dissolve level, 0 shows nothing; "_Color" its colour). Shown by the void controller, it
// jumps to the record's start level and swings to its end level and back (or runs once);
// hidden, it dissolves to 0 over 4 s and switches its object off. Sub voids follow it.
class Void : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    glm::vec4 Color1{0.0f, 0.0f, 0.0f, 1.0f};             // written to "_Color" at creation
    bool Active = true; // false: a show only marks the void shown and shows its sub voids
    std::vector<Engine::Ref<Void>> SubVoids; // shown and hidden with this one

    static inline int SHADER_VAR_VOID_COLOR = 0;  // id of "_Color", looked up at creation
    static inline int SHADER_VAR_VOID_APPEAR = 0; // id of "_VoidAppear"

    // Needs a MeshRenderer on the same object (MissingObjectError otherwise).
    void Awake() override;

    // Does nothing while shown, whatever the record says. The record must be set
    // (ArgumentError otherwise); it is read now, not kept.
    virtual void Show(const VoidAnimationProperties* aProperties);
    // Does nothing while hidden; otherwise pauses the void's sound over 1 s and dissolves.
    virtual void Hide();
    // Stops the dissolve tween where it is, without its completion step.
    void KillTweens();

    float VoidAppear() const { return _voidAppear; }
    void SetVoidAppear(float aLevel); // also writes "_VoidAppear"
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& aColor); // also writes "_Color"
    bool IsVisible() const { return _visible; }

protected:
    Engine::MeshRenderer& FindMeshRenderer();

    Engine::Ref<Engine::MeshRenderer> _meshrenderer;
    glm::vec4 _textureVector{1.0f, 1.0f, 0.0f, 0.0f}; // the advanced void's dissolve texture ST

private:
    Engine::TweenHandle TweenVoidAppear(float aEnd, float aDuration);

    float _voidAppear = 0.0f;
    glm::vec4 _color{0.0f};
    std::string _currentVoidAudio;
    Engine::TweenHandle _dissolveTween;
    bool _visible = false;
};
