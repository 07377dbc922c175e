#pragma once

#include "engine/core/Component.h"

namespace Engine {

// The root of a UI overlay; a disabled canvas draws nothing of its elements. Its elements are
// drawn among the sprites as one with SortingOrder would be, in hierarchy order among
// themselves.
class Canvas : public Behaviour {
public:
    int SortingOrder = 0;

    static void BindFields(FieldBinder& aFields); // the fields scene files may set
};

} // namespace Engine
