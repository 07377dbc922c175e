/*
 * Places an arrow by spherical angles and runs its fades and its bob as tweens. Awake finds the
 * image and makes it transparent, so it has to run before Show, SetOrientation or StartBounce.
 * Position, facing and scale go to the arrow's own transform, roll and bob to the image's.
 * SetPosition and Animate share the stored angles, so a move starts from wherever the last one
 * left the arrow.
 */
#include "interaction/ArrowPointer.h"

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/media/ObjectTweens.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/core/Timers.h"
#include "interaction/Coordinates.h"
#include "interaction/VideoAppConstants.h"

namespace {
using Korvel::Utils::Coordinates;
using Korvel::VRVideo::Constants::VideoAppConstants;

} // namespace

void ArrowPointer::Awake() {
    _spriteRenderer = GetComponentInChildren<Engine::SpriteRenderer>(true);
    if (Engine::SpriteRenderer* sprite = _spriteRenderer.Get()) {
        sprite->Color.a = 0.0f;
    }
    if (PlayOnAwake) {
        // The arrow may be destroyed before the second is up, so the timer holds a Ref and does
        // nothing once that is empty.
        Engine::Ref<ArrowPointer> self(this);
        Engine::Timers::After(1.0f, [self] {
            if (ArrowPointer* arrow = self.Get()) {
                arrow->Show();
            }
        });
    }
}

void ArrowPointer::Update() {
    FaceCamera();
}

void ArrowPointer::FaceCamera() {
    if (Engine::Camera* camera = Engine::Camera::Main()) {
        GetTransform().LookAt(camera->GetTransform().Position());
    }
}

void ArrowPointer::Show() {
    _alphaTween = Engine::TweenAlpha(_spriteRenderer.Require(), 1.0f, 0.2f);
    StartBounce(1.0f, 0.05f);
}

void ArrowPointer::Kill() {
    // Ends a fade-in still running, so that two tweens don't drive the same alpha.
    _alphaTween.Kill();
    Engine::SpriteRenderer* sprite = _spriteRenderer.Get();
    // Without an image there is nothing to fade, so the object goes at once.
    if (!sprite) {
        Engine::GameObject::Destroy(GetGameObject());
        return;
    }
    Engine::Ref<ArrowPointer> self(this);
    _alphaTween = Engine::TweenAlpha(*sprite, 0.0f, 0.5f).OnComplete([self] {
        if (ArrowPointer* arrow = self.Get()) {
            Engine::GameObject::Destroy(arrow->GetGameObject());
        }
    });
}

void ArrowPointer::SetPosition(const glm::vec2& aSphericalPosition) {
    _currentSphericalPos = aSphericalPosition;
    GetTransform().LocalPosition =
        Coordinates::SphericalToCartesian(aSphericalPosition, kSphereDistance);
}

void ArrowPointer::Animate(const glm::vec2& aEndPos, float aDuration, Engine::Ease aEase,
                           float aDelay) {
    // Tweens the angles and converts them on each update, which keeps the arrow on the sphere:
    // halfway from (0, 90) to (90, 90) it is still 4.5 away, where a straight line would pass at
    // about 3.2. Azimuth is not wrapped, so 350 to 10 goes the long way, back through 180.
    Engine::Tweens::To(
        std::function<glm::vec2()>([this] { return _currentSphericalPos; }),
        std::function<void(glm::vec2)>([this](glm::vec2 aValue) { _currentSphericalPos = aValue; }),
        aEndPos, aDuration)
        .SetEase(aEase)
        .SetDelay(aDelay)
        .SetTarget(*this)
        .OnUpdate([this] {
            GetTransform().LocalPosition =
                Coordinates::SphericalToCartesian(_currentSphericalPos, kSphereDistance);
        });
}

void ArrowPointer::SetOrientation(float aOrientation) {
    _spriteRenderer->GetTransform().LocalRotation =
        Engine::Transform::EulerToQuat({0.0f, 0.0f, aOrientation});
}

void ArrowPointer::SetScaleOffset(float aScaleOffset) {
    // With a scale of 5, an offset of 0.2 gives 6 and an offset of 0 gives 5.
    GetTransform().LocalScale = glm::vec3(1.0f) * (1.0f + aScaleOffset) * VideoAppConstants::Scale;
}

void ArrowPointer::StartBounce(float aLoopDuration, float aBounceMoveLength) {
    // Turns the arrow first, because the image's up direction read below depends on its rotation.
    // The target is worked out once: at scale 6, a length of 0.05 becomes 0.05 x 6 / 5 = 0.06, and
    // a later change of scale or facing doesn't alter a running bob.
    FaceCamera();
    Engine::Transform& image = _spriteRenderer->GetTransform();
    // The image's up in world space, added to its local position as it stands: the bob runs
    // along world directions read in the arrow's frame.
    const glm::vec3 target = image.LocalPosition + image.Up() * -aBounceMoveLength *
                                                       GetTransform().LocalScale.x /
                                                       VideoAppConstants::Scale;
    _bounceTween = Engine::TweenLocalPosition(image, target, aLoopDuration)
                       .SetEase(Engine::Ease::SINE_IN_OUT)
                       .SetLoops(-1, Engine::LoopType::YOYO);
}

void ArrowPointer::StopBounce() {
    _bounceTween.Kill();
}

void ArrowPointer::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>().Field("PlayOnAwake", &ArrowPointer::PlayOnAwake);
}
