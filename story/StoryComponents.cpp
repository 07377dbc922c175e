/*
 * Enters the story's component types in the engine's registry, after the interaction types, on the
 * first call only. The strings are the names the types are registered under, so renaming a class
 * does not call for a new string.
 */
#include "story/StoryComponents.h"

#include "interaction/InteractionComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "story/Clock.h"
#include "story/ClockListener.h"
#include "story/ClockView.h"
#include "story/DebugMenu.h"
#include "story/PhoneScroll.h"
#include "story/SmartphoneHotspot.h"
#include "story/StoryController.h"

void RegisterStoryComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work starts, so a nested call returns at once instead of registering twice.
    registered = true;
    RegisterInteractionComponents();
    Engine::ComponentRegistry::Register<Korvel::Utils::Clock::Clock>("Clock");
    Engine::ComponentRegistry::Register<ClockListener>("ClockListener");
    Engine::ComponentRegistry::Register<Korvel::Utils::Clock::ClockView>("ClockView");
    Engine::ComponentRegistry::Register<DebugMenu>("DebugMenu");
    Engine::ComponentRegistry::Register<PhoneScroll>("PhoneScroll");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::SmartphoneHotspot>(
        "SmartphoneHotspot");
    Engine::ComponentRegistry::Register<StoryController>("StoryController");
}
