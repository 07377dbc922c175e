#pragma once

#include "window/ViewerProfile.h"

#include <glm/glm.hpp>

#include <array>

namespace Desktop {

// Where each eye's picture lies on a phone's screen in a viewer, and what each eye sees. The
// screen is the framebuffer, landscape, its physical size from its diagonal and its pixels'
// aspect (square pixels). Each eye has its half of the screen, and its picture is centred on
// its lens: a lens's centre lies half the lens separation from the screen's middle and
// TrayToLensDistance above the tray, less the phone's bottom border (kBorder).
struct StereoLayout {
    static constexpr float kBorder = 0.003f; // metres between the tray and the screen's edge

    struct Eye {
        glm::ivec4 Viewport{0};  // left, bottom, width, height in framebuffer pixels
        glm::vec2 LensCentre{0}; // in pixels from the viewport's lower left corner
        float EyeOffset = 0.0f;  // metres along the head's right axis
        // Tangents of the eye picture's edges from its axis: left, right, bottom, top. Drawn
        // through the lens: what the lens lets the eye see of its half of the screen, no more
        // than the profile's field of view. Without it: its half of the screen as it lies.
        glm::vec4 Frustum{0};
    };

    // aScreenDiagonal in inches; aWidth x aHeight the framebuffer's pixels.
    static StereoLayout Make(const ViewerProfile& aProfile, float aScreenDiagonal, int aWidth,
                             int aHeight, bool aLens);

    ViewerProfile Profile;
    float MetresPerPixel = 0.0f;
    std::array<Eye, 2> Eyes; // left, right

    // The screen's tangent from the eye's lens axis at a pixel (framebuffer coordinates).
    glm::vec2 ScreenTangent(const Eye& aEye, const glm::vec2& aPixel) const;
};

} // namespace Desktop
