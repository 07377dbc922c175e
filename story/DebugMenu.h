#pragma once

#include "engine/media/Canvas.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/BusListeners.h"

#include <any>
#include <string>
#include <vector>

// The debug menu's canvas: hidden from its first frame until SHOW_DEBUG_MENU, hidden again on
// HIDE_DEBUG_MENU. Both act on the objects that were active below it (and itself) before its
// first frame; objects added or activated later are never switched.
class DebugMenu : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    // Takes the Canvas on the same object (MissingObjectError without one) and listens.
    void Awake() override;
    void OnDestroy() override;
    // Takes the object list, then disables the canvas and switches the list off.
    void Start() override;

    // SHOW_DEBUG_MENU and HIDE_DEBUG_MENU; the payload is ignored.
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    // Switches each listed object on or off, in list order.
    void EnableChildren(bool aEnable);

private:
    void Show(bool aVisible);

    Engine::Ref<Engine::Canvas> _canvas;
    std::vector<Engine::Ref<Engine::Transform>> _children;
    Korvel::Events::BusListeners _listeners;
};
