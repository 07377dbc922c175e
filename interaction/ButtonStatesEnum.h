#pragma once

namespace Korvel::VRVideo {

enum class ButtonStatesEnum : int {
    UNLOCKED = 0, // selectable
    LOCKED = 1,   // not selectable
    SELECTED = 2, // gazed at: dwell running or confirmed
};

} // namespace Korvel::VRVideo
