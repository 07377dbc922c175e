/*
 * Moves a page's anchored position vertically with a tween. Awake narrows the object's transform
 * to a RectTransform and keeps it; the scroll requires that reference, so Awake has to come first.
 */
#include "story/PhoneScroll.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Tween.h"

void PhoneScroll::Awake() {
    auto* rect = dynamic_cast<Engine::RectTransform*>(&GetTransform());
    if (!rect) {
        throw Engine::InvalidCastError("PhoneScroll on \"" + GetGameObject().Path() +
                                       "\" needs a UI element (an object with a RectTransform)");
    }
    _rectTransform = rect;
}

void PhoneScroll::StartScrollToBoatAnimation(float aDuration, VoidDelegate aOnComplete) {
    Engine::RectTransform& rect = _rectTransform.Require();
    // x and z are read once and reused as end values, so only y travels: from (5, 0, 0) with
    // ScrollPosition 800 the tween ends at (5, 800, 0).
    const glm::vec3 now = rect.AnchoredPosition3D();
    Engine::Ref<Engine::RectTransform> target(&rect);
    Engine::Tweens::To(
        std::function<glm::vec3()>([target] { return target->AnchoredPosition3D(); }),
        std::function<void(glm::vec3)>(
            [target](glm::vec3 aValue) { target->SetAnchoredPosition3D(aValue); }),
        glm::vec3(now.x, ScrollPosition, now.z), aDuration)
        .SetEase(Engine::Ease::SINE_IN_OUT)
        .SetTarget(rect)
        .OnComplete([aOnComplete = std::move(aOnComplete)] {
            // Calling an empty std::function throws std::bad_function_call, hence the test.
            if (aOnComplete) {
                aOnComplete();
            }
        });
}

void PhoneScroll::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>().Field("ScrollPosition", &PhoneScroll::ScrollPosition);
}
