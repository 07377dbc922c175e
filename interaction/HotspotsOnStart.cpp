#include "interaction/HotspotsOnStart.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "interaction/HotspotController.h"

namespace Korvel::VRVideo::View::Interaction {

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<HotspotsOnStart>("HotspotsOnStart")
                             .RequiredField("Hotspots", &HotspotsOnStart::Hotspots);
} // namespace

void HotspotsOnStart::Start() {
    auto* controller = Controller::HotspotController::Instance();
    if (!controller) {
        throw Engine::MissingObjectError("HotspotsOnStart on \"" + Name() +
                                         "\" needs a HotspotController in the scene");
    }
    for (const auto& hotspot : Hotspots) {
        if (Hotspot* live = hotspot.Get()) {
            controller->AddHotspot(*live);
            live->Show();
        }
    }
}

} // namespace Korvel::VRVideo::View::Interaction

// Referenced by RegisterInteractionComponents(), so that the registrations above are linked in.
void LinkHotspotsOnStartRegistrations() {}
