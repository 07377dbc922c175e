#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// A WebXR runtime's poses and projections in the engine's axes. WebXR is right-handed, looking
// along -z; the engine is left-handed, looking along +z: both have +x right and +y up, so a
// pose crosses over by mirroring z.
class XrPose {
public:
    // An orientation of WebXR's reference space (x, y, z, w as XRRigidTransform gives them) as
    // the engine's world rotation.
    static glm::quat Orientation(float aX, float aY, float aZ, float aW);
    // Where a view's eye sits against the viewer, in the viewer's own engine axes (metres).
    static glm::vec3 EyeOffset(const glm::vec3& aViewerPosition,
                               const glm::quat& aViewerOrientation, const glm::vec3& aViewPosition);
    // A view's projection (16 floats, column-major, as XRView.projectionMatrix) for the engine's
    // view space.
    static glm::mat4 Projection(const float* aColumnMajor);
};
