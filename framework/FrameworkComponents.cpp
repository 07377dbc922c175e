/*
 * Registers the component and record types under the names given here, after running the engine's
 * own registration. The static flag makes every call after the first return at once, so several
 * callers may ask for it.
 */
#include "framework/FrameworkComponents.h"

#include "engine/scenefile/EngineComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/AudioEventProperties.h"
#include "framework/CommandInitializer.h"
#include "framework/Globals.h"
#include "framework/InitializerManager.h"
#include "framework/SellAction.h"
#include "framework/VoidAnimationProperties.h"

void RegisterFrameworkComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the registrations, so if one of them throws, a later call does not repeat those
    // already done.
    registered = true;
    RegisterEngineComponents();
    Engine::RegisterRecord<AudioEventProperties>("AudioEventProperties");
    Engine::ComponentRegistry::Register<Korvel::Initialization::CommandInitializer>(
        "CommandInitializer");
    Engine::ComponentRegistry::Register<Globals>("Globals");
    Engine::ComponentRegistry::Register<Korvel::Startup::InitializerManager>("InitializerManager");
    Engine::RegisterRecord<SellAction>("SellAction");
    Engine::RegisterRecord<VoidAnimationProperties>("VoidAnimationProperties");
}
