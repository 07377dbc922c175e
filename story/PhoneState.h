/*
 * The two places between which the hotspot moves the phone.
 */
#pragma once

namespace Korvel::VRVideo::View::Interaction {

enum class PhoneState : int {
    ON_TABLE = 0,
    PICKED_UP = 1,
};

} // namespace Korvel::VRVideo::View::Interaction
