/*
 * Binds a label's content, colour and font size after the fields inherited from Behaviour.
 */
#include "engine/media/Text.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void Text::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Behaviour>()
        .Field("Content", &Text::Content)
        .Field("Color", &Text::Color)
        .Field("FontSize", &Text::FontSize);
}

} // namespace Engine
