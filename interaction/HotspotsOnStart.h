#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "interaction/Hotspot.h"

#include <vector>

namespace Korvel::VRVideo::View::Interaction {

// Hotspots placed in the scene that the scene shows from its first frame: before that frame
// each is registered with the hotspot controller (an overlay hotspot takes a slot) and shown.
class HotspotsOnStart : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    std::vector<Engine::Ref<Hotspot>> Hotspots;

    void Start() override;
};

} // namespace Korvel::VRVideo::View::Interaction
