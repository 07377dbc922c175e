#pragma once

#include "engine/core/Tween.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

class AudioSource;
class CanvasGroup;
class SpriteRenderer;
class Transform;

// Tweens bound to what they move: transform tweens to the transform's object (stopped together
// with Tweens::KillTarget(object)), the others to their component. Durations in scaled
// seconds; options (delay, easing, loops, callbacks) are set on the returned handle.
TweenHandle TweenPosition(Transform& aTransform, const glm::vec3& aEnd, float aDuration);
TweenHandle TweenLocalPosition(Transform& aTransform, const glm::vec3& aEnd, float aDuration);
// To Euler angles in degrees, the shortest way round.
TweenHandle TweenLocalRotation(Transform& aTransform, const glm::vec3& aEndDegrees,
                               float aDuration);
TweenHandle TweenLocalRotation(Transform& aTransform, const glm::quat& aEnd, float aDuration);
TweenHandle TweenLocalScale(Transform& aTransform, const glm::vec3& aEnd, float aDuration);
TweenHandle TweenVolume(AudioSource& aSource, float aEnd, float aDuration);
TweenHandle TweenColor(SpriteRenderer& aRenderer, const glm::vec4& aEnd, float aDuration);
TweenHandle TweenAlpha(SpriteRenderer& aRenderer, float aEnd, float aDuration);
TweenHandle TweenAlpha(CanvasGroup& aGroup, float aEnd, float aDuration);

} // namespace Engine
