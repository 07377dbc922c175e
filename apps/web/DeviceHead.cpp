#include "apps/web/DeviceHead.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// A right-handed rotation by aDegrees about aAxis.
glm::dmat4 Turn(double aDegrees, const glm::dvec3& aAxis) {
    return glm::rotate(glm::dmat4(1.0), glm::radians(aDegrees), aAxis);
}

// East, north, up to the engine's left-handed x (east), y (up), z (north).
glm::vec3 ToEngine(const glm::dvec3& aEastNorthUp) {
    return glm::vec3(aEastNorthUp.x, aEastNorthUp.z, aEastNorthUp.y);
}

} // namespace

void DeviceHead::Read(double aAlpha, double aBeta, double aGamma, double aScreenAngle) {
    if (!std::isfinite(aAlpha) || !std::isfinite(aBeta) || !std::isfinite(aGamma) ||
        !std::isfinite(aScreenAngle)) {
        return;
    }
    const glm::quat rotation = ScreenRotation(aAlpha, aBeta, aGamma, aScreenAngle);
    if (!_reading) {
        _forward = HeadingCorrection(rotation);
    }
    _reading = rotation;
    _rotation = _forward * rotation;
}

void DeviceHead::Recentre() {
    if (_reading) {
        _forward = HeadingCorrection(*_reading);
        _rotation = _forward * *_reading;
    }
}

glm::quat DeviceHead::HeadingCorrection(const glm::quat& aRotation) {
    const glm::vec3 forward = aRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::angleAxis(-std::atan2(forward.x, forward.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::quat DeviceHead::Rotation() const {
    return _rotation.value_or(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void DeviceHead::Apply() const {
    Engine::Camera* camera = Engine::Camera::Main();
    if (_rotation && camera) {
        camera->GetTransform().SetRotation(*_rotation);
    }
}

glm::quat DeviceHead::ScreenRotation(double aAlpha, double aBeta, double aGamma,
                                     double aScreenAngle) {
    // The device's axes (x right, y top, z out of the screen) in east, north, up; the shown
    // picture is turned by the screen angle against them.
    const glm::dmat4 device = Turn(aAlpha, {0.0, 0.0, 1.0}) * Turn(aBeta, {1.0, 0.0, 0.0}) *
                              Turn(aGamma, {0.0, 1.0, 0.0}) * Turn(-aScreenAngle, {0.0, 0.0, 1.0});
    const glm::vec3 right = ToEngine(glm::dvec3(device[0]));
    const glm::vec3 up = ToEngine(glm::dvec3(device[1]));
    // The camera looks into the screen, against its z axis.
    const glm::vec3 forward = ToEngine(-glm::dvec3(device[2]));
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}
