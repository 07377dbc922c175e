#pragma once

#include "interaction/CallbackEvent.h"

namespace Korvel::VRVideo::View::Interaction {

class Hotspot;

// Raised with the hotspot whose lifetime ran out or that was hidden.
class HotSpotEvent : public CallbackEvent<Hotspot> {};

} // namespace Korvel::VRVideo::View::Interaction
