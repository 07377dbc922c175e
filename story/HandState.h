#pragma once

namespace Korvel::VRVideo::View::Interaction {

enum class HandState : int {
    REACHING = 0,  // moving from HandOrigin to the phone, in front of it
    GRABBING = 1,  // holding the phone, behind it, with the thumb
    INVISIBLE = 2, // hand and thumb hidden
};

} // namespace Korvel::VRVideo::View::Interaction
