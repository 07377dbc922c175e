#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Fades and locks a group of UI elements together.
class CanvasGroup : public Component {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    float Alpha = 1.0f;                           // [0..1], multiplies the elements' own alpha
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

} // namespace Engine
