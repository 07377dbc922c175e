#pragma once

#include <string>

namespace Korvel::Events {

class StateEvents {
public:
    static inline const std::string SET_STATE = "SET_STATE";       // string: requested state
    static inline const std::string STATE_CHANGE = "STATE_CHANGE"; // string: the new state
};

} // namespace Korvel::Events
