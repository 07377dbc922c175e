/*
 * Binds the group's fields by name, without an Inherits step; the base is Component, not
 * Behaviour.
 */
#include "engine/media/CanvasGroup.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void CanvasGroup::BindFields(FieldBinder& aFields) {
    aFields.Field("Alpha", &CanvasGroup::Alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
}

} // namespace Engine
