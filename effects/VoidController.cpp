/*
 * Turns story events into Show and Hide calls on a list of voids. Awake subscribes, Start switches
 * the listed objects off, and HandleEvents unpacks the payload and passes it to StartVoid or
 * EndCurrentVoid. A void's object is switched on here, but it is the void's own fade that switches
 * it off again.
 */
#include "effects/VoidController.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StoryEvents.h"

using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

void VoidController::Awake() {
    _listeners.Add({&StoryEvents::START_VOID, &StoryEvents::END_VOID, &StoryEvents::GROW_VOID},
                   GameEventDelegate::Bind<&VoidController::HandleEvents>(this));
}

void VoidController::OnDestroy() {
    _listeners.RemoveAll();
}

void VoidController::Start() {
    for (const auto& entry : Voids) {
        if (Void* listed = entry.Get()) {
            listed->GetGameObject().SetActive(false);
        }
    }
}

void VoidController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StoryEvents::START_VOID) {
        auto properties = Korvel::Events::PayloadAs<VoidAnimationProperties*>(aData);
        // Two checks: the payload may hold another type, or a null pointer of the right type.
        if (!properties || !*properties) {
            throw Engine::ArgumentError("START_VOID needs a VoidAnimationProperties record");
        }
        StartVoid(**properties);
    } else if (aEventType == StoryEvents::END_VOID) {
        EndCurrentVoid();
    }
}

// The first void in list order wins when several objects share the name.
void VoidController::StartVoid(const VoidAnimationProperties& aVoidAnimationProperties) {
    Void* found = nullptr;
    for (const auto& entry : Voids) {
        Void* candidate = entry.Get();
        if (candidate && candidate->GetGameObject().GetName() == aVoidAnimationProperties.VoidId) {
            found = candidate;
            break;
        }
    }
    // Returning before EndCurrentVoid means an unknown id leaves the running voids as they are.
    if (!found) {
        return;
    }
    // Comes before Show because Show ignores a void that is already shown. Hiding first lets the
    // same void restart with the new record; without the flag it keeps its running animation.
    if (aVoidAnimationProperties.EndCurrentVoid) {
        EndCurrentVoid();
    }
    found->GetGameObject().SetActive(true);
    found->Show(&aVoidAnimationProperties);
    _currentVoid = found;
}

void VoidController::EndCurrentVoid() {
    // Hide returns at once while the fades go on, so CurrentVoid is already none during them.
    _currentVoid = nullptr;
    for (const auto& entry : Voids) {
        if (Void* listed = entry.Get()) {
            listed->Hide();
        }
    }
}

void VoidController::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Voids", &VoidController::Voids);
}
