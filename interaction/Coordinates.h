#pragma once

#include <glm/glm.hpp>

namespace Korvel::Utils {

// Spherical view coordinates in degrees: x the azimuth (0 looks along world -z, 180 along +z),
// y the polar angle from straight up (90 is the horizon).
class Coordinates {
public:
    // The point at aDistance from the origin in the direction aSphericalPosition (degrees); the
    // inverse of the view interactor's gaze angles.
    static glm::vec3 SphericalToCartesian(const glm::vec2& aSphericalPosition, float aDistance);
};

} // namespace Korvel::Utils
