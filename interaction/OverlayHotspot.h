#pragma once

#include "engine/core/Easing.h"
#include "engine/core/SameBits.h"
#include "engine/media/Texture.h"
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
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    glm::vec4 SelectionTint{0.0f};                        // slot tint while gazed at

    ~OverlayHotspot() override { ++gDestroyedCount; }
    // Overlay hotspots destroyed so far, process-wide: while it stands still, every one that a
    // caller saw alive still is.
    static std::uint64_t DestroyedCount() { return gDestroyedCount; }

    std::shared_ptr<Engine::Texture> OverlayTexture() const { return _overlayTexture; }
    void SetOverlayTexture(std::shared_ptr<Engine::Texture> aTexture) {
        _overlayTexture = std::move(aTexture);
        ++_textureRevision;
    }
    // (x, y, width, height) in degrees; a negative width wraps through azimuth 0.
    glm::vec4 SphericalRectArea() const { return _sphericalRectArea; }
    void SetSphericalRectArea(const glm::vec4& aArea) { _sphericalRectArea = aArea; }
    // Where the texture's origin sits on the panorama, degrees.
    glm::vec2 SphericalTextureOffset() const { return _sphericalTextureOffset; }
    void SetSphericalTextureOffset(const glm::vec2& aOffset) { _sphericalTextureOffset = aOffset; }

    // aSphericalCoordinate in radians (x phi, y theta): the texture test for TEXTURE hotspots,
    // the rectangle test for the others.
    bool CheckHit(const glm::vec2& aSphericalCoordinate) const;
    // Alpha > 0 at the texture pixel under the gaze. Columns wrap round the azimuth; rows clamp
    // to the texture's bottom and top.
    bool CheckTextureHit(const glm::vec2& aSphericalCoordinate) const;
    bool CheckSphericalRectAreaHit(const glm::vec2& aSphericalCoordinate) const;
    // Everything CheckHit reads besides the coordinate, for a caller that keeps its answers:
    // equal inputs (compared bit for bit) and an equal coordinate give the same answer.
    struct HitInputs {
        HotspotType Type = HotspotType::TEXTURE;
        const Engine::Texture* Texture = nullptr;
        std::uint64_t TextureRevision = 0; // so that a texture at a freed one's address differs
        std::uint64_t TextureVersion = 0;  // its pixels
        int TextureWidth = 0;
        int TextureHeight = 0;
        glm::vec4 Area{0.0f};
        glm::vec2 Offset{0.0f};
    };
    HitInputs CurrentHitInputs() const {
        const Engine::Texture* texture = _overlayTexture.get();
        if (!texture) {
            return {Type, nullptr, _textureRevision,   0,
                    0,    0,       _sphericalRectArea, _sphericalTextureOffset};
        }
        return {Type,           texture,         _textureRevision,   texture->Version(),
                texture->Width, texture->Height, _sphericalRectArea, _sphericalTextureOffset};
    }
    // Inline: the hotspot controller asks every frame.
    bool HasHitInputs(const HitInputs& aInputs) const {
        const Engine::Texture* texture = _overlayTexture.get();
        if (aInputs.Type != Type || aInputs.Texture != texture ||
            aInputs.TextureRevision != _textureRevision ||
            !Engine::SameBits(aInputs.Area, _sphericalRectArea) ||
            !Engine::SameBits(aInputs.Offset, _sphericalTextureOffset)) {
            return false;
        }
        return !texture ||
               (aInputs.TextureVersion == texture->Version() &&
                aInputs.TextureWidth == texture->Width && aInputs.TextureHeight == texture->Height);
    }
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
    std::uint64_t _textureRevision = 0; // a new one at every SetOverlayTexture

    static inline std::uint64_t gDestroyedCount = 0;
};

} // namespace Korvel::VRVideo::View::Interaction
