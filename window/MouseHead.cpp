/*
 * Accumulates look angles in Turn, which Hold also feeds, and Apply overwrites the main camera's
 * rotation with them.
 */
#include "window/MouseHead.h"

#include "engine/media/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Desktop {

void MouseHead::Turn(float aDeltaX, float aDeltaY) {
    // fmod keeps the sign: 350 plus 20 gives 10, -350 minus 20 gives -10.
    _yaw = std::fmod(_yaw + aDeltaX * kDegreesPerPixel, 360.0f);
    _pitch = std::clamp(_pitch + aDeltaY * kDegreesPerPixel, -kMaxPitch, kMaxPitch);
}

void MouseHead::Hold(int aRight, int aDown, float aSeconds) {
    const float degrees = kKeyTurnSpeed * aSeconds;
    // Dividing here cancels the factor in Turn.
    Turn(static_cast<float>(aRight) * degrees / kDegreesPerPixel,
         static_cast<float>(aDown) * degrees / kDegreesPerPixel);
}

void MouseHead::Apply() const {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        camera->GetTransform().SetRotation(Engine::Transform::EulerToQuat({_pitch, _yaw, 0.0f}));
    }
}

} // namespace Desktop
