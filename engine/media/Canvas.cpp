/*
 * Lets scene files set the sorting order besides the inherited Behaviour fields.
 */
#include "engine/media/Canvas.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void Canvas::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Behaviour>().Field("SortingOrder", &Canvas::SortingOrder);
}

} // namespace Engine
