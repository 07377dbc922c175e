#include "engine/media/Camera.h"

#include "engine/core/ProcessState.h"

#include <algorithm>

namespace Engine {

const bool Camera::kResetRegistered = ProcessState::OnReset([] { gCameras.clear(); });

void Camera::Awake() {
    gCameras.push_back(this);
}

void Camera::OnDestroy() {
    std::erase(gCameras, this);
}

} // namespace Engine
