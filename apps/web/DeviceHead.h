#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

// The viewer's head from the phone's orientation sensor (the page's `deviceorientation`
// events), written to the main camera's world rotation. The first reading is "forward": its
// heading becomes yaw 0, while up stays up, so pitch and roll are the phone's own; Recentre
// makes the present heading forward again. A reading with a missing angle (the browser sends
// null ones before the sensor has a value, passed in as NaN) is ignored.
class DeviceHead {
public:
    // alpha, beta, gamma: the event's angles, degrees (Z-X'-Y' intrinsic, of the device against
    // east, north, up); aScreenAngle: screen.orientation.angle, degrees counter-clockwise.
    void Read(double aAlpha, double aBeta, double aGamma, double aScreenAngle);
    bool HasReading() const { return _rotation.has_value(); }
    // The last reading's heading becomes yaw 0; without a reading yet, the next one's does.
    void Recentre();
    // The head's world rotation, forward corrected; identity before the first reading.
    glm::quat Rotation() const;
    // Writes Rotation to the main camera, if there is one and a reading came.
    void Apply() const;

    // The rotation of a camera looking out of the back of the screen, up along the shown
    // picture's up, in the engine's axes (x east, y up, z north), without the forward correction.
    static glm::quat ScreenRotation(double aAlpha, double aBeta, double aGamma,
                                    double aScreenAngle);

private:
    // The turn about up that brings aRotation's heading to yaw 0.
    static glm::quat HeadingCorrection(const glm::quat& aRotation);

    std::optional<glm::quat> _reading; // the last reading, without the forward correction
    std::optional<glm::quat> _rotation;
    glm::quat _forward{1.0f, 0.0f, 0.0f, 0.0f}; // turns the first reading's heading to yaw 0
};
