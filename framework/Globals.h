#pragma once

#include "engine/core/Component.h"
#include "framework/BusListeners.h"

#include <any>
#include <optional>
#include <string>

// Remembers the latest state name process-wide, across scene reloads.
class Globals : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    // The latest STATE_CHANGE payload; "" at process start, none after a change without one.
    static std::optional<std::string> AppState;

    void Awake() override;
    void OnDestroy() override;
    void HandleEvents(const std::string& aEventType, const std::any& aData);

private:
    Korvel::Events::BusListeners _listeners;
};
