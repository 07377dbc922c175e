#pragma once

#include "engine/core/Component.h"
#include "engine/core/Tween.h"
#include "framework/BusListeners.h"

#include <any>
#include <string>

// The police cell's door: OPEN_CELL_DOOR swings it about its local y axis to OpenRotation,
// CLOSE_CELL_DOOR back to 0; each movement starts from where the door is.
class CellDoor : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    float OpenRotation = 110.0f; // degrees about the local y axis when open
    float OpenDuration = 1.0f;   // seconds, of the opening and of the closing

    void HandleEvents(const std::string& aEventType, const std::any& aData);
    void FlipOpen(); // quart in-out, the short way
    void Close();    // sine in-out, the short way

    void Awake() override;
    void OnDestroy() override;

private:
    void SwingTo(float aDegrees, Engine::Ease aEase);

    Engine::TweenHandle _openTween;
    Korvel::Events::BusListeners _listeners;
};
