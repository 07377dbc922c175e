#pragma once

namespace Korvel::VRVideo::View::Interaction {

enum class HotspotType : int {
    TEXTURE = 0,        // overlay hotspot hit-tested against its texture's alpha
    SPHERICAL_AREA = 1, // overlay hotspot hit-tested against an angular rectangle
    SPATIAL = 2,        // scene object hit by the gaze ray
};

} // namespace Korvel::VRVideo::View::Interaction
