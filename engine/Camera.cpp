#include "engine/Camera.h"

#include "engine/SceneManager.h"

namespace Engine {

Camera* Camera::Main() {
    for (Camera* camera : SceneManager::Current().FindObjectsOfType<Camera>()) {
        if (camera->Enabled) {
            return camera;
        }
    }
    return nullptr;
}

} // namespace Engine
