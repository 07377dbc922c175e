/*
 * Keeps the list of hotspots and draws the overlay ones as textures on the panorama sphere's
 * material, which has a fixed number of slots. Creating a hotspot lists it and, if it is an
 * overlay, claims a free slot; its texture is drawn when ShowHotspot writes it into that slot.
 * RecheckHotspotHit finds which hotspot in the slots the gaze meets and tints it. The answer is
 * kept in _lastHit, so taking a slot, removing, showing, hiding and tinting a hotspot drop it.
 * Awake must come first, as it makes the parent objects and looks up the shader ids.
 */
#include "interaction/HotspotController.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/core/ProcessState.h"
#include "interaction/OverlayHotspot.h"
#include "interaction/SpatialHotspot.h"

namespace Korvel::VRVideo::Controller {

namespace {
using View::Interaction::HotspotType;
using View::Interaction::SpatialHotspot;

constexpr glm::vec4 kWhite{1.0f};
} // namespace

// Initialising this constant registers the callback, which clears gInstance on a reset so that it
// does not keep pointing at an earlier controller.
const bool HotspotController::kResetRegistered =
    Engine::ProcessState::OnReset([] { gInstance = nullptr; });

void HotspotController::Awake() {
    gInstance = this;
    _hotspotsParent = &Engine::GameObject::Create("hotspots", &GetTransform()).GetTransform();
    _activeOverlayHotspotsParent =
        &Engine::GameObject::Create("active overlay hotspots", &GetTransform()).GetTransform();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        _textureOverlaySlotShaderIds[slot] =
            Engine::Material::PropertyToID(_textureOverlaySlotNames[slot]);
        _textureOverlayTransformShaderIds[slot] =
            Engine::Material::PropertyToID(_textureOverlayTransformNames[slot]);
        // Needs the slot's texture id looked up above. Each slot starts empty, and a missing
        // SphereMaterial already throws here, during Awake.
        RemoveTextureOverlay(slot);
    }
}

Engine::Material& HotspotController::Sphere() const {
    if (!SphereMaterial) {
        throw Engine::MissingObjectError(
            "HotspotController on \"" + GetGameObject().Path() +
            "\": SphereMaterial is not set; give it the panorama sphere's material");
    }
    return *SphereMaterial;
}

void HotspotController::PlaceTextureOverlay(std::shared_ptr<Engine::Texture> aOverlay,
                                            const glm::vec2& aSphericalTextureOffset,
                                            int aSlotIndex) {
    Engine::Material& sphere = Sphere();
    sphere.SetTexture(_textureOverlaySlotShaderIds[aSlotIndex], std::move(aOverlay));
    const float scaleY = Engine::Platform::IsAndroid() ? 1.0f : -1.0f;
    // The first two numbers are the scale, the last two the offset turned from degrees into
    // fractions: an offset of (90, 45) becomes (-0.25, 0.25).
    sphere.SetVector(
        _textureOverlayTransformShaderIds[aSlotIndex],
        {1.0f, scaleY, aSphericalTextureOffset.x / -360.0f, aSphericalTextureOffset.y / 180.0f});
    // A showing starts untinted, so a selection tint left by the slot's last use does not carry
    // over.
    sphere.SetColor(_textureOverlayTintNames[aSlotIndex], kWhite);
}

void HotspotController::TintTextureOverlay(const glm::vec4& aTint, int aSlotIndex) {
    Sphere().SetColor(_textureOverlayTintNames[aSlotIndex], aTint);
}

void HotspotController::RemoveTextureOverlay(int aSlotIndex) {
    Sphere().SetTexture(_textureOverlaySlotShaderIds[aSlotIndex], nullptr);
}

HotspotController::SlotFields HotspotController::FieldsOf(const OverlayHotspot* aHotspot) {
    if (!aHotspot) {
        return {};
    }
    const Engine::Texture* texture = aHotspot->OverlayTexturePointer();
    return {aHotspot, aHotspot->Type, texture ? texture->Width : 0, texture ? texture->Height : 0};
}

View::Interaction::Hotspot*
HotspotController::RecheckHotspotHit(const glm::vec2& aSphericalCoordinate) {
    ForgetLastHit();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        OverlayHotspot* hotspot = _overlayHotspotSlots[slot].Get();
        const bool selected = hotspot && hotspot->IsSelected();
        // A confirmed hotspot is not tested and counts as not hit. If it was in view, it reaches
        // the second branch below, gives up the view and is no longer the answer, while its tint
        // is left as it is.
        const bool hit = hotspot && !selected && hotspot->CheckHit(aSphericalCoordinate);
        _lastHit.Slots[slot] = FieldsOf(hotspot);
        // Each hit slot takes the view in turn, so the highest one ends with it; a lower slot
        // that lost it keeps its selection tint until it is in view again and then left.
        if (hit && hotspot != _hotspotInView.Get()) {
            // If slots 0 and 1 are both hit and neither was in view, slot 0 takes the view and is
            // tinted, then slot 1 does the same, and the answer is the hotspot in slot 1.
            _hotspotInView = hotspot;
            TintTextureOverlay(hotspot->SelectionTint, slot);
        } else if (!hit && hotspot && hotspot == _hotspotInView.Get()) {
            // A confirmed hotspot keeps its selection tint.
            if (!selected) {
                TintTextureOverlay(kWhite, slot);
            }
            _hotspotInView = nullptr;
        }
    }
    // Only once the tints are written: a tint that throws is tried again at the next query.
    _lastHit.Revision = Engine::Revision::Current();
    _lastHit.Coordinate = aSphericalCoordinate;
    _lastHit.Answer = _hotspotInView.Get();
    return _lastHit.Answer;
}

