/*
 * Decides whether a gaze direction lands on an overlay hotspot, and passes tint, show and hide
 * events to the hotspot controller, which owns the slots. The texture and rectangle tests both
 * receive radians but compare them with placement stored in degrees, so each converts one side
 * first. The setters advance the scene revision, which stops the controller from reusing its
 * remembered hit.
 */
#include "interaction/OverlayHotspot.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Revision.h"
#include "interaction/HotspotController.h"

#include <cmath>
#include <numbers>

namespace Korvel::VRVideo::View::Interaction {

namespace {
using Controller::HotspotController;

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
} // namespace

void OverlayHotspot::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("overlayTexture", &OverlayHotspot::_overlayTexture)
        .Field("SelectionTint", &OverlayHotspot::SelectionTint)
        .Field("_sphericalRectArea", &OverlayHotspot::_sphericalRectArea)
        .Field("_sphericalTextureOffset", &OverlayHotspot::_sphericalTextureOffset)
        .Inherits<Hotspot>();
}

void OverlayHotspot::SetOverlayTexture(std::shared_ptr<Engine::Texture> aTexture) {
    _overlayTexture = std::move(aTexture);
    Engine::Revision::Advance();
}

void OverlayHotspot::SetSphericalRectArea(const glm::vec4& aArea) {
    _sphericalRectArea = aArea;
    Engine::Revision::Advance();
}

void OverlayHotspot::SetSphericalTextureOffset(const glm::vec2& aOffset) {
    _sphericalTextureOffset = aOffset;
    Engine::Revision::Advance();
}

bool OverlayHotspot::CheckHit(const glm::vec2& aSphericalCoordinate) const {
    return Type == HotspotType::TEXTURE ? CheckTextureHit(aSphericalCoordinate)
                                        : CheckSphericalRectAreaHit(aSphericalCoordinate);
}

bool OverlayHotspot::CheckTextureHit(const glm::vec2& aSphericalCoordinate) const {
    const Engine::Texture* texture = _overlayTexture.get();
    if (!texture || texture->Width <= 0 || texture->Height <= 0) {
        return false;
    }
    const glm::vec2 d = aSphericalCoordinate - _sphericalTextureOffset * kDegreesToRadians;
    // Azimuth is periodic: bringing the difference into [0, 2pi) lets a texture cross
    // azimuth 0, and keeps the column formula exact inside the first turn. Inside one turn
    // fmod gives its argument back.
    float azimuth = std::abs(d.x) < kTwoPi ? d.x : std::fmod(d.x, kTwoPi);
    // fmod keeps the sign of its dividend, so a negative difference needs one more turn: gaze at
    // 10 degrees with the offset at 350 gives -340, which becomes 20.
    if (azimuth < 0.0f) {
        azimuth += kTwoPi;
    }
    const int width = texture->Width;
    const int height = texture->Height;
    // At width 1000, 20 degrees falls in column 55. The modulo catches a tiny negative difference
    // that rounds to a full turn when 2pi is added, which would give column 1000.
    const int column = static_cast<int>((azimuth / kTwoPi) * static_cast<float>(width)) % width;
    // The polar angle grows downwards while rows count up from the bottom: at height 500, a point
    // 45 degrees below the offset is row 500 - 125 = 375.
    const int row = height - static_cast<int>(static_cast<float>(height) * (d.y / kPi));
    return texture->Alpha(column, row) > 0;
}

bool OverlayHotspot::CheckSphericalRectAreaHit(const glm::vec2& aSphericalCoordinate) const {
    const glm::vec2 p = aSphericalCoordinate * kRadiansToDegrees;
    const float xMin = _sphericalRectArea.x;
    const float xMax = _sphericalRectArea.x + _sphericalRectArea.z;
    const float yMin = _sphericalRectArea.y;
    const float yMax = _sphericalRectArea.y + _sphericalRectArea.w;
    const bool yInside = p.y >= yMin && p.y <= yMax;
    if (xMin < xMax) {
        return yInside && p.x >= xMin && p.x <= xMax;
    }
    // Here the area crosses azimuth 0, so passing either bound is enough: x 350 with width -340
    // gives xMax 10, which accepts 355 and 5 but not 180.
    return yInside && (p.x >= xMin || p.x <= xMax);
}

void OverlayHotspot::Animate(const glm::vec2& aEndOffset, float aDuration, Engine::Ease aEase,
                             float aDelay) {
    // Fixed at the time of the call, so moving the corner during the delay does not shift the end.
    const glm::vec2 end = glm::vec2(_sphericalRectArea.x, _sphericalRectArea.y) + aEndOffset;
    Engine::Tweens::To(
        std::function<glm::vec2()>(
            [this] { return glm::vec2(_sphericalRectArea.x, _sphericalRectArea.y); }),
        std::function<void(glm::vec2)>([this](glm::vec2 aValue) {
            // Going through the setter advances the revision at each step, so a resting gaze is
            // tested again as the area moves.
            SetSphericalRectArea({aValue, _sphericalRectArea.z, _sphericalRectArea.w});
        }),
        end, aDuration)
        .SetEase(aEase)
        .SetDelay(aDelay)
        .SetTarget(*this);
}

void OverlayHotspot::OnTintChange() {
    if (HotspotController* controller = HotspotController::Instance()) {
        controller->SetHotspotTint(*this, Tint());
    }
}

void OverlayHotspot::OnShow() {
    if (!_overlayTexture) {
        return;
    }
    if (HotspotController* controller = HotspotController::Instance()) {
        controller->ShowHotspot(*this);
    }
}

void OverlayHotspot::OnHide() {
    // Unlike HideHotspot, this gives up the slot and the object, so a caller must not use the
    // hotspot after hiding it.
    if (HotspotController* controller = HotspotController::Instance()) {
        controller->RemoveHotspot(this, true);
    }
}

} // namespace Korvel::VRVideo::View::Interaction
