#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/PanelVisibility.h"

namespace Korvel::UserInterface {

// A part of a panel that its panel shows and hides with itself, through the animator on the
// element's own object or, without one, by switching the object on and off. It counts as
// hidden until first shown: a hide before any show does nothing, and its animator is looked up
// on the first show.
class UIPanelElement : public Engine::Component {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    virtual void Init() {}
    virtual void Show(bool aAnimated); // nothing when already shown
    virtual void Hide(bool aAnimated); // nothing when already hidden or never shown
    bool IsVisible() const { return _visible; }

protected:
    // Hooks for specialised elements, run as the show or hide begins.
    virtual void OnHide() {}
    virtual void OnShow() {}

private:
    PanelVisibility _appearance;
    bool _visible = false;
};

} // namespace Korvel::UserInterface