View::Interaction::OverlayHotspot&
HotspotController::CreateOverlayHotspot(std::shared_ptr<Engine::Texture> aTexture,
                                        const glm::vec2& aOffset) {
    Engine::GameObject& object = Engine::GameObject::Create("overlay hotspot");
    auto& hotspot = object.AddComponent<OverlayHotspot>();
    hotspot.SetOverlayTexture(std::move(aTexture));
    hotspot.SetSphericalTextureOffset(aOffset);
    return hotspot;
}

View::Interaction::Hotspot&
HotspotController::CreateHotspot(std::shared_ptr<Engine::Texture> aTexture,
                                 const glm::vec2& aSphericalTextureOffset) {
    OverlayHotspot& hotspot = CreateOverlayHotspot(std::move(aTexture), aSphericalTextureOffset);
    hotspot.Type = HotspotType::TEXTURE;
    AddHotspot(hotspot);
    return hotspot;
}

View::Interaction::Hotspot&
HotspotController::CreateHotspot(const glm::vec4& aSphericalArea,
                                 std::shared_ptr<Engine::Texture> aTexture,
                                 const glm::vec2& aSphericalTextureOffset) {
    OverlayHotspot& hotspot = CreateOverlayHotspot(std::move(aTexture), aSphericalTextureOffset);
    hotspot.SetSphericalRectArea(aSphericalArea);
    hotspot.Type = HotspotType::SPHERICAL_AREA;
    AddHotspot(hotspot);
    return hotspot;
}

View::Interaction::Hotspot* HotspotController::CreateHotspot(const glm::vec3& aPosition,
                                                             const Engine::GameObject& aTemplate) {
    // The copy is made before the check, so a template without a SpatialHotspot costs a copy that
    // is destroyed again. The result is null then, unlike the other two overloads, which return a
    // reference.
    Engine::GameObject& copy = Engine::GameObject::Instantiate(aTemplate);
    auto* hotspot = copy.GetComponent<SpatialHotspot>();
    if (!hotspot) {
        Engine::Log::Warning("hotspot template " + aTemplate.GetName() + " has no SpatialHotspot",
                             &aTemplate);
        Engine::GameObject::Destroy(copy);
        return nullptr;
    }
    copy.GetTransform().SetPosition(aPosition);
    hotspot->Type = HotspotType::SPATIAL;
    AddHotspot(*hotspot);
    return hotspot;
}

void HotspotController::AddHotspot(Hotspot& aHotspot) {
    _hotspots.emplace_back(&aHotspot);
    aHotspot.GetTransform().SetParent(&_hotspotsParent.Require(), true);
    if (auto* overlay = dynamic_cast<OverlayHotspot*>(&aHotspot)) {
        // Without a free slot the hotspot stays in the list but is neither drawn nor hit:
        // ShowHotspot just logs a warning, and RecheckHotspotHit looks through the slots alone.
        if (!AssignHotspotToTextureSlot(*overlay)) {
            Engine::Log::Warning("no empty slots for hotspot " + aHotspot.GetGameObject().GetName(),
                                 &aHotspot.GetGameObject());
        }
    }
}

bool HotspotController::AssignHotspotToTextureSlot(OverlayHotspot& aHotspot) {
    // The lowest free slot is taken. The index matters where hotspots overlap, because the highest
    // slot hit ends with the view.
    for (auto& slot : _overlayHotspotSlots) {
        if (!slot) {
            ForgetLastHit();
            slot = &aHotspot;
            aHotspot.GetTransform().SetParent(&_activeOverlayHotspotsParent.Require(), true);
            return true;
        }
    }
    return false;
}

