#pragma once

#include "engine/core/Component.h"
#include "engine/media/Material.h"
#include "engine/core/Ref.h"
#include "engine/core/Revision.h"
#include "engine/core/SameBits.h"
#include "engine/media/Texture.h"
#include "interaction/OverlayHotspot.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine

namespace Korvel::VRVideo::Controller {

// Owns every registered hotspot and the panorama sphere's three overlay slots: assigns overlay
// hotspots to free slots, writes each slot's texture, placement and tint into SphereMaterial,
// and answers which overlay hotspot lies under the gaze. One per scene.
//
// Slot parameters: texture "_PrimaryOverlay" / "_SecondaryOverlay" / "_TertiaryOverlay", tint
// colour "<texture>Tint", placement 4-vector "<texture>_ST" = (scale x, scale y, offset x,
// offset y) of the overlay's texture coordinates.
class HotspotController : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    using Hotspot = View::Interaction::Hotspot;
    using OverlayHotspot = View::Interaction::OverlayHotspot;
    static constexpr int kSlotCount = 3;

    std::shared_ptr<Engine::Material> SphereMaterial; // required

    // The instance made last, or nullptr; never creates one.
    static HotspotController* Instance() { return gInstance.Get(); }
    static HotspotController* Ins() { return Instance(); }
    static HotspotController* GetInstance() { return Instance(); }

    // The overlay hotspot under the gaze (radians: x phi, y theta), or nullptr; the highest hit
    // slot wins, and each hit slot takes the selection tint as it comes into view. The gaze asks
    // every frame; while it rests on unchanged overlays the last answer holds.
    Hotspot* CheckHotspotHit(const glm::vec2& aSphericalCoordinate) {
        return AsksAgain(aSphericalCoordinate) ? _lastHit.Answer
                                               : RecheckHotspotHit(aSphericalCoordinate);
    }
    // A TEXTURE overlay hotspot on a new object, registered (and slotted if a slot is free) but
    // not shown; the offset is in degrees.
    Hotspot& CreateHotspot(std::shared_ptr<Engine::Texture> aTexture,
                           const glm::vec2& aSphericalTextureOffset);
    // A SPHERICAL_AREA overlay hotspot; the area is (x, y, width, height) in degrees.
    Hotspot& CreateHotspot(const glm::vec4& aSphericalArea,
                           std::shared_ptr<Engine::Texture> aTexture,
                           const glm::vec2& aSphericalTextureOffset);
    // A SPATIAL hotspot copied from aTemplate and placed at aPosition (world); nullptr when the
    // template carries no SpatialHotspot (the copy is then destroyed).
    Hotspot* CreateHotspot(const glm::vec3& aPosition, const Engine::GameObject& aTemplate);

    // Registers it under "hotspots"; an overlay hotspot also takes the lowest empty slot and
    // moves under "active overlay hotspots", or logs a warning and stays slotless.
    void AddHotspot(Hotspot& aHotspot);
    // Unregisters, frees its slot and, with aDestroy, destroys its object. nullptr: no-op.
    void RemoveHotspot(Hotspot* aHotspot, bool aDestroy);
    void RemoveAllHotspots(Hotspot* aException);        // destroys every other registered one
    void RemoveAllOverlayHotspots(Hotspot* aException); // destroys every other slotted one
    void ShowHotspot(Hotspot& aHotspot);                // draws its texture in its slot
    void HideHotspot(Hotspot& aHotspot);                // clears its slot's texture, keeps the slot
    void SetHotspotTint(Hotspot& aHotspot,
                        const glm::vec4& aTint); // overlay hotspots with a slot only

    // Registered hotspots still alive, in registration order.
    std::vector<Hotspot*> Hotspots() const;
    OverlayHotspot* SlotHotspot(int aSlotIndex) const; // nullptr when empty

    void Awake() override;

protected:
    void PlaceTextureOverlay(std::shared_ptr<Engine::Texture> aOverlay,
                             const glm::vec2& aSphericalTextureOffset, int aSlotIndex);
    void TintTextureOverlay(const glm::vec4& aTint, int aSlotIndex);
    void RemoveTextureOverlay(int aSlotIndex);
    bool HasEmptySlot() const;
    bool IsAllowedToOverlay(const OverlayHotspot& aHotspot) const;
    bool AssignHotspotToTextureSlot(OverlayHotspot& aHotspot);
    int GetOverlayIndex(const OverlayHotspot& aHotspot) const; // -1 when it holds no slot

private:
    // The last CheckHotspotHit, which a query of the same coordinate answers again while the
    // revision of the scenes stands (no hotspot, texture or selection changed, none left) and
    // the plain fields the hit tests read are as they were; the controller's own changes of
    // slots and tints forget it.
    struct SlotFields {
        const OverlayHotspot* Hotspot = nullptr; // alive while the revision stands
        View::Interaction::HotspotType Type = View::Interaction::HotspotType::TEXTURE;
        int TextureWidth = 0;
        int TextureHeight = 0;
        bool operator==(const SlotFields&) const = default;
    };
    struct HitMemo {
        std::uint64_t Revision = 0; // 0: nothing kept
        glm::vec2 Coordinate{0.0f};
        std::array<SlotFields, kSlotCount> Slots;
        Hotspot* Answer = nullptr;
    };
    static SlotFields FieldsOf(const OverlayHotspot* aHotspot);
    bool AsksAgain(const glm::vec2& aSphericalCoordinate) const {
        if (_lastHit.Revision != Engine::Revision::Current() ||
            !Engine::SameBits(_lastHit.Coordinate, aSphericalCoordinate)) {
            return false;
        }
        for (const SlotFields& was : _lastHit.Slots) {
            if (was.Hotspot && FieldsOf(was.Hotspot) != was) {
                return false;
            }
        }
        return true;
    }
    void ForgetLastHit() { _lastHit.Revision = 0; }
    Hotspot* RecheckHotspotHit(const glm::vec2& aSphericalCoordinate); // and remembers it
    Engine::Material& Sphere() const;
    // The slot of an overlay hotspot, or -1 with a warning that it holds none.
    int SlotOrWarn(Hotspot& aHotspot) const;
    OverlayHotspot& CreateOverlayHotspot(std::shared_ptr<Engine::Texture> aTexture,
                                         const glm::vec2& aOffset);

    std::vector<Engine::Ref<Hotspot>> _hotspots;
    std::array<Engine::Ref<OverlayHotspot>, kSlotCount> _overlayHotspotSlots;
    std::array<std::string, kSlotCount> _textureOverlaySlotNames{
        "_PrimaryOverlay", "_SecondaryOverlay", "_TertiaryOverlay"};
    std::array<std::string, kSlotCount> _textureOverlayTintNames{
        "_PrimaryOverlayTint", "_SecondaryOverlayTint", "_TertiaryOverlayTint"};
    std::array<std::string, kSlotCount> _textureOverlayTransformNames{
        "_PrimaryOverlay_ST", "_SecondaryOverlay_ST", "_TertiaryOverlay_ST"};
    std::array<int, kSlotCount> _textureOverlaySlotShaderIds{};
    std::array<int, kSlotCount> _textureOverlayTransformShaderIds{};
    Engine::Ref<Engine::Transform> _hotspotsParent;
    Engine::Ref<Engine::Transform> _activeOverlayHotspotsParent;
    Engine::Ref<Hotspot> _hotspotInView;
    HitMemo _lastHit;

    static inline Engine::Ref<HotspotController> gInstance;
    static const bool kResetRegistered; // forgets gInstance at every process-state reset
};

} // namespace Korvel::VRVideo::Controller
