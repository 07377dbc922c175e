/*
 * Shows a hotspot's state through its sprite's colour, its scale and its object's layer. OnInit
 * records the base scale that the later hooks work from, so it has to run before them.
 */
#include "interaction/SpatialHotspot.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/media/SpriteRenderer.h"
#include "interaction/VideoAppConstants.h"

namespace Korvel::VRVideo::View::Interaction {

namespace {
constexpr glm::vec4 kShownColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kLookColor{1.0f, 0.4901961f, 0.7f, 1.0f};
constexpr glm::vec4 kConfirmedColor{0.0f, 1.0f, 0.0f, 0.7f};
constexpr float kLookScale = 1.3f;
} // namespace

void SpatialHotspot::SetColor(const glm::vec4& aColor) {
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
        renderer->Color = aColor;
    }
}

void SpatialHotspot::OnInit() {
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
    // Must come before the scale is recorded, or showing the hotspot would bring back the scene's
    // own scale.
    if (ScaleToVideoSphere) {
        GetTransform().LocalScale = glm::vec3(1.0f) * Constants::VideoAppConstants::Scale;
    }
    _originalScale = GetTransform().LocalScale;
}

void SpatialHotspot::OnShow() {
    GetGameObject().SetActive(true);
    SetColor(kShownColor);
    GetTransform().LocalScale = _originalScale;
}

void SpatialHotspot::OnHide() {
    // The object is only deactivated, so OnShow can bring it back.
    GetGameObject().SetActive(false);
}

void SpatialHotspot::OnStartTakingInterest() {
    SetColor(kLookColor);
    if (ScaleOnLook) {
        // Multiplies the recorded scale, not the current one, so repeated looks do not add up: 5
        // becomes 6.5 each time, not 8.45 on the second.
        GetTransform().LocalScale = _originalScale * kLookScale;
    }
}

void SpatialHotspot::OnInterestConfirmed() {
    // The scale is left alone, so a hotspot enlarged by the look stays enlarged until it is shown
    // again.
    SetColor(kConfirmedColor);
}

void SpatialHotspot::OnActivate() {
    GetGameObject().Layer = SelectedHotspotLayer;
}

void SpatialHotspot::OnDeactivate() {
    GetGameObject().Layer = HotspotLayer;
}

void SpatialHotspot::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("ScaleToVideoSphere", &SpatialHotspot::ScaleToVideoSphere)
        .Field("ScaleOnLook", &SpatialHotspot::ScaleOnLook)
        .Inherits<Hotspot>();
}

} // namespace Korvel::VRVideo::View::Interaction
