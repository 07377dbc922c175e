#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace Engine {
class RectTransform;
}

// A callback taking and returning nothing; may be empty.
using VoidDelegate = std::function<void()>;

// A page on the phone's screen (a UI element) that scrolls vertically to ScrollPosition.
class PhoneScroll : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    float ScrollPosition = 0.0f; // anchored y at which the scroll ends, canvas units

    // Scrolls from where the page is to ScrollPosition over aDuration seconds, sine in-out, then
    // calls aOnComplete if set. Calls are not stored: a second one runs alongside the first.
    void StartScrollToBoatAnimation(float aDuration, VoidDelegate aOnComplete);

    // Throws InvalidCastError when the object has no UI rectangle transform.
    void Awake() override;

private:
    Engine::Ref<Engine::RectTransform> _rectTransform;
};
