#pragma once

#include "engine/core/Easing.h"
#include "engine/media/Image.h"
#include "engine/core/Ref.h"
#include "ui/IPanelAnimator.h"

#include <glm/vec4.hpp>

namespace Vantle::UserInterface::Animators {

// Shows and hides a panel by switching the colour of a full-panel image. No operation fades:
// FadeTime and the eases are kept for the scene but read by nothing.
class FadePanelAnimator : public IPanelAnimator {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    Engine::Ref<Engine::Image> FadeImage;                 // required
    glm::vec4 FadeInColor{1.0f};                          // RGBA while shown
    glm::vec4 FadeOutColor{0.0f};                         // RGBA when hidden
    float FadeTime = 0.5f;                                // seconds; unused
    Engine::Ease FadeInEase = Engine::Ease::QUAD_IN;
    Engine::Ease FadeOutEase = Engine::Ease::QUAD_OUT;

    // Activates the object; the image keeps its colour.
    void ShowAnimated() override;
    // Leaves the panel as it is: active, the image's colour unchanged.
    void HideAnimated() override;
    // Activates the object and gives the image FadeInColor.
    void ShowImmediate() override;
    // Gives the image FadeOutColor and deactivates the object.
    void HideImmediate() override;

private:
    Engine::Image& RequireImage() const;
};

} // namespace Vantle::UserInterface::Animators
