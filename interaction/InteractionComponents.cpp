/*
 * Enters the interaction component classes in the engine's component registry under string names,
 * after the effects components they are registered alongside. A static flag lets the first call do
 * the work and makes later calls return at once, so callers need not coordinate.
 */
#include "interaction/InteractionComponents.h"

#include "effects/EffectsComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "interaction/ArrowPointer.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"
#include "interaction/Hotspot.h"
#include "interaction/HotspotController.h"
#include "interaction/HotspotsOnStart.h"
#include "interaction/OverlayHotspot.h"
#include "interaction/ProgressBar.h"
#include "interaction/SpatialHotspot.h"
#include "interaction/ViewInteractor.h"

void RegisterInteractionComponents() {
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the registrations run, so a call made from within them returns instead of
    // starting over.
    registered = true;
    RegisterEffectsComponents();
    // The string is separate from the C++ type: renaming or moving a class leaves its registered
    // name as it was.
    Engine::ComponentRegistry::Register<ArrowPointer>("ArrowPointer");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::GazeButton>(
        "GazeButton");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::GazeButtonText>(
        "GazeButtonText");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::Hotspot>("Hotspot");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::Controller::HotspotController>(
        "HotspotController");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::HotspotsOnStart>(
        "HotspotsOnStart");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::OverlayHotspot>(
        "OverlayHotspot");
    Engine::ComponentRegistry::Register<ProgressBar>("ProgressBar");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::SpatialHotspot>(
        "SpatialHotspot");
    Engine::ComponentRegistry::Register<Korvel::VRVideo::View::Interaction::ViewInteractor>(
        "ViewInteractor");
}
