#pragma once

#include "interaction/CallbackEvent.h"

namespace Korvel::VRVideo::View::Interaction {

class IViewInteractable;

// Raised with the interactable whose dwell completed.
class InteractableEvent : public CallbackEvent<IViewInteractable> {};

} // namespace Korvel::VRVideo::View::Interaction
