#pragma once

#include "engine/Easing.h"
#include "engine/SameBits.h"
#include "engine/Texture.h"
#include "interaction/Hotspot.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace Korvel::VRVideo::View::Interaction {

// A hotspot painted into one of the panorama sphere's three overlay slots by the hotspot
// controller, found by the gaze's spherical coordinates. Stored placement is in degrees:
// x azimuth (0..360), y polar angle (0 at the top, 180 at the bottom).
class OverlayHotspot : public Hotspot {
public:
    glm::vec4 SelectionTint{0.0f}; // slot tint while gazed at

    std::shared_ptr<Engine::Texture> OverlayTexture() const { return _overlayTexture; }
    void SetOverlayTexture(std::shared_ptr<Engine::Texture> aTexture) {
        _overlayTexture = std::move(aTexture);
        _lastHit.Valid = false;
    }
    // (x, y, width, height) in degrees; a negative width wraps through azimuth 0.
    glm::vec4 SphericalRectArea() const { return _sphericalRectArea; }
    void SetSphericalRectArea(const glm::vec4& aArea) { _sphericalRectArea = aArea; }
    // Where the texture's origin sits on the panorama, degrees.
    glm::vec2 SphericalTextureOffset() const { return _sphericalTextureOffset; }
    void SetSphericalTextureOffset(const glm::vec2& aOffset) { _sphericalTextureOffset = aOffset; }

    // aSphericalCoordinate in radians (x phi, y theta): the texture test for TEXTURE hotspots,
    // the rectangle test for the others. Asked again with the same coordinate while the type,
    // the area, the offset and the texture's pixels are unchanged, it gives its last answer.
    bool CheckHit(const glm::vec2& aSphericalCoordinate) const {
        return AsksAgain(aSphericalCoordinate) ? _lastHit.Hit : Recheck(aSphericalCoordinate);
    }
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
    friend struct OverlayHotspotFields; // the scene registration

    // What the last CheckHit answered and what from: the gaze mostly rests, and the overlays
    // rarely change, so most frames ask the same question again.
    struct HitMemo {
        bool Valid = false;
        bool Hit = false;
        glm::vec2 Coordinate{0.0f};
        HotspotType Type = HotspotType::TEXTURE;
        std::uint64_t TextureVersion = 0; // of _overlayTexture; SetOverlayTexture forgets it all
        glm::vec4 Area{0.0f};
        glm::vec2 Offset{0.0f};
    };
    // Whether the last answer holds for aSphericalCoordinate; inline, asked every frame.
    bool AsksAgain(const glm::vec2& aSphericalCoordinate) const {
        const std::uint64_t textureVersion = _overlayTexture ? _overlayTexture->Version() : 0;
        return _lastHit.Valid && Engine::SameBits(_lastHit.Coordinate, aSphericalCoordinate) &&
               _lastHit.Type == Type && _lastHit.TextureVersion == textureVersion &&
               Engine::SameBits(_lastHit.Area, _sphericalRectArea) &&
               Engine::SameBits(_lastHit.Offset, _sphericalTextureOffset);
    }
    bool Recheck(const glm::vec2& aSphericalCoordinate) const; // and remembers the answer

    std::shared_ptr<Engine::Texture> _overlayTexture;
    glm::vec4 _sphericalRectArea{0.0f};
    glm::vec2 _sphericalTextureOffset{0.0f};
    mutable HitMemo _lastHit;
};

} // namespace Korvel::VRVideo::View::Interaction
