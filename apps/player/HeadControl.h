#pragma once

#include "engine/SameBits.h"
#include "engine/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The viewer's head in the headless player: yaw and pitch in degrees, turned towards a goal
// at a human pace and written to the main camera's world rotation.
class HeadControl {
public:
    static constexpr float kMaxTurnSpeed = 180.0f; // degrees per second

    // Turns towards (aYaw, aPitch) by at most kMaxTurnSpeed * aSeconds along the shortest arc.
    void TurnTowards(float aYaw, float aPitch, float aSeconds);
    // Goal angles that face aWorldPoint from the camera.
    static glm::vec2 AnglesTowards(const Engine::Transform& aCamera, const glm::vec3& aWorldPoint);
    // Writes the current angles to the main camera, if there is one; returns its transform.
    Engine::Transform* Apply() const;
    // The same, to a camera already found; inline, as the simulated viewer applies every frame.
    void ApplyTo(Engine::Transform& aHead) const {
        // Compared bit for bit: -0 and 0 give rotations that differ in the sign of a zero.
        const glm::vec2 angles(_yaw, _pitch);
        if (!Engine::SameBits(angles, _appliedAngles)) {
            _appliedAngles = angles;
            _appliedRotation = Engine::Transform::EulerToQuat({_pitch, _yaw, 0.0f});
        }
        aHead.SetRotation(_appliedRotation);
    }
    glm::vec2 Angles() const { return {_yaw, _pitch}; } // degrees

private:
    float _yaw = 0.0f;
    float _pitch = 0.0f;
    // The rotation of the angles last applied: a head at rest needs no new conversion.
    mutable glm::vec2 _appliedAngles{0.0f};
    mutable glm::quat _appliedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
