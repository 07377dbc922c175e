#pragma once

#include "engine/core/SameBits.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The viewer's head in the headless player: yaw and pitch in degrees, turned towards a goal
// at a human pace and written to the main camera's world rotation.
class HeadControl {
public:
    static constexpr float kMaxTurnSpeed = 180.0f; // degrees per second

    // Turns towards (aYaw, aPitch) by at most kMaxTurnSpeed * aSeconds along the shortest arc.
    // A head that has arrived is asked the same turn from the same angles every frame: it gives
    // the last turn's result again.
    void TurnTowards(float aYaw, float aPitch, float aSeconds) {
        const TurnInputs inputs{aYaw, aPitch, aSeconds, _yaw, _pitch};
        if (_hasTurned && Engine::SameBits(inputs, _lastTurn)) {
            _yaw = _turnedTo.x;
            _pitch = _turnedTo.y;
            return;
        }
        Turn(inputs);
    }
    // Goal angles that face aWorldPoint from the camera.
    static glm::vec2 AnglesTowards(const Engine::Transform& aCamera, const glm::vec3& aWorldPoint) {
        return AnglesFrom(aCamera.Position(), aWorldPoint);
    }
    // The same from an eye at aEye (world).
    static glm::vec2 AnglesFrom(const glm::vec3& aEye, const glm::vec3& aWorldPoint);
    // Writes the current angles to the main camera, if there is one; returns its transform.
    Engine::Transform* Apply() const;
    // The same, to a camera already found.
    void ApplyTo(Engine::Transform& aHead) const {
        // Compared bit for bit: -0 and 0 give rotations that differ in the sign of a zero.
        const glm::vec2 angles(_yaw, _pitch);
        if (!Engine::SameBits(angles, _appliedAngles)) {
            _appliedAngles = angles;
            _appliedRotation = Engine::Transform::EulerToQuat({_pitch, _yaw, 0.0f});
        }
        // A root head already at that rotation would only be given the same bits again.
        if (aHead.Parent() || !Engine::SameBits(aHead.LocalRotation, _appliedRotation)) {
            aHead.SetRotation(_appliedRotation);
        }
    }
    glm::vec2 Angles() const { return {_yaw, _pitch}; } // degrees

private:
    struct TurnInputs {
        float Yaw; // of the goal, degrees
        float Pitch;
        float Seconds;
        float FromYaw; // the head's angles before the turn
        float FromPitch;
    };
    void Turn(const TurnInputs& aInputs); // and remembers what it gave

    float _yaw = 0.0f;
    float _pitch = 0.0f;
    // The last turn and the angles it gave.
    bool _hasTurned = false;
    TurnInputs _lastTurn{};
    glm::vec2 _turnedTo{0.0f};
    // The rotation of the angles last applied: a head at rest needs no new conversion.
    mutable glm::vec2 _appliedAngles{0.0f};
    mutable glm::quat _appliedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
