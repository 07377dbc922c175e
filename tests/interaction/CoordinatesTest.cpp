/*
 * Checks that a pair of angles in degrees and a radius turn into the expected point on each axis
 * direction.
 */
#include "interaction/Coordinates.h"

#include <gtest/gtest.h>

namespace {

using Korvel::Utils::Coordinates;

void ExpectNear(const glm::vec3& aActual, const glm::vec3& aExpected) {
    EXPECT_NEAR(aActual.x, aExpected.x, 1e-4f);
    EXPECT_NEAR(aActual.y, aExpected.y, 1e-4f);
    EXPECT_NEAR(aActual.z, aExpected.z, 1e-4f);
}

TEST(CoordinatesTest, SphericalDegreesPointAlongTheGaze) {
    struct Row {
        glm::vec2 spherical;
        glm::vec3 point;
    };
    // The second angle is measured from straight up: 0 gives +y, 90 the horizon and 180 gives -y.
    // At 0 the first angle has no effect, hence the arbitrary 37.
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
