#pragma once

#include "engine/core/Component.h"
#include "engine/core/Easing.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"

#include <glm/glm.hpp>

namespace Engine {
class SpriteRenderer;
}

// An arrow that points the viewer at a hotspot: it fades in and bobs, faces the main camera
// every frame, is placed on a sphere of radius 4.5 around its parent's origin in spherical
// degrees (x azimuth, y polar angle from the top) and fades out and destroys itself on Kill.
// The image is the first sprite renderer on the object or below it, normally a child.
class ArrowPointer : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static constexpr float kSphereDistance = 4.5f; // just inside the panorama sphere of scale 5

    bool PlayOnAwake = false; // Show 1 s after creation

    void Show(); // alpha to 1 in 0.2 s, then StartBounce(1, 0.05)
    void Kill(); // stops a fade, alpha to 0 in 0.5 s, then destroys the object
    void SetPosition(const glm::vec2& aSphericalPosition);
    // Moves in a straight line in (azimuth, polar angle); seconds.
    void Animate(const glm::vec2& aEndPos, float aDuration, Engine::Ease aEase, float aDelay);
    void SetOrientation(float aOrientation); // the image's roll in its plane, degrees
    void SetScaleOffset(float aScaleOffset); // scale = (1 + offset) x 5 on every axis
    // Bobs the image against its up direction by aBounceMoveLength x scale / 5 and back, each
    // way aLoopDuration seconds, without end.
    void StartBounce(float aLoopDuration, float aBounceMoveLength);
    void StopBounce();
    glm::vec2 SphericalPosition() const { return _currentSphericalPos; }

    void Awake() override;
    void Update() override;

private:
    void FaceCamera();

    Engine::TweenHandle _bounceTween;
    Engine::TweenHandle _alphaTween;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    glm::vec2 _currentSphericalPos{0.0f};
};
