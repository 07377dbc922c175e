/*
 * Turns a viewer profile and a screen size into each eye's viewport, lens centre and frustum. Make
 * works in metres to place the lenses, in pixels for the viewports and in tangents from the lens's
 * axis for what the eye sees. ScreenTangent applies the same pixel-to-tangent step to a single
 * pixel, using the values Make stored.
 */
#include "window/StereoLayout.h"

#include <algorithm>
#include <cmath>

namespace Desktop {

namespace {
constexpr float kMetresPerInch = 0.0254f;

float Tangent(float aDegrees) {
    return std::tan(glm::radians(aDegrees));
}
} // namespace

StereoLayout StereoLayout::Make(const ViewerProfile& aProfile, float aScreenDiagonal, int aWidth,
                                int aHeight, bool aLens) {
    StereoLayout layout;
    layout.Profile = aProfile;
    const float pixels = std::hypot(static_cast<float>(aWidth), static_cast<float>(aHeight));
    // 1600 x 1200 pixels have a diagonal of 2000, so 5 inches (0.127 m) give 0.0000635 m a pixel.
    // Both sizes at 0 would divide by zero.
    layout.MetresPerPixel = aScreenDiagonal * kMetresPerInch / pixels;
    const float screenWidth = static_cast<float>(aWidth) * layout.MetresPerPixel;
    const float lensHeight = aProfile.TrayToLensDistance - kBorder;
    const int half = aWidth / 2;
    for (int side = 0; side < 2; ++side) {
        Eye& eye = layout.Eyes[static_cast<std::size_t>(side)];
        const bool left = side == 0;
        // With an odd width the middle column belongs to neither eye: 1281 pixels give halves
        // starting at 0 and 641, each 640 wide.
        eye.Viewport = {left ? 0 : aWidth - half, 0, half, aHeight};
        eye.EyeOffset = (left ? -0.5f : 0.5f) * aProfile.InterLensDistance;
        const float lensX = screenWidth / 2 + eye.EyeOffset;
        eye.LensCentre = {lensX / layout.MetresPerPixel - static_cast<float>(eye.Viewport.x),
                          lensHeight / layout.MetresPerPixel};
        // The half's edges as the screen lies, in tangents from the lens's axis.
        const float toTangent = layout.MetresPerPixel / aProfile.ScreenToLensDistance;
        glm::vec4 edges{-eye.LensCentre.x, static_cast<float>(half) - eye.LensCentre.x,
                        -eye.LensCentre.y, static_cast<float>(aHeight) - eye.LensCentre.y};
        edges *= toTangent;
        if (!aLens) {
            eye.Frustum = edges;
            continue;
        }
        const auto& fov = aProfile.FieldOfView;
        const float outer = Tangent(fov[ViewerProfile::OUTER]);
        const float inner = Tangent(fov[ViewerProfile::INNER]);
        const glm::vec4 most{left ? outer : inner, left ? inner : outer,
                             Tangent(fov[ViewerProfile::BOTTOM]), Tangent(fov[ViewerProfile::TOP])};
        for (int i = 0; i < 4; ++i) {
            const float seen = aProfile.Distort(edges[i]); // odd in its tangent
            // Even entries are the left and bottom edges, normally negative, so max pulls them
            // inwards; with a 50 degree limit (tangent 1.19), -1.4 becomes -1.19.
            eye.Frustum[i] = i % 2 == 0 ? std::max(seen, -most[i]) : std::min(seen, most[i]);
        }
    }
    return layout;
}

glm::vec2 StereoLayout::ScreenTangent(const Eye& aEye, const glm::vec2& aPixel) const {
    const glm::vec2 local = aPixel - glm::vec2(aEye.Viewport.x, aEye.Viewport.y);
    return (local - aEye.LensCentre) * MetresPerPixel / Profile.ScreenToLensDistance;
}

} // namespace Desktop
