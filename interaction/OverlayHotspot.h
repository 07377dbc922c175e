#pragma once

#include "engine/core/Easing.h"
#include "engine/media/Texture.h"
#include "interaction/Hotspot.h"

#include <glm/glm.hpp>

#include <memory>

namespace Korvel::VRVideo::View::Interaction {

// A hotspot painted into one of the panorama sphere's three overlay slots by the hotspot
// controller, found by the gaze's spherical coordinates. Stored placement is in degrees:
// x azimuth (0..360), y polar angle (0 at the top, 180 at the bottom).
class OverlayHotspot : public Hotspot {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    glm::vec4 SelectionTint{0.0f};                        // slot tint while gazed at

    // The setters move the revision of the scenes on: the hotspot controller keeps its last
    // answer while it stands.
    std::shared_ptr<Engine::Texture> OverlayTexture() const { return _overlayTexture; }
    const Engine::Texture* OverlayTexturePointer() const { return _overlayTexture.get(); }
    void SetOverlayTexture(std::shared_ptr<Engine::Texture> aTexture);
    // (x, y, width, height) in degrees; a negative width wraps through azimuth 0.
    glm::vec4 SphericalRectArea() const { return _sphericalRectArea; }
    void SetSphericalRectArea(const glm::vec4& aArea);
    // Where the texture's origin sits on the panorama, degrees.
    glm::vec2 SphericalTextureOffset() const { return _sphericalTextureOffset; }
    void SetSphericalTextureOffset(const glm::vec2& aOffset);

    // aSphericalCoordinate in radians (x phi, y theta): the texture test for TEXTURE hotspots,
    // the rectangle test for the others.
    bool CheckHit(const glm::vec2& aSphericalCoordinate) const;
    // Alpha > 0 at the texture pixel under the gaze. Columns wrap round the azimuth; rows clamp
    // to the texture's bottom and top.
    bool CheckTextureHit(const glm::vec2& aSphericalCoordinate) const;
    bool CheckSphericalRectAreaHit(const glm::vec2& aSphericalCoordinate) const;
    // Moves the hit area (not the drawn overlay) by aEndOffset degrees; seconds.
    void Animate(const glm::vec2& aEndOffset, float aDuration, Engine::Ease aEase, float aDelay);

protected:
    void OnTintChange() override;
    void OnShow() override; // draws the texture in its slot, if it has a texture
    void OnHide() override; // frees its slot and destroys the hotspot

private:
    std::shared_ptr<Engine::Texture> _overlayTexture;
    glm::vec4 _sphericalRectArea{0.0f};
    glm::vec2 _sphericalTextureOffset{0.0f};
};

} // namespace Korvel::VRVideo::View::Interaction
