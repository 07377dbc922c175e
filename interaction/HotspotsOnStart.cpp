/*
 * Hands the scene's listed hotspots to the controller at start, registering each before showing
 * it, because an overlay is drawn into the slot that registration gives it.
 */
#include "interaction/HotspotsOnStart.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "interaction/HotspotController.h"

namespace Korvel::VRVideo::View::Interaction {

void HotspotsOnStart::Start() {
    auto* controller = Controller::HotspotController::Instance();
    if (!controller) {
        throw Engine::MissingObjectError("HotspotsOnStart on \"" + Name() +
                                         "\" needs a HotspotController in the scene");
    }
    for (const auto& hotspot : Hotspots) {
        // A reference whose hotspot is gone yields null and is passed over.
        if (Hotspot* live = hotspot.Get()) {
            controller->AddHotspot(*live);
            live->Show();
        }
    }
}

void HotspotsOnStart::BindFields(Engine::FieldBinder& aFields) {
    aFields.RequiredField("Hotspots", &HotspotsOnStart::Hotspots);
}

} // namespace Korvel::VRVideo::View::Interaction
