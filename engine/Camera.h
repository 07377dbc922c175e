#pragma once

#include "engine/Component.h"

namespace Engine {

// A viewpoint; the viewer's line of sight is the forward axis of the camera's object.
class Camera : public Behaviour {
public:
    float FieldOfView = 60.0f; // degrees, vertical
    float NearClip = 0.05f;
    float FarClip = 1000.0f;

    // The first created camera that is active and enabled, or nullptr. Cameras of a loaded
    // scene are created in hierarchy order.
    static Camera* Main();

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Engine
