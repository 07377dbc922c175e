#pragma once

#include "engine/Component.h"

namespace Engine {

// A viewpoint; the viewer's line of sight is the forward axis of the camera's object.
class Camera : public Behaviour {
public:
    float FieldOfView = 60.0f; // degrees, vertical
    float NearClip = 0.05f;
    float FarClip = 1000.0f;

    // The first active, enabled camera of the current scene in hierarchy order, or nullptr.
    static Camera* Main();
};

} // namespace Engine
