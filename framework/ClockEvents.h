#pragma once

#include <string>

namespace Korvel::Utils::Clock {

class ClockEvents {
public:
    static inline const std::string TIME_SPEED_CHANGED = "TIME_SPEED_CHANGED"; // float: speed
    static inline const std::string DAY_CHANGED = "DAY_CHANGED";               // float: day count
};

} // namespace Korvel::Utils::Clock
