#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace Engine {

// A viewpoint; the viewer's line of sight is the forward axis of the camera's object.
class Camera : public Behaviour {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    float FieldOfView = 60.0f;                    // degrees, vertical
    float NearClip = 0.05f;
    float FarClip = 1000.0f;

    // The first created camera that is active and enabled, or nullptr. Cameras of a loaded
    // scene are created in hierarchy order. Several behaviours ask every frame; the first
    // camera is nearly always the one.
    static Camera* Main() {
        for (Camera* camera : gCameras) {
            if (camera->Enabled && camera->GetGameObject().ActiveInHierarchy()) {
                return camera;
            }
        }
        return nullptr;
    }

    void Awake() override;
    void OnDestroy() override;

private:
    // Kept by the cameras' creation and destruction steps, so finding the main camera every
    // frame does not walk the scene.
    static inline std::vector<Camera*> gCameras;
    static const bool kResetRegistered; // empties gCameras at every process-state reset
};

} // namespace Engine
