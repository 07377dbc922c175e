#pragma once

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace Testing {

// Each coordinate within aTolerance of the expected one; a failure prints both vectors.
inline void ExpectNear(const glm::vec3& aActual, const glm::vec3& aExpected,
                       float aTolerance = 1e-4f) {
    const glm::vec3 difference = glm::abs(aActual - aExpected);
    EXPECT_LE(glm::max(difference.x, glm::max(difference.y, difference.z)), aTolerance)
        << "(" << aActual.x << ", " << aActual.y << ", " << aActual.z << ") instead of ("
        << aExpected.x << ", " << aExpected.y << ", " << aExpected.z << ")";
}

} // namespace Testing
