/*
 * Turns two view angles and a distance into a point by the spherical formula, shifting the azimuth
 * and negating z to suit the world axes.
 */
#include "interaction/Coordinates.h"

#include <cmath>

namespace Korvel::Utils {

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kThreeHalvesPi = 4.712389f;
} // namespace

glm::vec3 Coordinates::SphericalToCartesian(const glm::vec2& aSphericalPosition, float aDistance) {
    // For (0, 90) at distance 4.5 the shifted azimuth is -270 degrees, with cosine 0 and sine 1,
    // which gives (0, 0, -4.5). Azimuth 90 gives x = -4.5.
    const float azimuth = aSphericalPosition.x * kDegreesToRadians - kThreeHalvesPi;
    const float polar = aSphericalPosition.y * kDegreesToRadians;
    return {aDistance * std::cos(azimuth) * std::sin(polar), aDistance * std::cos(polar),
            -(aDistance * std::sin(azimuth) * std::sin(polar))};
}

} // namespace Korvel::Utils
