#include "apps/web/XrPose.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

// The mirror z of a vector.
glm::vec3 Mirrored(const glm::vec3& aVector) {
    return glm::vec3(aVector.x, aVector.y, -aVector.z);
}

} // namespace

glm::quat XrPose::Orientation(float aX, float aY, float aZ, float aW) {
    // Mirroring z keeps the z part of the axis and turns the angle: a turn about x or y runs the
    // other way, one about z stays.
    return glm::normalize(glm::quat(aW, -aX, -aY, aZ));
}

glm::vec3 XrPose::EyeOffset(const glm::vec3& aViewerPosition, const glm::quat& aViewerOrientation,
                            const glm::vec3& aViewPosition) {
    return Mirrored(glm::inverse(aViewerOrientation) * (aViewPosition - aViewerPosition));
}

glm::mat4 XrPose::Projection(const float* aColumnMajor) {
    glm::mat4 mirror(1.0f);
    mirror[2][2] = -1.0f;
    return glm::make_mat4(aColumnMajor) * mirror;
}