void HotspotController::RemoveHotspot(Hotspot* aHotspot, bool aDestroy) {
    if (!aHotspot) {
        return;
    }
    std::erase_if(_hotspots, [aHotspot](const Engine::Ref<Hotspot>& aEntry) {
        return aEntry.Get() == aHotspot;
    });
    ForgetLastHit();
    if (auto* overlay = dynamic_cast<OverlayHotspot*>(aHotspot)) {
        const int slot = GetOverlayIndex(*overlay);
        if (slot >= 0) {
            // The texture has to go along with the slot's entry, or the picture would stay on the
            // sphere with no hotspot behind it.
            RemoveTextureOverlay(slot);
            _overlayHotspotSlots[slot] = nullptr;
        }
    }
    // A removed hotspot can no longer be hit, so it must not stay the one in view.
    if (_hotspotInView.Get() == aHotspot) {
        _hotspotInView = nullptr;
    }
    if (aDestroy) {
        // Comes last, since the steps above still use the pointer. Without aDestroy the hotspot
        // lives on under its current parent, outside the list and the slots.
        Engine::GameObject::Destroy(aHotspot->GetGameObject());
    }
}

void HotspotController::RemoveAllHotspots(Hotspot* aException) {
    // Hotspots() returns a copy, so RemoveHotspot can erase from _hotspots while this loop runs.
    for (Hotspot* hotspot : Hotspots()) {
        if (hotspot != aException) {
            RemoveHotspot(hotspot, true);
        }
    }
}

void HotspotController::RemoveAllOverlayHotspots(Hotspot* aException) {
    // RemoveHotspot just empties the slot, so the slots can be walked directly. An overlay hotspot
    // that found no slot is not removed by this.
    for (auto& slot : _overlayHotspotSlots) {
        OverlayHotspot* hotspot = slot.Get();
        if (hotspot && hotspot != aException) {
            RemoveHotspot(hotspot, true);
        }
    }
}

int HotspotController::SlotOrWarn(Hotspot& aHotspot) const {
    auto* overlay = dynamic_cast<OverlayHotspot*>(&aHotspot);
    const int slot = overlay ? GetOverlayIndex(*overlay) : -1;
    if (slot < 0) {
        Engine::Log::Warning("hotspot " + aHotspot.GetGameObject().GetName() +
                                 " is not in texture slots",
                             &aHotspot.GetGameObject());
    }
    return slot;
}

void HotspotController::ShowHotspot(Hotspot& aHotspot) {
    ForgetLastHit();
    const int slot = SlotOrWarn(aHotspot);
    if (slot >= 0) {
        // The static cast relies on SlotOrWarn, which returns 0 or more just for an OverlayHotspot
        // that holds a slot.
        auto& overlay = static_cast<OverlayHotspot&>(aHotspot);
        PlaceTextureOverlay(overlay.OverlayTexture(), overlay.SphericalTextureOffset(), slot);
    }
}

void HotspotController::HideHotspot(Hotspot& aHotspot) {
    ForgetLastHit();
    const int slot = SlotOrWarn(aHotspot);
    if (slot >= 0) {
        // The hotspot keeps its slot, so ShowHotspot can draw it again without claiming a new one.
        RemoveTextureOverlay(slot);
    }
}

void HotspotController::SetHotspotTint(Hotspot& aHotspot, const glm::vec4& aTint) {
    ForgetLastHit();
    auto* overlay = dynamic_cast<OverlayHotspot*>(&aHotspot);
    const int slot = overlay ? GetOverlayIndex(*overlay) : -1;
    if (slot >= 0) {
        TintTextureOverlay(aTint, slot);
    }
}

std::vector<View::Interaction::Hotspot*> HotspotController::Hotspots() const {
    std::vector<Hotspot*> alive;
    for (const auto& entry : _hotspots) {
        // A hotspot destroyed elsewhere leaves an entry whose reference is empty; such entries are
        // skipped here, not erased.
        if (Hotspot* hotspot = entry.Get()) {
            alive.push_back(hotspot);
        }
    }
    return alive;
}

View::Interaction::OverlayHotspot* HotspotController::SlotHotspot(int aSlotIndex) const {
    // A bad index makes at() throw std::out_of_range; a negative one such as -1 turns into a huge
    // unsigned number and throws too. An empty slot gives null.
    return _overlayHotspotSlots.at(static_cast<std::size_t>(aSlotIndex)).Get();
}

bool HotspotController::HasEmptySlot() const {
    for (const auto& slot : _overlayHotspotSlots) {
        if (!slot) {
            return true;
        }
    }
    return false;
}

bool HotspotController::IsAllowedToOverlay(const OverlayHotspot& aHotspot) const {
    return GetOverlayIndex(aHotspot) >= 0;
}

int HotspotController::GetOverlayIndex(const OverlayHotspot& aHotspot) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (_overlayHotspotSlots[slot].Get() == &aHotspot) {
            return slot;
        }
    }
    return -1;
}

void HotspotController::BindFields(Engine::FieldBinder& aFields) {
    // Required because Awake already writes to the material.
    aFields.Inherits<Engine::Behaviour>().RequiredField("SphereMaterial",
                                                        &HotspotController::SphereMaterial);
}

} // namespace Korvel::VRVideo::Controller
