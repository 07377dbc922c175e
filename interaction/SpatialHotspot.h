#pragma once

#include "engine/core/Ref.h"
#include "interaction/Hotspot.h"

#include <glm/glm.hpp>

namespace Engine {
class SpriteRenderer;
}

namespace Korvel::VRVideo::View::Interaction {

// A hotspot that is a collider-backed sprite in the scene, found by the gaze ray. It sits on
// layer 10 while selectable and 11 once confirmed (the interactor's mask tells them apart), and
// shows its state in its sprite's colour and scale.
class SpatialHotspot : public Hotspot {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    bool ScaleToVideoSphere = false; // scale (5, 5, 5) at creation, before the scale is recorded
    bool ScaleOnLook = true;         // 1.3 times the recorded scale while gazed at

    static inline int HotspotLayer = 10;
    static inline int SelectedHotspotLayer = 11;

    void SetColor(const glm::vec4& aColor); // no-op without a sprite renderer

protected:
    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void OnStartTakingInterest() override;
    void OnInterestConfirmed() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    glm::vec3 _originalScale{1.0f};
};

} // namespace Korvel::VRVideo::View::Interaction
