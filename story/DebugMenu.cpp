/*
 * Shows and hides the debug menu on events from the bus. Awake finds the canvas and subscribes,
 * Start lists the active objects and hides them, and HandleEvents then leads to Show. The list has
 * to be taken before the first hiding, because the walk passes over inactive objects.
 */
#include "story/DebugMenu.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"

using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

void DebugMenu::Awake() {
    _canvas = GetComponent<Engine::Canvas>();
    if (!_canvas) {
        throw Engine::MissingObjectError("DebugMenu on \"" + GetGameObject().Path() +
                                         "\" needs a Canvas on the same object");
    }
    _listeners.Add({&AppEvents::HIDE_DEBUG_MENU, &AppEvents::SHOW_DEBUG_MENU},
                   GameEventDelegate::Bind<&DebugMenu::HandleEvents>(this));
}

void DebugMenu::OnDestroy() {
    // The delegate holds this object's address, so it must leave the bus before the object goes.
    _listeners.RemoveAll();
}

void DebugMenu::Start() {
    GetGameObject().VisitHierarchy(false, [this](const Engine::GameObject& aObject) {
        _children.emplace_back(&aObject.GetTransform());
        return true;
    });
    Show(false);
}

void DebugMenu::HandleEvents(const std::string& aEventType, const std::any&) {
    if (aEventType == AppEvents::HIDE_DEBUG_MENU) {
        Show(false);
    } else if (aEventType == AppEvents::SHOW_DEBUG_MENU) {
        Show(true);
    }
}

void DebugMenu::Show(bool aVisible) {
    // The list includes the menu's own object, so hiding deactivates that too; the subscription
    // lasts until OnDestroy and can still bring it back.
    _canvas->Enabled = aVisible;
    EnableChildren(aVisible);
}

void DebugMenu::EnableChildren(bool aEnable) {
    for (const auto& child : _children) {
        if (Engine::Transform* transform = child.Get()) {
            transform->GetGameObject().SetActive(aEnable);
        }
    }
}

// No fields of its own in scene files.
void DebugMenu::BindFields(Engine::FieldBinder&) {}
