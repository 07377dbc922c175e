#pragma once

namespace Desktop {

// The viewer's head in the window: the mouse turns yaw and pitch, written to the main camera's
// world rotation every frame, so the line of sight is the camera object's forward axis.
class MouseHead {
public:
    static constexpr float kDegreesPerPixel = 0.15f;
    static constexpr float kMaxPitch = 89.0f; // degrees, up or down

    // Mouse motion in pixels; right turns right, up looks up.
    void Turn(float aDeltaX, float aDeltaY);
    // Writes the angles to the main camera, if there is one.
    void Apply() const;
    float Yaw() const { return _yaw; }     // degrees, 0 looks along +z
    float Pitch() const { return _pitch; } // degrees, positive looks down

private:
    float _yaw = 0.0f;
    float _pitch = 0.0f;
};

} // namespace Desktop
