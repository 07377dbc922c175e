#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/ProcessState.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
// Kept by the cameras' creation and destruction steps, so finding the main camera every frame
// does not walk the scene.
std::vector<Camera*> gCameras;
const bool kReset = ProcessState::OnReset([] { gCameras.clear(); });
} // namespace

void Camera::Awake() {
    gCameras.push_back(this);
}

void Camera::OnDestroy() {
    std::erase(gCameras, this);
}

Camera* Camera::Main() {
    for (Camera* camera : gCameras) {
        if (camera->Enabled && camera->GetGameObject().ActiveInHierarchy()) {
            return camera;
        }
    }
    return nullptr;
}

} // namespace Engine
