#pragma once

#include "effects/Void.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/BusListeners.h"

#include <any>
#include <string>
#include <vector>

// Owns the scene's voids: switches them off before its first frame, starts the one named by
// a START_VOID record (by its object's name) and ends all of them on END_VOID.
class VoidController : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::vector<Engine::Ref<Void>> Voids;                 // the voids it can start

    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    // START_VOID (a VoidAnimationProperties*, ArgumentError when none), END_VOID; GROW_VOID
    // is received and changes nothing.
    void HandleEvents(const std::string& aEventType, const std::any& aData);
    // A VoidId that names no void in Voids does nothing.
    void StartVoid(const VoidAnimationProperties& aVoidAnimationProperties);
    // Hides every void in Voids; voids that are not shown ignore it.
    void EndCurrentVoid();

    Void* CurrentVoid() const { return _currentVoid.Get(); } // started last; none once ended

private:
    Engine::Ref<Void> _currentVoid;
    Korvel::Events::BusListeners _listeners;
};
