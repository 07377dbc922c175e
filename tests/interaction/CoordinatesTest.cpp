/*
 * Checks the conversion from spherical degrees to points on a sphere of radius 4.5, along each
 * axis in both directions.
 */
#include "interaction/Coordinates.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

namespace {

using Korvel::Utils::Coordinates;

using Testing::ExpectNear;

TEST(CoordinatesTest, SphericalDegreesPointAlongTheGaze) {
    struct Row {
        glm::vec2 spherical;
        glm::vec3 point;
    };
    // Polar angle 0 is straight up, where the azimuth no longer matters, as {37, 0} shows.
    const Row rows[] = {
        {{180, 90}, {0, 0, 4.5f}}, {{0, 90}, {0, 0, -4.5f}}, {{90, 90}, {-4.5f, 0, 0}},
        {{270, 90}, {4.5f, 0, 0}}, {{37, 0}, {0, 4.5f, 0}},  {{0, 180}, {0, -4.5f, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.spherical.x << " " << row.spherical.y);
        ExpectNear(Coordinates::SphericalToCartesian(row.spherical, 4.5f), row.point);
    }
}

} // namespace
