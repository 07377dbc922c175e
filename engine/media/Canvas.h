#pragma once

#include "engine/core/Component.h"

namespace Engine {

// The root of a UI overlay; a disabled canvas draws nothing of its elements.
class Canvas : public Behaviour {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
};

} // namespace Engine
