/*
 * Lets scene files set a UI element's size as SizeDelta.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void RectTransform::BindFields(FieldBinder& aFields) {
    aFields.Field("SizeDelta", &RectTransform::SizeDelta);
}

} // namespace Engine
