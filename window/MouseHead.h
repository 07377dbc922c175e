#pragma once

namespace Desktop {

// The viewer's head in the window: the mouse turns yaw and pitch, written to the main camera's
// world rotation every frame, so the line of sight is the camera object's forward axis.
class MouseHead {
public:
    static constexpr float kDegreesPerPixel = 0.15f;
    static constexpr float kMaxPitch = 89.0f;     // degrees, up or down
    static constexpr float kKeyTurnSpeed = 90.0f; // degrees per second, arrow keys held

    // Mouse motion in pixels; right turns right, up looks up.
    void Turn(float aDeltaX, float aDeltaY);
    // Arrow keys held for aSeconds: aRight and aDown in {-1, 0, 1}.
    void Hold(int aRight, int aDown, float aSeconds);
    // Writes the angles to the main camera, if there is one.
    void Apply() const;
    float Yaw() const { return _yaw; }     // degrees, 0 looks along +z
    float Pitch() const { return _pitch; } // degrees, positive looks down

private:
    float _yaw = 0.0f;
    float _pitch = 0.0f;
};

} // namespace Desktop
