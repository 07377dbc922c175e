/*
 * Starts tweens on transforms, audio sources, sprite renderers and canvas groups. Each function
 * hands Tweens::To the value to move, the end and the duration, then ties the tween to a target
 * with SetTarget and returns the handle. World position goes through the transform's getter and
 * setter; the other tweens work on a field directly.
 */
#include "engine/media/ObjectTweens.h"

#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/media/CanvasGroup.h"
#include "engine/core/GameObject.h"
#include "engine/media/SpriteRenderer.h"

namespace Engine {

// The setters and fields are reached through raw pointers: a tween whose target is destroyed is
// dropped before it writes.

TweenHandle TweenPosition(Transform& aTransform, const glm::vec3& aEnd, float aDuration) {
    Transform* t = &aTransform;
    // t is captured by value, so the functions stay usable after this call's own variables are
    // gone.
    return Tweens::To(std::function<glm::vec3()>([t] { return t->Position(); }),
                      std::function<void(glm::vec3)>([t](glm::vec3 v) { t->SetPosition(v); }), aEnd,
                      aDuration)
        .SetTarget(aTransform.GetGameObject());
}

TweenHandle TweenLocalPosition(Transform& aTransform, const glm::vec3& aEnd, float aDuration) {
    return Tweens::To(aTransform.LocalPosition, aEnd, aDuration)
        .SetTarget(aTransform.GetGameObject());
}

TweenHandle TweenLocalRotation(Transform& aTransform, const glm::vec3& aEndDegrees,
                               float aDuration) {
    // As a quaternion the end is an orientation, not a count of turns: 270 degrees about one axis
    // is the same end as -90.
    return TweenLocalRotation(aTransform, Transform::EulerToQuat(aEndDegrees), aDuration);
}

TweenHandle TweenLocalRotation(Transform& aTransform, const glm::quat& aEnd, float aDuration) {
    return Tweens::To(aTransform.LocalRotation, aEnd, aDuration)
        .SetTarget(aTransform.GetGameObject());
}

TweenHandle TweenLocalScale(Transform& aTransform, const glm::vec3& aEnd, float aDuration) {
    return Tweens::To(aTransform.LocalScale, aEnd, aDuration).SetTarget(aTransform.GetGameObject());
}

TweenHandle TweenVolume(AudioSource& aSource, float aEnd, float aDuration) {
    return Tweens::To(aSource.Volume, aEnd, aDuration).SetTarget(aSource);
}

TweenHandle TweenColor(SpriteRenderer& aRenderer, const glm::vec4& aEnd, float aDuration) {
    return Tweens::To(aRenderer.Color, aEnd, aDuration).SetTarget(aRenderer);
}

TweenHandle TweenAlpha(SpriteRenderer& aRenderer, float aEnd, float aDuration) {
    // Moves the fourth component alone, so red, green and blue stay free to change meanwhile.
    return Tweens::To(aRenderer.Color.a, aEnd, aDuration).SetTarget(aRenderer);
}

TweenHandle TweenAlpha(CanvasGroup& aGroup, float aEnd, float aDuration) {
    return Tweens::To(aGroup.Alpha, aEnd, aDuration).SetTarget(aGroup);
}

} // namespace Engine
