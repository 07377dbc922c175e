/*
 * Moves the head's angles towards a goal at a limited speed, works out the angles that face a
 * point, and hands the result to the main camera. Turn changes the angles; Apply only passes them
 * on, so it comes after the frame's turn.
 */
#include "apps/player/HeadControl.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace {
float WrapDegrees(float aDegrees) {
    // fmod keeps the sign of its first operand, so negatives are lifted by 360: 190 gives -170,
    // -190 gives 170.
    float wrapped = std::fmod(aDegrees + 180.0f, 360.0f);
    return (wrapped < 0.0f ? wrapped + 360.0f : wrapped) - 180.0f;
}
} // namespace

void HeadControl::Turn(const TurnInputs& aInputs) {
    float yawDelta = WrapDegrees(aInputs.Yaw - _yaw);
    float pitchDelta = aInputs.Pitch - _pitch;
    float distance = std::sqrt(yawDelta * yawDelta + pitchDelta * pitchDelta);
    float step = kMaxTurnSpeed * aInputs.Seconds;
    // From yaw 170 to -170 the delta is 20; 0.05 s allows 9, so the yaw becomes 179.
    float fraction = distance <= step || distance < 1e-6f ? 1.0f : step / distance;
    _yaw = WrapDegrees(_yaw + yawDelta * fraction);
    _pitch = std::clamp(_pitch + pitchDelta * fraction, -89.0f, 89.0f);
    _hasTurned = true;
    _lastTurn = aInputs;
    _turnedTo = {_yaw, _pitch};
}

glm::vec2 HeadControl::AnglesFrom(const glm::vec3& aEye, const glm::vec3& aWorldPoint) {
    glm::vec3 direction = aWorldPoint - aEye;
    if (glm::length(direction) < 1e-6f) {
        return {0.0f, 0.0f};
    }
    direction = glm::normalize(direction);
    float yaw = glm::degrees(std::atan2(direction.x, direction.z));
    // Points above the eye get a negative pitch.
    float pitch = glm::degrees(-std::asin(std::clamp(direction.y, -1.0f, 1.0f)));
    return {yaw, pitch};
}

Engine::Transform* HeadControl::Apply() const {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return nullptr;
    }
    Engine::Transform& head = camera->GetTransform();
    ApplyTo(head);
    return &head;
}
